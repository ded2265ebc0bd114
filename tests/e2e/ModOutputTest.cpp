/*
 * Runs the converter on DejaVu Sans with -modDir, -pk4 and -language, and checks where each file
 * lands: font files go under fonts/<language>/<name>, dds pages go in the mirror under dds/, and
 * an archive holds the same tree as a mod folder. Each test uses the fixture's fresh work
 * directory as the converter's working directory, so relative outputs land there and a listing of
 * it shows any stray file. Archives are read back through archiveEntries, and writeArchive builds
 * input archives with libzip. Several tests run the converter twice in a row, because they check
 * what the second run removes or keeps.
 */
#include "ArchiveEntries.h"
#include "Package.h"
#include "storage/PackageArchive.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <zip.h>

namespace glyphkiln {
namespace {

namespace fs = std::filesystem;

// Writes a zip archive holding `entries` (stored as given).
void writeArchive(const std::string& path, const std::map<std::string, std::string>& entries)
{
    // ZIP_TRUNCATE empties any existing file at the path; when zip_open returns null, `error`
    // receives the libzip code.
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const auto& [name, text] : entries) {
        // With freep 0, libzip does not free the buffer and reads it only at zip_close, so the
        // strings in `entries` must stay alive until then; the caller's map keeps them alive.
        zip_source_t* source = zip_source_buffer(archive, text.data(), text.size(), 0);
        ASSERT_GE(zip_file_add(archive, name.c_str(), source, 0), 0);
    }
    // libzip writes the entries at zip_close; a nonzero result means the archive file was not
    // completed.
    ASSERT_EQ(zip_close(archive), 0);
}

class ModOutputTest : public ::testing::Test {
protected:
    // Prepends the font path and runs in the work directory; `options` is taken by value so
    // callers can pass a braced list.
    test::RunResult convert(std::vector<std::string> options) const
    {
        options.insert(options.begin(), test::dejaVuSans);
        return test::runConverter(options, work.path());
    }

