#pragma once

#include "Color.h"
#include "PixelBuffer.h"
#include "Rect.h"

namespace glyphkiln {

/// Writes `color` into every pixel of `rect`, which must lie inside the image.
void fillRect(PixelBuffer& image, const Rect& rect, Color color);

} // namespace glyphkiln
