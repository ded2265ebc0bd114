#include "DigestCases.h"
#include "TestSupport.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace glyphkiln {
namespace {

// The sha256sum lines of every file below the working directory, sorted by path.
std::vector<std::string> packageDigests(const std::string& directory)
{
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory))
        if (entry.is_regular_file())
            files.push_back(std::filesystem::relative(entry.path(), directory).string());
    std::sort(files.begin(), files.end());
    const test::RunResult result = test::runProgram("/usr/bin/sha256sum", files, directory);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    return test::splitLines(result.out);
}

// Every page of these packages is what the converter wrote before its export was
// reworked for speed: glyphs rendered once per size, pages drawn when saved and
// TGA files written without the image library must not change a single file.
TEST(DigestTest, PackagesAreByteIdenticalToTheRecordedOnes)
{
    const std::vector<test::DigestCase> cases = test::digestCases("", GLYPHKILN_FIXTURES);
    const auto recorded = test::recordedDigests(GLYPHKILN_FIXTURES);
    ASSERT_EQ(recorded.size(), cases.size());
    for (const test::DigestCase& c : cases) {
        SCOPED_TRACE(c.label);
        test::TemporaryDirectory work;
        std::vector<std::string> arguments = {test::relativePath(c.font, work.path())};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const test::RunResult result = test::runConverter(arguments, work.path());
        ASSERT_EQ(result.exitStatus, 0) << result.err;
        ASSERT_TRUE(recorded.count(c.label));
        EXPECT_EQ(packageDigests(work.path()), recorded.at(c.label));
    }
}

} // namespace
} // namespace glyphkiln
