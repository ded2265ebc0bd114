#pragma once

#include "format/Rect.h"
#include "output/Color.h"
#include "output/Image.h"

#include <cstdint>
#include <memory>
#include <string>

namespace glyphkiln {

/// A picture being drawn: an RGBA image, row 0 at the top, onto which colours
/// are alpha-blended the way the engine blends GUI text (source alpha over the
/// destination).
class Canvas {
public:
    /// A canvas of width × height pixels filled with `background`.
    Canvas(int32_t width, int32_t height, Color background);

    /// Width in pixels.
    int32_t width() const { return pictureWidth; }
    /// Height in pixels.
    int32_t height() const { return pictureHeight; }
    /// Blends a colour of straight (not premultiplied) channels in [0, 1] over
    /// the pixel (x, y); pixels off the canvas are left alone.
    void blend(int32_t x, int32_t y, float r, float g, float b, float a);
    /// Blends `color` over every pixel of `rect` that lies on the canvas.
    void blendRect(const Rect& rect, Color color);
    /// Blends a one-pixel outline of `rect` (its outermost pixels) in `color`.
    void outline(const Rect& rect, Color color);
    /// Writes the picture as a PNG file; false when it could not be written.
    bool savePng(const std::string& path) const;

private:
    int32_t pictureWidth;
    int32_t pictureHeight;
    std::unique_ptr<Image> image;
    uint8_t* pixels;
};

} // namespace glyphkiln
