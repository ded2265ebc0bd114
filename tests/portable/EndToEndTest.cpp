// The converter's main paths as a Windows user meets them, run under Wine for
// the Windows programs and natively for the Linux ones: the same tests on both,
// through the portable process runner.
#include "DigestCases.h"
#include "Files.h"
#include "Process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <zip.h>

namespace glyphkiln {
namespace {

constexpr bool onWindows = GLYPHKILN_TEST_WINDOWS;
const std::string fontsRoot = GLYPHKILN_TEST_FONTS_ROOT;
const std::string fixtures = fontsRoot + GLYPHKILN_FIXTURES;
const std::string dejaVuSans = fontsRoot + "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string nimbusSans = fontsRoot + "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";

using Files = std::map<std::string, std::vector<uint8_t>>;

portable::ProcessResult convert(const std::vector<std::string>& arguments, const std::string& directory)
{
    return portable::runProcess(fontsRoot + GLYPHKILN_BINARY, arguments, directory);
}

// The package files below a folder, by path; a lock file is none.
Files packageBelow(const std::string& root)
{
    Files files = portable::filesBelow(root);
    for (auto file = files.begin(); file != files.end();)
        file = file->first.find(".glyphkiln.lock") != std::string::npos ? files.erase(file) : std::next(file);
    return files;
}

// Every entry of an archive with its bytes, read with libzip.
Files archiveEntries(const std::string& path)
{
    Files entries;
    const std::vector<uint8_t> bytes = portable::readFile(path);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_t* archive = source != nullptr ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    if (archive == nullptr) {
        if (source != nullptr)
            zip_source_free(source);
        return entries;
    }
    for (zip_int64_t index = 0; index < zip_get_num_entries(archive, 0); ++index) {
        zip_stat_t status;
        zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(index), 0);
        if (file == nullptr || zip_stat_index(archive, zip_uint64_t(index), 0, &status) != 0)
            continue;
        std::vector<uint8_t> content(size_t(status.size));
        if (zip_fread(file, content.data(), content.size()) == zip_int64_t(content.size()))
            entries[status.name] = content;
        zip_fclose(file);
    }
    zip_discard(archive);
    return entries;
}

// The reference: a plain run of the same font and options in a folder of its own.
Files plainPackage(const std::vector<std::string>& arguments)
{
    portable::ScratchDirectory work;
    const portable::ProcessResult result = convert(arguments, work.path());
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return packageBelow(work.path());
}

// Prefixes each path of a package with a folder.
Files under(const std::string& folder, const Files& files)
{
    Files moved;
    for (const auto& [path, bytes] : files)
        moved[folder + path] = bytes;
    return moved;
}

TEST(EndToEndTest, ThePackagesAreTheRecordedOnes)
{
    const auto recorded = test::recordedDigests(fixtures);
    const std::vector<test::DigestCase> cases = test::digestCases(fontsRoot, fixtures);
    ASSERT_EQ(recorded.size(), cases.size());
    for (const test::DigestCase& c : cases) {
        SCOPED_TRACE(c.label);
        portable::ScratchDirectory work;
        // A relative path: the converter reads a leading "/" as an option's.
        std::vector<std::string> arguments = {
            std::filesystem::u8path(c.font).lexically_relative(std::filesystem::u8path(work.path())).generic_u8string()};
        if (onWindows)
            arguments[0] = c.font;
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const portable::ProcessResult result = convert(arguments, work.path());
        ASSERT_EQ(result.exitCode, 0) << result.err;
        std::vector<std::string> digests;
        for (const auto& [path, bytes] : packageBelow(work.path()))
            digests.push_back(portable::sha256(bytes) + "  " + path);
        ASSERT_TRUE(recorded.count(c.label));
        EXPECT_EQ(digests, recorded.at(c.label));
    }
}

TEST(EndToEndTest, TheProgramsPrintTheirHelp)
{
    portable::ScratchDirectory work;
    const struct {
        std::string program;
        std::vector<std::string> arguments;
        int exitCode;
        std::string text;
    } cases[] = {
        {GLYPHKILN_BINARY, {}, -1, "Usage: Glyphkiln <font file name>"},
        {GLYPHKILN_INSPECT_BINARY, {"--help"}, 0, "glyphkiln-inspect"},
        {GLYPHKILN_EDIT_BINARY, {"--help"}, 0, "glyphkiln-edit"},
    };
    for (const auto& c : cases) {
        const portable::ProcessResult result = portable::runProcess(fontsRoot + c.program, c.arguments, work.path());
        EXPECT_EQ(result.exitCode, c.exitCode) << c.program;
        EXPECT_NE((result.out + result.err).find(c.text), std::string::npos) << c.program << result.out << result.err;
    }
}

// The Windows programs write tga, dds and png pages (png in the recorded
// digests); the image library behind the other formats has no Windows build, which one error line and a note say
// before anything is written.
TEST(EndToEndTest, OtherFormatsAreRefusedOnWindows)
{
    if (!onWindows)
        GTEST_SKIP() << "the Linux programs write every format of the image library";
    portable::ScratchDirectory work;
    const portable::ProcessResult result = convert({dejaVuSans, "-size", "12", "-textureFormat", "jpg"}, work.path());
    EXPECT_EQ(result.exitCode, -1);
    EXPECT_NE(result.err.find("Error: Unable to write texture pages in the format \"jpg\".\n"
                              "Note: formats other than tga, dds and png need the image library"),
              std::string::npos)
        << result.err;
    EXPECT_TRUE(packageBelow(work.path()).empty());
}

// A mod folder as Windows users write it: backslashes, a space, and (with the
// font's file name) letters outside ASCII.
TEST(EndToEndTest, ModFolderWithSpacesAndNonAsciiNames)
{
    portable::ScratchDirectory work;
    const std::string font = "Шрифт é.ttf";
    ASSERT_TRUE(portable::writeFile(work / font, portable::readFile(dejaVuSans)));
    std::string modFolder = work.path() + "/Мой мод/base";
    if (onWindows)
        std::replace(modFolder.begin(), modFolder.end(), '/', '\\');
    const portable::ProcessResult result = convert({font, "-size", "12", "-modDir", modFolder}, work.path());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("Мой мод"), std::string::npos) << result.out;
    const Files expected = under("fonts/english/", plainPackage({dejaVuSans, "-size", "12"}));
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(packageBelow(work / "Мой мод/base"), expected);
}

