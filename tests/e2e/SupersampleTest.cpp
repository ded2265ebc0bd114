#include "Package.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>

namespace glyphkiln {
namespace {

namespace fs = std::filesystem;

// Converts DejaVu Sans into `name` in `work` with extra options.
void convert(const test::TemporaryDirectory& work, const std::string& name, std::vector<std::string> options)
{
    std::vector<std::string> arguments = {test::relativePath(test::dejaVuSans, work.path()), "-name", name};
    arguments.insert(arguments.end(), options.begin(), options.end());
    const test::RunResult result = test::runConverter(arguments, work.path());
    ASSERT_EQ(result.exitStatus, 0) << result.err;
}

test::FontData sizeOf(const test::TemporaryDirectory& work, const std::string& name, int32_t size)
{
    return test::readFontData(work / name + "/fontImage_" + std::to_string(size) + ".dat");
}

TEST(SupersampleTest, FactorOneOnPagesOf256IsByteIdenticalToARunWithoutTheOptions)
{
    test::TemporaryDirectory plain, explicitOptions;
    convert(plain, "same", {"-textureFormat", "tga", "-textureFormat", "dds"});
    convert(explicitOptions, "same",
            {"-textureFormat", "tga", "-textureFormat", "dds", "-supersample", "1", "-pageSize", "256"});
    const auto expected = test::filesBelow(plain / "same");
    EXPECT_GT(expected.size(), 6u);
    EXPECT_TRUE(expected == test::filesBelow(explicitOptions / "same"));
}

// With n = 2 the engine lays text out as with n = 1. Both files hold whole
// pixels of their own resolution, hinted at it, so a metric times its glyph
// scale may differ by a pixel of size S (48 / S 48-point pixels) and a little
// more where the x-offset shift or a truncated advance rounds the other way;
// on average they agree within about half a pixel, and a line of text is as long.
TEST(SupersampleTest, TwiceTheResolutionKeepsTheLayout)
{
    test::TemporaryDirectory work;
    convert(work, "plain", {});
    convert(work, "sharp", {"-supersample", "2", "-pageSize", "512"});
    for (int32_t size : {12, 24, 48}) {
        SCOPED_TRACE("size " + std::to_string(size));
        const test::FontData plain = sizeOf(work, "plain", size);
        const test::FontData sharp = sizeOf(work, "sharp", size);
        ASSERT_TRUE(plain.complete && sharp.complete);
        EXPECT_EQ(sharp.glyphScale, 48.0f / float(2 * size));
        EXPECT_EQ(sharp.name, plain.name);
        // Differences in pixels of size S, per metric: xSkip, top, imageWidth, imageHeight.
        double totalDifference[4] = {};
        double plainLine = 0, sharpLine = 0;
        for (int32_t code = 0; code < 256; ++code) {
            const GlyphRecord& a = plain.records[size_t(code)];
            const GlyphRecord& b = sharp.records[size_t(code)];
            const std::pair<int32_t, int32_t> metrics[] = {
                {a.xSkip, b.xSkip}, {a.top, b.top}, {a.imageWidth, b.imageWidth}, {a.imageHeight, b.imageHeight}};
            for (size_t i = 0; i < 4; ++i) {
                const double difference =
                    std::fabs(metrics[i].first * plain.glyphScale - metrics[i].second * sharp.glyphScale) /
                    plain.glyphScale;
                EXPECT_LE(difference, 2.0) << "code " << code << ", metric " << i;
                totalDifference[i] += difference;
            }
            if (code >= 32 && code < 127) {
                plainLine += a.xSkip * plain.glyphScale;
                sharpLine += b.xSkip * sharp.glyphScale;
            }
        }
        EXPECT_LT(totalDifference[0] / 256, 0.6) << "xSkip";
        EXPECT_LT(totalDifference[1] / 256, 0.6) << "top";
        EXPECT_NEAR(sharpLine / plainLine, 1.0, 0.02) << "the printable ASCII codes side by side";
    }
}

// A size S with n = 2 is the plain run at 2 S in all but its glyph scale and
// the size in its names.
TEST(SupersampleTest, TwiceASizeIsThePlainRunAtTwiceThatSize)
{
    test::TemporaryDirectory work;
    convert(work, "sharp", {"-size", "24", "-supersample", "2", "-pageSize", "512"});
    convert(work, "plain", {"-size", "48", "-pageSize", "512"});
    const test::FontData sharp = sizeOf(work, "sharp", 24);
    const test::FontData plain = sizeOf(work, "plain", 48);
    ASSERT_TRUE(sharp.complete && plain.complete);
    EXPECT_EQ(sharp.glyphScale, 1.0f);
    EXPECT_EQ(sharp.name, "fonts/fontImage_24");
    for (int32_t code = 0; code < 256; ++code) {
        SCOPED_TRACE("code " + std::to_string(code));
        GlyphRecord renamed = plain.records[size_t(code)];
        const std::string page = renamed.shaderName.substr(renamed.shaderName.find('_'));
        ASSERT_EQ(page.substr(page.size() - 7), "_48.tga");
        renamed.shaderName = "fonts/sharp" + page.substr(0, page.size() - 7) + "_24.tga";
        const GlyphRecord& record = sharp.records[size_t(code)];
        EXPECT_EQ(record.shaderName, renamed.shaderName);
        EXPECT_EQ(std::vector<int32_t>({record.height, record.top, record.bottom, record.pitch, record.xSkip,
                                        record.imageWidth, record.imageHeight}),
                  std::vector<int32_t>({renamed.height, renamed.top, renamed.bottom, renamed.pitch, renamed.xSkip,
                                        renamed.imageWidth, renamed.imageHeight}));
        EXPECT_EQ(std::vector<float>({record.s, record.t, record.s2, record.t2}),
                  std::vector<float>({renamed.s, renamed.t, renamed.s2, renamed.t2}));
    }
    // The pages are the same images under the other size's names.
    for (const auto& [name, bytes] : test::filesBelow(work / "plain")) {
        if (name.rfind("plain_", 0) != 0)
            continue;
        const std::string renamed = "sharp_" + name.substr(6, name.size() - 6 - 7) + "_24.tga";
        EXPECT_TRUE(test::readFile(work / "sharp/" + renamed) == bytes) << renamed;
    }
}

// A size replaces the pages of its own name and size, however large it is
// rendered: a 24 rendered at 48 points leaves an earlier 48 whole and takes
// away the 24's pages that it no longer writes.
TEST(SupersampleTest, ASizeReplacesThePagesOfItsOwnSizeOnly)
{
    test::TemporaryDirectory work, fresh;
    const auto pagesOf = [](const std::map<std::string, std::vector<uint8_t>>& files, const std::string& size) {
        std::map<std::string, std::vector<uint8_t>> pages;
        for (const auto& [name, bytes] : files)
            if (name.rfind("x_", 0) == 0 && name.find("_" + size + ".tga") != std::string::npos)
                pages.emplace(name, bytes);
        return pages;
    };
    convert(work, "x", {"-size", "48"});
    convert(work, "x", {"-size", "24", "-supersample", "2"});
    const auto earlier = test::filesBelow(work / "x");
    EXPECT_GT(pagesOf(earlier, "24").size(), 4u);
    convert(work, "x", {"-size", "24", "-supersample", "2", "-pageSize", "512"});
    convert(fresh, "x", {"-size", "24", "-supersample", "2", "-pageSize", "512"});
    const auto later = test::filesBelow(work / "x");
    EXPECT_TRUE(pagesOf(later, "48") == pagesOf(earlier, "48"));
    EXPECT_FALSE(pagesOf(earlier, "48").empty());
    EXPECT_TRUE(pagesOf(later, "24") == pagesOf(test::filesBelow(fresh / "x"), "24"));
}

} // namespace
} // namespace glyphkiln
