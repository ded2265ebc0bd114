/*
 * Turns a glyph's placement on a page into the engine's glyph record.
 */
#include "FillGlyphRecord.h"

#include "../format/EngineNames.h"

namespace glyphkiln {

void fillGlyphRecord(GlyphRecord& record, const RenderedGlyph& glyph, const Rect& placed, const Page& page,
                     XOffsetFix fixType, int32_t fontXOffset)
{
    const int32_t pageWidth = page.packing.width();
    const int32_t pageHeight = page.packing.height();
    record.imageWidth = placed.width;
    record.imageHeight = placed.height;
    // Coordinates are page fractions: a 32-wide glyph at x 64 on a 256 page gives s 0.25, s2
    // 0.375.
    record.s = float(placed.x) / float(pageWidth);
    record.s2 = float(placed.x + placed.width) / float(pageWidth);
    record.t = float(placed.y) / float(pageHeight);
    record.t2 = float(placed.y + placed.height) / float(pageHeight);
    record.top = glyph.getTop();
    record.glyph = 0;
    record.pitch = placed.width;
    record.height = placed.height;
    record.bottom = 0;
    record.xSkip = int32_t(glyph.getAdvance());

    const int32_t xOffset = glyph.getXOffset();
    // Pitch carries the x offset: the glyph's own without a fix; with the font fix, the font-wide
    // value, a negative own offset adding to the advance.
    if (fixType == XOffsetFix::none) {
        record.pitch = xOffset;
    } else if (fixType == XOffsetFix::font) {
        if (xOffset < 0)
            record.xSkip += -xOffset;
        record.pitch = fontXOffset;
    }
    record.shaderName = shaderNameFor(page.name);
}

} // namespace glyphkiln
