#pragma once

#include "package/FontPackage.h"

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>

namespace glyphkiln {

/// Lays out every page of every size, enlarged, with each glyph's rectangle
/// outlined and its character code written beside it where there is room,
/// and writes the picture as a PNG file.
class AtlasPicture {
public:
    /// Pages are enlarged to at least this width: each pixel of a 256 page
    /// becomes 2 × 2 picture pixels; larger pages are drawn 1:1.
    static constexpr int32_t smallestTile = 512;
    /// Picture pixels per page pixel for a page of `pageWidth`.
    static int32_t zoomFor(int32_t pageWidth) { return std::max(1, smallestTile / pageWidth); }
    /// Pages side by side before the next row starts.
    static constexpr int32_t columns = 4;

    /// An atlas of `package`; titles are written with its 12 file when it loads.
    explicit AtlasPicture(FontPackage& package);
    /// Draws and writes the picture; false when nothing can be drawn or the PNG could not be written.
    bool write(const std::string& path, std::ostream& out, std::ostream& err);

private:
    FontPackage& package;
};

} // namespace glyphkiln
