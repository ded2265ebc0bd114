/*
 * End-to-end tests that run the converter as a child process inside a fresh temporary directory
 * and check its exit status, its exact standard output and error text, and the font data and
 * texture pages it leaves behind. The ExportTest fixture owns that directory and builds expected
 * output lines. It takes x offsets and oversize-glyph counts from the same FontEngine library the
 * converter uses, so the expectations follow the installed font library rather than fixed numbers.
 * Page counts come from the files a run actually wrote, so every expected listing has to be built
 * after the run it describes.
 */
#include "DdsDecoder.h"
#include "HugeBoxFont.h"
#include "Package.h"
#include "charset/CharacterText.h"
#include "glyph/FontEngine.h"
#include "image/TgaWriter.h"
#include "atlas/TexturePage.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

namespace glyphkiln {
namespace {

// The first two lines of standard output on every run, help and errors included; each expected
// listing starts from a copy of this.
const std::vector<std::string> banner = {"Glyphkiln v1.02.", "Converts fonts into bitmap fonts for the Doom 3 engine."};

class ExportTest : public ::testing::Test {
protected:
    // The converter runs with the work directory as its current directory, so font paths are
    // rewritten relative to it.
    std::string font(const std::string& path) const { return test::relativePath(path, work.path()); }

    test::RunResult run(const std::vector<std::string>& arguments) const
    {
        // Every run shares the fixture's directory, so a later run in one test can see or
        // overwrite files of an earlier one.
        return test::runConverter(arguments, work.path());
    }

    // Number of pages of a size, counted from the files of one format.
    int pageCount(const std::string& name, int32_t size, const std::string& format = "tga") const
    {
        // Counts pages from index 0 upward and stops at the first missing file, so a gap hides
        // every later page and a size with no pages gives 0.
        int count = 0;
        while (test::exists(work / (name + "/" + name + "_" + std::to_string(count) + "_" + std::to_string(size) +
                                    "." + format)))
            ++count;
        return count;
    }

    // The font x offset the survey finds at a size, from the library itself.
    static int32_t fontXOffset(const std::string& path, int32_t size)
    {
        // The survey's messages go to a discarded stream. Only the largest negative offset it
        // records is returned, which is the figure the converter prints in its offset line.
        FontEngine engine;
        auto face = engine.openFace(path);
        face->setPointSize(float(size));
        std::ostringstream ignored;
        face->surveyXOffsets(ignored);
        return face->getMaxNegativeXOffset();
    }

    // The standard output of a successful size.
    std::vector<std::string> sizeLines(const std::string& name, int32_t size, const std::string& offsetLine,
                                       const std::vector<std::string>& formats) const
    {
        // Lines come in the converter's order: the export line, the optional offset line, then
        // each page with one line per format in the given order. For two pages in tga and dds that
        // is page 0 tga, page 0 dds, page 1 tga, page 1 dds.
        std::vector<std::string> lines = {"Exporting " + name + " " + std::to_string(size) + "pt."};
        if (!offsetLine.empty())
            lines.push_back(offsetLine);
        // The page count is read from files of the first format only, so formats must not be empty
        // and the run must already have finished.
        const int pages = pageCount(name, size, formats.front());
        for (int page = 0; page < pages; ++page)
            for (const std::string& format : formats)
                lines.push_back("Wrote texture page \"" + name + "/" + name + "_" + std::to_string(page) + "_" +
                                std::to_string(size) + "." + format + "\".");
        lines.push_back("Font exported successfully.");
        return lines;
    }

    static std::string offsetLine(int32_t offset)
    {
        return "This font will be offset by " + std::to_string(offset) + " pixels.";
    }