    test::TemporaryDirectory work;
};

// The font files go where the engine opens them and the dds pages where it
// looks for precompressed images; nothing else is written anywhere.
TEST_F(ModOutputTest, ModFolderHoldsEveryFileAtTheEnginesPath)
{
    // No -size is given, so the default sizes are written; "-textureFormat" given twice asks for
    // both tga and dds pages.
    const test::RunResult result =
        convert({"-modDir", "mod", "-textureFormat", "tga", "-textureFormat", "dds", "-noXOffsetWarnings"});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const auto files = test::filesBelow(work.path());
    size_t pages = 0;
    // Sorts each file under work by its name: fontImage_ files and tga pages must sit in the font
    // folder, and dds pages in the mirror under mod/dds beside a tga twin with the same stem.
    for (const auto& [path, bytes] : files) {
        const std::string base = fs::path(path).filename().string();
        if (base.rfind("fontImage_", 0) == 0) {
            EXPECT_EQ(path, "mod/fonts/english/dejavu_sans/" + base);
        } else if (fs::path(path).extension() == ".dds") {
            EXPECT_EQ(path, "mod/dds/fonts/english/dejavu_sans/" + base);
            EXPECT_TRUE(files.count("mod/fonts/english/dejavu_sans/" + fs::path(base).stem().string() + ".tga"));
            ++pages;
        } else {
            EXPECT_EQ(path, "mod/fonts/english/dejavu_sans/" + base);
        }
    }
    // Each dds page is counted with its tga twin, so 14 pages mean 3 + 28 = 31 files; the other
    // three are files the loop above placed in the font folder.
    EXPECT_EQ(files.size(), 3 + 2 * pages);
    EXPECT_EQ(pages, 14u);
    EXPECT_NE(result.out.find("Wrote texture page \"mod/dds/fonts/english/dejavu_sans/dejavu_sans_0_12.dds\"."),
              std::string::npos);
    // The records name the pages as before: the engine puts the font's directory in front.
    const test::FontData data = test::readFontData(work / "mod/fonts/english/dejavu_sans/fontImage_12.dat");
    // The name stops at "fonts/" and the page file, with no language or font folder.
    EXPECT_EQ(data.records['A'].shaderName, "fonts/dejavu_sans_0_12.tga");
}

// The engine loads a page's dds twin in its place, so a run without dds pages
// takes out the dds pages an earlier run wrote for the same size, and only those.
TEST_F(ModOutputTest, ARunWithoutDdsTakesOutTheSizesEarlierDdsPages)
{
    // The first run writes tga and dds pages for sizes 12 and 24. The second run, for size 12 with
    // tga only, must remove size 12's dds pages and keep size 24's.
    ASSERT_EQ(convert({"-modDir", "mod", "-size", "12", "-size", "24", "-textureFormat", "tga", "-textureFormat",
                       "dds", "-noXOffsetWarnings"})
                  .exitStatus,
              0);
    const test::RunResult result = convert({"-modDir", "mod", "-size", "12", "-noXOffsetWarnings"});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    std::vector<std::string> ddsPages;
    for (const auto& [path, bytes] : test::filesBelow(work.path()))
        if (fs::path(path).extension() == ".dds")
            ddsPages.push_back(path);
    // A non-empty list proves the 24-point dds pages survived; the suffix check below proves no
    // 12-point one did.
    EXPECT_FALSE(ddsPages.empty());
    for (const std::string& path : ddsPages)
        EXPECT_EQ(path.substr(path.size() - 7), "_24.dds") << path;
}

// The engine draws its default image for a page without a .tga file (with
// precompressed textures off, or without S3TC), so dds pages always come with
// their tga pages, said once; in a plain folder a second warning says where
// the engine reads dds pages.
TEST_F(ModOutputTest, DdsPagesComeWithTheirTgaPages)
{
    // `both` appears when dds is asked for without tga; `beside` appears whenever dds pages are
    // written to a plain folder.
    const std::string both = "Warning: The engine needs the .tga page beside each .dds page; writing both.";
    const std::string beside = "Warning: The engine reads .dds pages only from dds/<image path>.dds, such as "
                               "dds/fonts/english/x/x_0_12.dds, never beside the .tga pages; -modDir or -pk4 put "
                               "them there.";
    struct Case {
        std::vector<std::string> options;
        std::vector<std::string> warnings;
        std::vector<std::string> pages;
    };
    // Uppercase "DDS" is accepted; listing dds before tga writes the dds page first; a mod folder
    // or archive with both formats listed gives no warning.
    const std::vector<Case> cases = {
        {{"-modDir", "mod", "-textureFormat", "DDS"},
         {both},
         {"mod/fonts/english/x/x_0_12.tga", "mod/dds/fonts/english/x/x_0_12.dds"}},
        {{"-pk4", "zz.pk4", "-textureFormat", "dds"},
         {both},
         {"zz.pk4:fonts/english/x/x_0_12.tga", "zz.pk4:dds/fonts/english/x/x_0_12.dds"}},
        {{"-textureFormat", "dds"}, {both, beside}, {"x/x_0_12.tga", "x/x_0_12.dds"}},
        {{"-textureFormat", "dds", "-textureFormat", "tga"}, {beside}, {"x/x_0_12.dds", "x/x_0_12.tga"}},
        {{"-modDir", "mod", "-textureFormat", "tga", "-textureFormat", "dds"},
         {},
         {"mod/fonts/english/x/x_0_12.tga", "mod/dds/fonts/english/x/x_0_12.dds"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.options));
        std::vector<std::string> options = {"-size", "12", "-name", "x", "-noXOffsetWarnings"};
        options.insert(options.end(), c.options.begin(), c.options.end());
        const test::RunResult result = convert(options);
        ASSERT_EQ(result.exitStatus, 0) << result.err;
        std::vector<std::string> warnings = test::splitLines(result.err);
        // The missing-size warnings come last on stderr, so dropping the last two lines leaves
        // only the warnings under test.
        warnings.resize(warnings.size() - 2); // the sizes 24 and 48 the engine also needs
        EXPECT_EQ(warnings, c.warnings);
        std::vector<std::string> written;
        for (const std::string& line : test::splitLines(result.out))
            if (line.rfind("Wrote texture page \"", 0) == 0)
                written.push_back(line.substr(20, line.size() - 22));
        EXPECT_EQ(written, c.pages);
    }
}

// -language: its folder, its checks and its warnings, in their order.
TEST_F(ModOutputTest, LanguageFolderAndItsMessages)
{
    const std::string alone = "Warning: -language is used only with -modDir or -pk4.\n";
    const std::string english = "Warning: The engine loads fonts for \"french\" from fonts/english.\n";
    struct Case {
        std::vector<std::string> options;
        int exitStatus;
        std::string err;
        std::string written;
    };
    // The language is lowercased for the folder and for messages ("Russian" becomes fonts/russian,
    // "en-US" becomes "en-us"). The french warning comes before a later name error. Without
    // -modDir or -pk4 the language folder is not used and files go to x/.
    const std::vector<Case> cases = {
        {{"-language", "Russian", "-modDir", "m"}, 0, "", "m/fonts/russian/x/fontImage_12.dat"},
        {{"-language", "FRENCH", "-modDir", "m"}, 0, english, "m/fonts/french/x/fontImage_12.dat"},
        {{"-language", "russian"}, 0, alone, "x/fontImage_12.dat"},
        {{"-language", "french"}, 0, alone + english, "x/fontImage_12.dat"},
        {{"-language", "en-US", "-modDir", "m"}, -1,
         "Error: The language \"en-us\" may only hold letters, digits and \"_\".\n", ""},
        {{"-language", "french", "-modDir", "m", "-name", "a.b"}, -1,
         english + "Error: The font name \"a.b\" may only hold letters, digits and \"_\".\n", ""},
        {{"-modDir", "m", "-pk4", "x.pk4"}, -1, "Error: Choose one of -modDir and -pk4.\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.options));
        std::vector<std::string> options = {"-size", "12", "-name", "x", "-noXOffsetWarnings"};
        options.insert(options.end(), c.options.begin(), c.options.end());
        const test::RunResult result = convert(options);
        EXPECT_EQ(result.exitStatus, c.exitStatus);
        // Successful runs also print missing-size warnings after the expected text, so only the
        // prefix is compared; refused runs are matched exactly below.
        EXPECT_EQ(result.err.substr(0, c.err.size()), c.err) << result.err;
        if (c.written.empty()) {
            EXPECT_EQ(result.err, c.err);
            // A refused run must leave the work directory empty.
            EXPECT_TRUE(test::listDirectory(work.path()).empty());
        } else {
            EXPECT_TRUE(test::exists(work / c.written));
        }
        // All cases share one work directory, so each case's output is removed before the next
        // case runs.
        fs::remove_all(work / "m");
        fs::remove_all(work / "x");
    }
}

// An archive holds the same tree, byte for byte, as a mod folder of the same run.
TEST_F(ModOutputTest, ArchiveHoldsTheModFolderTree)
{
    // The two runs differ only in their destination, so the archive's tree must match the
    // folder's.
    const std::vector<std::string> options = {"-size", "12", "-size", "24", "-textureFormat", "tga",
                                              "-textureFormat", "dds", "-noXOffsetWarnings"};
    std::vector<std::string> folderRun = options, archiveRun = options;
    folderRun.insert(folderRun.end(), {"-modDir", "mod"});
    archiveRun.insert(archiveRun.end(), {"-pk4", "zz_font.pk4"});
    ASSERT_EQ(convert(folderRun).exitStatus, 0);
    const test::RunResult archived = convert(archiveRun);
    ASSERT_EQ(archived.exitStatus, 0) << archived.err;
    // Both maps go from relative path to bytes, so names and contents are compared together.
    EXPECT_EQ(test::archiveEntries(work / "zz_font.pk4"), test::filesBelow(work / "mod"));
    EXPECT_NE(archived.out.find("Wrote texture page \"zz_font.pk4:dds/fonts/english/dejavu_sans/dejavu_sans_0_12.dds\"."),
              std::string::npos)
        << archived.out;
    // Sizes 12 and 24 are given, so the only warning is for size 48, and it names the path inside
    // the archive.
    EXPECT_EQ(archived.err, test::missingSizeWarnings("zz_font.pk4:fonts/english/dejavu_sans", {48}));
    EXPECT_EQ(test::listDirectory(work.path()), (std::vector<std::string>{"mod", "zz_font.pk4"}))
        << "no staging files are left";
}

// Other entries of an archive stay as they were; an older copy of the font's
// sizes is replaced whole, whatever the case of its names, stale pages included.
TEST_F(ModOutputTest, ArchiveKeepsOtherEntriesAndReplacesTheFontsOwn)
{
    // Holds a map, another font, an older copy of font x in other letter case, stale 12-point
    // pages, and a 24-point page that this size-12 run must keep.
    const std::map<std::string, std::string> others = {
        {"maps/game/test.map", "Version 2"},
        {"fonts/english/other/fontImage_12.dat", "another font"},
        {"Fonts/English/X/fontImage_12.dat", "an older copy"},
        {"fonts/english/x/x_7_12.tga", "a stale page"},
        {"dds/fonts/english/x/x_7_12.dds", "a stale page"},
        {"fonts/english/x/x_7_24.tga", "a page of a size this run leaves alone"},
    };
    writeArchive(work / "mod.pk4", others);
    const test::RunResult result = convert({"-size", "12", "-name", "x", "-pk4", "mod.pk4", "-noXOffsetWarnings"});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    const auto entries = test::archiveEntries(work / "mod.pk4");
    for (const std::string kept :
         {"maps/game/test.map", "fonts/english/other/fontImage_12.dat", "fonts/english/x/x_7_24.tga"})
        EXPECT_EQ(entries.at(kept), std::vector<uint8_t>(others.at(kept).begin(), others.at(kept).end())) << kept;
    for (const std::string gone :
         {"Fonts/English/X/fontImage_12.dat", "fonts/english/x/x_7_12.tga", "dds/fonts/english/x/x_7_12.dds"})
        EXPECT_EQ(entries.count(gone), 0u) << gone;
    // 20548 bytes is the length of a complete font-data file.
    EXPECT_EQ(entries.at("fonts/english/x/fontImage_12.dat").size(), 20548u);
    EXPECT_EQ(entries.count("fonts/english/x/x_0_12.tga"), 1u);
    // The three kept entries, the new font-data file and the single page x_0_12.tga make five.
    EXPECT_EQ(entries.size(), 5u);
}

// A run that fails leaves the earlier archive byte-identical, and a file that
// is no zip archive is refused before anything is made.
TEST_F(ModOutputTest, FailuresLeaveTheArchiveAsItWas)
{
    // Holds the damaged font outside work, so it never shows in work's listings.
    test::TemporaryDirectory fonts;
    ASSERT_EQ(convert({"-size", "12", "-name", "x", "-pk4", "mod.pk4", "-noXOffsetWarnings"}).exitStatus, 0);
    // A file that carries the .pk4 name but is not a zip archive.
    test::writeFile(work / "notes.pk4", {'n', 'o', 't', ' ', 'a', ' ', 'z', 'i', 'p'});
    // A snapshot of work after the successful run; it is compared again after both failing runs.
    const auto before = test::filesBelow(work.path());

    // The glyph of 'A' is made unloadable, so the conversion itself fails rather than its option
    // checks.
    const std::string broken = test::fontWithBrokenGlyph(fonts, 'A');
    const test::RunResult failed =
        test::runConverter({broken, "-size", "12", "-name", "x", "-pk4", "mod.pk4"}, work.path());
    EXPECT_EQ(failed.exitStatus, -1);
    EXPECT_EQ(test::splitLines(failed.err).back(), "Error: Unable to export font.");

    const test::RunResult notZip = convert({"-size", "12", "-name", "x", "-pk4", "notes.pk4"});
    EXPECT_EQ(notZip.exitStatus, -1);
    EXPECT_EQ(notZip.err, "Error: \"notes.pk4\" is not a zip archive.\n");
    // Only two stdout lines appear, so the archive is checked before the font is opened.
    EXPECT_EQ(test::splitLines(notZip.out).size(), 2u) << "refused before the font is opened";

    EXPECT_EQ(test::filesBelow(work.path()), before) << "no file changed, none left behind";
    EXPECT_EQ(test::listDirectory(work.path()), (std::vector<std::string>{"mod.pk4", "notes.pk4"}));
}

} // namespace
} // namespace glyphkiln
