#pragma once

#include "../format/PixelBuffer.h"

#include <cstdio>
#include <memory>
#include <string>

namespace glyphkiln {

/// PNG files through libpng, which streams rows and keeps 32-bit sizes out of
/// the way; the image library never sees a PNG.
class PngFile {
public:
    /// Writes `pixels`, row 0 as the picture's top row, as an 8-bit RGBA PNG
    /// to `stream`; false when libpng or the stream fails (errno then tells why).
    static bool write(const PixelBuffer& pixels, std::FILE* stream);
    /// Decodes the PNG at `path` into RGBA pixels, row 0 at the top. Null, with
    /// `problem` saying why, when it cannot be read or declares more than
    /// `largestSide` pixels in either direction; its size is checked before
    /// any pixel memory is taken. `hadAlpha` tells whether the file held alpha.
    static std::unique_ptr<PixelBuffer> read(const std::string& path, int32_t largestSide, bool& hadAlpha,
                                             std::string& problem);
};

} // namespace glyphkiln
