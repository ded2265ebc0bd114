#include "../glyph/GlyphTestFonts.h"
#include "Package.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace glyphkiln {
namespace {

// Packages as the engine loads them: names it reads back, glyph scales it uses
// as stored, and the three sizes it needs.
class EngineLoadTest : public ::testing::Test {
protected:
    std::string font(const std::string& path) const { return test::relativePath(path, work.path()); }
    test::RunResult run(const std::vector<std::string>& arguments) const
    {
        return test::runConverter(arguments, work.path());
    }

    test::TemporaryDirectory work;
};

// The engine draws 48 points at scale 1 and multiplies by the stored scale,
// whatever other sizes the run had.
TEST_F(EngineLoadTest, GlyphScaleIsFortyEightOverTheSize)
{
    const std::vector<std::vector<int>> runs = {{12}, {12, 24, 48, 64}, {96}};
    for (const std::vector<int>& sizes : runs) {
        test::TemporaryDirectory directory;
        std::vector<std::string> arguments = {test::relativePath(test::dejaVuSans, directory.path()), "-name", "s"};
        for (int size : sizes)
            arguments.insert(arguments.end(), {"-size", std::to_string(size)});
        const test::RunResult result = test::runConverter(arguments, directory.path());
        ASSERT_EQ(result.exitStatus, 0) << result.err;
        for (int size : sizes) {
            const test::FontData data = test::readFontData(directory / ("s/fontImage_" + std::to_string(size) + ".dat"));
            EXPECT_EQ(data.glyphScale, 48.0f / float(size)) << size;
        }
    }
}

// Default names hold only a-z, 0-9 and "_", never "fonts", and leave room for
// every shader name of the run.
TEST_F(EngineLoadTest, DefaultNamesAreOnesTheEngineReadsBack)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Tiny Test", "tiny_test"},
        {"CamelCase", "camelcase"},
        {"Unifont-JP", "unifont_jp"},
        {"Caf\xc3\xa9", "caf__"},
        {"Liberation Sans Narrow", "liberation_sans_n"},
        {"MyFonts", "myfont_"},
    };
    for (const auto& [family, expected] : cases) {
        SCOPED_TRACE(family);
        test::TemporaryDirectory directory;
        const std::string bdf = test::bdfWithFamily(directory, family, "f.bdf");
        const test::RunResult result = run({font(bdf), "-size", "8"});
        ASSERT_EQ(result.exitStatus, 0) << result.err;
        EXPECT_EQ(test::listDirectory(work.path()), std::vector<std::string>{expected});
        const test::FontData data = test::readFontData(work / (expected + "/fontImage_8.dat"));
        EXPECT_EQ(data.records['A'].shaderName, "fonts/" + expected + "_0_8.tga");
        std::filesystem::remove_all(work / expected);
    }
}

// A given name must be one the engine reads back; it is refused before the
// font is opened, and nothing is written.
TEST_F(EngineLoadTest, NamesTheEngineCannotReadAreRefused)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"my-font", "Error: The font name \"my-font\" may only hold letters, digits and \"_\"."},
        {"a/b", "Error: The font name \"a/b\" may only hold letters, digits and \"_\"."},
        {"a.b", "Error: The font name \"a.b\" may only hold letters, digits and \"_\"."},
        {"\xc3\xa9", "Error: The font name \"\xc3\xa9\" may only hold letters, digits and \"_\"."},
        {"MyFonts", "Error: The font name \"myfonts\" may not contain \"fonts\", which the engine's font lookup "
                    "rewrites."},
    };
    for (const auto& [name, error] : cases) {
        SCOPED_TRACE(name);
        const test::RunResult result = run({"missing.ttf", "-name", name});
        EXPECT_EQ(result.exitStatus, -1);
        EXPECT_EQ(result.err, error + "\n") << "refused before the font is opened";
        EXPECT_EQ(test::splitLines(result.out).size(), 2u) << "the banner only";
        EXPECT_TRUE(test::listDirectory(work.path()).empty());
    }
}

