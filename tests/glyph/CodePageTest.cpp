/*
 * Checks CodePage lookups in both directions, the UTF-8 encoding, decoding and printable tests of
 * CharacterText, and how FontFace sends codes through a code page into the font's Unicode charmap.
 * The FontFace tests open DejaVu Sans once per test and compare against FreeType's own Unicode
 * lookup. They also cover a face whose current charmap is not Unicode and a BDF face that has no
 * Unicode charmap at all.
 */
#include "TestSupport.h"
#include "charset/CharacterText.h"
#include "charset/CodePage.h"
#include "glyph/FontEngine.h"
#include "glyph/FontFace.h"

#include <gtest/gtest.h>

namespace glyphkiln {
namespace {

// One expected code-to-code-point pair. A codePoint of CodePage::undefined means the page gives
// that code no character.
struct Mapping {
    const char* codePage;
    int32_t code;
    uint32_t codePoint;
};

TEST(CodePageTest, MapsCodesAsTheCodePageDefinesThem)
{
    const Mapping mappings[] = {
        {"CP1251", 0x41, 0x41},    {"CP1251", 0xC0, 0x410},  {"CP1251", 0xFF, 0x44F},
        {"CP1251", 0x88, 0x20AC},  {"CP1251", 0x98, CodePage::undefined},
        {"cp1251", 0xC0, 0x410},   {"ISO-8859-2", 0xA1, 0x104}, {"ISO-8859-2", 0xFF, 0x2D9},
        {"KOI8-R", 0xC1, 0x430},   {"KOI8-R", 0xFF, 0x42A},  {"KOI8-R", 0x00, 0x00},
        {"CP1253", 0xAA, CodePage::undefined},                {"CP1253", 0xFF, CodePage::undefined},
    };
    // Each entry opens its page anew, so a name opened twice, such as "CP1251" and "cp1251", is
    // checked separately.
    for (const Mapping& mapping : mappings) {
        const auto codePage = CodePage::open(mapping.codePage);
        ASSERT_NE(codePage, nullptr) << mapping.codePage;
        EXPECT_EQ(codePage->codePoint(mapping.code), mapping.codePoint)
            << mapping.codePage << " code " << mapping.code;
        // getName returns the name as passed, case included: "cp1251" is expected back as
        // "cp1251".
        EXPECT_EQ(codePage->getName(), mapping.codePage);
        // The reverse lookup is checked only for defined characters, since an undefined one has no
        // code to return.
        if (mapping.codePoint != CodePage::undefined) {
            EXPECT_EQ(codePage->code(mapping.codePoint), mapping.code) << mapping.codePage;
        }
    }
    const auto latin1 = CodePage::open("ISO-8859-1");
    ASSERT_NE(latin1, nullptr);
    // code returns -1 for a code point the page cannot encode, and also for CodePage::undefined.
    EXPECT_EQ(latin1->code(0x416), -1);
    EXPECT_EQ(latin1->code(CodePage::undefined), -1);
    EXPECT_EQ(CodePage::open("CP1251")->code(0xE9), -1);
}

TEST(CodePageTest, Latin1MapsEveryCodeToItself)
{
    const auto codePage = CodePage::open("ISO-8859-1");
    ASSERT_NE(codePage, nullptr);
    // Every one of the 256 codes maps to the code point of the same number.
    for (int32_t code = 0; code < 256; ++code)
        EXPECT_EQ(codePage->codePoint(code), uint32_t(code)) << code;
}

TEST(CodePageTest, RejectsUnknownAndMultiByteEncodings)
{
    // Unknown names, encodings whose lead bytes start longer sequences, and
    // stateful ones whose escape or shift bytes stand for no character.
    for (const char* name : {"", "NO-SUCH-CODE-PAGE", "UTF-8", "UTF-16", "UTF-32", "SHIFT_JIS", "GBK", "ISO-2022-JP",
                             "UTF-7"})
        EXPECT_EQ(CodePage::open(name), nullptr) << name;
}

TEST(CharacterTextTest, EncodesCodePointsInUtf8)
{
    EXPECT_EQ(toUtf8(0x41), "A");
    EXPECT_EQ(toUtf8(0xFF), "\xC3\xBF");
    EXPECT_EQ(toUtf8(0x44F), "\xD1\x8F");
    EXPECT_EQ(toUtf8(0x20AC), "\xE2\x82\xAC");
    EXPECT_EQ(toUtf8(0x1F600), "\xF0\x9F\x98\x80");
    // A surrogate code point, and CodePage::undefined, encode to an empty string rather than to
    // bytes.
    EXPECT_EQ(toUtf8(0xD800), "");
    EXPECT_EQ(toUtf8(CodePage::undefined), "");
}

TEST(CharacterTextTest, DecodesUtf8AndRefusesMalformedText)
{
    struct Case {
        const char* text;
        bool valid;
        std::vector<uint32_t> codePoints;
    };
    // The first case shows that empty text is valid and yields no code points.
    const Case cases[] = {
        {"", true, {}},
        {"A^1\n", true, {0x41, 0x5E, 0x31, 0x0A}},
        {"\xD0\x9F\xC3\xBF\xE2\x82\xAC\xF0\x9F\x98\x80", true, {0x41F, 0xFF, 0x20AC, 0x1F600}},
        {"\xF4\x8F\xBF\xBF", true, {0x10FFFF}},
        {"\xCF", false, {}},                // Latin-1 byte, not UTF-8
        {"\xD0", false, {}},                // sequence cut short
        {"\x9F", false, {}},                // continuation without a lead byte
        {"\xC0\x80", false, {}},           // overlong
        {"\xE0\x80\xAF", false, {}},       // overlong
        {"\xED\xA0\x80", false, {}},       // surrogate
        {"\xF4\x90\x80\x80", false, {}},  // beyond U+10FFFF
        {"\xE2\x82" "A", false, {}},      // a character where a continuation belongs
    };
    // The output is compared only for valid text; after a refusal the test makes no claim about
    // its contents.
    for (const Case& c : cases) {
        std::vector<uint32_t> codePoints;
        EXPECT_EQ(fromUtf8(c.text, codePoints), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(codePoints, c.codePoints) << c.text;
        }
    }
}

TEST(CharacterTextTest, ControlCharactersAndNonCharactersAreNotPrintable)
{
    // The cases sit on the edges of each range: 0x20 and 0x7E are printable, while 0x7F through
    // 0x9F, a low surrogate, 0x110000 and CodePage::undefined are not.
    for (uint32_t codePoint : {0x20u, 0x7Eu, 0xA0u, 0xFFu, 0x44Fu, 0x10FFFFu})
        EXPECT_TRUE(isPrintableCodePoint(codePoint)) << codePoint;
    for (uint32_t codePoint : {0x00u, 0x1Fu, 0x7Fu, 0x80u, 0x9Fu, 0xDC00u, 0x110000u, CodePage::undefined})
        EXPECT_FALSE(isPrintableCodePoint(codePoint)) << codePoint;
}

class FontFaceCodePageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        face = engine.openFace(test::dejaVuSans);
        ASSERT_NE(face, nullptr);
    }

