/*
 * Opens fonts of five formats and checks the name, size and glyph lookup of each, and refuses
 * files that are not fonts. It also covers the engine's start, how point sizes are stored, and how
 * a face makes its default name. The default name comes from the family name, or from the file
 * name when the family has no letter. OpenFont supplies the engine and the face for each case.
 */
#include "GlyphTestFonts.h"

#include <gtest/gtest.h>

namespace glyphkiln {
namespace {

// The size is passed to OpenFont; defaultName is the expected name for a limit of 16.
struct FontCase {
    const char* label;
    std::string path;
    float size;
    std::string defaultName;
};

TEST(FontFaceTest, OpensEveryFormatAndNamesIt)
{
    const std::vector<FontCase> cases = {
        {"TrueType", test::dejaVuSans, 12, "dejavu_sans"},
        {"OpenType/CFF", test::nimbusSansOtf, 12, "nimbus_sans"},
        {"Type 1", test::nimbusSansType1, 12, "nimbus_sans"},
        {"PCF, gzip-compressed", test::fixedPcfGz, 13, "fixed"},
        {"BDF", test::tinyBdf(), 8, "tiny_test"},
    };
    for (const FontCase& font : cases) {
        SCOPED_TRACE(font.label);
        test::OpenFont open(font.path, font.size);
        ASSERT_TRUE(open.face);
        EXPECT_TRUE(open.face->succeeded());
        EXPECT_EQ(open.face->getDefaultFontName(16), font.defaultName);
        // getPointSize keeps only the integer part; every size listed here is already whole.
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
    // A missing file, an empty file, noise bytes and a directory each give no face and leave the
    // engine marked failed.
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
    // A second start reports success again rather than failing.
    EXPECT_TRUE(engine.start());
    FontEngine unstarted;
    // openFace starts an engine that was never started.
    EXPECT_NE(unstarted.openFace(test::dejaVuSans), nullptr);
}

TEST(FontFaceTest, PointSizeIsTruncatedAndSizesBelowOneAreRefused)
{
    test::OpenFont open(test::dejaVuSans);
    ASSERT_TRUE(open.face);
    EXPECT_TRUE(open.face->setPointSize(10.9f));
    EXPECT_EQ(open.face->getPointSize(), 10);
    // getPointSize truncates 10.9 to 10, while the engine's pixels per em come out as 11.
    EXPECT_EQ(open.face->handle()->size->metrics.x_ppem, 11) << "697/64 pixels per em, rounded by the engine";
    // Zero and negative sizes are refused and mark the face failed. A later valid size still
    // succeeds and sets 12 pixels per em.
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
    // The gzip-compressed PCF font has a 13-point strike only, so 12 is refused.
    EXPECT_FALSE(open.face->setPointSize(12));
    EXPECT_TRUE(open.face->setPointSize(13));
}

TEST(FontFaceTest, GlyphIndicesComeFromTheUnicodeCharmap)
{
    test::OpenFont open(test::dejaVuSans, 12);
    ASSERT_TRUE(open.face);
    EXPECT_EQ(open.face->getGlyphIndex(233), FT_Get_Char_Index(open.face->handle(), 0xE9));
    EXPECT_NE(open.face->getGlyphIndex(233), 0u);
    // An unmapped code gives glyph 0 and leaves the face marked succeeded.
    EXPECT_EQ(open.face->getGlyphIndex(1), 0u) << "an unmapped code gets the missing glyph";
    EXPECT_TRUE(open.face->succeeded()) << "an unmapped code is no error";
}

// The default name is one the engine reads back: lowered (its ports lower
// directory names), only a-z, 0-9 and "_" (its tokeniser ends a texture name at
// anything else), no "fonts" (its font lookup rewrites it), and short enough for
// every shader name; the file name stands in for a family name without a letter.
TEST(FontFaceTest, DefaultNameIsOneTheEngineReadsBack)
{
    struct NameCase {
        std::string family;
        std::string fileName;
        size_t maxLength;
        std::string expected;
    };
    // Bytes outside a-z, 0-9 and "_" each become "_": the two bytes of é give "caf___noir".
    // "Liberation Sans Narrow" is cut to 16 or 15 characters. "MyFonts" loses its "fonts" as
    // "myfont_". "..", which has no letter, falls back to the file name without its last
    // extension, "named_file", and when neither has a letter the name is "font".
    const std::vector<NameCase> cases = {
        {"Times New Roman", "named.bdf", 16, "times_new_roman"},
        {"Liberation Sans Narrow", "named.bdf", 16, "liberation_sans_"},
        {"Liberation Sans Narrow", "named.bdf", 15, "liberation_sans"},
        {"Unifont-JP", "named.bdf", 16, "unifont_jp"},
        {"Caf\xc3\xa9 Noir", "named.bdf", 16, "caf___noir"},
        {"../../escape", "named.bdf", 16, "______escape"},
        {".hidden", "named.bdf", 16, "_hidden"},
        {"MyFonts Pro", "named.bdf", 16, "myfont__pro"},
        {"..", "Named.File.bdf", 16, "named_file"},
        {"", "named.bdf", 16, "named"},
        {"\xe2\x82\xac", "\xe2\x82\xac.bdf", 16, "font"},
    };
    test::TemporaryDirectory directory;
    for (const NameCase& c : cases) {
        // Every case writes into the same directory, and cases that share a file name overwrite it
        // before it is opened.
        const std::string path = test::bdfWithFamily(directory, c.family, c.fileName);
        test::OpenFont open(path);
        ASSERT_TRUE(open.face) << c.family;
        EXPECT_EQ(open.face->getDefaultFontName(c.maxLength), c.expected) << c.family;
    }
}

} // namespace
} // namespace glyphkiln
