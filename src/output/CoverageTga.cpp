#include "CoverageTga.h"

#include "FileWrite.h"

#include <vector>

namespace glyphkiln {

namespace {

const size_t headerBytes = 18;
const size_t longestPacket = 128;
const size_t flushBytes = size_t(1) << 20;

void putPixel(std::vector<uint8_t>& out, uint8_t alpha)
{
    out.insert(out.end(), {255, 255, 255, alpha});
}

// One row in packets that stay inside it: a run of equal levels of at least
// two as a run packet, anything else as raw packets.
void encodeRow(const uint8_t* row, int32_t width, std::vector<uint8_t>& out)
{
    size_t at = 0;
    const size_t end = size_t(width);
    while (at < end) {
        size_t run = 1;
        while (at + run < end && run < longestPacket && row[at + run] == row[at])
            ++run;
        if (run >= 2) {
            out.push_back(uint8_t(0x80 | (run - 1)));
            putPixel(out, row[at]);
            at += run;
            continue;
        }
        size_t raw = 1;
        while (at + raw < end && raw < longestPacket && (at + raw + 1 >= end || row[at + raw] != row[at + raw + 1]))
            ++raw;
        out.push_back(uint8_t(raw - 1));
        for (size_t i = 0; i < raw; ++i)
            putPixel(out, row[at + i]);
        at += raw;
    }
}

bool flush(int descriptor, std::vector<uint8_t>& bytes)
{
    std::vector<iovec> piece = {{bytes.data(), bytes.size()}};
    const bool written = writePieces(descriptor, piece);
    bytes.clear();
    return written;
}

} // namespace

bool writeCoverageTga(const uint8_t* coverage, int32_t width, int32_t height, int descriptor)
{
    if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF)
        return false;
    std::vector<uint8_t> bytes(headerBytes, 0);
    bytes[2] = 10; // run-length encoded true colour
    putLittleEndian(&bytes[12], uint32_t(width), 2);
    putLittleEndian(&bytes[14], uint32_t(height), 2);
    bytes[16] = 32;
    bytes[17] = 8; // eight alpha bits, origin at the bottom left
    bytes.reserve(flushBytes + size_t(width) * 5 + 16);
    for (int32_t row = height - 1; row >= 0; --row) {
        encodeRow(coverage + size_t(row) * size_t(width), width, bytes);
        if (bytes.size() >= flushBytes && !flush(descriptor, bytes))
            return false;
    }
    return flush(descriptor, bytes);
}

} // namespace glyphkiln
