/*
 * Tests the two ways of choosing characters. parseCharacterList reads "all", or a comma-separated
 * list of decimal or U+ code points and ranges, into a request. readCharactersFrom collects each
 * distinct character of a UTF-8 file and reports where invalid text starts.
 */
#include "charset/CharacterSelection.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace glyphkiln {
namespace {

TEST(CharacterSelectionTest, ReadsCodePointsAndRanges)
{
    struct Case {
        std::string text;
        bool accepted;
        std::vector<CodePointRange> ranges;
    };
    // Refused: anything above U+10FFFF, an empty list or item, a range running backwards, U+
    // without digits, 0x notation and a leading minus.
    const std::vector<Case> cases = {
        {"U+0020-U+007E,U+0400-U+04FF", true, {{0x20, 0x7E}, {0x400, 0x4FF}}},
        {"65,u+42,32-34", true, {{65, 65}, {0x42, 0x42}, {32, 34}}},
        {"U+10FFFF", true, {{0x10FFFF, 0x10FFFF}}},
        {"U+110000", false, {}},
        {"", false, {}},
        {"65,", false, {}},
        {"U+41-U+40", false, {}},
        {"U+", false, {}},
        {"0x41", false, {}},
        {"-5", false, {}},
    };
    for (const Case& c : cases) {
        CharacterRequest request;
        std::string problem;
        EXPECT_EQ(parseCharacterList(c.text, request, problem), c.accepted) << c.text;
        if (c.accepted) {
            // Ranges stay in the order given, neither sorted nor merged, and a single code point
            // becomes a range of one.
            EXPECT_EQ(request.ranges, c.ranges) << c.text;
            EXPECT_FALSE(request.all);
        }
    }
    CharacterRequest request;
    std::string problem;
    ASSERT_TRUE(parseCharacterList("all", request, problem));
    EXPECT_TRUE(request.all);
}

TEST(CharacterSelectionTest, ReadsTheDistinctCharactersOfAFile)
{
    test::TemporaryDirectory directory;
    struct Case {
        std::vector<uint8_t> bytes;
        std::set<uint32_t> characters;
        std::string problem;
    };
    const std::string file = directory / "text.txt";
    const std::vector<Case> cases = {
        {{0xEF, 0xBB, 0xBF, 'a', 'b', 'a', '\r', '\n', '\t', 0xC3, 0xA9}, {'a', 'b', 0xE9}, ""},
        {{'a', '\n', '\n', 'b', 0xE2, 0x82}, {}, "line 3, byte offset 4."},
        {{'a', 0xC0, 0x80}, {}, "line 1, byte offset 1."},
        {{0xED, 0xA0, 0x80}, {}, "line 1, byte offset 0."},
    };
    for (const Case& c : cases) {
        test::writeFile(file, c.bytes);
        std::set<uint32_t> characters;
        std::string problem;
        EXPECT_EQ(readCharactersFrom(file, characters, problem), c.problem.empty());
        if (c.problem.empty())
            EXPECT_EQ(characters, c.characters);
        else
            EXPECT_EQ(problem, "The character file \"" + file + "\" is not UTF-8 text: " + c.problem);
    }
    std::set<uint32_t> characters;
    std::string problem;
    // A file that cannot be read fails with a message of its own.
    EXPECT_FALSE(readCharactersFrom(directory / "absent.txt", characters, problem));
    EXPECT_EQ(problem, "Unable to read the character file \"" + directory / "absent.txt" + "\".");
}

} // namespace
} // namespace glyphkiln
