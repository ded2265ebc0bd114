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

/// The eight alpha values a DXT5 block's two endpoints stand for: six between
/// them when the first is larger, else four between them and then 0 and 255.
void alphaPalette(uint8_t first, uint8_t second, uint8_t palette[8]);

/// The least sum of differences any DXT5 alpha block can leave on these
/// values (the texels of one block, at most 16): every pair of endpoints, in
/// both block forms, with each value given its nearest entry.
int leastAlphaError(const std::vector<int>& values);

/// The least mean error any DXT5 encoding can leave on a square level of alpha
/// values (rows first to last) such as `boxFilteredAlpha` gives: the least of
/// each of its 4 × 4 blocks (the whole level when it is smaller). Tries 65536
/// endpoint pairs a block: meant for the small levels.
double leastLevelError(const std::vector<int>& level);

/// Decodes the bytes of a square DXT5 DDS file with all the levels it states.
DdsImage decodeDds(const std::vector<uint8_t>& bytes);

/// The quality a DDS page keeps: level-0 alpha within this of the page's,
/// everywhere.
const int worstLevel0Allowed = 18;
/// The mean of all levels' mean errors against the box-filtered page.
const double meanOfLevelsAllowed = 1.0;
/// Any one level's mean error against the box-filtered page.
const double worstLevelAllowed = 2.0;

/// How far a DDS file's alpha is from the page it was made of.
struct MipErrors {
    int worstAtLevel0 = 0;         ///< largest difference at level 0
    std::vector<double> meanError; ///< per level, the mean difference from the box-filtered page
    double meanOfLevels = 0;       ///< the mean of `meanError`
    bool allWhite = true;          ///< every texel of every level has red, green and blue 255
};

/// The mip chain a 2 × 2 box filter (means rounded to nearest) makes of the
/// alpha of `page`: level 0 first, down to 1 × 1, each level's rows first to last.
std::vector<std::vector<int>> boxFilteredAlpha(const DecodedImage& page);

/// Compares every level of `dds` with the mip chain a 2 × 2 box filter (means
/// rounded to nearest) makes of the alpha of `page`, which must match its size.
MipErrors compareWithBoxFilter(const DdsImage& dds, const DecodedImage& page);

} // namespace glyphkiln::test
