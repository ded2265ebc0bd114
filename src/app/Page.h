#pragma once

#include "PageGlyphs.h"
#include "../atlas/TexturePage.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace glyphkiln {

/// One texture page of the size being exported: the rectangles the packer
/// placed on it, the glyphs drawn there when the page is saved, and its name.
struct Page {
    Page(int32_t size, std::string pageName) : packing(size), name(std::move(pageName)) {}

    TexturePage packing;
    PageGlyphs glyphs;
    std::string name;
};

/// Places a cell for an image of `bounds`' size on the first of `pages` that
/// holds it, one search per page, and sets `placed` to where the image goes;
/// the index of that page, or the count of pages when none holds it.
size_t placeOnPages(std::vector<Page>& pages, const Rect& bounds, std::optional<Rect>& placed);

} // namespace glyphkiln
