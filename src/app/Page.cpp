#include "Page.h"

namespace glyphkiln {

size_t placeOnPages(std::vector<Page>& pages, const Rect& bounds, std::optional<Rect>& placed)
{
    size_t chosen = 0;
    while (chosen < pages.size() && !(placed = pages[chosen].packing.place(bounds)))
        ++chosen;
    return chosen;
}

} // namespace glyphkiln
