/*
 * Tests the rules for the names the engine reads. shaderNameProblem explains why a shader name is
 * refused. pageName and shaderNameFor build page and shader names, and shaderNameLength predicts
 * the length. isPageFileName recognises page files of one font name and size, so only those files
 * are treated as that size's pages.
 */
#include "format/EngineNames.h"

#include <gtest/gtest.h>

namespace glyphkiln {
namespace {

struct ShaderNameCase {
    const char* name;
    const char* problem; ///< a part of the reason, or null when the name is fine
};

TEST(ShaderNameTest, AcceptsOnlyNamesTheEngineReadsWhole)
{
    // The matching is by substring, so each entry only needs a distinctive part of the message. A
    // null entry means the problem must be the empty string.
    const ShaderNameCase cases[] = {
        {"fonts/dejavu_sans_0_12.tga", nullptr},
        {"fonts/Serif_10_48.tga", nullptr},
        {"fonts/sub/page.tga", nullptr},
        {"fonts/abcdefghijklmnopqrstuv.tga", nullptr}, // 32 bytes: fills the field
        {"fonts/abcdefghijklmnopqrstuvw.tga", "is 33 bytes long, but the field holds 32"},
        {"font/page.tga", "does not begin with \"fonts/\""},
        {"", "does not begin with \"fonts/\""},
        {"fonts/page", "is not a page name followed by \".tga\""},
        {"fonts/page.dds", "is not a page name followed by \".tga\""},
        {"fonts/.tga", "is not a page name followed by \".tga\""},
        {"fonts/my-font_0_12.tga", "holds \"-\""},
        {"fonts/a.b.tga", "holds \".\""},
        {"fonts/a b.tga", "holds \\x20"},
        {"fonts/caf\xC3\xA9.tga", "holds \\xC3"},
    };
    for (const ShaderNameCase& c : cases) {
        const std::string problem = shaderNameProblem(c.name);
        if (c.problem == nullptr)
            EXPECT_EQ(problem, "") << c.name;
        else
            EXPECT_NE(problem.find(c.problem), std::string::npos) << c.name << ": " << problem;
    }
}

TEST(PageNameTest, PagesOfOneNameAndSizeAreKnownByTheirFileNames)
{
    // The page name is the font name, the page index and the size, joined by underscores. An empty
    // font name still gets its underscore.
    EXPECT_EQ(pageName("Sans_1", 10, 12), "Sans_1_10_12");
    EXPECT_EQ(pageName("a_font_name_of_20_ch", 2147483647, 1000), "a_font_name_of_20_ch_2147483647_1000");
    EXPECT_EQ(pageName("", 0, 7), "_0_7");
    // shaderNameLength must predict the exact size of the full shader name, including for an empty
    // page and for the largest int32 index.
    for (const std::string page : {"Sans_1_10_12", "", "a_font_name_of_20_ch_2147483647_1000"})
        EXPECT_EQ(shaderNameLength(page), shaderNameFor(page).size()) << page;
    // "fonts/" and ".tga" add 10 bytes to the page name.
    EXPECT_EQ(shaderNameFor("Sans_1_10_12"), "fonts/Sans_1_10_12.tga");
    // The index must be plain digits with no leading zero, and the size must match exactly. ".TGA"
    // counts, and so does ".dds" even though only tga and png are passed, but ".bmp" does not. Any
    // text before the name or after the extension disqualifies the file.
    const std::vector<std::pair<std::string, bool>> files = {
        {"Sans_1_0_12.tga", true},  {"Sans_1_10_12.dds", true},  {"Sans_1_3_12.TGA", true},
        {"Sans_1_3_12.png", true},  {"Sans_1_3_12.bmp", false},  {"Sans_1_3_120.tga", false},
        {"Sans_1_3_2.tga", false},  {"Sans_13_12.tga", false},   {"Sans_1_03_12.tga", false},
        {"Sans_1__12.tga", false},  {"Sans_1_x_12.tga", false},  {"Sans_1_3_12.tga.bak", false},
        {"Sans_1_3_12.", false},    {"Sans_1_1_3_12.tga", false}, {"fontImage_12.dat", false},
        {"Sans_1", false},          {"Sans_1_", false},           {"Sans_2_3_12.tga", false},
        {".Sans_1_3_12.tga.Ab12Cd", false},
    };
    for (const auto& [file, page] : files)
        EXPECT_EQ(isPageFileName(file, "Sans_1", 12, {"tga", "png"}), page) << file;
}

} // namespace
} // namespace glyphkiln