    // A new directory for each test, so files never carry over between tests.
    test::TemporaryDirectory work;
};

TEST_F(ExportTest, DefaultRunPrintsEveryLineAndWritesThreeSizes)
{
    // Without -size the sizes 12, 24 and 48 are exported, and without -name the package is named
    // dejavu_sans.
    const test::RunResult result = run({font(test::dejaVuSans)});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.err, "");
    std::vector<std::string> expected = banner;
    for (int32_t size : {12, 24, 48}) {
        EXPECT_GE(pageCount("dejavu_sans", size), 1);
        for (const std::string& line :
             sizeLines("dejavu_sans", size, offsetLine(fontXOffset(test::dejaVuSans, size)), {"tga"}))
            expected.push_back(line);
    }
    EXPECT_EQ(test::splitLines(result.out), expected);
    // Each expected glyph scale equals 48 divided by the size: 48/12 is 4, 48/24 is 2, and 48/48
    // is 1.
    for (const auto& [size, scale] : std::vector<std::pair<int, float>>{{12, 4.0f}, {24, 2.0f}, {48, 1.0f}}) {
        const test::FontData data = test::readFontData(work / ("dejavu_sans/fontImage_" + std::to_string(size) + ".dat"));
        ASSERT_TRUE(data.complete) << size;
        EXPECT_EQ(data.glyphScale, scale);
        EXPECT_EQ(data.name, "fonts/fontImage_" + std::to_string(size));
    }
    // Entries starting with a dot would be leftovers of writing, so none may remain after a
    // successful run.
    for (const std::string& entry : test::listDirectory(work / "dejavu_sans"))
        EXPECT_NE(entry[0], '.') << "no temporary or lock file is left: " << entry;
}

TEST_F(ExportTest, SizesRunSmallestFirstAndRepeatedSizesRunTwice)
{
    // The sizes are given as 24, 12, 24 and are expected to run in the order 12, 24, 24. The
    // repeated 24 is exported twice and not merged.
    const test::RunResult result =
        run({font(test::dejaVuSans), "-size", "24", "-size", "12", "-size", "24", "-noXOffsetWarnings"});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    std::vector<std::string> expected = banner;
    for (int32_t size : {12, 24, 24})
        for (const std::string& line : sizeLines("dejavu_sans", size, "", {"tga"}))
            expected.push_back(line);
    EXPECT_EQ(test::splitLines(result.out), expected);
    // Because sizes were given, 48 is not added, and no fontImage_48.dat may appear.
    EXPECT_EQ(test::readFontData(work / "dejavu_sans/fontImage_12.dat").glyphScale, 4.0f);
    EXPECT_EQ(test::readFontData(work / "dejavu_sans/fontImage_24.dat").glyphScale, 2.0f);
    EXPECT_FALSE(test::exists(work / "dejavu_sans/fontImage_48.dat"));
}

TEST_F(ExportTest, SummaryLineOfEachFixType)
{
    const std::string none =
        " characters have a modified x offset. Export with the \"-xOffsetFixType\" switch to fix this font or the "
        "glyphs that use this feature. The default Doom 3 font renderer will render this exported data very "
        "poorly. Export will continue without fixing the font.";
    const std::string glyph =
        " characters have a negative x offset. Export with the \"-xOffsetFixType font\" switch to automatically "
        "account for this (font will then be offset on the x axis). This operation will continue to export "
        "without fixing the font (only the glyphs will be fixed that make use of the negative x offset, though "
        "they still will not render perfectly).";
    // The expected warning counts come from the library's own survey at 12 points rather than from
    // fixed numbers.
    FontEngine engine;
    auto face = engine.openFace(test::dejaVuSans);
    face->setPointSize(12);
    std::ostringstream ignored;
    face->surveyXOffsets(ignored);
    // The none fix warns about every glyph whose offset differs, negative or positive. The glyph
    // fix warns only about the negative ones, so both counts are needed.
    const int32_t modified = face->getNegativeXOffsetCount() + face->getPositiveXOffsetCount();
    const int32_t negative = face->getNegativeXOffsetCount();
    // With no negative offsets the glyph case would expect no warning and prove nothing.
    ASSERT_GT(negative, 0);

    const std::vector<std::pair<std::string, std::string>> cases = {
        {"none", "Warning: " + std::to_string(modified) + " out of 256" + none + "\n"},
        {"glyph", "Warning: " + std::to_string(negative) + " out of 256" + glyph + "\n"},
        {"FONT", ""},
    };
    for (const auto& [fix, err] : cases) {
        const test::RunResult result = run({font(test::dejaVuSans), "-size", "12", "-xOffsetFix", fix});
        EXPECT_EQ(result.exitStatus, 0) << fix;
        // Only 12 is requested, so every case also carries the warnings about the missing 24 and
        // 48.
        EXPECT_EQ(result.err, err + test::missingSizeWarnings("dejavu_sans", {24, 48})) << fix;
        const std::vector<std::string> lines = test::splitLines(result.out);
        ASSERT_GE(lines.size(), 4u);
        EXPECT_EQ(lines[3] == offsetLine(face->getMaxNegativeXOffset()), fix == "FONT") << fix;
    }
}

TEST_F(ExportTest, TwoFormatsAndAGivenName)
{
    const test::RunResult result =
        run({font(test::dejaVuSans), "-size", "24", "-textureFormat", "tga", "-textureFormat", "DDS", "-name",
             "MyFont", "-noXOffsetWarnings"});
    // The name MyFont is expected to come out lower-cased as myfont in output, directories and
    // shader names.
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    std::vector<std::string> expected = banner;
    for (const std::string& line : sizeLines("myfont", 24, "", {"tga", "dds"}))
        expected.push_back(line);
    EXPECT_EQ(test::splitLines(result.out), expected);
    const int pages = pageCount("myfont", 24);
    EXPECT_EQ(pageCount("myfont", 24, "dds"), pages);
    const test::FontData data = test::readFontData(work / "myfont/fontImage_24.dat");
    ASSERT_TRUE(data.complete);
    // rfind with position 0 only matches at the start, so this checks that the shader name begins
    // with "fonts/myfont_".
    EXPECT_EQ(data.records['A'].shaderName.rfind("fonts/myfont_", 0), 0u);
}

// The DDS pages, read by the tests' own decoder, hold the TGA pages' alpha
// within one step of a block's eight values, and every smaller level keeps
// close to a box filter of the page: text drawn smaller does not shimmer. The
// Type 1 font at 96 points fills its small levels with greys that endpoints
// spanning each block's whole range fit badly.
TEST_F(ExportTest, DdsPagesKeepTheTgaAlphaAndABoxFilteredMipChain)
{
    // A TrueType face at 24 points and a Type 1 face at 96 points, the second chosen for the grey
    // small levels that the comment above describes.
    const std::vector<std::pair<std::string, int>> cases = {{test::dejaVuSans, 24}, {test::nimbusRomanType1, 96}};
    for (const auto& [path, size] : cases) {
        SCOPED_TRACE(path + " " + std::to_string(size));
        const std::string sizeText = std::to_string(size);
        const test::RunResult result = run({font(path), "-size", sizeText, "-textureFormat", "tga", "-textureFormat",
                                            "dds", "-name", "quality", "-noXOffsetWarnings"});
        ASSERT_EQ(result.exitStatus, 0) << result.err;
        const int pages = pageCount("quality", size);
        ASSERT_GT(pages, 0);
        EXPECT_EQ(pageCount("quality", size, "dds"), pages);
        for (int page = 0; page < pages; ++page) {
            SCOPED_TRACE("page " + std::to_string(page));
            const std::string base = work / ("quality/quality_" + std::to_string(page) + "_" + sizeText);
            // The TGA page decoded here is the reference that the DDS levels are measured against.
            const test::DecodedImage tga = test::decodeImage(base + ".tga");
            const test::DdsImage dds = test::decodeDds(test::readFile(base + ".dds"));
            ASSERT_TRUE(tga.loaded && dds.loaded);
            // Nine levels is a full chain for a 256-pixel page, which halves through 256, 128, 64,
            // 32, 16, 8, 4, 2 down to 1.
            ASSERT_EQ(dds.levelCount, 9u);
            const test::MipErrors errors = test::compareWithBoxFilter(dds, tga);
            EXPECT_LE(errors.worstAtLevel0, test::worstLevel0Allowed);
            EXPECT_LE(errors.meanOfLevels, test::meanOfLevelsAllowed);
            for (size_t level = 0; level < errors.meanError.size(); ++level)
                EXPECT_LE(errors.meanError[level], test::worstLevelAllowed) << "level " << level;
            EXPECT_TRUE(errors.allWhite);
        }
    }
}

// The image library and the dozen format libraries it brings cost more to
// load than a small conversion takes, so a run that writes only TGA and DDS
// pages never loads it. The dynamic loader reports each library it opens.
TEST_F(ExportTest, OnlyFormatsOtherThanTgaDdsAndPngLoadTheImageLibrary)
{
    const std::string bdf = font(test::tinyBdf());
    auto loadedLibraries = [&](const std::vector<std::string>& arguments) {
        // The variable is set before the child starts so the child inherits it. It is cleared
        // straight after so later runs in the process do not flood standard error with loader
        // messages.
        setenv("LD_DEBUG", "files", 1);
        const test::RunResult result = run(arguments);
        unsetenv("LD_DEBUG");
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        return result.err;
    };
    const std::string tgaOnly = loadedLibraries({bdf, "-size", "8", "-textureFormat", "TGA"});
    // Unless the font library's load shows up, the loader is not reporting, and the missing
    // image-library lines below would prove nothing.
    EXPECT_NE(tgaOnly.find("file=libfreetype"), std::string::npos) << "the loader reports what it opens";
    EXPECT_EQ(tgaOnly.find("file=libIL"), std::string::npos) << tgaOnly;
    const std::string tgaAndDds = loadedLibraries({bdf, "-size", "8", "-textureFormat", "tga", "-textureFormat", "DDS"});
    EXPECT_EQ(tgaAndDds.find("file=libIL"), std::string::npos) << tgaAndDds;
    // PNG pages go through libpng.
    EXPECT_EQ(loadedLibraries({bdf, "-size", "8", "-textureFormat", "png"}).find("file=libIL"), std::string::npos);
    // Only a format the built-in writers do not cover, bmp here, must show the image library being
    // opened.
    EXPECT_NE(loadedLibraries({bdf, "-size", "8", "-textureFormat", "bmp"}).find("file=libILU.so.1"),
              std::string::npos);
}

TEST_F(ExportTest, ShaderNamesMustFitTheirField)
{
    // "fonts/" + 17 characters + "_0_12" + ".tga" is exactly 32 bytes; size 120 makes it 33.
    const std::string name = "seventeen_letters";
    const test::RunResult result =
        run({font(test::dejaVuSans), "-name", name, "-size", "12", "-size", "120", "-noXOffsetWarnings"});
    // Size 12 finishes and is kept. Size 120 fails after its export line and the run ends with
    // status -1.
    EXPECT_EQ(result.exitStatus, -1);
    EXPECT_EQ(result.err, "Error: The shader name \"fonts/seventeen_letters_0_120.tga\" is longer than 32 "
                          "characters. Choose a shorter font name with -name.\n");
    std::vector<std::string> expected = banner;
    for (const std::string& line : sizeLines(name, 12, "", {"tga"}))
        expected.push_back(line);
    expected.push_back("Exporting seventeen_letters 120pt.");
    EXPECT_EQ(test::splitLines(result.out), expected);
    const test::FontData data = test::readFontData(work / (name + "/fontImage_12.dat"));
    ASSERT_TRUE(data.complete);
    // The 32-byte name fills its field exactly. For code 'A' the record starts at 65 * 80 = 5200,
    // so the name occupies bytes 5248 to 5279.
    EXPECT_EQ(data.records['A'].shaderName.size(), 32u);
    EXPECT_EQ(std::string(data.bytes.begin() + 'A' * 80 + 48, data.bytes.begin() + 'A' * 80 + 80),
              data.records['A'].shaderName);
    // The failed size leaves no file whose name contains 120.
    for (const std::string& entry : test::listDirectory(work / name))
        EXPECT_EQ(entry.find("120"), std::string::npos) << entry;
}

TEST_F(ExportTest, FailuresPrintOneErrorLine)
{
    test::TemporaryDirectory fonts;
    // The broken font is expected to report its family as dejavu_sans, since its case expects the
    // dejavu_sans export line and offset.
    const std::string brokenPath = test::fontWithBrokenGlyph(fonts, 'A');
    const std::string broken = test::relativePath(brokenPath, work.path());
    // Accented capitals are built from the broken A and fail with it.
    std::string unloadable;
    {
        FontEngine engine;
        auto face = engine.openFace(brokenPath);
        face->setPointSize(12);
        // The expected warnings are rebuilt by rendering every code from 0 to 255 with the
        // library, which includes the accented capitals built on the broken A.
        for (int32_t code = 0; code < 256; ++code)
            if (!face->renderGlyph(face->getGlyphIndex(code), XOffsetFix::none))
                unloadable += "Warning: unable to load character code " + describeCharacter(code) + "\n";
    }
    // The warning text must start with the one for A, so no code below 65 may fail to render.
    ASSERT_EQ(unloadable.rfind("Warning: unable to load character code \"A\" (\\65)\n", 0), 0u);
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> out;
        std::string err;
    };
    // Each case gives the arguments, the standard output lines after the banner, and the exact
    // error text.
    const std::vector<Case> cases = {
        {{"missing.ttf"}, {}, "Error: Unable to load font missing.ttf\nNote: FreeType says: cannot open resource.\n"},
        {{font(test::fixedPcfGz)},
         {"Exporting fixed 12pt."},
         "Error: Unable to set the font size.\nNote: \"" + font(test::fixedPcfGz) +
             "\" holds bitmaps of 13 points only.\n"},
        {{font(test::dejaVuSans), "-size", "0"},
         {},
         "Error: The size \"0\" is not a whole number of points from 1 to 8192.\n" + std::string(test::usageLine)},
        {{broken, "-size", "12"},
         {"Exporting dejavu_sans 12pt.", offsetLine(fontXOffset(test::dejaVuSans, 12))},
         unloadable + "Error: Unable to export font.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        const test::RunResult result = run(c.arguments);
        EXPECT_EQ(result.exitStatus, -1);
        std::vector<std::string> expected = banner;
        expected.insert(expected.end(), c.out.begin(), c.out.end());
        EXPECT_EQ(test::splitLines(result.out), expected);
        EXPECT_EQ(result.err, c.err);
    }
    // Neither the failed export of the broken font nor the size failure of the bitmap font may
    // leave its package directory behind.
    EXPECT_FALSE(test::exists(work / "dejavu_sans"));
    EXPECT_FALSE(test::exists(work / "fixed"));
}

TEST_F(ExportTest, AnUnwritableDirectoryIsAnError)
{
    // A plain file stands where the package directory would go, so writing the font data fails
    // with "Not a directory".
    test::writeFile(work / "blocked", {1});
    const test::RunResult result =
        run({font(test::dejaVuSans), "-size", "12", "-name", "blocked", "-noXOffsetWarnings"});
    EXPECT_EQ(result.exitStatus, -1);
    EXPECT_EQ(result.err, "Error: Unable to write \"blocked/fontImage_12.dat\".\nNote: The system says: Not a directory.\n");
    // The blocking file must still hold its single byte, so the failed run changed nothing in it.
    EXPECT_EQ(test::readFile(work / "blocked"), std::vector<uint8_t>{1});
}

TEST_F(ExportTest, HelpAndUsage)
{
    const std::string usage = test::usageLine;
    // -? counts as a usage error, exiting -1 with usage on standard error, unlike the help options
    // below.
    const test::RunResult help = run({"-?"});
    EXPECT_EQ(help.exitStatus, -1);
    EXPECT_EQ(help.err, usage);
    EXPECT_EQ(test::splitLines(help.out), banner);
    // The second font name is refused as an unknown argument.
    const test::RunResult two = run({"a.ttf", "b.ttf"});
    EXPECT_EQ(two.exitStatus, -1);
    EXPECT_EQ(two.err, "Error: Unknown argument - \"b.ttf\".\n" + usage);

    // Help and version print on the standard output only and end without an error.
    for (const char* option : {"--help", "-h", "--HELP", "--version"}) {
        SCOPED_TRACE(option);
        const test::RunResult asked = run({option});
        EXPECT_EQ(asked.exitStatus, 0);
        EXPECT_EQ(asked.err, "");
        const std::vector<std::string> lines = test::splitLines(asked.out);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 2), banner);
        if (std::string(option) == "--version")
            EXPECT_EQ(lines.size(), 2u);
        else
            EXPECT_EQ(lines.at(2) + "\n", usage);
    }
    // None of these runs may create anything in the work directory.
    EXPECT_TRUE(test::listDirectory(work.path()).empty());
}