TEST(EndToEndTest, ArchiveHoldsThePackage)
{
    portable::ScratchDirectory work;
    ASSERT_TRUE(portable::makeDirectories(work / "Моды"));
    const std::string archive = onWindows ? "Моды\\zz fonts.pk4" : "Моды/zz fonts.pk4";
    const std::vector<std::string> options = {"-size", "12", "-textureFormat", "tga", "-textureFormat", "dds"};
    std::vector<std::string> arguments = {dejaVuSans, "-pk4", archive};
    arguments.insert(arguments.end(), options.begin(), options.end());
    const portable::ProcessResult result = convert(arguments, work.path());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::vector<std::string> plain = {dejaVuSans};
    plain.insert(plain.end(), options.begin(), options.end());
    // The engine reads an archive's dds pages from dds/ alone.
    Files expected;
    for (const auto& [path, bytes] : plainPackage(plain))
        expected[(path.size() > 4 && path.substr(path.size() - 4) == ".dds" ? "dds/fonts/english/" : "fonts/english/") + path] = bytes;
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(archiveEntries(work / "Моды/zz fonts.pk4"), expected);
}

// The inspector reads a font from an archive through a temporary folder of its
// own (TMPDIR on Linux, TMP on Windows), which is gone when it ends.
TEST(EndToEndTest, TheInspectorReadsAnArchiveAndLeavesNoTemporaryFolder)
{
    portable::ScratchDirectory work;
    const std::string temporary = work / "temporary";
    ASSERT_TRUE(portable::makeDirectories(temporary));
    const portable::ProcessResult converted = convert({dejaVuSans, "-pk4", "zz fonts.pk4"}, work.path());
    ASSERT_EQ(converted.exitCode, 0) << converted.err;
    const portable::ProcessResult result =
        portable::runProcess(fontsRoot + GLYPHKILN_INSPECT_BINARY, {"zz fonts.pk4", "--font", "dejavu_sans", "--dump"},
                             work.path(), {{"TMPDIR", temporary}, {"TMP", temporary}, {"TEMP", temporary}});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    for (const char* size : {"fontImage_12.dat  glyphScale 4", "fontImage_24.dat  glyphScale 2",
                             "fontImage_48.dat  glyphScale 1"})
        EXPECT_NE(result.out.find(size), std::string::npos) << size;
    EXPECT_TRUE(std::filesystem::is_empty(std::filesystem::u8path(temporary)));
}

