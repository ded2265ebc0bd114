/*
 * Checks that FontFace::setCodePage turns single-byte codes into glyphs through the Unicode
 * charmap. Codes a page leaves undefined give glyph 0, the face reselects Unicode when another
 * charmap is current, and a font with no Unicode charmap refuses the page and is marked failed.
 */
#include "TestSupport.h"
#include "charset/CodePage.h"
#include "glyph/FontEngine.h"
#include "glyph/FontFace.h"

#include <gtest/gtest.h>

namespace glyphkiln {
namespace {

class FontFaceCodePageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        face = engine.openFace(test::dejaVuSans);
        ASSERT_NE(face, nullptr);
    }

    // Asks FreeType with the face's current charmap, which is Unicode until a test switches it.
    uint32_t unicodeIndex(uint32_t codePoint) const { return FT_Get_Char_Index(face->handle(), codePoint); }

    FontEngine engine;
    std::unique_ptr<FontFace> face;
};

TEST_F(FontFaceCodePageTest, CodesGoThroughTheCodePageIntoTheUnicodeCharmap)
{
    const uint32_t latinAGrave = unicodeIndex(0xC0);
    const uint32_t cyrillicA = unicodeIndex(0x410);
    const uint32_t latinOrdinal = unicodeIndex(0xAA);
    ASSERT_NE(cyrillicA, 0u);
    ASSERT_NE(cyrillicA, latinAGrave);
    ASSERT_NE(latinOrdinal, 0u);

    ASSERT_TRUE(face->setCodePage(CodePage::open("CP1251")));
    EXPECT_EQ(face->getGlyphIndex(0xC0), cyrillicA);
    EXPECT_EQ(face->getGlyphIndex(0xFF), unicodeIndex(0x44F));
    EXPECT_EQ(face->getGlyphIndex(0x41), unicodeIndex(0x41));
    // The test needs À and А to differ, so this lookup shows CP1251 was used. Code 0x98 has no
    // character there and gives 0.
    EXPECT_EQ(face->getGlyphIndex(0x98), 0u);

    // Code 0xAA is "ª" in Latin-1, which the font has, but Windows-1253 leaves it
    // undefined: the missing glyph, not the Latin-1 character.
    ASSERT_TRUE(face->setCodePage(CodePage::open("CP1253")));
    EXPECT_EQ(face->getGlyphIndex(0xAA), 0u);
    EXPECT_EQ(face->getGlyphIndex(0xC1), unicodeIndex(0x391));
}

TEST_F(FontFaceCodePageTest, SelectsTheUnicodeCharmapWhenAnotherIsInUse)
{
    const uint32_t cyrillicA = unicodeIndex(0x410);
    FT_Face handle = face->handle();
    FT_CharMap appleRoman = nullptr;
    for (FT_Int i = 0; i < handle->num_charmaps; ++i)
        if (handle->charmaps[i]->encoding == FT_ENCODING_APPLE_ROMAN)
            appleRoman = handle->charmaps[i];
    ASSERT_NE(appleRoman, nullptr);
    ASSERT_EQ(FT_Set_Charmap(handle, appleRoman), 0);
    // Through the Apple Roman charmap, 0xC0 does not reach Cyrillic А; setCodePage must then
    // switch back to Unicode.
    ASSERT_NE(face->getGlyphIndex(0xC0), cyrillicA) << "code 0xC0 is \"¿\" in Mac OS Roman";

    ASSERT_TRUE(face->setCodePage(CodePage::open("CP1251")));
    EXPECT_EQ(handle->charmap->encoding, FT_ENCODING_UNICODE);
    EXPECT_EQ(face->getGlyphIndex(0xC0), cyrillicA);
}

TEST(FontFaceCodePageFailureTest, AFaceWithoutAUnicodeCharmapRefusesACodePage)
{
    FontEngine engine;
    const auto face = engine.openFace(std::string(GLYPHKILN_FIXTURES) + "/no-unicode.bdf");
    ASSERT_NE(face, nullptr);
    ASSERT_GT(face->handle()->num_charmaps, 0);
    EXPECT_FALSE(face->setCodePage(CodePage::open("CP1251")));
    EXPECT_TRUE(face->failed());
    EXPECT_EQ(face->getCodePage(), nullptr);
}

} // namespace
} // namespace glyphkiln
