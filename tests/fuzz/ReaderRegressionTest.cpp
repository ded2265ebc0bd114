// Every input a reader's fuzzer once failed on, taken through the fuzzer's own
// path: tests/fuzz/reader-regressions/<reader>/ holds them by reader.
#include "ReaderInput.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace glyphkiln {
namespace {

TEST(ReaderRegressionTest, EveryKeptInputIsReadWithoutAFaultAndLeavesNothing)
{
    const std::pair<const char*, void (*)(const std::string&, const uint8_t*, size_t)> readers[] = {
        {"tga", fuzz::readTgaInput},         {"dds", fuzz::readDdsInput},   {"fontdata", fuzz::readFontDataInput},
        {"archive", fuzz::readArchiveInput}, {"json", fuzz::readJsonInput},
    };
    const std::string regressions = std::string(GLYPHKILN_FIXTURES) + "/../fuzz/reader-regressions";
    size_t replayed = 0;
    for (const auto& [reader, read] : readers) {
        const std::string directory = regressions + "/" + reader;
        if (!test::exists(directory))
            continue;
        for (const std::string& name : test::listDirectory(directory)) {
            SCOPED_TRACE(std::string(reader) + "/" + name);
            const std::vector<uint8_t> bytes = test::readFile(directory + "/" + name);
            test::TemporaryDirectory scratch;
            read(scratch.path(), bytes.data(), bytes.size());
            // The font-data reader keeps the package folder with its pages.
            const std::vector<std::string> kept =
                std::string(reader) == "fontdata" ? std::vector<std::string>{"x"} : std::vector<std::string>{};
            EXPECT_EQ(test::listDirectory(scratch.path()), kept);
            ++replayed;
        }
    }
    EXPECT_GT(replayed, 0u);
}

} // namespace
} // namespace glyphkiln
