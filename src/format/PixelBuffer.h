#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

namespace glyphkiln {

/// RGBA pixels with 8-bit channels in the tool's own memory, row 0 at the top,
/// every byte 0 when made. Texture pages are drawn into one, so a page written
/// as TGA never needs the image library.
class PixelBuffer {
public:
    /// width × height transparent black pixels. The memory comes zeroed from
    /// calloc, which for a page-sized buffer is fresh memory from the system,
    /// zero already, rather than being cleared byte by byte.
    PixelBuffer(int32_t width, int32_t height)
        : w(width > 0 && height > 0 ? width : 0), h(w > 0 ? height : 0),
          bytes(static_cast<uint8_t*>(std::calloc(std::max<size_t>(size_t(w) * size_t(h) * 4, 1), 1)))
    {
        if (!bytes)
            throw std::bad_alloc();
    }

    /// Width in pixels.
    int32_t width() const { return w; }
    /// Height in pixels.
    int32_t height() const { return h; }
    /// Bytes per pixel: always 4.
    uint8_t bytesPerPixel() const { return 4; }
    /// The pixel bytes, row 0 first; suitably aligned for 32-bit pixel access.
    uint8_t* data() { return bytes.get(); }
    /// The pixel bytes, row 0 first.
    const uint8_t* data() const { return bytes.get(); }
    /// Whether every pixel is known to have equal red, green and blue, as on a
    /// texture page (white glyphs on transparent black). Such pixels read the
    /// same in BGRA order, which lets a TGA file be written straight from them.
    bool isGreyscale() const { return greyscale; }
    /// Declares whether every pixel has equal red, green and blue.
    void setGreyscale(bool value) { greyscale = value; }
    /// The first of the rows at the bottom known to be all zero (height() when
    /// none is known), as on a page whose glyphs end higher up. Rows all alike
    /// read the same in any order, so a TGA file, stored bottom row first,
    /// takes them in one piece.
    int32_t blankRowsFrom() const { return std::min(blankFrom, h); }
    /// Declares every row from `row` to the last all zero.
    void setBlankRowsFrom(int32_t row) { blankFrom = std::max(row, 0); }

private:
    int32_t w;
    int32_t h;
    struct Free {
        void operator()(uint8_t* memory) const { std::free(memory); }
    };
    std::unique_ptr<uint8_t, Free> bytes;
    bool greyscale = false;
    int32_t blankFrom = INT32_MAX;
};

} // namespace glyphkiln
