#pragma once

#include <cstdint>
#include <string>

namespace glyphkiln {

/// What a TGA or DDS file declares about its pixels, read from its header
/// alone so that an image can be refused before any memory is taken for it.
struct ImageHeader {
    int32_t width = 0;
    int32_t height = 0;
    /// The fewest bytes the file must hold for what the header declares:
    /// header, palette and pixel data at their most compact (RLE or DXT1).
    uint64_t smallestFileBytes = 0;
};

/// Reads the header of the TGA (`dds` false) or DDS file at `path`, which is
/// open as the regular file `bytes` long. False, with `problem` saying why,
/// when the header cannot be read, declares a kind of image pages never are
/// (a volume, an empty or a too large one) or more data than the file holds.
bool checkImageHeader(const std::string& path, bool dds, uint64_t bytes, int32_t largestSide, ImageHeader& header,
                      std::string& problem);

} // namespace glyphkiln
