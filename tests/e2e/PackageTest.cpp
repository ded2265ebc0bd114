/*
 * Converts fonts of several formats and sizes and checks each package against glyphs rendered
 * directly with FontEngine. convertAndCheck runs the converter in a temporary directory, then
 * calls checkSize once for each expected size. checkSize reads that size's font-data file and
 * renders each character code's glyph again at the size times the supersampling factor. It
 * compares every record field and every alpha value in the glyph's page region, then requires each
 * page pixel that no glyph covered to be transparent. The same checks serve normal, supersampled,
 * large-page and oversized-glyph runs.
 */
#include "GlyphImage.h"
#include "Package.h"
#include "glyph/FontEngine.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace glyphkiln {
namespace {

// One conversion to check: `options` follow the font path, `name` is the output folder and page
// prefix, and `sizes` must list every size those options write.
struct FontCase {
    const char* label;
    std::string path;
    std::vector<std::string> options;
    std::string name;
    std::vector<int32_t> sizes;
    // The x-offset fix used to render the glyphs again; it must match the fix the options select.
    XOffsetFix fix;
    int32_t pageSize = 256;   ///< as -pageSize gives it
    int32_t supersample = 1;  ///< as -supersample gives it
};

// True when the value falls on a whole pixel of the page: 0.5 on a 256 page gives 128, so true.
bool isPixelMultiple(float value, int32_t pageSize)
{
    const float pixels = value * float(pageSize);
    return pixels == std::floor(pixels);
}

// Checks one size of a package against the glyphs the library renders itself
// at the size times the supersampling factor: every record, every page region
// and every page pixel outside the glyphs.
void checkSize(const test::TemporaryDirectory& work, const FontCase& font, int32_t size, float glyphScale)
{
    const int32_t pageSize = font.pageSize;
    const float side = float(pageSize);
    SCOPED_TRACE("size " + std::to_string(size));
    const std::string directory = work / font.name;
    const test::FontData data = test::readFontData(directory + "/fontImage_" + std::to_string(size) + ".dat");
    ASSERT_TRUE(data.complete);
    // An exact float comparison, since convertAndCheck computes the expected scale the same way.
    EXPECT_EQ(data.glyphScale, glyphScale);
    EXPECT_EQ(data.name, "fonts/fontImage_" + std::to_string(size));

    FontEngine engine;
    auto face = engine.openFace(font.path);
    ASSERT_TRUE(face && face->setPointSize(float(size * font.supersample)));
    std::ostringstream ignored;
    // Survey messages go to a discarded stream; only success is required.
    ASSERT_TRUE(face->surveyXOffsets(ignored));

    std::map<std::string, test::DecodedImage> pages;
    std::map<std::string, std::vector<bool>> covered;
    // Maps each glyph index to the first code that used it. A later code sharing the index, such
    // as a code without its own glyph, must repeat that record byte for byte and is not checked
    // again.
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
        // Drops "fonts/" (6 characters) and ".tga" (4 characters): "fonts/dejavu_sans_0_12.tga"
        // gives "dejavu_sans_0_12".
        const std::string page = record.shaderName.substr(6, record.shaderName.size() - 6 - 4);
        ASSERT_EQ(page.substr(page.rfind('_')), "_" + std::to_string(size));
        if (!pages.count(page)) {
            pages[page] = test::decodeImage(directory + "/" + page + ".tga");
            // One flag per page pixel, set where a glyph region has been compared.
            covered[page].assign(size_t(pageSize) * size_t(pageSize), false);
        }
        const test::DecodedImage& image = pages[page];
        ASSERT_TRUE(image.loaded) << page;
        ASSERT_EQ(image.width, pageSize);
        ASSERT_EQ(image.height, pageSize);

        // The 5-pixel margin right of and below every glyph lies inside its page.
        for (float coordinate : {record.s, record.t, record.s2, record.t2}) {
            EXPECT_TRUE(isPixelMultiple(coordinate, pageSize)) << coordinate;
            EXPECT_GE(coordinate, 0.0f);
            // On a 256 page the largest allowed coordinate is 251/256, which leaves five pixels to
            // the right and below.
            EXPECT_LE(coordinate, float(pageSize - 5) / side);
        }
        EXPECT_EQ(record.s2 - record.s, float(record.imageWidth) / side);
        EXPECT_EQ(record.t2 - record.t, float(record.imageHeight) / side);
        EXPECT_EQ(record.height, record.imageHeight);
        EXPECT_EQ(record.bottom, 0);
        EXPECT_EQ(record.glyph, 0u);

        auto glyph = face->renderGlyph(index, font.fix);
        ASSERT_TRUE(glyph);
        EXPECT_EQ(record.top, glyph->getTop());
        const Rect bounds = glyph->bounds();
        // A glyph is placed only when each side is at most pageSize - 5 (251 on a 256 page); an
        // unplaced glyph has a zero-sized image and no pixels to compare.
        const bool placed = bounds.width < pageSize - 4 && bounds.height < pageSize - 4;
        EXPECT_EQ(record.imageWidth, placed ? bounds.width : 0);
        EXPECT_EQ(record.imageHeight, placed ? bounds.height : 0);
        // These values are exact, because s and t were checked to fall on whole pixels.
        const int32_t x0 = int32_t(record.s * side), y0 = int32_t(record.t * side);
        const std::unique_ptr<PixelBuffer> pixels = test::glyphImage(*glyph);
        for (int32_t y = 0; y < record.imageHeight; ++y)
            for (int32_t x = 0; x < record.imageWidth; ++x) {
                // The glyph buffer holds 4 bytes per pixel in rows of bounds.width pixels; byte 3
                // is alpha.
                const uint8_t* p = pixels->data() + (size_t(y) * bounds.width + x) * 4;
                ASSERT_EQ(image.alpha(x0 + x, y0 + y), p[3]) << "pixel " << x << "," << y;
                covered[page][size_t(y0 + y) * size_t(pageSize) + size_t(x0 + x)] = true;
            }
    }
    // Every pixel no glyph region covered, margins and unused space included, must be fully
    // transparent.
    for (const auto& [page, image] : pages)
        for (size_t i = 0; i < covered[page].size(); ++i)
            if (!covered[page][i]) {
                ASSERT_EQ(image.rgba[i * 4 + 3], 0) << page << " pixel " << i % size_t(pageSize) << ","
                                                    << i / size_t(pageSize);
            }
}

