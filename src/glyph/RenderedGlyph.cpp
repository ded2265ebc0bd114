#include "RenderedGlyph.h"

#include <algorithm>
#include <cstring>

namespace glyphkiln {

namespace {

// The blank columns on the left of a glyph's image.
int32_t blankColumnsOf(XOffsetFix fixType, int32_t xOffset, int32_t fontXOffset)
{
    int32_t columns = 0;
    if (fixType == XOffsetFix::glyph)
        columns = xOffset >= 0 ? xOffset : 0;
    else if (fixType == XOffsetFix::font)
        columns = fontXOffset + xOffset;
    return columns < 0 ? 0 : columns;
}

// The 32-bit value whose bytes in memory are r, g, b, a.
uint32_t pixelValue(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    const uint8_t bytes[4] = {r, g, b, a};
    uint32_t value;
    std::memcpy(&value, bytes, 4);
    return value;
}

} // namespace

RenderedGlyph::RenderedGlyph(std::shared_ptr<const GlyphBitmap> glyphBitmap, XOffsetFix fixType,
                             int32_t fontXOffset)
    : bitmap(std::move(glyphBitmap)), advance(bitmap->advance), xOffset(bitmap->left), top(bitmap->top),
      width(bitmap->width), height(bitmap->rows)
{
    // An empty bitmap, as for the space, gets no columns whatever the fix.
    if (width == 0 || height == 0)
        return;
    blankColumns = blankColumnsOf(fixType, xOffset, fontXOffset);
    width += blankColumns;
}

bool RenderedGlyph::copyTo(PixelBuffer& page, int32_t x, int32_t y) const
{
    if (!hasPixels() || x < 0 || y < 0)
        return true;
    const int32_t pageWidth = page.width();
    const int32_t pageHeight = page.height();
    uint8_t* pixels = page.data();
    if (pixels == nullptr || x >= pageWidth || y >= pageHeight)
        return true;
    const int32_t w = std::min(width, pageWidth - x);
    const int32_t h = std::min(height, pageHeight - y);
    const int32_t blank = std::min(blankColumns, w);
    const int32_t drawn = w - blank;
    auto rowStart = [&](int32_t r) { return pixels + (size_t(y + r) * size_t(pageWidth) + size_t(x)) * 4; };

    if (!bitmap->hasCoverage) {
        for (int32_t r = 0; r < h; ++r)
            std::memset(rowStart(r), 0, size_t(w) * 4);
        return true;
    }
    const GlyphBitmap::Coverage coverage(*bitmap);
    if (!coverage.ready())
        return false;
    // A pixel is white with the coverage as alpha, built as one 32-bit value
    // whose bytes land in R, G, B, A order whatever the host's byte order.
    const uint32_t white = pixelValue(255, 255, 255, 0);
    const uint32_t alphaOne = pixelValue(0, 0, 0, 1);
    for (int32_t r = 0; r < h; ++r) {
        uint8_t* out = rowStart(r);
        std::memset(out, 0, size_t(blank) * 4);
        out += size_t(blank) * 4;
        const uint8_t* levels = coverage.row(r);
        for (int32_t c = 0; c < drawn; ++c) {
            const uint32_t value = white | levels[c] * alphaOne;
            std::memcpy(out + size_t(c) * 4, &value, 4);
        }
    }
    return true;
}

} // namespace glyphkiln
