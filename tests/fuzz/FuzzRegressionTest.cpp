// Every input the fuzzer once failed on, taken through the fuzzer's own path.
#include "FontInput.h"
#include "TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace glyphkiln {
namespace {

// One fresh scratch directory per kept input, so anything an input leaves behind is blamed on that
// input alone.
TEST(FuzzRegressionTest, EveryKeptInputConvertsWithoutAFaultAndLeavesNothing)
{
    const std::string regressions = std::string(GLYPHKILN_FIXTURES) + "/../fuzz/regressions";
    const std::vector<std::string> inputs = test::listDirectory(regressions);
    // An empty listing fails at once, so a wrong fixtures path cannot pass by replaying nothing.
    ASSERT_FALSE(inputs.empty());
    for (const std::string& name : inputs) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> bytes = test::readFile(regressions + "/" + name);
        ASSERT_FALSE(bytes.empty());
        test::TemporaryDirectory scratch;
        // The working directory is saved before the run and compared afterwards, checking that
        // convertFontInput restores it whatever the input.
        const std::string before = std::filesystem::current_path().string();
        fuzz::convertFontInput(scratch.path(), bytes.data(), bytes.size());
        EXPECT_EQ(std::filesystem::current_path().string(), before);
        EXPECT_TRUE(test::listDirectory(scratch.path()).empty());
    }
}

} // namespace
} // namespace glyphkiln
