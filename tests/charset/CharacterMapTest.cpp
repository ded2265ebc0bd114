/*
 * Tests the character map. parse reads lines that each hold a code from 0 to 255 and one
 * character, builds a table from code to code point, and refuses a malformed line with an error
 * naming the file and the line. read loads a file and parses it. A parsed map can then override
 * entries of a code page, whose reverse lookup and name reflect the change.
 */
#include "charset/CharacterMap.h"
#include "charset/CodePage.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>

namespace glyphkiln {
namespace {

struct Accepted {
    const char* name;
    std::string text;
    std::map<int32_t, uint32_t> placed;  ///< every code the map places, and nothing else
};

// A code is decimal, or hexadecimal after 0x; a character is U+ hex, 0x hex or one UTF-8
// character; # starts a comment and blank lines are skipped.
TEST(CharacterMapTest, ReadsEveryNotation)
{
    // A lone digit or letter is read as that character, not as a number; a byte-order mark is
    // skipped; one character may sit at several codes.
    const Accepted cases[] = {
        {"empty file", "", {}},
        {"comments and blank lines", "# a comment\n\n   \t\n# 0x41 U+0042\n", {}},
        {"U+ name", "0xB6 U+044F\n", {{0xB6, 0x44F}}},
        {"lower-case u+ and hex digits", "0xb6 u+044f", {{0xB6, 0x44F}}},
        {"0x code point, Unicode table layout", "0xC0\t0x0410\t#CYRILLIC CAPITAL LETTER A\r\n", {{0xC0, 0x410}}},
        {"the character in UTF-8", "182 \xD1\x8F\n", {{182, 0x44F}}},
        {"a character beyond the BMP", "1 \xF0\x9F\x98\x80", {{1, 0x1F600}}},
        {"a lone digit or U is the character itself", "0x30 0\n0x55 U\n", {{0x30, '0'}, {0x55, 'U'}}},
        {"codes 0 and 255, U+0000 and U+10FFFF", "0 U+0000\n255 U+10FFFF\n", {{0, 0}, {255, 0x10FFFF}}},
        {"a comment right after the character", "0xA1 \xC5\x88# n with caron\n", {{0xA1, 0x148}}},
        {"a byte-order mark", "\xEF\xBB\xBF" "0x41 B\n", {{0x41, 'B'}}},
        {"one character at two codes", "0x98 U+044F\n0xFF U+044F\n", {{0x98, 0x44F}, {0xFF, 0x44F}}},
    };
    for (const Accepted& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const auto map = CharacterMap::parse(c.text, "t.map", error);
        ASSERT_NE(map, nullptr) << error;
        EXPECT_EQ(error, "");
        // All 256 codes are checked, so the map must place nothing beyond its own lines.
        for (int32_t code = 0; code < 256; ++code) {
            const auto placed = c.placed.find(code);
            EXPECT_EQ(map->codePoint(code), placed == c.placed.end() ? CharacterMap::unplaced : placed->second)
                << "code " << code;
        }
    }
}

struct Refused {
    const char* name;
    std::string text;
    std::string error;
};

TEST(CharacterMapTest, RefusesMalformedEntriesNamingTheLine)
{
    // Refused are a code given twice, above 255, negative or not a number; a code point above
    // 10FFFF, a surrogate, or U+ without hex digits; more than one character; invalid UTF-8
    // anywhere on the line, comments included; a code alone; and a third field. Line numbers count
    // blank and comment lines too.
    const Refused cases[] = {
        {"a code twice", "0xB6 U+044F\n# again:\n182 U+0451\n",
         "Error: t.map, line 3: code 182 is placed already on line 1."},
        {"a code above 255", "0x41 A\n256 U+0041\n", "Error: t.map, line 2: code 256 lies outside 0 to 255."},
        {"a hexadecimal code above 255", "0x100 A", "Error: t.map, line 1: code 0x100 lies outside 0 to 255."},
        {"a negative code", "-1 A", "Error: t.map, line 1: \"-1\" is not a code (decimal, or hexadecimal after 0x)."},
        {"a code that is no number", "A 0x41",
         "Error: t.map, line 1: \"A\" is not a code (decimal, or hexadecimal after 0x)."},
        {"a huge code", "99999999999999999999 A",
         "Error: t.map, line 1: code 99999999999999999999 lies outside 0 to 255."},
        {"a huge code point", "1 U+FFFFFFFFFFFFFFFF0041",
         "Error: t.map, line 1: \"U+FFFFFFFFFFFFFFFF0041\" is not a Unicode code point (0 to 10FFFF, without "
         "surrogates)."},
        {"a surrogate", "\n\n1 U+D800",
         "Error: t.map, line 3: \"U+D800\" is not a Unicode code point (0 to 10FFFF, without surrogates)."},
        {"beyond U+10FFFF", "1 0x110000",
         "Error: t.map, line 1: \"0x110000\" is not a Unicode code point (0 to 10FFFF, without surrogates)."},
        {"no digits", "1 U+", "Error: t.map, line 1: \"U+\" is not a Unicode code point (0 to 10FFFF, without surrogates)."},
        {"no hexadecimal digits", "1 U+00G1",
         "Error: t.map, line 1: \"U+00G1\" is not a Unicode code point (0 to 10FFFF, without surrogates)."},
        {"two characters", "1 ab", "Error: t.map, line 1: \"ab\" is not one character, U+XXXX or 0xXXXX."},
        {"invalid UTF-8 in the character", "0xFF \xFF\n", "Error: t.map, line 1: the line is not valid UTF-8."},
        {"invalid UTF-8 in a comment", "0x41 A\n0x42 B # \xE9t\xE9\n", "Error: t.map, line 2: the line is not valid UTF-8."},
        {"a code without a character", "0x98\t\t#UNDEFINED", "Error: t.map, line 1: code 0x98 has no character after it."},
        {"a third field", "1 A B", "Error: t.map, line 1: more than a code and a character."},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        // A refused map comes back as a null pointer, and error holds the whole message, prefix
        // included.
        EXPECT_EQ(CharacterMap::parse(c.text, "t.map", error), nullptr);
        EXPECT_EQ(error, c.error);
    }
}

TEST(CharacterMapTest, AFileThatCannotBeReadIsRefusedByName)
{
    // A folder of its own in the system's temporary directory, removed at the end.
    const std::filesystem::path directory = std::filesystem::temp_directory_path() / "glyphkiln-charmap-test";
    std::filesystem::create_directories(directory);
    const std::string path = (directory / "ru.map").string();
    // The temporary stream is flushed and closed at the end of the statement, before read opens
    // the file.
    std::ofstream(path) << "0xB6 U+044F\n";

    std::string error;
    const auto map = CharacterMap::read(path, error);
    ASSERT_NE(map, nullptr) << error;
    EXPECT_EQ(map->codePoint(0xB6), 0x44Fu);
    EXPECT_EQ(map->getFileName(), path);

    // A path that does not exist and a path naming a directory are both refused with the same
    // message.
    for (const std::string& unreadable : {(directory / "missing.map").string(), directory.string()}) {
        EXPECT_EQ(CharacterMap::read(unreadable, error), nullptr) << unreadable;
        EXPECT_EQ(error, "Error: Unable to read the character map \"" + unreadable + "\".");
    }
    std::filesystem::remove_all(directory);
}

TEST(CharacterMapTest, OverridesTheCodePageOnlyWhereItPlacesACharacter)
{
    std::string error;
    const auto map = CharacterMap::parse("0xB6 U+044F\n0x41 U+0042\n", "ru.map", error);
    ASSERT_NE(map, nullptr) << error;
    // CP1251 maps 0xB6 to U+00B6, 0xC0 to U+0410 and 0xFF to U+044F; the map replaces only the
    // entries at 0xB6 and 0x41.
    auto codePage = CodePage::open("CP1251");
    ASSERT_NE(codePage, nullptr);
    ASSERT_EQ(codePage->codePoint(0xB6), 0xB6u) << "the pilcrow in Windows-1251";
    codePage->place(*map);
    EXPECT_EQ(codePage->codePoint(0xB6), 0x44Fu);
    EXPECT_EQ(codePage->codePoint(0x41), 0x42u);
    EXPECT_EQ(codePage->codePoint(0xC0), 0x410u);
    EXPECT_EQ(codePage->codePoint(0xFF), 0x44Fu);
    // U+044F now sits at both 0xB6, from the map, and 0xFF, from the code page.
    EXPECT_EQ(codePage->code(0x44F), 0xB6) << "the lowest code that holds it";
    // U+00B6 has lost its only code.
    EXPECT_EQ(codePage->code(0xB6), -1);
    // The name joins the code page's name and the map's.
    EXPECT_EQ(codePage->getName(), "CP1251 with ru.map");
}

} // namespace
} // namespace glyphkiln