// A font named by an absolute path is converted; a second absolute path is a
// second font name, refused before anything is written.
TEST_F(ExportTest, AnAbsoluteFontPath)
{
    const std::string bdf = test::tinyBdf();
    // The font path is absolute here, which is the situation this test needs.
    ASSERT_EQ(bdf[0], '/');
    // Options are also accepted with a slash, as in /size. A later absolute path is not read as an
    // option but refused as a second font name.
    const test::RunResult second = run({bdf, "/size", "8", "/no/such/font.ttf"});
    EXPECT_EQ(second.exitStatus, -1);
    EXPECT_EQ(second.err, "Error: Unknown argument - \"/no/such/font.ttf\".\n" + std::string(test::usageLine));
    EXPECT_TRUE(test::listDirectory(work.path()).empty());
    const test::RunResult result = run({bdf, "/size", "8"});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    // Standard error holds exactly the missing-size warnings and nothing else.
    EXPECT_EQ(result.err, test::missingSizeWarnings("tiny_test", {12, 24, 48}));
    EXPECT_EQ(test::listDirectory(work / "tiny_test"),
              (std::vector<std::string>{"fontImage_8.dat", "tiny_test_0_8.tga"}));
}

// The distinct glyphs of codes 0 to 255 at a size, without x-offset fix, too
// large for a page of `pageSize`, found with the library itself.
int32_t glyphsLargerThanAPage(const std::string& path, int32_t size, int32_t pageSize)
{
    // The largest bitmap is capped at the side a page of this size allows, matching what the page
    // packer can accept.
    FontEngine engine;
    auto face = engine.openFace(path);
    face->setPointSize(float(size));
    face->setLargestBitmap(TexturePage::largestGlyphSide(pageSize));
    std::set<uint32_t> seen;
    int32_t count = 0;
    for (int32_t code = 0; code < 256; ++code) {
        const uint32_t index = face->getGlyphIndex(code);
        // Codes that share a glyph index, such as several codes that have no glyph of their own,
        // are counted only once.
        if (!seen.insert(index).second)
            continue;
        const auto glyph = face->renderGlyph(index, XOffsetFix::none);
        // A glyph that fails to render counts as fitting, so only glyphs that rendered and fit no
        // blank page are counted.
        count += glyph && !TexturePage::fitsBlankPage(glyph->bounds(), pageSize);
    }
    return count;
}

