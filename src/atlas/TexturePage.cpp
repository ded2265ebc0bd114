#include "TexturePage.h"

#include <algorithm>
#include <cstring>

namespace glyphkiln {

TexturePage::TexturePage(int32_t pageSize) : size(pageSize)
{
    addFreeRect(Rect{0, 0, size, size});
}

Rect TexturePage::cellOf(const Rect& bounds)
{
    Rect cell = bounds;
    cell.growToPowerOfTwo(glyphMargin, glyphMargin);
    return cell;
}

// The cell grows by the margin before it is rounded up to a power of two, so a
// side of up to the page's size less the margin still gives a cell of one page.
int32_t TexturePage::largestGlyphSide(int32_t pageSize)
{
    return pageSize - glyphMargin;
}

int32_t TexturePage::findFreeRect(const RenderedGlyph& glyph) const
{
    const Rect cell = cellOf(glyph.bounds());
    int32_t bestArea = 268435455;
    int32_t result = -1;
    for (size_t i = 0; i < freeRects.size(); ++i) {
        if (freeRects[i].canHold(cell) && freeRects[i].area() < bestArea) {
            bestArea = freeRects[i].area();
            result = int32_t(i);
        }
    }
    return result;
}

Rect TexturePage::place(const RenderedGlyph& glyph)
{
    const int32_t i = findFreeRect(glyph);
    if (i == -1)
        return Rect{};
    const Rect free = freeRects[size_t(i)];
    const Rect bounds = glyph.bounds();
    const Rect cell = cellOf(bounds);

    if (glyph.hasPixels())
        placed.push_back(Placed{glyph, free.x, free.y});
    freeRects.erase(freeRects.begin() + i);

    const Rect leftovers[] = {
        {free.x + cell.width, free.y, free.width - cell.width, cell.height},
        {free.x, free.y + cell.height, cell.width, free.height - cell.height},
        {free.x + cell.width, free.y + cell.height, free.width - cell.width, free.height - cell.height},
    };
    for (const Rect& leftover : leftovers)
        if (leftover.width > 0 && leftover.height > 0)
            addFreeRect(leftover);

    return Rect{free.x, free.y, bounds.width, bounds.height};
}

std::unique_ptr<PixelBuffer> TexturePage::render() const
{
    auto image = std::make_unique<PixelBuffer>(size, size);
    draw(*image);
    return image;
}

void TexturePage::draw(PixelBuffer& image) const
{
    // Glyphs are drawn white on transparent black.
    image.setGreyscale(true);
    for (const Placed& entry : placed)
        entry.glyph.copyTo(image, entry.x, entry.y);
}

void TexturePage::erase(PixelBuffer& image) const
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
