/*
 * Encodes a small BfgFont and compares it with a hand-built byte table, then decodes it and
 * encodes again to get the same bytes. Malformed inputs must fail with a non-empty problem
 * message.
 */
#include "format/BfgFontFile.h"

#include <gtest/gtest.h>

namespace glyphkiln {
namespace {

TEST(BfgFontFileTest, BigEndianHeaderLittleEndianRecordsAndCodePoints)
{
    BfgFont font;
    font.pointSize = 48;
    font.ascender = 45;
    font.descender = -11;
    // The first value of each glyph is its code point. It is written in a table after the records,
    // not inside them.
    font.glyphs = {{0x20, 0, 0, 0, 0, 15, 0, 0}, {0x416, 200, 36, -3, -128, 255, 0x1234, 0xABCD}};
    const std::vector<uint8_t> bytes = encodeBfgFont(font);
    // The header trace is: 48 is 0,48; 45 is 0,45; -11 is 0xFF,0xF5; and the count 2 is 0,2, all
    // big-endian. Each record is 10 bytes. The Zhe record shows -3 as 0xFD, -128 as 0x80, and 255,
    // 0x1234 and 0xABCD as little-endian pairs. The code points are 4 bytes each.
    const std::vector<uint8_t> expected = {
        0x69, 0x64, 0x66, 0x2A, 0, 48, 0, 45, 0xFF, 0xF5, 0, 2,  // header
        0, 0, 0, 0, 15, 0, 0, 0, 0, 0,                            // the space
        200, 36, 0xFD, 0x80, 255, 0, 0x34, 0x12, 0xCD, 0xAB,      // Zhe
        0x20, 0, 0, 0, 0x16, 0x04, 0, 0};                         // code points
    EXPECT_EQ(bytes, expected);
    // 12 header bytes plus 14 bytes per glyph gives 40 bytes for 2 glyphs.
    EXPECT_EQ(bytes.size(), bfgFileBytes(2));

    BfgFont read;
    std::string problem;
    ASSERT_TRUE(decodeBfgFont(bytes, read, problem)) << problem;
    EXPECT_EQ(encodeBfgFont(read), bytes);
}

TEST(BfgFontFileTest, RefusesAWrongMagicOrSize)
{
    BfgFont font;
    font.glyphs.resize(3);
    const std::vector<uint8_t> good = encodeBfgFont(font);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> badMagic = good;
    // Changes the last of the four magic bytes.
    badMagic[3] = '+';
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    std::vector<uint8_t> negative = good;
    // Byte 10 is the high byte of the big-endian count, so 0x80 sets its sign bit.
    negative[10] = 0x80;
    const std::vector<Case> cases = {{"magic", badMagic}, {"one byte more", longer},
                                     {"cut short", std::vector<uint8_t>(good.begin(), good.end() - 1)},
                                     {"negative count", negative}, {"empty", {}}};
    for (const Case& c : cases) {
        BfgFont read;
        std::string problem;
        EXPECT_FALSE(decodeBfgFont(c.bytes, read, problem)) << c.what;
        EXPECT_FALSE(problem.empty()) << c.what;
    }
}

} // namespace
} // namespace glyphkiln
