#pragma once

#include "DecodedImage.h"

#include <cstdint>
#include <string>
#include <vector>

namespace glyphkiln::test {

/// A DXT5 DDS file as the tests' own decoder reads it: the header fields the
/// engine looks at and every level of the mip chain as RGBA rows, the file's
/// first row first.
struct DdsImage {
    bool loaded = false; ///< a complete DXT5 file with as many levels as it states
    uint32_t headerSize = 0;
    uint32_t flags = 0;
    uint32_t height = 0;
    uint32_t width = 0;
    uint32_t linearSize = 0;
    uint32_t levelCount = 0;
    uint32_t pixelFormatSize = 0;
    uint32_t pixelFormatFlags = 0;
    std::string fourCc;
    uint32_t caps = 0;
    size_t fileBytes = 0;
    std::vector<DecodedImage> levels;
};

/// Decodes the bytes of a square DXT5 DDS file with all the levels it states.
DdsImage decodeDds(const std::vector<uint8_t>& bytes);

/// How far a DDS file's alpha is from the page it was made of.
struct MipErrors {
    int worstAtLevel0 = 0;         ///< largest difference at level 0
    std::vector<double> meanError; ///< per level, the mean difference from the box-filtered page
    double meanOfLevels = 0;       ///< the mean of `meanError`
    bool allWhite = true;          ///< every texel of every level has red, green and blue 255
};

/// Compares every level of `dds` with the mip chain a 2 × 2 box filter (means
/// rounded to nearest) makes of the alpha of `page`, which must match its size.
MipErrors compareWithBoxFilter(const DdsImage& dds, const DecodedImage& page);

} // namespace glyphkiln::test