// A size with glyphs too large for its pages, or with pages that take much
// room, says so in one note each before its pages are drawn; the progress line
// never reaches a standard error that is not a terminal.
TEST_F(ExportTest, BigJobsSayWhatMakesThemBig)
{
    test::writeFile(work / "huge.ttf", test::hugeBoxFont());
    const test::RunResult huge =
        run({"huge.ttf", "-size", "12", "-name", "huge", "-xOffsetFix", "none", "-noXOffsetWarnings"});
    ASSERT_EQ(huge.exitStatus, 0) << huge.err;
    const int32_t hugeGlyphs = glyphsLargerThanAPage(work / "huge.ttf", 12, 2048);
    // The count must be at least two, as the message says A and B fit no page.
    EXPECT_GE(hugeGlyphs, 2) << "A and B fit no page";
    EXPECT_EQ(test::splitLines(huge.err).at(0),
              "Note: " + std::to_string(hugeGlyphs) + " glyphs of 12 points do not fit a 256-pixel page.");

    const std::vector<std::string> large = {font(test::dejaVuSans), "-size", "300", "-xOffsetFix", "none",
                                            "-noXOffsetWarnings"};
    std::vector<std::string> onSmallPages = large, onLargerPages = large;
    onSmallPages.insert(onSmallPages.end(), {"-name", "small"});
    onLargerPages.insert(onLargerPages.end(), {"-name", "larger", "-pageSize", "512"});
    const test::RunResult small = run(onSmallPages);
    ASSERT_EQ(small.exitStatus, 0) << small.err;
    // At 300 points more than one glyph overflows a 256-pixel page, and none overflows a 512-pixel
    // one. So the note suggests -pageSize 512, and the run with it prints no note.
    const int32_t tooLarge = glyphsLargerThanAPage(test::dejaVuSans, 300, 256);
    EXPECT_GT(tooLarge, 1);
    EXPECT_EQ(glyphsLargerThanAPage(test::dejaVuSans, 300, 512), 0);
    EXPECT_EQ(test::splitLines(small.err).at(0),
              "Note: " + std::to_string(tooLarge) +
                  " glyphs of 300 points do not fit a 256-pixel page; -pageSize 512 holds them.");
    const test::RunResult fitted = run(onLargerPages);
    ASSERT_EQ(fitted.exitStatus, 0) << fitted.err;
    EXPECT_EQ(fitted.err.find("Note:"), std::string::npos) << fitted.err;

    const test::RunResult big = run({font(test::dejaVuSans), "-size", "170", "-supersample", "4", "-pageSize", "2048",
                                     "-name", "big", "-noXOffsetWarnings"});
    ASSERT_EQ(big.exitStatus, 0) << big.err;
    const int pages = pageCount("big", 170);
    // Adding half a mebibyte before shifting by 20 rounds to the nearest whole MB. For example,
    // 300.6 MB of pages becomes 301.
    const size_t megabytes = (size_t(pages) * tgaFileBytes(2048) + (1 << 19)) >> 20;
    EXPECT_GT(megabytes, 256u);
    EXPECT_EQ(test::splitLines(big.err).at(0),
              "Note: 170 points will write about " + std::to_string(megabytes) + " MB of pages.");
    // The large pages are removed as soon as they have been counted.
    std::filesystem::remove_all(work / "big");

    // Standard error here is captured rather than a terminal, so no carriage-return progress line
    // may appear in it.
    for (const test::RunResult* result : {&huge, &small, &fitted, &big})
        EXPECT_EQ(result->err.find('\r'), std::string::npos);
}