// After a successful run, each of 12, 24 and 48 missing from the directory,
// from this run or an earlier one, is named; a failed run keeps its error last.
TEST_F(EngineLoadTest, MissingStandardSizesAreNamed)
{
    const std::string dejaVu = font(test::dejaVuSans);
    const test::RunResult small = run({dejaVu, "-name", "p", "-size", "12", "-noXOffsetWarnings"});
    EXPECT_EQ(small.exitStatus, 0);
    EXPECT_EQ(small.err, test::missingSizeWarnings("p", {24, 48}));

    const test::RunResult rest = run({dejaVu, "-name", "p", "-size", "48", "-size", "24", "-noXOffsetWarnings"});
    EXPECT_EQ(rest.exitStatus, 0);
    EXPECT_EQ(rest.err, "") << "the 12-point file of the earlier run counts";

    test::writeFile(work / "p/fontImage_24.dat", {1, 2, 3});
    const test::RunResult damaged = run({dejaVu, "-name", "p", "-size", "12", "-noXOffsetWarnings"});
    EXPECT_EQ(damaged.err, test::missingSizeWarnings("p", {24})) << "a file the engine rejects counts as missing";

    const test::RunResult failed = run({dejaVu, "-name", "q", "-size", "0"});
    EXPECT_EQ(failed.exitStatus, -1);
    EXPECT_EQ(failed.err, "Error: The size \"0\" is not a whole number of points from 1 to 8192.\n" +
                              std::string(test::usageLine));
}

// The engine's FreeType hints TrueType outlines with the automatic hinter,
// also when a Type 42 font wraps them: both containers give the same package.
TEST_F(EngineLoadTest, TypeFortyTwoGivesTheSamePackageAsItsTrueTypeFile)
{
    const std::string fixtures = GLYPHKILN_FIXTURES;
    test::TemporaryDirectory trueType, type42;
    const std::vector<std::string> options = {"-name", "subset", "-size", "12", "-size", "48"};
    std::vector<std::string> trueTypeRun = {test::relativePath(fixtures + "/dejavu-subset.ttf", trueType.path())};
    std::vector<std::string> type42Run = {test::relativePath(fixtures + "/dejavu-subset.t42", type42.path())};
    trueTypeRun.insert(trueTypeRun.end(), options.begin(), options.end());
    type42Run.insert(type42Run.end(), options.begin(), options.end());
    ASSERT_EQ(test::runConverter(trueTypeRun, trueType.path()).exitStatus, 0);
    ASSERT_EQ(test::runConverter(type42Run, type42.path()).exitStatus, 0);

    // The pages are the same, and so is each record of the fixture's characters.
    // (Other codes may differ: a Type 42 font maps codes through its PostScript
    // encoding, not the TrueType file's character map.)
    const std::vector<std::string> files = test::listDirectory(trueType / "subset");
    ASSERT_EQ(test::listDirectory(type42 / "subset"), files);
    for (const std::string& file : files) {
        if (file.find(".tga") != std::string::npos) {
            EXPECT_EQ(test::readFile(type42 / ("subset/" + file)), test::readFile(trueType / ("subset/" + file)))
                << file;
        }
    }
    for (int size : {12, 48}) {
        const std::string dat = "subset/fontImage_" + std::to_string(size) + ".dat";
        const test::FontData fromTrueType = test::readFontData(trueType / dat);
        const test::FontData fromType42 = test::readFontData(type42 / dat);
        for (char c : std::string("ABWagj. "))
            EXPECT_EQ(fromType42.recordBytes(c), fromTrueType.recordBytes(c)) << size << " " << c;
        EXPECT_GT(fromTrueType.records['g'].imageWidth, 0) << "the fixture's glyphs are drawn";
    }
}

} // namespace
} // namespace glyphkiln
