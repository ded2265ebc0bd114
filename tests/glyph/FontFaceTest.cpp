#include "GlyphTestFonts.h"

#include <gtest/gtest.h>

namespace glyphkiln {
namespace {

struct FontCase {
    const char* label;
    std::string path;
    float size;
    std::string defaultName;
};

TEST(FontFaceTest, OpensEveryFormatAndNamesIt)
{
    const std::vector<FontCase> cases = {
        {"TrueType", test::dejaVuSans, 12, "DejaVu_Sans"},
        {"OpenType/CFF", test::nimbusSansOtf, 12, "Nimbus_Sans"},
        {"Type 1", test::nimbusSansType1, 12, "Nimbus_Sans"},
        {"PCF, gzip-compressed", test::fixedPcfGz, 13, "Fixed"},
        {"BDF", test::tinyBdf(), 8, "Tiny_Test"},
    };
    for (const FontCase& font : cases) {
        SCOPED_TRACE(font.label);
        test::OpenFont open(font.path, font.size);
        ASSERT_TRUE(open.face);
        EXPECT_TRUE(open.face->succeeded());
        EXPECT_EQ(open.face->getDefaultFontName(), font.defaultName);
        EXPECT_EQ(open.face->getPointSize(), int32_t(font.size));
        EXPECT_NE(open.face->getGlyphIndex('A'), 0u);
    }
}

TEST(FontFaceTest, OpenFailsForFilesThatAreNoFont)
{
    test::TemporaryDirectory directory;
    test::writeFile(directory / "empty.ttf", {});
    test::writeFile(directory / "noise.ttf", {0x13, 0x37, 0x00, 0xff, 0x42, 0x17, 0x99});
    FontEngine engine;
    for (const std::string& path : {directory / "missing.ttf", directory / "empty.ttf", directory / "noise.ttf",
                                    directory.path()}) {
        EXPECT_EQ(engine.openFace(path), nullptr) << path;
        EXPECT_TRUE(engine.failed()) << path;
    }
}

TEST(FontFaceTest, EngineStartsOnceAndOpenFaceStartsIt)
{
    FontEngine engine;
    EXPECT_TRUE(engine.start());
    EXPECT_TRUE(engine.start());
    FontEngine unstarted;
    EXPECT_NE(unstarted.openFace(test::dejaVuSans), nullptr);
}

TEST(FontFaceTest, PointSizeIsTruncatedAndSizesBelowOneAreRefused)
{
    test::OpenFont open(test::dejaVuSans);
    ASSERT_TRUE(open.face);
    EXPECT_TRUE(open.face->setPointSize(10.9f));
    EXPECT_EQ(open.face->getPointSize(), 10);
    EXPECT_EQ(open.face->handle()->size->metrics.x_ppem, 11) << "697/64 pixels per em, rounded by the engine";
    for (float size : {0.0f, -12.0f}) {
        EXPECT_FALSE(open.face->setPointSize(size)) << size;
        EXPECT_TRUE(open.face->failed());
    }
    EXPECT_TRUE(open.face->setPointSize(12));
    EXPECT_EQ(open.face->getPointSize(), 12);
    EXPECT_EQ(open.face->handle()->size->metrics.x_ppem, 12);
}

TEST(FontFaceTest, BitmapFontsRefuseSizesTheyDoNotHave)
{
    test::OpenFont open(test::fixedPcfGz);
    ASSERT_TRUE(open.face);
    EXPECT_FALSE(open.face->setPointSize(12));
    EXPECT_TRUE(open.face->setPointSize(13));
}

TEST(FontFaceTest, GlyphIndicesComeFromTheUnicodeCharmap)
{
    test::OpenFont open(test::dejaVuSans, 12);
    ASSERT_TRUE(open.face);
    EXPECT_EQ(open.face->getGlyphIndex(233), FT_Get_Char_Index(open.face->handle(), 0xE9));
    EXPECT_NE(open.face->getGlyphIndex(233), 0u);
    EXPECT_EQ(open.face->getGlyphIndex(1), 0u) << "an unmapped code gets the missing glyph";
    EXPECT_TRUE(open.face->succeeded()) << "an unmapped code is no error";
}

TEST(FontFaceTest, DefaultNameIsSafeAsADirectoryName)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Times New Roman", "Times_New_Roman"},
        {"Exactly Twenty Chars", "Exactly_Twenty_Chars"},
        {"Twenty One Characters", "Twenty_One_Character"},
        {"../../escape", "_._.._escape"},
        {".hidden", "_hidden"},
        {"back\\slash", "back_slash"},
        {"tab\tname", "tab_name"},
        {"..", "named"},
        {".", "named"},
        {"", "named"},
    };
    test::TemporaryDirectory directory;
    for (const auto& [family, expected] : cases) {
        const std::string path = test::bdfWithFamily(directory, family, "named.bdf");
        test::OpenFont open(path);
        ASSERT_TRUE(open.face) << family;
        EXPECT_EQ(open.face->getDefaultFontName(), expected) << family;
    }
}

} // namespace
} // namespace glyphkiln
