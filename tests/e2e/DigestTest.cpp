#include "TestSupport.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace glyphkiln {
namespace {

struct DigestCase {
    std::string label;
    std::string font;
    std::vector<std::string> options;
};

// "<digest>  <path>" lines of the fixture, by case.
std::map<std::string, std::vector<std::string>> recordedDigests()
{
    std::map<std::string, std::vector<std::string>> digests;
    std::ifstream in(std::string(GLYPHKILN_FIXTURES) + "/package-digests.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        const size_t space = line.find(' ');
        digests[line.substr(0, space)].push_back(line.substr(space + 1));
    }
    return digests;
}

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
    const std::vector<DigestCase> cases = {
        {"default", test::dejaVuSans, {}},
        {"large", test::dejaVuSans, {"-size", "96", "-size", "192"}},
        {"type1", test::nimbusSansType1, {}},
        {"formats", test::dejaVuSans, {"-size", "24", "-textureFormat", "tga", "-textureFormat", "dds"}},
        {"none", test::dejaVuSans, {"-size", "30", "-xOffsetFix", "none"}},
        {"glyph", test::nimbusSansOtf, {"-size", "20", "-xOffsetFix", "glyph"}},
        {"pcf", test::fixedPcfGz, {"-size", "13"}},
        {"bdf", test::tinyBdf(), {"-size", "8", "-xOffsetFix", "glyph"}},
        {"codepage", test::dejaVuSans, {"-size", "16", "-codePage", "CP1251", "-name", "ru"}},
        {"oversized", test::dejaVuSans, {"-size", "260", "-noXOffsetWarnings"}},
    };
    const auto recorded = recordedDigests();
    ASSERT_EQ(recorded.size(), cases.size());
    for (const DigestCase& c : cases) {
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
