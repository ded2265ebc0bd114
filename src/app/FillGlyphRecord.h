#pragma once

#include "../glyph/RenderedGlyph.h"
#include "../glyph/XOffsetFix.h"
#include "../format/GlyphRecord.h"
#include "../format/Rect.h"
#include "Page.h"

#include <cstdint>

namespace glyphkiln {

/// Fills `record` from a rendered glyph, its placed rectangle and its page.
void fillGlyphRecord(GlyphRecord& record, const RenderedGlyph& glyph, const Rect& placed, const Page& page,
                     XOffsetFix fixType, int32_t fontXOffset);

} // namespace glyphkiln
