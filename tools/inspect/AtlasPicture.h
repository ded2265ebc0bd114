#pragma once

#include "FontPackage.h"

#include <ostream>
#include <string>

namespace glyphkiln {

/// Lays out every page of every size, enlarged, with each glyph's rectangle
/// outlined and its character code written beside it where there is room,
/// and writes the picture as a PNG file.
class AtlasPicture {
public:
    /// Each page pixel becomes zoom × zoom picture pixels.
    static constexpr int32_t zoom = 2;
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
