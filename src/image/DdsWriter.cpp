#include "DdsWriter.h"

#include "../format/LittleEndian.h"
#include "../storage/FileWrite.h"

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

// Into zeroed bytes: every field not set here is zero.
void putHeader(uint8_t* out, int32_t side)
{
    std::memcpy(out, "DDS ", 4);
    putLittleEndian32(out + 4, headerBytes - 4);
    putLittleEndian32(out + 8, headerFlags);
    putLittleEndian32(out + 12, uint32_t(side));
    putLittleEndian32(out + 16, uint32_t(side));
    putLittleEndian32(out + 20, uint32_t(levelBytes(side)));
    putLittleEndian32(out + 28, uint32_t(levelCount(side)));
    putLittleEndian32(out + 76, 32); // size of the pixel format structure
    putLittleEndian32(out + 80, fourCcFlag);
    std::memcpy(out + 84, "DXT5", 4);
    putLittleEndian32(out + 108, surfaceCaps);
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

// Keys each value with its nearest palette entry: error × 8 + index, so the
// smallest key is the nearest entry; the loops run over all 16 values at once.
void nearestEntries(const uint8_t* alpha, int first, int second, uint16_t keys[16])
{
    int palette[8];
    alphaPalette(first, second, palette);
    for (int i = 0; i < 16; ++i)
        keys[i] = uint16_t(std::abs(alpha[i] - palette[0]) * 8);
    for (int p = 1; p < 8; ++p)
        for (int i = 0; i < 16; ++i)
            keys[i] = std::min(keys[i], uint16_t(std::abs(alpha[i] - palette[p]) * 8 + p));
}

// Sixteen bytes handled as one: a block's alpha values in one register.
typedef uint8_t SixteenBytes __attribute__((vector_size(16)));

// Sum of the differences between the values and their nearest entries of the
// palette the endpoints stand for. The search calls this for every pair it
// tries, so it compares all 16 values with an entry at once.
int fitError(const uint8_t* alpha, int first, int second)
{
    int palette[8];
    alphaPalette(first, second, palette);
    SixteenBytes values;
    std::memcpy(&values, alpha, 16);
    SixteenBytes nearest = SixteenBytes{} + uint8_t(255);
    for (const int entry : palette) {
        const SixteenBytes value = SixteenBytes{} + uint8_t(entry);
        const SixteenBytes larger = values > value ? values : value;
        const SixteenBytes smaller = values > value ? value : values;
        const SixteenBytes difference = larger - smaller;
        nearest = difference < nearest ? difference : nearest;
    }
    int total = 0;
    for (int i = 0; i < 16; ++i)
        total += nearest[i];
    return total;
}

// Writes the endpoints and the 48 bits of the values' nearest entries.
void fitAlpha(const uint8_t* alpha, int first, int second, uint8_t* out)
{
    uint16_t keys[16];
    nearestEntries(alpha, first, second, keys);
    uint64_t bits = 0;
    for (int i = 0; i < 16; ++i)
        bits |= uint64_t(keys[i] % 8) << (3 * i);
    out[0] = uint8_t(first);
    out[1] = uint8_t(second);
    for (int i = 0; i < 6; ++i)
        out[2 + i] = uint8_t(bits >> (8 * i));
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

// A block's two endpoints and the sum of differences they leave.
struct AlphaFit {
    int first;
    int second;
    int error;
};

// Moves the endpoints, each alone and both together, by a step that starts at
// `largestStep` and halves down to 1, as long as a move lowers the error. The
// block form stays the start's: six values between the endpoints when the
// first is larger, else four and then 0 and 255.
void climb(const uint8_t* alpha, int largestStep, AlphaFit& fit)
{
    static const int moves[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, -1}, {1, -1}, {-1, 1}};
    const bool sixBetween = fit.first > fit.second;
    for (int step = largestStep; step >= 1 && fit.error > 0; step /= 2) {
        for (bool moved = true; moved && fit.error > 0;) {
            moved = false;
            for (const auto& move : moves) {
                const int first = fit.first + move[0] * step;
                const int second = fit.second + move[1] * step;
                if (first < 0 || first > 255 || second < 0 || second > 255 || (first > second) != sixBetween)
                    continue;
                const int error = fitError(alpha, first, second);
                if (error < fit.error) {
                    fit = {first, second, error};
                    moved = true;
                }
            }
        }
    }
}

// How hard the endpoint search of a level's blocks tries: the smaller the
// level, the more page texels each block stands for and the fewer blocks there
// are, so the smallest levels get the widest search. Levels of 128 texels and
// more, nearly all of the blocks, keep stb's encoding.
struct SearchEffort {
    int largestStep;     ///< first step of the climb; 0: no search
    bool climbEachStart; ///< climb from every start, not only from the best one
    int gridStep;        ///< spacing of a grid of endpoint pairs, one more start; 0: none
};

SearchEffort searchEffort(int32_t side)
{
    if (side <= 4)
        return {8, true, 4};
    if (side <= 8)
        return {8, true, 8};
    if (side <= 16)
        return {8, true, 0};
    if (side <= 32)
        return {2, false, 0};
    return {side <= 64 ? 1 : 0, false, 0};
}

// The best pair of a grid over the block's range, in both block forms: in a
// block of many greys, the best pair can lie far from its lowest and highest
// value, out of a climb's reach.
AlphaFit gridFit(const uint8_t* alpha, int low, int high, int gridStep)
{
    AlphaFit best{high, low, fitError(alpha, high, low)};
    for (int first = low; first <= high; first += gridStep)
        for (int second = low; second <= high; second += gridStep) {
            const int error = fitError(alpha, first, second);
            if (error < best.error)
                best = {first, second, error};
        }
    return best;
}

// The distinct values of a block, ascending, and their count when there are
// at most four; else 5.
int fewValues(const uint8_t* alpha, int values[4])
{
    int count = 0;
    for (int i = 0; i < 16; ++i) {
        if (std::find(values, values + count, alpha[i]) != values + count)
            continue;
        if (count == 4)
            return 5;
        int at = count++;
        for (; at > 0 && values[at - 1] > alpha[i]; --at)
            values[at] = values[at - 1];
        values[at] = alpha[i];
    }
    return count;
}

// The best pair that puts two of a block's few distinct values exactly on two
// entries of the palette, over every two values, every two places on the
// line between the endpoints and both block forms: six values between the
// endpoints (places 0 to 7), or four (places 0 to 5) with 0 and 255 built in.
// A block of up to four values, as the levels of 2 × 2 texels are, can
// usually be fitted exactly or nearly so, often by endpoints outside the
// values' own range, which neither stb nor a climb finds.
AlphaFit anchoredFit(const uint8_t* alpha, const int* values, int count, AlphaFit best)
{
    for (int places = 7; places >= 5; places -= 2)
        for (int u = 0; u < count; ++u)
            for (int v = u + 1; v < count; ++v)
                for (int p = 0; p < places; ++p)
                    for (int q = p + 1; q <= places; ++q) {
                        // values[u] < values[v] lie at places p < q: one place
                        // is (values[v] - values[u]) / (q - p) apart.
                        const double spacing = double(values[v] - values[u]) / (q - p);
                        const int low = int(std::lround(values[u] - p * spacing));
                        const int high = int(std::lround(values[u] + (places - p) * spacing));
                        if (low < 0 || high > 255 || low == high)
                            continue;
                        const int first = places == 7 ? high : low;
                        const int second = places == 7 ? low : high;
                        const int error = fitError(alpha, first, second);
                        if (error < best.error)
                            best = {first, second, error};
                    }
    return best;
}

// Improves stb's encoding of a block, whose endpoints are the block's highest
// and lowest value: stb spaces the eight values evenly over the whole range,
// so a block of greys between 0 and 255 (the smaller levels, where glyph edges
// blur) is up to 18 off in most texels. Endpoints moved inward, or the block
// form with 0 and 255 built in and its endpoints on the greys, fit such blocks
// far better; a climb from those starts finds them.
void searchAlpha(const uint8_t* alpha, const SearchEffort& effort, uint8_t* out)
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
    const int stbError = alphaError(alpha, out);
    AlphaFit starts[4] = {{high, low, stbError}};
    int startCount = 1;
    int values[4];
    const int count = fewValues(alpha, values);
    if (effort.gridStep > 0 && count <= 4)
        starts[startCount++] = anchoredFit(alpha, values, count, starts[0]);
    if ((low == 0 || high == 255) && innerLow <= innerHigh)
        starts[startCount++] = {innerLow, innerHigh, fitError(alpha, innerLow, innerHigh)};
    if (effort.gridStep > 0)
        starts[startCount++] = gridFit(alpha, low, high, effort.gridStep);

    AlphaFit best = starts[0];
    for (int i = 0; i < startCount; ++i) {
        if (effort.climbEachStart)
            climb(alpha, effort.largestStep, starts[i]);
        if (starts[i].error < best.error)
            best = starts[i];
    }
    if (!effort.climbEachStart)
        climb(alpha, effort.largestStep, best);
    if (best.error < stbError)
        fitAlpha(alpha, best.first, best.second, out);
}

