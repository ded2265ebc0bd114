/*
 * Checks PixelBuffer as a zeroed 4-byte-per-pixel RGBA image and checks that fillRect changes
 * exactly the pixels inside its rectangle.
 */
#include "format/Pixels.h"

#include <gtest/gtest.h>
#include <vector>

namespace glyphkiln {
namespace {

// The data are read as rows of width × 4 bytes with no padding, height rows in all.
std::vector<uint8_t> bytes(const PixelBuffer& image)
{
    return std::vector<uint8_t>(image.data(), image.data() + size_t(image.width()) * image.height() * 4);
}

TEST(PixelsTest, BlankImageIsTransparentRgba)
{
    PixelBuffer image(5, 3);
    EXPECT_EQ(image.width(), 5);
    EXPECT_EQ(image.height(), 3);
    EXPECT_EQ(image.bytesPerPixel(), 4);
    EXPECT_EQ(bytes(image), std::vector<uint8_t>(60, 0));
}

TEST(PixelsTest, FillRectWritesExactlyItsPixels)
{
    PixelBuffer image(4, 4);
    fillRect(image, Rect{1, 1, 2, 2}, Color{255, 255, 255, 255});
    const std::vector<uint8_t> data = bytes(image);
    for (size_t i = 0; i < data.size(); ++i) {
        // Row 1, pixels 1 and 2 are bytes (4+1)×4 = 20 to 27. Row 2 gives bytes 36 to 43.
        const bool inside = (i >= 20 && i <= 27) || (i >= 36 && i <= 43);
        EXPECT_EQ(data[i], inside ? 255 : 0) << "byte " << i;
    }
}

TEST(PixelsTest, FillRectWithAnEmptySideChangesNothing)
{
    PixelBuffer image(4, 4);
    // A zero width or height must write no pixel, even though the other side is positive.
    fillRect(image, Rect{1, 1, 0, 3}, Color{9, 9, 9, 9});
    fillRect(image, Rect{1, 1, 3, 0}, Color{9, 9, 9, 9});
    EXPECT_EQ(bytes(image), std::vector<uint8_t>(64, 0));
}

} // namespace
} // namespace glyphkiln
