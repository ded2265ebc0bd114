#include "charset/CharacterText.h"
#include "charset/CodePage.h"

#include <gtest/gtest.h>

#include <vector>

namespace glyphkiln {
namespace {

TEST(CharacterTextTest, EncodesCodePointsInUtf8)
{
    EXPECT_EQ(toUtf8(0x41), "A");
    EXPECT_EQ(toUtf8(0xFF), "\xC3\xBF");
    EXPECT_EQ(toUtf8(0x44F), "\xD1\x8F");
    EXPECT_EQ(toUtf8(0x20AC), "\xE2\x82\xAC");
    EXPECT_EQ(toUtf8(0x1F600), "\xF0\x9F\x98\x80");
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
    for (uint32_t codePoint : {0x20u, 0x7Eu, 0xA0u, 0xFFu, 0x44Fu, 0x10FFFFu})
        EXPECT_TRUE(isPrintableCodePoint(codePoint)) << codePoint;
    for (uint32_t codePoint : {0x00u, 0x1Fu, 0x7Fu, 0x80u, 0x9Fu, 0xDC00u, 0x110000u, CodePage::undefined})
        EXPECT_FALSE(isPrintableCodePoint(codePoint)) << codePoint;
}

} // namespace
} // namespace glyphkiln
