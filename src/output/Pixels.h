#pragma once

#include "../format/Rect.h"
#include "Color.h"
#include "Image.h"

#include <memory>

namespace glyphkiln {

/// A new RGBA image of width × height pixels, every byte 0.
std::unique_ptr<Image> createBlankImage(int32_t width, int32_t height);

/// Writes `color` into every pixel of `rect`, which must lie inside the image.
void fillRect(Image& image, const Rect& rect, Color color);

/// Copies all of `source` into `destination` with its top-left pixel at (x, y),
/// clipped at the destination's right and bottom edges; no blending.
void blitImage(const Image& source, Image& destination, int32_t x, int32_t y);

} // namespace glyphkiln
