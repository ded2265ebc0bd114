/*
 * Tests writeCoverageTga across sizes and patterns of coverage levels. Each file is checked for
 * run-length encoding and then decoded, and every pixel must come back white with its level as
 * alpha. A zero or oversized width must be refused.
 */
#include "DecodedImage.h"
#include "TestSupport.h"
#include "image/CoverageTga.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <random>
#include <unistd.h>

namespace glyphkiln {
namespace {

// Levels of each kind of stretch the encoder tells apart: long runs, runs
// longer than a packet, levels that all differ, pairs, and a mixture.
std::vector<uint8_t> levels(const std::string& kind, size_t count)
{
    // The fixed seed makes the mixed pattern the same on every run.
    std::mt19937 random(7);
    std::vector<uint8_t> result(count);
    for (size_t i = 0; i < count; ++i) {
        // runs gives 0 for i 0 to 36, 120 for 37 to 73, 240 for 74 to 110, then repeats; pairs
        // gives 0, 0, 13, 13, 26 and so on, wrapping at 256.
        if (kind == "runs")
            result[i] = uint8_t(i / 37 % 3 * 120);
        else if (kind == "differing")
            result[i] = uint8_t(i * 7 + i / 255);
        else if (kind == "pairs")
            result[i] = uint8_t(i / 2 * 13);
        else
            result[i] = random() % 4 == 0 ? uint8_t(random()) : uint8_t(i / 300 % 2 * 255);
    }
    return result;
}

TEST(CoverageTgaTest, EveryPixelReadsBackWhiteWithItsLevelAsAlpha)
{
    test::startImages();
    test::TemporaryDirectory directory;
    struct Case {
        int32_t width;
        int32_t height;
        std::string kind;
    };
    // Widths of 129, 257, 300 and 640 pass the 128-pixel limit of one TGA run-length packet, so
    // runs and literal stretches must be split.
    const std::vector<Case> cases = {{1, 1, "runs"},      {7, 3, "differing"}, {129, 5, "differing"},
                                     {300, 9, "runs"},    {257, 4, "pairs"},   {640, 64, "mixed"},
                                     {4, 600, "mixed"}};
    for (const Case& c : cases) {
        const std::vector<uint8_t> coverage = levels(c.kind, size_t(c.width) * size_t(c.height));
        const std::string path = directory / "texture.tga";
        const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_TRUE(writeCoverageTga(coverage.data(), c.width, c.height, file));
        close(file);
        const std::vector<uint8_t> bytes = test::readFile(path);
        ASSERT_GT(bytes.size(), 18u);
        // Byte 2 of the TGA header is the image type; 10 is run-length-encoded true colour.
        EXPECT_EQ(bytes[2], 10) << "run-length encoded";
        const test::DecodedImage image = test::decodeImage(path);
        ASSERT_TRUE(image.loaded);
        ASSERT_EQ(image.width, c.width);
        ASSERT_EQ(image.height, c.height);
        int differing = 0;
        for (int32_t y = 0; y < c.height; ++y)
            for (int32_t x = 0; x < c.width; ++x) {
                // Coverage and the decoded RGBA are both row-major from the top row, with 4 bytes
                // a pixel in the decoded image.
                const size_t at = size_t(y) * size_t(c.width) + size_t(x);
                differing += image.alpha(x, y) != coverage[at];
                differing += image.rgba[at * 4] != 255 || image.rgba[at * 4 + 1] != 255 || image.rgba[at * 4 + 2] != 255;
            }
        EXPECT_EQ(differing, 0) << c.width << " x " << c.height << " " << c.kind;
    }
    EXPECT_FALSE(writeCoverageTga(nullptr, 0, 4, -1));
    EXPECT_FALSE(writeCoverageTga(nullptr, 70000, 1, -1));
}

} // namespace
} // namespace glyphkiln
