#include "DdsDecoder.h"
#include "image/DdsWriter.h"
#include "format/PixelBuffer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>

namespace glyphkiln {
namespace {

// The bytes writeDds gives for a page; empty when it refuses.
std::vector<uint8_t> written(const uint8_t* pixels, int32_t side)
{
    std::FILE* file = std::tmpfile();
    if (file == nullptr)
        return {};
    std::vector<uint8_t> bytes;
    if (writeDds(pixels, side, file) && std::fflush(file) == 0) {
        std::rewind(file);
        int c;
        while ((c = std::fgetc(file)) != EOF)
            bytes.push_back(uint8_t(c));
    }
    std::fclose(file);
    return bytes;
}

// A page of white, anti-aliased discs of many sizes on transparent black, as
// glyphs are: solid insides, soft edges, a hairline ring, and one solid square
// on block boundaries.
PixelBuffer discPage(int32_t side)
{
    PixelBuffer page(side, side);
    auto put = [&](int32_t x, int32_t y, double coverage) {
        uint8_t* texel = page.data() + (size_t(y) * side + x) * 4;
        const uint8_t alpha = uint8_t(std::lround(std::clamp(coverage, 0.0, 1.0) * 255));
        texel[0] = texel[1] = texel[2] = alpha > 0 ? 255 : 0;
        texel[3] = std::max(texel[3], alpha);
    };
    for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x) {
            // A disc of radius 1 to 10 in each 32 × 32 cell, as glyph cells
            // leave a margin; a thin ring around every third.
            const int32_t cell = (y / 32) * (side / 32) + x / 32;
            const double radius = 1 + cell % 10;
            const double distance = std::hypot(x % 32 - 15.3, y % 32 - 16.7);
            put(x, y, radius + 0.5 - distance);
            if (cell % 3 == 1)
                put(x, y, 0.8 - std::abs(distance - 12));
        }
    for (int32_t y = 8; y < 16; ++y)
        for (int32_t x = 4; x < 12; ++x)
            put(x, y, 1.0);
    return page;
}

test::DecodedImage asDecoded(const PixelBuffer& page)
{
    test::DecodedImage image;
    image.loaded = true;
    image.width = page.width();
    image.height = page.height();
    image.rgba.assign(page.data(), page.data() + size_t(page.width()) * page.height() * 4);
    return image;
}

TEST(DdsWriterTest, HeaderStatesTheSizeAndEveryLevel)
{
    // side, levels, bytes of level 0, bytes of the file
    const std::vector<std::array<uint32_t, 4>> cases = {
        {1, 1, 16, 144}, {2, 2, 16, 160}, {4, 3, 16, 176}, {8, 4, 64, 240}, {256, 9, 65536, 87536},
        // the larger page sizes a run may choose
        {512, 10, 262144, 349680}, {2048, 12, 4194304, 5592560}};
    for (const auto& [side, levels, levelBytes, fileBytes] : cases) {
        SCOPED_TRACE(side);
        const PixelBuffer page{int32_t(side), int32_t(side)};
        const test::DdsImage dds = test::decodeDds(written(page.data(), int32_t(side)));
        EXPECT_TRUE(dds.loaded);
        EXPECT_EQ(dds.fileBytes, fileBytes);
        EXPECT_EQ(ddsFileBytes(int32_t(side)), fileBytes);
        EXPECT_EQ(dds.headerSize, 124u);
        // caps, height, width, pixel format, mip count and linear size
        EXPECT_EQ(dds.flags, 0xA1007u);
        EXPECT_EQ(dds.width, side);
        EXPECT_EQ(dds.height, side);
        EXPECT_EQ(dds.linearSize, levelBytes);
        EXPECT_EQ(dds.levelCount, levels);
        EXPECT_EQ(dds.pixelFormatSize, 32u);
        EXPECT_EQ(dds.pixelFormatFlags, 4u) << "named by its four-character code";
        EXPECT_EQ(dds.fourCc, "DXT5");
        EXPECT_EQ(dds.caps, 0x401008u) << "a complex texture with mip levels";
        ASSERT_EQ(dds.levels.size(), levels);
        EXPECT_EQ(uint32_t(dds.levels.back().width), 1u);
    }
}

TEST(DdsWriterTest, TakesOnlySquaresWithAPowerOfTwoSide)
{
    const std::vector<std::tuple<int32_t, int32_t, bool>> cases = {
        {256, 256, true}, {1, 1, true}, {2048, 2048, true}, {0, 0, false}, {-4, -4, false},
        {3, 3, false},    {12, 12, false}, {256, 128, false}, {65536, 65536, false}};
    for (const auto& [width, height, taken] : cases)
        EXPECT_EQ(isDdsPageSize(width, height), taken) << width << " x " << height;
    const PixelBuffer page(12, 12);
    EXPECT_TRUE(written(page.data(), 12).empty());
    EXPECT_TRUE(written(nullptr, 4).empty());
}

// Level 0 stays within one step of the eight alpha values a block holds;
// blocks of one value, transparent or solid, come back exactly; colour is white.
TEST(DdsWriterTest, LevelZeroKeepsThePageAlpha)
{
    for (const int32_t side : {256, 64}) {
        SCOPED_TRACE(side);
        const PixelBuffer page = discPage(side);
        const test::DdsImage dds = test::decodeDds(written(page.data(), side));
        ASSERT_TRUE(dds.loaded);
        const test::MipErrors errors = test::compareWithBoxFilter(dds, asDecoded(page));
        EXPECT_LE(errors.worstAtLevel0, test::worstLevel0Allowed);
        EXPECT_TRUE(errors.allWhite);
        const test::DecodedImage& top = dds.levels[0];
        EXPECT_EQ(top.alpha(0, 0), 0);
        EXPECT_EQ(top.alpha(4, 8), 255);
        EXPECT_EQ(top.alpha(11, 15), 255);
        EXPECT_EQ(top.alpha(12, 15), 0);
    }
}

// A checkerboard of transparent and solid texels: a box filter makes every
// smaller level exactly half covered, where picking one texel of each 2 × 2
// square would give 0 or 255.
TEST(DdsWriterTest, SmallerLevelsAreBoxFiltered)
{
    PixelBuffer page(256, 256);
    for (int32_t y = 0; y < 256; ++y)
        for (int32_t x = 0; x < 256; ++x)
            std::fill_n(page.data() + (size_t(y) * 256 + x) * 4, 4, uint8_t((x + y) % 2 ? 255 : 0));
    const test::DdsImage dds = test::decodeDds(written(page.data(), 256));
    ASSERT_TRUE(dds.loaded);
    const test::MipErrors errors = test::compareWithBoxFilter(dds, asDecoded(page));
    ASSERT_EQ(errors.meanError.size(), 9u);
    for (size_t level = 0; level < 9; ++level)
        EXPECT_EQ(errors.meanError[level], 0.0) << "level " << level;
    EXPECT_EQ(dds.levels[1].alpha(17, 33), 128);
    EXPECT_EQ(dds.levels[8].alpha(0, 0), 128);
}

// Pages of 4 × 4 squares of 64 × 64 texels, one alpha value each: every level
// down to 16 × 16 is made of blocks of one value and comes back exactly; the
// level of 4 × 4 texels is the sixteen values themselves, the levels of 8 × 8
// and 2 × 2 texels hold few values a block. At these small levels each texel
// stands for hundreds of the page's, and the writer's encoding comes within a
// quarter step a texel of the least error any DXT5 block can have.
TEST(DdsWriterTest, SmallestLevelsComeCloseToTheLeastErrorABlockCanHave)
{
    const std::vector<std::array<int, 16>> cases = {
        // an even ramp from transparent to solid
        {0, 17, 34, 51, 68, 85, 102, 119, 136, 153, 170, 187, 204, 221, 238, 255},
        // a glyph's edge: solid, transparent and greys between
        {0, 0, 0, 12, 0, 80, 255, 255, 40, 255, 255, 190, 0, 130, 222, 31},
        // greys only, no texel transparent or solid
        {200, 180, 9, 77, 140, 143, 51, 60, 31, 98, 101, 160, 240, 3, 66, 128},
        // four greys, each on a quarter of the page: best fitted by endpoints
        // beyond the greys' own range
        {124, 124, 34, 34, 124, 124, 34, 34, 6, 6, 13, 13, 6, 6, 13, 13},
        {64, 64, 50, 50, 64, 64, 50, 50, 1, 1, 7, 7, 1, 1, 7, 7}};
    for (const auto& values : cases) {
        SCOPED_TRACE(::testing::PrintToString(values));
        PixelBuffer page(256, 256);
        for (int32_t y = 0; y < 256; ++y)
            for (int32_t x = 0; x < 256; ++x) {
                uint8_t* texel = page.data() + (size_t(y) * 256 + x) * 4;
                texel[0] = texel[1] = texel[2] = 255;
                texel[3] = uint8_t(values[size_t(y / 64 * 4 + x / 64)]);
            }
        const test::DdsImage dds = test::decodeDds(written(page.data(), 256));
        ASSERT_TRUE(dds.loaded);
        const test::MipErrors errors = test::compareWithBoxFilter(dds, asDecoded(page));
        const std::vector<std::vector<int>> reference = test::boxFilteredAlpha(asDecoded(page));
        ASSERT_EQ(errors.meanError.size(), 9u);
        for (size_t level = 0; level < 9; ++level) {
            const double least = level >= 5 && level < 8 ? test::leastLevelError(reference[level]) : 0.0;
            EXPECT_LE(errors.meanError[level], least + 0.25) << "level " << level;
        }
    }
}

} // namespace
} // namespace glyphkiln
