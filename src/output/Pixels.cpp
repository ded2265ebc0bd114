/*
 * Makes zero-filled RGBA images and writes into them directly, four bytes per pixel in row-major
 * order. fillRect repeats one colour over a rectangle, and blitImage copies a whole image row by
 * row at an offset, with no blending. fillRect does no clipping, while blitImage clips at the
 * destination's right and bottom edges and copies nothing for negative positions.
 */
#include "Pixels.h"

#include <cstring>

namespace glyphkiln {

std::unique_ptr<Image> createBlankImage(int32_t width, int32_t height)
{
    auto image = std::make_unique<Image>();
    // Defining the image at its size and format directly costs nothing per
    // pixel, unlike resizing and converting the library's initial image.
    if (image->defineRgba(uint32_t(width), uint32_t(height))) {
        uint8_t* pixels = image->data();
        if (pixels != nullptr)
            std::memset(pixels, 0, size_t(width) * size_t(height) * 4);
    }
    return image;
}

void fillRect(Image& image, const Rect& rect, Color color)
{
    if (rect.width <= 0 || rect.height <= 0)
        return;
    uint8_t* pixels = image.data();
    if (pixels == nullptr)
        return;
    const size_t imageWidth = size_t(image.width());
    for (int32_t row = 0; row < rect.height; ++row) {
        // Byte offset of the row's first pixel: with image width 10, rect.x 2 and rect.y + row =
        // 3, it is (3 × 10 + 2) × 4 = 128.
        uint8_t* out = pixels + ((size_t(rect.y) + row) * imageWidth + size_t(rect.x)) * 4;
        for (int32_t column = 0; column < rect.width; ++column, out += 4)
            std::memcpy(out, &color, 4);
    }
}

void blitImage(const Image& source, Image& destination, int32_t x, int32_t y)
{
    const int32_t destinationWidth = destination.width();
    const int32_t destinationHeight = destination.height();
    int32_t w = source.width();
    int32_t h = source.height();
    // Positions left of or above the destination copy nothing rather than
    // writing outside it.
    if (x < 0 || y < 0)
        return;
    // Widened to 64 bits so that x + w cannot overflow; a source 30 wide placed at x 80 on a
    // destination 100 wide keeps w = 20.
    if (int64_t(x) + w > destinationWidth)
        w = destinationWidth - x;
    if (int64_t(y) + h > destinationHeight)
        h = destinationHeight - y;
    if (w <= 0 || h <= 0)
        return;

    const size_t sourceStride = size_t(source.width()) * source.bytesPerPixel();
    const uint8_t* from = source.data();
    const size_t destinationStride = size_t(destinationWidth) * destination.bytesPerPixel();
    uint8_t* to = destination.data();
    if (from == nullptr || to == nullptr)
        return;
    for (int32_t row = 0; row < h; ++row)
        std::memcpy(to + (size_t(y) + row) * destinationStride + size_t(x) * 4,
                    from + size_t(row) * sourceStride, size_t(w) * 4);
}

} // namespace glyphkiln
