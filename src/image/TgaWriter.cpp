#include "TgaWriter.h"

#include "../format/LittleEndian.h"
#include "../storage/FileWrite.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace glyphkiln {

namespace {

const size_t headerBytes = 18;
const size_t trailerBytes = 532;
using Header = std::array<uint8_t, headerBytes>;
using Trailer = std::array<uint8_t, trailerBytes>;

} // namespace

size_t tgaFileBytes(int32_t side)
{
    return headerBytes + size_t(side) * size_t(side) * 4 + trailerBytes;
}

namespace {

// Uncompressed true colour, 32 bits per pixel, origin 0, rows bottom-up.
Header header(int32_t width, int32_t height)
{
    Header bytes{};
    bytes[2] = 2;
    putLittleEndian16(&bytes[12], uint16_t(width));
    putLittleEndian16(&bytes[14], uint16_t(height));
    bytes[16] = 32;
    return bytes;
}

// The extension area and footer the image library appends, laid out as it lays
// them out: its extension area declares 495 bytes but takes 507, the fields
// after the author comments standing 12 bytes later than in the TGA 2.0 layout,
// and its signature has no terminating zero.
Trailer trailer(uint32_t extensionOffset)
{
    Trailer bytes{};
    putLittleEndian16(&bytes[0], 495);
    const char software[] = "Developer's Image Library (DevIL)";
    std::memcpy(&bytes[438], software, sizeof software - 1);
    putLittleEndian16(&bytes[479], 178); // version 1.78
    bytes[481] = ' ';
    bytes[506] = 3; // attributes: alpha
    putLittleEndian32(&bytes[507], extensionOffset);
    const char signature[] = "TRUEVISION-XFILE.";
    std::memcpy(&bytes[515], signature, sizeof signature - 1);
    return bytes;
}

// Windows programs cannot choose a function's clone when they start (no ifunc).
#ifdef _WIN32
#define GLYPHKILN_AVX2_CLONE
#else
#define GLYPHKILN_AVX2_CLONE __attribute__((target_clones("avx2", "default")))
#endif

// RGBA to BGRA, the order TGA stores. The one per-pixel step of writing a
// page; built a second time for AVX2, where the swap is one byte shuffle per
// eight pixels, and the better of the two is chosen when the program starts.
GLYPHKILN_AVX2_CLONE void swapRedAndBlue(const uint8_t* in, uint8_t* out,
                                                                      size_t bytes)
{
    for (size_t p = 0; p < bytes; p += 4) {
        out[p] = in[p + 2];
        out[p + 1] = in[p + 1];
        out[p + 2] = in[p];
        out[p + 3] = in[p + 3];
    }
}

// BGRA equals RGBA here: the header, the rows last first and the trailer go
// out from where they lie. The blank rows at the bottom, the file's first,
// are all zero and go as one piece, in whatever order they lie. The pieces of
// a page drawn only in its top rows, as most pages of a large size are, fit
// on the stack.
bool writeGreyscale(const PixelBuffer& pixels, const Header& head, const Trailer& tail, int descriptor)
{
    const size_t stride = size_t(pixels.width()) * 4;
    const int32_t blank = pixels.blankRowsFrom();
    uint8_t* const rows = const_cast<uint8_t*>(pixels.data());
    std::array<iovec, 32> few;
    std::vector<iovec> many(size_t(blank) + 3 > few.size() ? size_t(blank) + 3 : 0);
    iovec* const pieces = many.empty() ? few.data() : many.data();
    size_t count = 0;
    pieces[count++] = {const_cast<uint8_t*>(head.data()), head.size()};
    if (blank < pixels.height())
        pieces[count++] = {rows + size_t(blank) * stride, size_t(pixels.height() - blank) * stride};
    for (int32_t row = blank - 1; row >= 0; --row)
        pieces[count++] = {rows + size_t(row) * stride, stride};
    pieces[count++] = {const_cast<uint8_t*>(tail.data()), tail.size()};
    return writePieces(descriptor, pieces, count);
}

} // namespace

bool writeTga(const PixelBuffer& pixels, int descriptor)
{
    const int32_t width = pixels.width();
    const int32_t height = pixels.height();
    if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF)
        return false;
    const size_t stride = size_t(width) * 4;
    const Header head = header(width, height);
    const Trailer tail = trailer(uint32_t(headerBytes + stride * size_t(height)));
    if (pixels.isGreyscale())
        return writeGreyscale(pixels, head, tail, descriptor);

    // Rows go out last first, as BGRA, a band of rows per write: the header
    // goes with the first band and the trailer with the last.
    const int32_t bandRows = 64;
    const std::unique_ptr<uint8_t[]> band(
        new uint8_t[head.size() + stride * size_t(std::min(bandRows, height)) + tail.size()]);
    std::copy(head.begin(), head.end(), band.get());
    size_t start = head.size();
    for (int32_t written = 0; written < height;) {
        const int32_t rows = std::min(bandRows, height - written);
        uint8_t* out = band.get() + start;
        for (int32_t i = 0; i < rows; ++i, out += stride)
            swapRedAndBlue(pixels.data() + size_t(height - 1 - written - i) * stride, out, stride);
        written += rows;
        if (written == height)
            out = std::copy(tail.begin(), tail.end(), out);
        std::vector<iovec> piece = {{band.get(), size_t(out - band.get())}};
        if (!writePieces(descriptor, piece))
            return false;
        start = 0;
    }
    return true;
}

} // namespace glyphkiln
