#include "PageGlyphs.h"

#include <algorithm>
#include <cstring>

namespace glyphkiln {

void PageGlyphs::add(const RenderedGlyph& glyph, int32_t x, int32_t y, int32_t code)
{
    if (glyph.hasPixels())
        placed.push_back(Placed{glyph, x, y, code});
}

std::unique_ptr<PixelBuffer> PageGlyphs::render(int32_t size) const
{
    auto image = std::make_unique<PixelBuffer>(size, size);
    int32_t failedCode = 0;
    if (!draw(*image, failedCode))
        return nullptr;
    return image;
}

bool PageGlyphs::draw(PixelBuffer& image, int32_t& failedCode) const
{
    // Glyphs are drawn white on transparent black.
    image.setGreyscale(true);
    for (const Placed& entry : placed) {
        if (!entry.glyph.copyTo(image, entry.x, entry.y)) {
            failedCode = entry.code;
            return false;
        }
    }
    return true;
}

void PageGlyphs::erase(PixelBuffer& image) const
{
    // A glyph writes every pixel of its bounds that lies on the page, blank
    // ones included, and nothing else.
    for (const Placed& entry : placed) {
        const Rect bounds = entry.glyph.bounds();
        const int32_t width = std::min(bounds.width, image.width() - entry.x);
        const int32_t height = std::min(bounds.height, image.height() - entry.y);
        if (width <= 0)
            continue;
        for (int32_t row = 0; row < height; ++row)
            std::memset(image.data() + (size_t(entry.y + row) * size_t(image.width()) + size_t(entry.x)) * 4, 0,
                        size_t(width) * 4);
    }
}

} // namespace glyphkiln