    // FT_Get_Char_Index uses the face's current charmap, so this gives Unicode indices only while
    // Unicode is selected. The charmap test therefore reads its expected index before switching
    // away.
    uint32_t unicodeIndex(uint32_t codePoint) const { return FT_Get_Char_Index(face->handle(), codePoint); }

    FontEngine engine;
    std::unique_ptr<FontFace> face;
};

TEST_F(FontFaceCodePageTest, CodesGoThroughTheCodePageIntoTheUnicodeCharmap)
{
    // The font must have À and Cyrillic А as two different glyphs. Otherwise a correct CP1251
    // lookup could not be told apart from a Latin-1 one.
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
    // 0x98 is undefined in CP1251, so the face gives glyph 0, the missing glyph.
    EXPECT_EQ(face->getGlyphIndex(0x98), 0u);

    // Code 0xAA is "ª" in Latin-1, which the font has, but Windows-1253 leaves it
    // undefined: the missing glyph, not the Latin-1 character.
    ASSERT_TRUE(face->setCodePage(CodePage::open("CP1253")));
    EXPECT_EQ(face->getGlyphIndex(0xAA), 0u);
    // The same face now maps 0xC1 to U+0391, so switching code pages replaces the earlier mapping.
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
    // Before the code page is set, 0xC0 goes through Apple Roman and lands on another glyph.
    ASSERT_NE(face->getGlyphIndex(0xC0), cyrillicA) << "code 0xC0 is \"¿\" in Mac OS Roman";

    ASSERT_TRUE(face->setCodePage(CodePage::open("CP1251")));
    // setCodePage selects the Unicode charmap itself rather than relying on the one in use.
    EXPECT_EQ(handle->charmap->encoding, FT_ENCODING_UNICODE);
    EXPECT_EQ(face->getGlyphIndex(0xC0), cyrillicA);
}

TEST(FontFaceCodePageFailureTest, AFaceWithoutAUnicodeCharmapRefusesACodePage)
{
    FontEngine engine;
    const auto face = engine.openFace(std::string(GLYPHKILN_FIXTURES) + "/no-unicode.bdf");
    ASSERT_NE(face, nullptr);
    ASSERT_GT(face->handle()->num_charmaps, 0);
    // The BDF has charmaps but no Unicode one, so setCodePage fails, marks the face failed and
    // keeps no code page.
    EXPECT_FALSE(face->setCodePage(CodePage::open("CP1251")));
    EXPECT_TRUE(face->failed());
    EXPECT_EQ(face->getCodePage(), nullptr);
}

} // namespace
} // namespace glyphkiln
