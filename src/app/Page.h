#pragma once

#include "PageGlyphs.h"
#include "../atlas/TexturePage.h"

#include <string>
#include <utility>

namespace glyphkiln {

/// One texture page of the size being exported: the rectangles the packer
/// placed on it, the glyphs drawn there when the page is saved, and its name.
struct Page {
    Page(int32_t size, std::string pageName) : packing(size), name(std::move(pageName)) {}

    TexturePage packing;
    PageGlyphs glyphs;
    std::string name;
};

} // namespace glyphkiln
