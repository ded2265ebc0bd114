#pragma once

#include "format/Color.h"
#include "format/PixelBuffer.h"
#include "format/Rect.h"

#include <cstdint>
#include <ostream>
#include <string>

namespace glyphkiln {

/// A picture being drawn: RGBA pixels, row 0 at the top, onto which colours
/// are alpha-blended the way the engine blends GUI text (source alpha over the
/// destination).
class Canvas {
public:
    /// The widest and tallest picture the tools draw.
    static const int32_t largestSide;
    /// The most pixels of a picture: 256 MB of RGBA.
    static constexpr int64_t largestPixels = int64_t(1) << 26;
    /// True when a picture of width × height pixels (however computed, even
    /// not finite) has pixels and is within `largestSide` and `largestPixels`.
    static bool fits(double width, double height);
    /// The limits as a message states them.
    static std::string limits();

    /// A canvas of width × height pixels filled with `background`; the size
    /// must `fits`.
    Canvas(int32_t width, int32_t height, Color background);

    /// Width in pixels.
    int32_t width() const { return pixels.width(); }
    /// Height in pixels.
    int32_t height() const { return pixels.height(); }
    /// Blends a colour of straight (not premultiplied) channels in [0, 1] over
    /// the pixel (x, y); pixels off the canvas are left alone.
    void blend(int32_t x, int32_t y, float r, float g, float b, float a);
    /// Blends `color` over every pixel of `rect` that lies on the canvas.
    void blendRect(const Rect& rect, Color color);
    /// Blends a one-pixel outline of `rect` (its outermost pixels) in `color`.
    void outline(const Rect& rect, Color color);
    /// Writes the picture as a PNG file; false, after an `Error:` line on `err`
    /// saying why (the system's reason for a failed write), when it could not
    /// be written.
    bool savePng(const std::string& path, std::ostream& err) const;

private:
    PixelBuffer pixels;
};

} // namespace glyphkiln