// An option's mistake ends the run before anything is written; a warning does not.
TEST_F(ExportTest, OptionMessagesAndTheRunThatFollows)
{
    const std::string bdf = font(test::tinyBdf());
    const std::string lacks = test::missingSizeWarnings("tiny_test", {12, 24, 48});
    const std::string usage = test::usageLine;
    struct Case {
        std::vector<std::string> arguments;
        int exitStatus;
        std::string err;
    };
    // The first six cases fail before anything is written. The last one is only a warning, and its
    // run goes on.
    const std::vector<Case> cases = {
        {{bdf, "-size", "8", "-xOffsetFix"},
         -1, "Error: no fix type specified after -xOffsetFix argument.  Expected: none, glyph, or font.\n" + usage},
        {{bdf, "-size", "8", "-xOffsetFix", "centre"},
         -1, "Error: unrecognised fix type specified after -xOffsetFix argument.  Expected: none, glyph, or font.\n" +
                 usage},
        {{bdf, "-size", "8", "-textureFormat"},
         -1, "Error: no format specified after -textureFormat argument.  String expected.\n" + usage},
        {{bdf, "-size", "8", "-name"}, -1, "Error: no name specified after -name argument.  String expected.\n" + usage},
        {{bdf, "-size"}, -1, "Error: no size specified after -size argument.  Integer expected.\n" + usage},
        {{}, -1, "Error: No font file name specified.\n" + usage},
        {{bdf, "-size", "8", "-TextureFormat", "PNG"},
         0, "Warning: non-standard or unrecognised texture format \"png\". Expected formats are \"tga\" and "
            "\"dds\".\n" + lacks},
    };
    for (const Case& c : cases) {
        // The last argument names each case, or "no arguments" for the empty list.
        SCOPED_TRACE(c.arguments.empty() ? "no arguments" : c.arguments.back());
        const test::RunResult result = run(c.arguments);
        EXPECT_EQ(result.exitStatus, c.exitStatus);
        EXPECT_EQ(result.err, c.err);
    }
    // The warning does not stop the run: the tiny font's size-8 page exists as a PNG file.
    EXPECT_TRUE(test::exists(work / "tiny_test/tiny_test_0_8.png")) << "an unusual format is written all the same";
}

} // namespace
} // namespace glyphkiln
