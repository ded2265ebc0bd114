/*
 * Fills rectangles of a PixelBuffer by copying one 4-byte Color into each pixel.
 */
#include "Pixels.h"

#include <cstring>

namespace glyphkiln {

void fillRect(PixelBuffer& image, const Rect& rect, Color color)
{
    if (rect.width <= 0 || rect.height <= 0)
        return;
    const size_t imageWidth = size_t(image.width());
    for (int32_t row = 0; row < rect.height; ++row) {
        // The offset is counted in size_t from the rect's top-left pixel; nothing is clipped.
        uint8_t* out = image.data() + ((size_t(rect.y) + row) * imageWidth + size_t(rect.x)) * 4;
        for (int32_t column = 0; column < rect.width; ++column, out += 4)
            std::memcpy(out, &color, 4);
    }
}

} // namespace glyphkiln
