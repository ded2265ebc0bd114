/*
 * Tests the RGBA image helpers: blank images, rectangle fills, clipped blits, copies with flip,
 * and release of the DevIL image behind each Image. The fixture's bytes helper reads a whole pixel
 * buffer for comparison, and pattern builds a source whose pixels encode their own coordinates, so
 * where a blit lands and how it is clipped shows in the copied bytes.
 */
#include "output/Pixels.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <vector>

namespace glyphkiln {
namespace {

class ImageTest : public ::testing::Test {
protected:
    void SetUp() override { test::startImages(); }

    static std::vector<uint8_t> bytes(const Image& image)
    {
        const uint8_t* data = image.data();
        // The length is width × height × bytes per pixel, widened to size_t before multiplying.
        return std::vector<uint8_t>(data, data + size_t(image.width()) * image.height() * image.bytesPerPixel());
    }

    // A w × h image whose pixel (x, y) is (x, y, 7, 200).
    static std::unique_ptr<Image> pattern(int32_t w, int32_t h)
    {
        auto image = createBlankImage(w, h);
        uint8_t* data = image->data();
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                // Assumes 4 bytes per pixel, as BlankImageIsTransparentRgba checks; x and y fit in
                // a byte only below 256.
                uint8_t* p = data + (size_t(y) * w + x) * 4;
                p[0] = uint8_t(x);
                p[1] = uint8_t(y);
                p[2] = 7;
                p[3] = 200;
            }
        return image;
    }
};

TEST_F(ImageTest, BlankImageIsTransparentRgba)
{
    auto image = createBlankImage(5, 3);
    EXPECT_EQ(image->width(), 5);
    EXPECT_EQ(image->height(), 3);
    EXPECT_EQ(image->bytesPerPixel(), 4);
    EXPECT_EQ(bytes(*image), std::vector<uint8_t>(60, 0));
}

TEST_F(ImageTest, FillRectWritesExactlyItsPixels)
{
    auto image = createBlankImage(4, 4);
    fillRect(*image, Rect{1, 1, 2, 2}, Color{255, 255, 255, 255});
    const std::vector<uint8_t> data = bytes(*image);
    for (size_t i = 0; i < data.size(); ++i) {
        // Rows are 16 bytes wide, so the 2 × 2 rect at (1, 1) covers bytes 16 + 4 = 20 through 27
        // in row 1 and 32 + 4 = 36 through 43 in row 2.
        const bool inside = (i >= 20 && i <= 27) || (i >= 36 && i <= 43);
        EXPECT_EQ(data[i], inside ? 255 : 0) << "byte " << i;
    }
}

TEST_F(ImageTest, FillRectWithAnEmptySideChangesNothing)
{
    auto image = createBlankImage(4, 4);
    // A zero width, and then a zero height, must each write nothing.
    fillRect(*image, Rect{1, 1, 0, 3}, Color{9, 9, 9, 9});
    fillRect(*image, Rect{1, 1, 3, 0}, Color{9, 9, 9, 9});
    EXPECT_EQ(bytes(*image), std::vector<uint8_t>(64, 0));
}

TEST_F(ImageTest, BlitIsClippedAtTheRightAndBottomEdges)
{
    auto source = pattern(10, 10);
    auto destination = createBlankImage(16, 16);
    blitImage(*source, *destination, 10, 12);
    const uint8_t* data = destination->data();
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x) {
            const uint8_t* p = data + (size_t(y) * 16 + x) * 4;
            // The 10 × 10 source placed at (10, 12) fits only 6 columns and 4 rows, and each
            // copied pixel holds its source coordinates (x − 10, y − 12).
            const bool copied = x >= 10 && y >= 12;
            std::vector<uint8_t> expected = copied ? std::vector<uint8_t>{uint8_t(x - 10), uint8_t(y - 12), 7, 200}
                                                   : std::vector<uint8_t>{0, 0, 0, 0};
            EXPECT_EQ(std::vector<uint8_t>(p, p + 4), expected) << x << "," << y;
        }
}

TEST_F(ImageTest, BlitOutsideTheDestinationCopiesNothing)
{
    auto source = pattern(4, 4);
    // The test requires an untouched destination at negative offsets too, so a source starting
    // left of or above the destination is not partly copied.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{16, 0}, {0, 16}, {20, 20}, {-2, 0}, {0, -2}}) {
        auto destination = createBlankImage(16, 16);
        blitImage(*source, *destination, x, y);
        EXPECT_EQ(bytes(*destination), std::vector<uint8_t>(16 * 16 * 4, 0)) << x << "," << y;
    }
}

TEST_F(ImageTest, BlitOverwritesWithTransparentPixelsToo)
{
    auto destination = createBlankImage(8, 8);
    fillRect(*destination, Rect{0, 0, 8, 8}, Color{1, 2, 3, 4});
    auto source = createBlankImage(2, 2);
    blitImage(*source, *destination, 3, 3);
    // Offset (3 × 8 + 3) × 4 = 108 is pixel (3, 3); these 8 bytes are the source's top row,
    // written even though its alpha is 0.
    const uint8_t* p = destination->data() + (3 * 8 + 3) * 4;
    EXPECT_EQ(std::vector<uint8_t>(p, p + 8), std::vector<uint8_t>(8, 0));
    EXPECT_EQ(destination->data()[0], 1);
}

TEST_F(ImageTest, CopyIsIndependentOfItsSource)
{
    auto source = pattern(6, 4);
    const std::vector<uint8_t> before = bytes(*source);
    {
        Image copy(*source);
        // A copy owns its own library image name.
        EXPECT_NE(copy.imageName(), source->imageName());
        EXPECT_EQ(bytes(copy), before);
        EXPECT_TRUE(copy.flip());
        EXPECT_NE(bytes(copy), before);
        const uint8_t* lastRow = copy.data();
        // Byte 1 is green, which pattern sets to y, so the height-4 source's last row gives 3.
        EXPECT_EQ(lastRow[1], 3) << "row 0 of the flipped copy is the source's last row";
    }
    EXPECT_EQ(bytes(*source), before);
    EXPECT_EQ(source->width(), 6);
}

TEST_F(ImageTest, DestroyingDeletesTheLibraryImageOnce)
{
    ILuint name = 0;
    {
        Image image;
        name = image.imageName();
        EXPECT_NE(name, 0u);
        EXPECT_EQ(ilIsImage(name), IL_TRUE);
    }
    // Leaving the scope deleted the library image, so its name no longer refers to one.
    EXPECT_EQ(ilIsImage(name), IL_FALSE);
    // A later image still gets the right size and zeroed pixels.
    auto next = createBlankImage(3, 3);
    EXPECT_EQ(next->width(), 3);
    EXPECT_EQ(bytes(*next), std::vector<uint8_t>(36, 0));
}

} // namespace
} // namespace glyphkiln