// A second run under the same name replaces the first package whole.
TEST(EndToEndTest, ASecondRunReplacesTheEarlierPackage)
{
    portable::ScratchDirectory work;
    ASSERT_EQ(convert({dejaVuSans, "-size", "12", "-name", "shared"}, work.path()).exitCode, 0);
    const portable::ProcessResult second = convert({nimbusSans, "-size", "12", "-name", "shared"}, work.path());
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(packageBelow(work.path()), plainPackage({nimbusSans, "-size", "12", "-name", "shared"}));
}

// The names of the converter's temporary files in a folder.
std::vector<std::string> temporaryNames(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::u8path(folder))) {
        const std::string name = entry.path().filename().u8string();
        if (name[0] == '.' && name != ".glyphkiln.lock")
            names.push_back(name);
    }
    return names;
}

// Removes the temporary files from a package listing.
Files withoutTemporaries(Files files)
{
    for (auto file = files.begin(); file != files.end();)
        file = file->first.find("/.") != std::string::npos ? files.erase(file) : std::next(file);
    return files;
}

// A run that cannot put its files in place leaves the earlier package as it
// was: a folder where a page goes stops it before anything moves, and on
// Windows a page held open by another program stops it while files are being
// replaced, after which every earlier file is put back. The held page's second
// name cannot be removed while it is held; the next run in the folder does it.
TEST(EndToEndTest, AFailingRunLeavesTheEarlierPackageIntact)
{
    const struct {
        const char* label;
        bool windowsOnly;
    } cases[] = {{"folder in the way", false}, {"page held open", true}};
    const std::vector<std::string> second = {nimbusSans, "-name", "kept", "-size", "24", "-textureFormat", "tga",
                                              "-textureFormat", "dds"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.windowsOnly && !onWindows)
            continue;
        portable::ScratchDirectory work;
        ASSERT_EQ(convert({dejaVuSans, "-name", "kept", "-size", "24"}, work.path()).exitCode, 0);
        if (!c.windowsOnly) {
            ASSERT_TRUE(portable::makeDirectories(work / "kept/kept_0_24.dds"));
        }
        const Files before = packageBelow(work.path());
        std::optional<portable::OpenFile> held;
        if (c.windowsOnly) {
            held.emplace(work / "kept/kept_1_24.tga");
            ASSERT_TRUE(held->isOpen());
        }
        const portable::ProcessResult result = convert(second, work.path());
        held.reset();
        EXPECT_NE(result.exitCode, 0);
        EXPECT_NE(result.err.find("Error: "), std::string::npos) << result.err;
        EXPECT_EQ(withoutTemporaries(packageBelow(work.path())), before) << result.err;
        EXPECT_LE(temporaryNames(work / "kept").size(), c.windowsOnly ? 1u : 0u);
        if (c.windowsOnly) {
            EXPECT_EQ(convert(second, work.path()).exitCode, 0);
            EXPECT_EQ(temporaryNames(work / "kept"), std::vector<std::string>());
        }
    }
}

// Two runs into one package folder at once take turns: the package ends up
// whole, all of one run's, with nothing of the other's mixed in.
TEST(EndToEndTest, TwoRunsAtOnceIntoOneFolder)
{
    portable::ScratchDirectory work;
    const std::vector<std::string> first = {dejaVuSans, "-size", "24", "-name", "shared"};
    const std::vector<std::string> second = {nimbusSans, "-size", "24", "-name", "shared"};
    const Files fromFirst = plainPackage(first);
    const Files fromSecond = plainPackage(second);
    ASSERT_NE(fromFirst, fromSecond);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        portable::Process a(fontsRoot + GLYPHKILN_BINARY, first, work.path());
        portable::Process b(fontsRoot + GLYPHKILN_BINARY, second, work.path());
        const portable::ProcessResult endA = a.wait();
        const portable::ProcessResult endB = b.wait();
        ASSERT_EQ(endA.exitCode, 0) << endA.err;
        ASSERT_EQ(endB.exitCode, 0) << endB.err;
        const Files package = packageBelow(work.path());
        EXPECT_TRUE(package == fromFirst || package == fromSecond);
    }
}

} // namespace
} // namespace glyphkiln
