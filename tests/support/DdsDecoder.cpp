/*
 * Decodes DXT5 DDS textures for the tests and measures how closely their alpha mip levels follow a
 * box-filtered reference. decodeDds reads the header and expands every level's 4 × 4 blocks into
 * RGBA through decodeBlock and alphaPalette. boxFilteredAlpha builds the reference chain from a
 * page's alpha, and compareWithBoxFilter compares the two level by level. leastAlphaError and
 * leastLevelError search all alpha endpoint pairs for the smallest error DXT5 allows, a lower
 * bound to set those comparisons against.
 */
#include "DdsDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace glyphkiln::test {

namespace {

// Little-endian: bytes 10 00 00 00 read as 16; callers must keep offset + 3 inside the buffer.
uint32_t word(const std::vector<uint8_t>& bytes, size_t offset)
{
    return uint32_t(bytes[offset]) | uint32_t(bytes[offset + 1]) << 8 | uint32_t(bytes[offset + 2]) << 16 |
           uint32_t(bytes[offset + 3]) << 24;
}

// A 5:6:5 colour widened to 8 bits a channel.
void widen(uint16_t colour, int out[3])
{
    // Copying the top bits into the low bits lets full values reach 255: red 31 gives 248 | 7 =
    // 255, green 63 gives 252 | 3 = 255, and 0 stays 0.
    const int r = colour >> 11, g = (colour >> 5) & 63, b = colour & 31;
    out[0] = r << 3 | r >> 2;
    out[1] = g << 2 | g >> 4;
    out[2] = b << 3 | b >> 2;
}

// Decodes one 16-byte block into the 4 × 4 texels at (left, top) of `image`,
// dropping texels past its edges.
void decodeBlock(const uint8_t* block, int32_t left, int32_t top, DecodedImage& image)
{
    // Block layout: bytes 0-1 are the alpha endpoints, 2-7 sixteen 3-bit alpha indices, 8-11 two
    // 5:6:5 colours and 12-15 sixteen 2-bit colour indices, all little-endian.
    uint8_t alpha[8];
    alphaPalette(block[0], block[1], alpha);
    uint64_t alphaBits = 0;
    for (int i = 0; i < 6; ++i)
        alphaBits |= uint64_t(block[2 + i]) << (8 * i);
    int colours[4][3];
    widen(uint16_t(block[8] | block[9] << 8), colours[0]);
    widen(uint16_t(block[10] | block[11] << 8), colours[1]);
    // Colours 2 and 3 lie a third and two thirds of the way from colour 0 to colour 1, whatever
    // the endpoints' order: endpoints 255 and 0 give 170 and 85.
    for (int c = 0; c < 3; ++c) {
        colours[2][c] = (2 * colours[0][c] + colours[1][c]) / 3;
        colours[3][c] = (colours[0][c] + 2 * colours[1][c]) / 3;
    }
    const uint32_t colourBits =
        uint32_t(block[12]) | uint32_t(block[13]) << 8 | uint32_t(block[14]) << 16 | uint32_t(block[15]) << 24;
    for (int i = 0; i < 16; ++i) {
        // Texel i sits at column i % 4 and row i / 4, and its indices come from the lowest bits
        // upward.
        const int32_t x = left + i % 4, y = top + i / 4;
        // Only the right and bottom edges can be passed, by the single block of a 1 × 1 or 2 × 2
        // level.
        if (x >= image.width || y >= image.height)
            continue;
        uint8_t* texel = &image.rgba[(size_t(y) * image.width + x) * 4];
        const int* colour = colours[(colourBits >> (2 * i)) & 3];
        for (int c = 0; c < 3; ++c)
            texel[c] = uint8_t(colour[c]);
        texel[3] = alpha[(alphaBits >> (3 * i)) & 7];
    }
}

} // namespace

