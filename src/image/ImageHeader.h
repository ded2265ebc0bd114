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
    /// header, id and pixel data (every declared level of a DDS file), at
    /// their most compact for RLE.
    uint64_t smallestFileBytes = 0;
};

/// The most bytes a TGA (`dds` false) or DDS file of at most `largestSide`
/// pixels in each direction can need: the largest header, palette and id, and
/// the pixels at their least compact (TGA: RLE with a packet per pixel; DDS:
/// 32-bit pixels with every mipmap level).
uint64_t largestImageFileBytes(bool dds, int32_t largestSide);

/// Reads the header of the TGA (`dds` false) or DDS file at `path`, which is
/// open as the regular file `bytes` long. False, with `problem` saying why,
/// when the header cannot be read, declares a kind of image pages never are
/// (colour-mapped, a volume, another DDS format, an empty or a too large one)
/// or more data than the file holds.
bool checkImageHeader(const std::string& path, bool dds, uint64_t bytes, int32_t largestSide, ImageHeader& header,
                      std::string& problem);

} // namespace glyphkiln
