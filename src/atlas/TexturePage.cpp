#include "TexturePage.h"

#include <algorithm>
#include <cassert>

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

bool TexturePage::fitsBlankPage(const Rect& bounds, int32_t pageSize)
{
    return Rect{0, 0, pageSize, pageSize}.canHold(cellOf(bounds));
}

// The cell grows by the margin before it is rounded up to a power of two, so a
// side of up to the page's size less the margin still gives a cell of one page.
int32_t TexturePage::largestGlyphSide(int32_t pageSize)
{
    return pageSize - glyphMargin;
}

int32_t TexturePage::findFreeRect(const Rect& bounds) const
{
    const Rect cell = cellOf(bounds);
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

// Most placements fail (a glyph is offered to every page until one holds it),
// so the search stays a small call and claiming the cell a separate one.
std::optional<Rect> TexturePage::place(const Rect& bounds)
{
    const int32_t i = findFreeRect(bounds);
    if (i == -1)
        return std::nullopt;
    return claim(size_t(i), bounds);
}

Rect TexturePage::claim(size_t i, const Rect& bounds)
{
    const Rect free = freeRects[i];
    const Rect cell = cellOf(bounds);

    assert(free.x >= 0 && free.y >= 0 && free.x + cell.width <= size && free.y + cell.height <= size &&
           "free rectangles lie inside the page");
    freeRects.erase(freeRects.begin() + std::ptrdiff_t(i));
    usedRows = std::max(usedRows, free.y + cell.height);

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

} // namespace glyphkiln
