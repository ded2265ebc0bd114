#include "charset/CodePage.h"

#include <gtest/gtest.h>

namespace glyphkiln {
namespace {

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
    for (const Mapping& mapping : mappings) {
        const auto codePage = CodePage::open(mapping.codePage);
        ASSERT_NE(codePage, nullptr) << mapping.codePage;
        EXPECT_EQ(codePage->codePoint(mapping.code), mapping.codePoint)
            << mapping.codePage << " code " << mapping.code;
        EXPECT_EQ(codePage->getName(), mapping.codePage);
        if (mapping.codePoint != CodePage::undefined) {
            EXPECT_EQ(codePage->code(mapping.codePoint), mapping.code) << mapping.codePage;
        }
    }
    const auto latin1 = CodePage::open("ISO-8859-1");
    ASSERT_NE(latin1, nullptr);
    EXPECT_EQ(latin1->code(0x416), -1);
    EXPECT_EQ(latin1->code(CodePage::undefined), -1);
    EXPECT_EQ(CodePage::open("CP1251")->code(0xE9), -1);
}

TEST(CodePageTest, Latin1MapsEveryCodeToItself)
{
    const auto codePage = CodePage::open("ISO-8859-1");
    ASSERT_NE(codePage, nullptr);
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

} // namespace
} // namespace glyphkiln
