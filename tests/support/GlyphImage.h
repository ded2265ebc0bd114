#pragma once

#include "glyph/RenderedGlyph.h"
#include "output/Pixels.h"

#include <memory>
#include <vector>

namespace glyphkiln::test {

/// The glyph's RGBA image as `copyTo` draws it: an image of the glyph's bounds,
/// first filled with (1, 2, 3, 4) so that a pixel the copy misses shows; null
/// when the glyph has no pixels.
inline std::unique_ptr<Image> glyphImage(const RenderedGlyph& glyph)
{
    if (!glyph.hasPixels())
        return nullptr;
    const Rect bounds = glyph.bounds();
    auto image = createBlankImage(bounds.width, bounds.height);
    fillRect(*image, bounds, Color{1, 2, 3, 4});
    glyph.copyTo(*image, 0, 0);
    return image;
}

/// The alpha bytes of an RGBA image, row 0 first.
inline std::vector<uint8_t> alphaOf(const Image& image)
{
    std::vector<uint8_t> alpha;
    const uint8_t* data = image.data();
    for (size_t i = 0; i < size_t(image.width()) * size_t(image.height()); ++i)
        alpha.push_back(data[i * 4 + 3]);
    return alpha;
}

} // namespace glyphkiln::test
