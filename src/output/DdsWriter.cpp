#include "DdsWriter.h"

#include "FileWrite.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#define STB_DXT_IMPLEMENTATION
#include <stb_dxt.h>

namespace glyphkiln {

namespace {

const size_t headerBytes = 128;
const size_t blockBytes = 16;
const int32_t largestSide = 32768;
// Header flags: caps, height, width and pixel format are always there; the
// file also states its mip level count and the byte size of level 0.
const uint32_t headerFlags = 0x1 | 0x2 | 0x4 | 0x1000 | 0x20000 | 0x80000;
// Pixel format flags: the format is named by its four-character code.
const uint32_t fourCcFlag = 0x4;
// Surface caps: a texture with mip levels, which makes it a complex surface.
const uint32_t surfaceCaps = 0x8 | 0x1000 | 0x400000;

int32_t levelCount(int32_t side)
{
    int32_t levels = 1;
    for (; side > 1; side /= 2)
        ++levels;
    return levels;
}

size_t levelBytes(int32_t side)
{
    const size_t blocks = size_t(side + 3) / 4;
    return blocks * blocks * blockBytes;
}

void putHeader(uint8_t* out, int32_t side)
{
    std::memset(out, 0, headerBytes);
    std::memcpy(out, "DDS ", 4);
    putLittleEndian(out + 4, headerBytes - 4, 4);
    putLittleEndian(out + 8, headerFlags, 4);
    putLittleEndian(out + 12, uint32_t(side), 4);
    putLittleEndian(out + 16, uint32_t(side), 4);
    putLittleEndian(out + 20, uint32_t(levelBytes(side)), 4);
    putLittleEndian(out + 28, uint32_t(levelCount(side)), 4);
    putLittleEndian(out + 76, 32, 4); // size of the pixel format structure
    putLittleEndian(out + 80, fourCcFlag, 4);
    std::memcpy(out + 84, "DXT5", 4);
    putLittleEndian(out + 108, surfaceCaps, 4);
}

// The eight alpha values a DXT5 block's endpoints stand for: six between them
// when the first is larger, else four between them and then 0 and 255.
void alphaPalette(int first, int second, int palette[8])
{
    palette[0] = first;
    palette[1] = second;
    if (first > second) {
        for (int i = 1; i < 7; ++i)
            palette[i + 1] = ((7 - i) * first + i * second + 3) / 7;
    } else {
        for (int i = 1; i < 5; ++i)
            palette[i + 1] = ((5 - i) * first + i * second + 2) / 5;
        palette[6] = 0;
        palette[7] = 255;
    }
}

// Gives each value its nearest palette entry; returns the sum of the
// differences, and writes the endpoints and the 48 bits of indices. Error and
// index share one key, error × 8 + index, so the smallest key is the nearest
// entry; the loops run over all 16 values at once.
int fitAlpha(const uint8_t* alpha, int first, int second, uint8_t* out)
{
    int palette[8];
    alphaPalette(first, second, palette);
    uint16_t best[16];
    for (int i = 0; i < 16; ++i)
        best[i] = uint16_t(std::abs(alpha[i] - palette[0]) * 8);
    for (int p = 1; p < 8; ++p)
        for (int i = 0; i < 16; ++i)
            best[i] = std::min(best[i], uint16_t(std::abs(alpha[i] - palette[p]) * 8 + p));
    uint64_t bits = 0;
    int total = 0;
    for (int i = 0; i < 16; ++i) {
        total += best[i] / 8;
        bits |= uint64_t(best[i] % 8) << (3 * i);
    }
    out[0] = uint8_t(first);
    out[1] = uint8_t(second);
    for (int i = 0; i < 6; ++i)
        out[2 + i] = uint8_t(bits >> (8 * i));
    return total;
}

// Sum of the differences between the values and what the encoded alpha half
// of a block decodes to.
int alphaError(const uint8_t* alpha, const uint8_t* encoded)
{
    int palette[8];
    alphaPalette(encoded[0], encoded[1], palette);
    uint64_t bits = 0;
    for (int i = 0; i < 6; ++i)
        bits |= uint64_t(encoded[2 + i]) << (8 * i);
    int total = 0;
    for (int i = 0; i < 16; ++i)
        total += std::abs(alpha[i] - palette[(bits >> (3 * i)) & 7]);
    return total;
}

// Improves stb's encoding of a block, whose endpoints are the block's lowest
// and highest value, by trying endpoints a few steps inside those, and the
// block form with 0 and 255 built in, whose endpoints then span only the
// values between. Used on the small levels, a few dozen blocks a page, where
// each block stands for many texels of the page.
void searchAlpha(const uint8_t* alpha, int radius, uint8_t* out)
{
    int low = 255, high = 0, innerLow = 255, innerHigh = 0;
    for (int i = 0; i < 16; ++i) {
        low = std::min<int>(low, alpha[i]);
        high = std::max<int>(high, alpha[i]);
        if (alpha[i] != 0 && alpha[i] != 255) {
            innerLow = std::min<int>(innerLow, alpha[i]);
            innerHigh = std::max<int>(innerHigh, alpha[i]);
        }
    }
    if (innerLow > innerHigh)
        innerLow = innerHigh = 0;
    int bestError = alphaError(alpha, out);
    uint8_t candidate[8];
    auto consider = [&](int first, int second) {
        const int error = fitAlpha(alpha, first, second, candidate);
        if (error < bestError) {
            bestError = error;
            std::memcpy(out, candidate, 8);
        }
    };
    for (int first = high; first >= std::max(high - radius, low + 1) && bestError > 0; --first)
        for (int second = low; second <= std::min(low + radius, first - 1); ++second)
            consider(first, second);
    for (int first = innerLow; first <= std::min(innerLow + radius, innerHigh) && bestError > 0; ++first)
        for (int second = innerHigh; second >= std::max(innerHigh - radius, first); --second)
            consider(first, second);
}

// How far the alpha search of a level's blocks reaches: the smaller the level,
// the more page texels each block stands for and the fewer blocks there are.
// The largest levels, most of the blocks, keep stb's encoding.
int searchRadius(int32_t side)
{
    if (side <= 4)
        return 8;
    return side <= 16 ? 2 : 0;
}

// One DXT5 block of 16 alpha values, rows of four. A block of one value, most
// blocks of a page, needs no search: both endpoints are that value and every
// index picks the first. The colour half is white, both endpoints 0xFFFF.
uint8_t* encodeBlock(const uint8_t* alpha, int searchRadius, uint8_t* out)
{
    uint64_t halves[2];
    std::memcpy(halves, alpha, 16);
    const uint64_t repeated = alpha[0] * 0x0101010101010101u;
    if (halves[0] == repeated && halves[1] == repeated) {
        const uint64_t constant = alpha[0] * 0x0101u;
        std::memcpy(out, &constant, 8);
    } else {
        stb_compress_bc4_block(out, alpha);
        if (searchRadius > 0)
            searchAlpha(alpha, searchRadius, out);
    }
    const uint64_t white = 0xFFFFFFFFu;
    std::memcpy(out + 8, &white, 8);
    return out + blockBytes;
}

// Encodes one level whose alpha value (x, y) is plane[(y × side + x) × step].
// Levels smaller than a block repeat their last row and column to fill it.
template <size_t step>
uint8_t* encodeLevel(const uint8_t* plane, int32_t side, uint8_t* out)
{
    alignas(8) uint8_t block[16];
    const int search = searchRadius(side);
    if (side < 4) {
        for (int32_t i = 0; i < 16; ++i) {
            const int32_t x = std::min(i % 4, side - 1);
            const int32_t y = std::min(i / 4, side - 1);
            block[i] = plane[(size_t(y) * size_t(side) + size_t(x)) * step];
        }
        return encodeBlock(block, search, out);
    }
    const size_t rowStep = size_t(side) * step;
    for (int32_t top = 0; top < side; top += 4) {
        const uint8_t* rows = plane + size_t(top) * rowStep;
        for (int32_t left = 0; left < side; left += 4) {
            const uint8_t* from = rows + size_t(left) * step;
            for (size_t r = 0; r < 4; ++r)
                for (size_t c = 0; c < 4; ++c)
                    block[r * 4 + c] = from[r * rowStep + c * step];
            out = encodeBlock(block, search, out);
        }
    }
    return out;
}

// The next level's alpha: each value the rounded mean of a 2 × 2 square of the
// level above, whose value (x, y) is from[(y × side + x) × step].
template <size_t step>
void halve(const uint8_t* from, int32_t side, uint8_t* to)
{
    const int32_t half = side / 2;
    const size_t rowStep = size_t(side) * step;
    for (int32_t y = 0; y < half; ++y) {
        const uint8_t* upper = from + size_t(2 * y) * rowStep;
        const uint8_t* lower = upper + rowStep;
        for (int32_t x = 0; x < half; ++x, upper += 2 * step, lower += 2 * step)
            *to++ = uint8_t((upper[0] + upper[step] + lower[0] + lower[step] + 2) / 4);
    }
}

} // namespace

bool isDdsPageSize(int32_t width, int32_t height)
{
    return width == height && width > 0 && width <= largestSide && (width & (width - 1)) == 0;
}

size_t ddsFileBytes(int32_t side)
{
    size_t bytes = headerBytes;
    for (; side > 1; side /= 2)
        bytes += levelBytes(side);
    return bytes + levelBytes(1);
}

bool writeDds(const uint8_t* pixels, int32_t side, std::FILE* stream)
{
    if (pixels == nullptr || !isDdsPageSize(side, side))
        return false;
    std::vector<uint8_t> file(ddsFileBytes(side));
    putHeader(file.data(), side);
    uint8_t* out = encodeLevel<4>(pixels + 3, side, file.data() + headerBytes);

    // Every smaller level is kept, each made from the one before it; together
    // they take a third of level 0's pixel count.
    std::vector<uint8_t> levels(size_t(side) * size_t(side) / 3 + 1);
    uint8_t* level = levels.data();
    if (side > 1)
        halve<4>(pixels + 3, side, level);
    for (int32_t levelSide = side / 2; levelSide > 0; levelSide /= 2) {
        out = encodeLevel<1>(level, levelSide, out);
        uint8_t* next = level + size_t(levelSide) * size_t(levelSide);
        if (levelSide > 1)
            halve<1>(level, levelSide, next);
        level = next;
    }
    std::vector<iovec> pieces = {{file.data(), file.size()}};
    return writePieces(stream, pieces);
}

} // namespace glyphkiln