void alphaPalette(uint8_t first, uint8_t second, uint8_t palette[8])
{
    palette[0] = first;
    palette[1] = second;
    // With first > second there are six values between them, and 255 and 0 give (6 × 255 + 3) / 7
    // = 219 next; otherwise four values between them plus 0 and 255, and 0 and 100 give (0 + 100 +
    // 2) / 5 = 20 next. The + 3 and + 2 round to nearest.
    if (first > second) {
        for (int i = 1; i < 7; ++i)
            palette[i + 1] = uint8_t(((7 - i) * first + i * second + 3) / 7);
    } else {
        for (int i = 1; i < 5; ++i)
            palette[i + 1] = uint8_t(((5 - i) * first + i * second + 2) / 5);
        palette[6] = 0;
        palette[7] = 255;
    }
}

int leastAlphaError(const std::vector<int>& values)
{
    // Each distinct value once, with its count: a block of a small level has few.
    std::vector<std::pair<int, int>> counted;
    for (const int value : values) {
        auto found = std::find_if(counted.begin(), counted.end(), [&](const auto& c) { return c.first == value; });
        if (found == counted.end())
            counted.push_back({value, 1});
        else
            ++found->second;
    }
    // 255 per value bounds any error from above; the search stops once least reaches 0, and a pair
    // is dropped as soon as its running total reaches least.
    int least = 255 * int(values.size());
    // All 65,536 endpoint pairs are tried, each with its own palette; the result is the smallest
    // sum of distances from each value to its nearest palette entry, and no values give 0.
    for (int first = 0; first < 256 && least > 0; ++first)
        for (int second = 0; second < 256 && least > 0; ++second) {
            uint8_t palette[8];
            alphaPalette(uint8_t(first), uint8_t(second), palette);
            int total = 0;
            for (size_t i = 0; i < counted.size() && total < least; ++i) {
                int nearest = 255;
                for (const uint8_t entry : palette)
                    nearest = std::min(nearest, std::abs(counted[i].first - entry));
                total += nearest * counted[i].second;
            }
            least = std::min(least, total);
        }
    return least;
}

double leastLevelError(const std::vector<int>& level)
{
    // The level is taken as side × side; a side under 4 forms one block of side × side values,
    // otherwise 4 × 4 blocks start every 4 texels, and the result is the mean least error per
    // texel.
    const int32_t side = int32_t(std::lround(std::sqrt(double(level.size()))));
    const int32_t blockSide = std::min(side, 4);
    int total = 0;
    for (int32_t top = 0; top < side; top += 4)
        for (int32_t left = 0; left < side; left += 4) {
            std::vector<int> values;
            for (int32_t y = top; y < top + blockSide; ++y)
                for (int32_t x = left; x < left + blockSide; ++x)
                    values.push_back(level[size_t(y) * side + x]);
            total += leastAlphaError(values);
        }
    return double(total) / double(level.size());
}

DdsImage decodeDds(const std::vector<uint8_t>& bytes)
{
    DdsImage dds;
    dds.fileBytes = bytes.size();
    // Anything shorter than the 128-byte header or without the "DDS " magic returns with only
    // fileBytes set.
    if (bytes.size() < 128 || std::string(bytes.begin(), bytes.begin() + 4) != "DDS ")
        return dds;
    dds.headerSize = word(bytes, 4);
    dds.flags = word(bytes, 8);
    dds.height = word(bytes, 12);
    dds.width = word(bytes, 16);
    dds.linearSize = word(bytes, 20);
    dds.levelCount = word(bytes, 28);
    dds.pixelFormatSize = word(bytes, 76);
    dds.pixelFormatFlags = word(bytes, 80);
    dds.fourCc = std::string(bytes.begin() + 84, bytes.begin() + 88);
    dds.caps = word(bytes, 108);
    // Only square DXT5 textures of up to 16 levels are decoded; others return with the header
    // fields read and no levels.
    if (dds.fourCc != "DXT5" || dds.width != dds.height || dds.width == 0 || dds.levelCount > 16)
        return dds;
    size_t offset = 128;
    for (uint32_t level = 0; level < dds.levelCount; ++level) {
        // Example: width 8 with 4 levels has sides 8, 4, 2, 1 and 2 × 2, 1, 1, 1 blocks of 16
        // bytes, 112 bytes after the header, so loaded needs exactly a 240-byte file.
        const int32_t side = std::max<int32_t>(1, int32_t(dds.width >> level));
        const int32_t blocks = (side + 3) / 4;
        // A truncated file returns with the levels decoded so far.
        if (offset + size_t(blocks) * size_t(blocks) * 16 > bytes.size())
            return dds;
        DecodedImage image;
        image.loaded = true;
        image.width = image.height = side;
        image.rgba.assign(size_t(side) * size_t(side) * 4, 0);
        for (int32_t by = 0; by < blocks; ++by)
            for (int32_t bx = 0; bx < blocks; ++bx, offset += 16)
                decodeBlock(&bytes[offset], bx * 4, by * 4, image);
        dds.levels.push_back(std::move(image));
    }
    // Bytes left over after the last level also leave loaded false.
    dds.loaded = offset == bytes.size();
    return dds;
}

