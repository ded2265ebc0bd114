#pragma once

#include "GlyphRecord.h"

namespace glyphkiln {

/// Calls `visit(name, field)` for each field of a glyph record, in file order,
/// with the field's name as text formats (JSON, tables) spell it. The font-data
/// reader and writer lay the record out by this order: twelve 4-byte numbers,
/// then the shader name. `Record` is
/// `GlyphRecord` or `const GlyphRecord`; `visit` takes `int32_t`, `uint32_t`
/// (`glyph`), `float` (`s`, `t`, `s2`, `t2`) and `std::string` (`shaderName`).
template <typename Record, typename Visit>
void forEachRecordField(Record& record, Visit&& visit)
{
    visit("height", record.height);
    visit("top", record.top);
    visit("bottom", record.bottom);
    visit("pitch", record.pitch);
    visit("xSkip", record.xSkip);
    visit("imageWidth", record.imageWidth);
    visit("imageHeight", record.imageHeight);
    visit("s", record.s);
    visit("t", record.t);
    visit("s2", record.s2);
    visit("t2", record.t2);
    visit("glyph", record.glyph);
    visit("shaderName", record.shaderName);
}

} // namespace glyphkiln