// One DXT5 block of 16 alpha values, rows of four. A block of one value, most
// blocks of a page, needs no search: both endpoints are that value and every
// index picks the first. The colour half is white, both endpoints 0xFFFF.
uint8_t* encodeBlock(const uint8_t* alpha, const SearchEffort& effort, uint8_t* out)
{
    uint64_t halves[2];
    std::memcpy(halves, alpha, 16);
    const uint64_t repeated = alpha[0] * 0x0101010101010101u;
    if (halves[0] == repeated && halves[1] == repeated) {
        const uint64_t constant = alpha[0] * 0x0101u;
        std::memcpy(out, &constant, 8);
    } else {
        stb_compress_bc4_block(out, alpha);
        if (effort.largestStep > 0)
            searchAlpha(alpha, effort, out);
    }
    const uint64_t white = 0xFFFFFFFFu;
    std::memcpy(out + 8, &white, 8);
    return out + blockBytes;
}

// Encodes one level whose alpha value (x, y) is plane[(y × side + x) × step].
// A level smaller than a block fills its corner of it and repeats there, so
// that every texel stands in the block as often as any other and the search
// weighs them alike.
template <size_t step>
uint8_t* encodeLevel(const uint8_t* plane, int32_t side, const SearchEffort& search, uint8_t* out)
{
    alignas(8) uint8_t block[16];
    if (side < 4) {
        for (int32_t i = 0; i < 16; ++i) {
            const int32_t x = i % 4 % side;
            const int32_t y = i / 4 % side;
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
    // Level 0 keeps stb's encoding, whose endpoints are each block's lowest
    // and highest value: every texel is then within 18 of the page. A search
    // for a smaller sum of differences could trade that bound away.
    uint8_t* out = encodeLevel<4>(pixels + 3, side, SearchEffort{0, false, 0}, file.data() + headerBytes);

    // Every smaller level is kept, each made from the one before it; together
    // they take a third of level 0's pixel count.
    std::vector<uint8_t> levels(size_t(side) * size_t(side) / 3 + 1);
    uint8_t* level = levels.data();
    if (side > 1)
        halve<4>(pixels + 3, side, level);
    for (int32_t levelSide = side / 2; levelSide > 0; levelSide /= 2) {
        out = encodeLevel<1>(level, levelSide, searchEffort(levelSide), out);
        uint8_t* next = level + size_t(levelSide) * size_t(levelSide);
        if (levelSide > 1)
            halve<1>(level, levelSide, next);
        level = next;
    }
    std::vector<iovec> pieces = {{file.data(), file.size()}};
    return writePieces(stream, pieces);
}

} // namespace glyphkiln
