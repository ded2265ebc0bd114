/*
 * Checks page file naming: pageName joins a name, a page number and a point size with underscores,
 * and isPageFileName picks out the files that are pages of one name and size.
 */
#include "app/PageName.h"

#include <gtest/gtest.h>

namespace glyphkiln {
namespace {

TEST(PageNameTest, PagesOfOneNameAndSizeAreKnownByTheirFileNames)
{
    EXPECT_EQ(pageName("Sans_1", 10, 12), "Sans_1_10_12");
    // Accepted are a page number without leading zeros, the exact size and an extension in any
    // case, dds included though it is not listed; anything more or less is refused.
    const std::vector<std::pair<std::string, bool>> files = {
        {"Sans_1_0_12.tga", true},  {"Sans_1_10_12.dds", true},  {"Sans_1_3_12.TGA", true},
        {"Sans_1_3_12.png", true},  {"Sans_1_3_12.bmp", false},  {"Sans_1_3_120.tga", false},
        {"Sans_1_3_2.tga", false},  {"Sans_13_12.tga", false},   {"Sans_1_03_12.tga", false},
        {"Sans_1__12.tga", false},  {"Sans_1_x_12.tga", false},  {"Sans_1_3_12.tga.bak", false},
        {"Sans_1_3_12.", false},    {"Sans_1_1_3_12.tga", false}, {"fontImage_12.dat", false},
    };
    for (const auto& [file, page] : files)
        EXPECT_EQ(isPageFileName(file, "Sans_1", 12, {"tga", "png"}), page) << file;
}

} // namespace
} // namespace glyphkiln
