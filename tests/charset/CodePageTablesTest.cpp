#include "IconvCodePages.h"
#include "charset/CodePage.h"

#include <gtest/gtest.h>

#include <cctype>

namespace glyphkiln {
namespace {

// The tables the tool carries must be what this system's iconv says, name by
// name: a code page iconv can open is found with the same 256 code points, in
// upper and lower case; any other encoding it lists is refused. A failure after
// a C library update means scripts/generate-code-pages must be run again.
TEST(CodePageTablesTest, MatchEveryEncodingIconvLists)
{
    const std::vector<std::string> names = test::iconvEncodingNames();
    ASSERT_GT(names.size(), 100u);
    size_t singleByte = 0;
    for (const std::string& name : names) {
        std::array<uint32_t, 256> expected{};
        const bool known = test::iconvSingleByteTable(name, expected);
        std::string lower = name;
        for (char& c : lower)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        for (const std::string& spelling : {name, lower}) {
            const auto codePage = CodePage::open(spelling);
            ASSERT_EQ(codePage != nullptr, known) << spelling;
            if (!known)
                continue;
            for (int32_t code = 0; code < 256; ++code)
                ASSERT_EQ(codePage->codePoint(code), expected[size_t(code)]) << spelling << " code " << code;
        }
        singleByte += known ? 1 : 0;
    }
    EXPECT_GT(singleByte, 100u);
}

} // namespace
} // namespace glyphkiln