std::vector<std::vector<int>> boxFilteredAlpha(const DecodedImage& page)
{
    int32_t side = page.width;
    std::vector<std::vector<int>> levels(1, std::vector<int>(size_t(side) * size_t(side)));
    for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x)
            levels[0][size_t(y) * side + x] = page.alpha(x, y);
    // Each next level averages 2 × 2 texels rounded to nearest, so 0, 0, 255, 255 gives (510 + 2)
    // / 4 = 128, until a 1 × 1 level; a side of 8 gives four levels.
    for (; side > 1; side /= 2) {
        const std::vector<int>& level = levels.back();
        const int32_t half = side / 2;
        std::vector<int> next(size_t(half) * size_t(half));
        for (int32_t y = 0; y < half; ++y)
            for (int32_t x = 0; x < half; ++x)
                next[size_t(y) * half + x] =
                    (level[size_t(2 * y) * side + 2 * x] + level[size_t(2 * y) * side + 2 * x + 1] +
                     level[size_t(2 * y + 1) * side + 2 * x] + level[size_t(2 * y + 1) * side + 2 * x + 1] + 2) /
                    4;
        levels.push_back(std::move(next));
    }
    return levels;
}

MipErrors compareWithBoxFilter(const DdsImage& dds, const DecodedImage& page)
{
    MipErrors errors;
    const std::vector<std::vector<int>> reference = boxFilteredAlpha(page);
    // More decoded levels than the box filter makes, or a level of the wrong side, returns all-255
    // errors with allWhite false, so the comparison cannot pass.
    if (dds.levels.size() > reference.size())
        return MipErrors{255, {255.0}, 255.0, false};
    for (size_t level = 0; level < dds.levels.size(); ++level) {
        const DecodedImage& decoded = dds.levels[level];
        const int32_t side = std::max<int32_t>(1, page.width >> level);
        if (decoded.width != side)
            return MipErrors{255, {255.0}, 255.0, false};
        double sum = 0;
        for (int32_t y = 0; y < side; ++y)
            for (int32_t x = 0; x < side; ++x) {
                const int difference = std::abs(int(decoded.alpha(x, y)) - reference[level][size_t(y) * side + x]);
                sum += difference;
                if (level == 0)
                    errors.worstAtLevel0 = std::max(errors.worstAtLevel0, difference);
                const uint8_t* texel = &decoded.rgba[(size_t(y) * side + x) * 4];
                // allWhite stays true only if every texel of every level has red, green and blue
                // at 255.
                errors.allWhite &= texel[0] == 255 && texel[1] == 255 && texel[2] == 255;
            }
        errors.meanError.push_back(sum / (double(side) * side));
        // meanOfLevels weights each level equally, whatever its texel count.
        errors.meanOfLevels += errors.meanError.back() / double(dds.levels.size());
    }
    return errors;
}

} // namespace glyphkiln::test
