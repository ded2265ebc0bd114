#include "GlyphImage.h"
#include "Package.h"
#include "glyph/FontEngine.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace glyphkiln {
namespace {

struct FontCase {
    const char* label;
    std::string path;
    std::vector<std::string> options;
    std::string name;
    std::vector<int32_t> sizes;
    XOffsetFix fix;
};

bool isPixelMultiple(float value)
{
    const float pixels = value * 256;
    return pixels == std::floor(pixels);
}

// Checks one size of a package against the glyphs the library renders itself:
// every record, every page region and every page pixel outside the glyphs.
void checkSize(const test::TemporaryDirectory& work, const FontCase& font, int32_t size, float glyphScale)
{
    SCOPED_TRACE("size " + std::to_string(size));
    const std::string directory = work / font.name;
    const test::FontData data = test::readFontData(directory + "/fontImage_" + std::to_string(size) + ".dat");
    ASSERT_TRUE(data.complete);
    EXPECT_EQ(data.glyphScale, glyphScale);
    EXPECT_EQ(data.name, "fonts/fontImage_" + std::to_string(size));

    FontEngine engine;
    auto face = engine.openFace(font.path);
    ASSERT_TRUE(face && face->setPointSize(float(size)));
    std::ostringstream ignored;
    ASSERT_TRUE(face->surveyXOffsets(ignored));

    std::map<std::string, test::DecodedImage> pages;
    std::map<std::string, std::vector<bool>> covered;
    std::map<uint32_t, int32_t> firstCode;
    for (int32_t code = 0; code < 256; ++code) {
        SCOPED_TRACE("code " + std::to_string(code));
        const uint32_t index = face->getGlyphIndex(code);
        const auto earlier = firstCode.find(index);
        if (earlier != firstCode.end()) {
            EXPECT_EQ(data.recordBytes(code), data.recordBytes(earlier->second)) << "a reused glyph's record";
            continue;
        }
        firstCode[index] = code;
        const GlyphRecord& record = data.records[size_t(code)];
        const std::string prefix = "fonts/" + font.name + "_";
        ASSERT_EQ(record.shaderName.rfind(prefix, 0), 0u) << record.shaderName;
        ASSERT_LE(record.shaderName.size(), 32u);
        const std::string page = record.shaderName.substr(6, record.shaderName.size() - 6 - 4);
        ASSERT_EQ(page.substr(page.rfind('_')), "_" + std::to_string(size));
        if (!pages.count(page)) {
            pages[page] = test::decodeImage(directory + "/" + page + ".tga");
            covered[page].assign(256 * 256, false);
        }
        const test::DecodedImage& image = pages[page];
        ASSERT_TRUE(image.loaded) << page;
        ASSERT_EQ(image.width, 256);
        ASSERT_EQ(image.height, 256);

        for (float coordinate : {record.s, record.t, record.s2, record.t2}) {
            EXPECT_TRUE(isPixelMultiple(coordinate)) << coordinate;
            EXPECT_GE(coordinate, 0.0f);
            EXPECT_LE(coordinate, 251.0f / 256);
        }
        EXPECT_EQ(record.s2 - record.s, float(record.imageWidth) / 256);
        EXPECT_EQ(record.t2 - record.t, float(record.imageHeight) / 256);
        EXPECT_EQ(record.height, record.imageHeight);
        EXPECT_EQ(record.bottom, 0);
        EXPECT_EQ(record.glyph, 0u);

        auto glyph = face->renderGlyph(index, font.fix);
        ASSERT_TRUE(glyph);
        EXPECT_EQ(record.top, glyph->getTop());
        const Rect bounds = glyph->bounds();
        const bool placed = bounds.width < 252 && bounds.height < 252;
        EXPECT_EQ(record.imageWidth, placed ? bounds.width : 0);
        EXPECT_EQ(record.imageHeight, placed ? bounds.height : 0);
        const int32_t x0 = int32_t(record.s * 256), y0 = int32_t(record.t * 256);
        const std::unique_ptr<PixelBuffer> pixels = test::glyphImage(*glyph);
        for (int32_t y = 0; y < record.imageHeight; ++y)
            for (int32_t x = 0; x < record.imageWidth; ++x) {
                const uint8_t* p = pixels->data() + (size_t(y) * bounds.width + x) * 4;
                ASSERT_EQ(image.alpha(x0 + x, y0 + y), p[3]) << "pixel " << x << "," << y;
                covered[page][size_t(y0 + y) * 256 + size_t(x0 + x)] = true;
            }
    }
    for (const auto& [page, image] : pages)
        for (size_t i = 0; i < 256 * 256; ++i)
            if (!covered[page][i]) {
                ASSERT_EQ(image.rgba[i * 4 + 3], 0) << page << " pixel " << i % 256 << "," << i / 256;
            }
}

TEST(PackageTest, EveryFormatMakesAPackageThatMatchesItsGlyphs)
{
    const std::vector<FontCase> cases = {
        {"TrueType", test::dejaVuSans, {"-size", "24", "-size", "12"}, "dejavu_sans", {12, 24}, XOffsetFix::font},
        {"OpenType/CFF", test::nimbusSansOtf, {"-xOffsetFix", "glyph", "-size", "20"}, "nimbus_sans", {20},
         XOffsetFix::glyph},
        {"Type 1", test::nimbusSansType1, {"-xOffsetFix", "none", "-size", "16", "-name", "T1"}, "t1", {16},
         XOffsetFix::none},
        {"PCF, gzip-compressed", test::fixedPcfGz, {"-size", "13"}, "fixed", {13}, XOffsetFix::font},
        {"BDF", test::tinyBdf(), {"-size", "8", "-xOffsetFix", "glyph"}, "tiny_test", {8}, XOffsetFix::glyph},
    };
    for (const FontCase& font : cases) {
        SCOPED_TRACE(font.label);
        test::TemporaryDirectory work;
        std::vector<std::string> arguments = {test::relativePath(font.path, work.path())};
        arguments.insert(arguments.end(), font.options.begin(), font.options.end());
        const test::RunResult result = test::runConverter(arguments, work.path());
        ASSERT_EQ(result.exitStatus, 0) << result.err;
        for (int32_t size : font.sizes)
            checkSize(work, font, size, 48.0f / float(size));
    }
}

TEST(PackageTest, GlyphsTooLargeForAPageAreRecordedWithoutPixels)
{
    test::TemporaryDirectory work;
    const test::RunResult result = test::runConverter(
        {test::relativePath(test::dejaVuSans, work.path()), "-size", "260", "-noXOffsetWarnings"}, work.path());
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    checkSize(work, {"large", test::dejaVuSans, {}, "dejavu_sans", {260}, XOffsetFix::font}, 260, 48.0f / 260.0f);
    const test::FontData data = test::readFontData(work / "dejavu_sans/fontImage_260.dat");
    EXPECT_EQ(data.records['W'].imageWidth, 0) << "W is wider than a page at 260 points";
    EXPECT_GT(data.records['W'].xSkip, 200);
}

} // namespace
} // namespace glyphkiln
