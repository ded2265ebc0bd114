/*
 * Puts an image's cell on the first page, in order, whose packer accepts it.
 */
#include "Page.h"

namespace glyphkiln {

size_t placeOnPages(std::vector<Page>& pages, const Rect& bounds, std::optional<Rect>& placed)
{
    for (size_t chosen = 0; chosen < pages.size(); ++chosen)
        if (std::optional<Rect> spot = pages[chosen].packing.place(bounds)) {
            placed = spot;
            return chosen;
        }
    placed.reset();
    return pages.size();
}

} // namespace glyphkiln
