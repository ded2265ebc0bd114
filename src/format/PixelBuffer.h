#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace glyphkiln {

/// RGBA pixels with 8-bit channels in the tool's own memory, row 0 at the top,
/// every byte 0 when made. Texture pages are drawn into one, so a page written
/// as TGA never needs the image library.
class PixelBuffer {
public:
    /// width × height transparent black pixels.
    PixelBuffer(int32_t width, int32_t height)
        : w(width > 0 && height > 0 ? width : 0), h(w > 0 ? height : 0), bytes(size_t(w) * size_t(h) * 4)
    {
    }

    /// Width in pixels.
    int32_t width() const { return w; }
    /// Height in pixels.
    int32_t height() const { return h; }
    /// Bytes per pixel: always 4.
    uint8_t bytesPerPixel() const { return 4; }
    /// The pixel bytes, row 0 first; suitably aligned for 32-bit pixel access.
    uint8_t* data() { return bytes.data(); }
    /// The pixel bytes, row 0 first.
    const uint8_t* data() const { return bytes.data(); }
    /// Whether every pixel is known to have equal red, green and blue, as on a
    /// texture page (white glyphs on transparent black). Such pixels read the
    /// same in BGRA order, which lets a TGA file be written straight from them.
    bool isGreyscale() const { return greyscale; }
    /// Declares whether every pixel has equal red, green and blue.
    void setGreyscale(bool value) { greyscale = value; }

private:
    int32_t w;
    int32_t h;
    std::vector<uint8_t> bytes;
    bool greyscale = false;
};

} // namespace glyphkiln
