#include "CoverageTga.h"

#include "../format/LittleEndian.h"
#include "../storage/FileWrite.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace glyphkiln {

namespace {

const size_t headerBytes = 18;
const size_t longestPacket = 128;
const size_t flushBytes = size_t(1) << 20;

// White pixels of every alpha, each as the four bytes TGA stores (BGRA).
struct WhitePixels {
    uint32_t words[256];
    WhitePixels()
    {
        for (int alpha = 0; alpha < 256; ++alpha) {
            const uint8_t bytes[4] = {255, 255, 255, uint8_t(alpha)};
            std::memcpy(&words[alpha], bytes, 4);
        }
    }
};

uint8_t* putPixel(uint8_t* out, const WhitePixels& white, uint8_t alpha)
{
    std::memcpy(out, &white.words[alpha], 4);
    return out + 4;
}

// Eight levels at once: most of a texture lies in long runs, and most of a
// glyph in short stretches of differing levels, both found a word at a time
// rather than a branch per level.
const bool wordScan = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
const uint64_t eachByte = 0x0101010101010101ull;

uint64_t wordAt(const uint8_t* at)
{
    uint64_t word;
    std::memcpy(&word, at, 8);
    return word;
}

// How many levels from `at` equal its first, at most `limit`.
size_t runLength(const uint8_t* at, size_t limit)
{
    size_t length = 1;
    if (wordScan) {
        const uint64_t pattern = eachByte * at[0];
        for (; length + 8 <= limit; length += 8)
            if (const uint64_t differing = wordAt(at + length) ^ pattern; differing != 0)
                return length + size_t(__builtin_ctzll(differing) >> 3);
    }
    while (length < limit && at[length] == at[0])
        ++length;
    return length;
}

// How many levels from `at` come before two equal neighbours, at least one
// and at most `limit`; `available` levels may be read from `at`.
size_t rawLength(const uint8_t* at, size_t limit, size_t available)
{
    size_t length = 1;
    if (wordScan) {
        for (; length + 9 <= available && length + 8 <= limit; length += 8) {
            const uint64_t same = wordAt(at + length) ^ wordAt(at + length + 1);
            const uint64_t zeroBytes = (same - eachByte) & ~same & (eachByte << 7);
            if (zeroBytes != 0)
                return std::min(limit, length + size_t(__builtin_ctzll(zeroBytes) >> 3));
        }
    }
    while (length < limit && (length + 1 >= available || at[length] != at[length + 1]))
        ++length;
    return length;
}

// One row in packets that stay inside it: a run of two or more equal levels
// as a run packet, the levels up to the next such run as raw packets. `out`
// has room for the worst case, a raw packet byte and four bytes per pixel.
// Returns the end.
uint8_t* encodeRow(const uint8_t* row, size_t width, const WhitePixels& white, uint8_t* out)
{
    size_t at = 0;
    while (at < width) {
        const size_t limit = std::min(width - at, longestPacket);
        const size_t run = runLength(row + at, limit);
        if (run >= 2) {
            *out++ = uint8_t(0x80 | (run - 1));
            out = putPixel(out, white, row[at]);
            at += run;
            continue;
        }
        const size_t raw = rawLength(row + at, limit, width - at);
        *out++ = uint8_t(raw - 1);
        for (const size_t end = at + raw; at < end; ++at)
            out = putPixel(out, white, row[at]);
    }
    return out;
}

bool flush(int descriptor, const uint8_t* bytes, size_t count)
{
    std::vector<iovec> piece = {{const_cast<uint8_t*>(bytes), count}};
    return writePieces(descriptor, piece);
}

} // namespace

bool writeCoverageTga(const uint8_t* coverage, int32_t width, int32_t height, int descriptor)
{
    if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF)
        return false;
    const size_t columns = size_t(width);
    const size_t worstRow = columns * 5;
    std::vector<uint8_t> buffer(flushBytes + worstRow + headerBytes, 0);
    uint8_t* const start = buffer.data();
    start[2] = 10; // run-length encoded true colour
    putLittleEndian16(&start[12], uint16_t(width));
    putLittleEndian16(&start[14], uint16_t(height));
    start[16] = 32;
    start[17] = 8; // eight alpha bits, origin at the bottom left
    uint8_t* out = start + headerBytes;
    static const WhitePixels white;
    for (int32_t row = height - 1; row >= 0; --row) {
        out = encodeRow(coverage + size_t(row) * columns, columns, white, out);
        if (size_t(out - start) >= flushBytes) {
            if (!flush(descriptor, start, size_t(out - start)))
                return false;
            out = start;
        }
    }
    return flush(descriptor, start, size_t(out - start));
}

} // namespace glyphkiln
