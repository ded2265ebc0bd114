#pragma once

#include "glyph/RenderedGlyph.h"
#include "format/Color.h"
#include "format/PixelBuffer.h"

#include <cstring>

#include <memory>
#include <vector>

namespace glyphkiln::test {

/// A width × height buffer with `color` in every pixel.
inline std::unique_ptr<PixelBuffer> filledPixels(int32_t width, int32_t height, Color color)
{
    auto pixels = std::make_unique<PixelBuffer>(width, height);
    for (size_t i = 0; i < size_t(width) * size_t(height); ++i)
        std::memcpy(pixels->data() + i * 4, &color, 4);
    return pixels;
}

/// The glyph's RGBA image as `copyTo` draws it: an image of the glyph's bounds,
/// first filled with (1, 2, 3, 4) so that a pixel the copy misses shows; null
/// when the glyph has no pixels.
inline std::unique_ptr<PixelBuffer> glyphImage(const RenderedGlyph& glyph)
{
    if (!glyph.hasPixels())
        return nullptr;
    const Rect bounds = glyph.bounds();
    auto image = filledPixels(bounds.width, bounds.height, Color{1, 2, 3, 4});
    glyph.copyTo(*image, 0, 0);
    return image;
}

/// The alpha bytes of an RGBA image, row 0 first.
inline std::vector<uint8_t> alphaOf(const PixelBuffer& image)
{
    std::vector<uint8_t> alpha;
    const uint8_t* data = image.data();
    for (size_t i = 0; i < size_t(image.width()) * size_t(image.height()); ++i)
        alpha.push_back(data[i * 4 + 3]);
    return alpha;
}

} // namespace glyphkiln::test