// Converts a case's font with its options in `work` and checks every size.
void convertAndCheck(const test::TemporaryDirectory& work, const FontCase& font)
{
    std::vector<std::string> arguments = {test::relativePath(font.path, work.path())};
    arguments.insert(arguments.end(), font.options.begin(), font.options.end());
    const test::RunResult result = test::runConverter(arguments, work.path());
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    for (int32_t size : font.sizes)
        checkSize(work, font, size, 48.0f / float(size * font.supersample));
}

TEST(PackageTest, EveryFormatMakesAPackageThatMatchesItsGlyphs)
{
    // The Type 1 case shows that -name T1 writes to the folder "t1".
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
        convertAndCheck(work, font);
    }
}

// Larger pages hold every glyph inside them with its margin, and glyphs
// rendered n times larger are placed and addressed like any others; a glyph
// too wide for a 256 page fits a 512 one.
TEST(PackageTest, LargePagesAndSupersampledSizesMatchTheirGlyphs)
{
    const std::string dejaVu = test::dejaVuSans;
    const std::vector<FontCase> cases = {
        {"512 pages", dejaVu, {"-size", "12", "-size", "48", "-pageSize", "512"}, "dejavu_sans", {12, 48},
         XOffsetFix::font, 512, 1},
        {"n = 2 on 1024 pages", dejaVu, {"-size", "24", "-supersample", "2", "-pageSize", "1024"}, "dejavu_sans", {24},
         XOffsetFix::font, 1024, 2},
        {"n = 3 on 256 pages, glyph fix", dejaVu, {"-size", "12", "-supersample", "3", "-xOffsetFix", "glyph"},
         "dejavu_sans", {12}, XOffsetFix::glyph, 256, 3},
        {"260 points on 512 pages", dejaVu, {"-size", "260", "-pageSize", "512", "-noXOffsetWarnings"}, "dejavu_sans",
         {260}, XOffsetFix::font, 512, 1},
    };
    for (const FontCase& font : cases) {
        SCOPED_TRACE(font.label);
        test::TemporaryDirectory work;
        convertAndCheck(work, font);
        // At 260 points W is wider than 251 pixels, so it fits only on a 512 page.
        if (font.sizes[0] == 260) {
            EXPECT_GT(test::readFontData(work / "dejavu_sans/fontImage_260.dat").records['W'].imageWidth, 251);
        }
    }
}

TEST(PackageTest, GlyphsTooLargeForAPageAreRecordedWithoutPixels)
{
    test::TemporaryDirectory work;
    const test::RunResult result = test::runConverter(
        {test::relativePath(test::dejaVuSans, work.path()), "-size", "260", "-noXOffsetWarnings"}, work.path());
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    // The same size on the default 256 pages: W cannot be placed, so its record has no pixels but
    // keeps its advance.
    checkSize(work, {"large", test::dejaVuSans, {}, "dejavu_sans", {260}, XOffsetFix::font}, 260, 48.0f / 260.0f);
    const test::FontData data = test::readFontData(work / "dejavu_sans/fontImage_260.dat");
    EXPECT_EQ(data.records['W'].imageWidth, 0) << "W is wider than a page at 260 points";
    EXPECT_GT(data.records['W'].xSkip, 200);
}

} // namespace
} // namespace glyphkiln
