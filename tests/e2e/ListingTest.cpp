#include "ArchiveEntries.h"
#include "Package.h"
#include "format/EngineNames.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace glyphkiln {
namespace {

namespace fs = std::filesystem;

// Every entry below a directory but the folders, by path relative to it:
// files, links, and hidden folders such as a staging tree left behind.
std::set<std::string> listing(const std::string& root)
{
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (!entry.is_directory() || entry.is_symlink() || entry.path().filename().string()[0] == '.')
            names.insert(fs::relative(entry.path(), root).generic_string());
    return names;
}

// The entry names of a zip archive, each written to `into` as a file of that path.
std::set<std::string> unpack(const std::string& archivePath, const std::string& into)
{
    std::set<std::string> names;
    for (const auto& [name, bytes] : test::archiveEntries(archivePath)) {
        names.insert(name);
        fs::create_directories(fs::path(into + "/" + name).parent_path());
        test::writeFile(into + "/" + name, bytes);
    }
    return names;
}

// Exactly what the engine opens for a font below `root`: the font-data files
// of the sizes there and the pages their records name, and their dds twins
// at the dds path when `dds`.
std::set<std::string> neededBelow(const std::string& root, const std::string& fontFolder, const std::string& ddsFolder,
                                  bool dds)
{
    std::set<std::string> needed;
    const auto add = [&](const std::string& path) { needed.insert(path); };
    for (int32_t size : engineFontSizes) {
        const std::string data = fontFolder + "/" + fontDataFileName(size);
        if (!fs::exists(root + "/" + data))
            continue;
        add(data);
        for (const GlyphRecord& record : test::readFontData(root + "/" + data).records) {
            if (record.shaderName.empty())
                continue;
            add(fontFolder + "/" + pageNameOf(record.shaderName) + ".tga");
            if (dds)
                add(ddsFolder + "/" + pageNameOf(record.shaderName) + ".dds");
        }
    }
    return needed;
}

// After a run over an earlier package with more pages, a package folder, a mod
// tree and an archive hold exactly the files the engine needs: no lock file,
// no temporary file, no page of the earlier run.
TEST(ListingTest, EveryPlaceHoldsExactlyWhatTheEngineNeeds)
{
    const std::vector<std::string> earlier = {"-size", "12", "-size", "48", "-pageSize", "256", "-textureFormat",
                                              "tga", "-textureFormat", "dds"};
    const std::vector<std::string> later = {"-size", "12", "-size", "48", "-pageSize", "512"};
    struct Case {
        const char* what;
        std::vector<std::string> place;
        bool dds;
    };
    const Case cases[] = {
        {"package folder", {}, false},
        {"package folder with dds pages", {"-textureFormat", "tga", "-textureFormat", "dds"}, true},
        {"mod folder", {"-modDir", "mod"}, false},
        {"mod folder with dds pages", {"-modDir", "mod", "-textureFormat", "tga", "-textureFormat", "dds"}, true},
        {"archive with dds pages", {"-pk4", "zz.pk4", "-textureFormat", "tga", "-textureFormat", "dds"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TemporaryDirectory work;
        for (const std::vector<std::string>* options : {&earlier, &later}) {
            std::vector<std::string> arguments = {test::relativePath(test::dejaVuSans, work.path()), "-name", "x",
                                                  "-noXOffsetWarnings"};
            arguments.insert(arguments.end(), options->begin(), options->end());
            arguments.insert(arguments.end(), c.place.begin(), c.place.end());
            const test::RunResult result = test::runConverter(arguments, work.path());
            ASSERT_EQ(result.exitStatus, 0) << result.err;
        }
        const bool mod = c.place.size() >= 2 && c.place[0] != "-textureFormat";
        const std::string fonts = mod ? "fonts/english/x" : "x";
        const std::string ddsFonts = mod ? "dds/fonts/english/x" : "x";
        if (c.place.size() >= 2 && c.place[0] == "-pk4") {
            EXPECT_EQ(listing(work.path()), std::set<std::string>{"zz.pk4"});
            test::TemporaryDirectory unpacked;
            const std::set<std::string> entries = unpack(work / "zz.pk4", unpacked.path());
            EXPECT_EQ(entries, neededBelow(unpacked.path(), fonts, ddsFonts, c.dds));
            EXPECT_GT(entries.size(), 4u);
            continue;
        }
        const std::string root = mod ? work / "mod" : work.path();
        EXPECT_EQ(listing(root), neededBelow(root, fonts, ddsFonts, c.dds));
        EXPECT_TRUE(fs::exists(root + "/" + fonts + "/x_1_48.tga")) << "the later run has pages";
        EXPECT_FALSE(fs::exists(root + "/" + fonts + "/x_3_48.tga")) << "the earlier run's extra pages are gone";
        EXPECT_EQ(test::listDirectory(work.path()), std::vector<std::string>{mod ? "mod" : "x"});
    }
}

// A package folder, a folder of a mod tree or an archive that is a symbolic
// link is refused with one line by the converter and the editor, before
// anything is written or cleaned up where the link leads.
TEST(ListingTest, LinksAreRefusedAndWhereTheyLeadIsLeftAlone)
{
    test::TemporaryDirectory work;
    const std::string font = test::relativePath(test::dejaVuSans, work.path());
    ASSERT_EQ(test::runConverter({font, "-name", "x", "-size", "12", "-pk4", "real.pk4"}, work.path()).exitStatus, 0);
    fs::create_directories(work / "outside/fonts/english/x");
    fs::create_directories(work / "outside/dds");
    for (const char* name : {"outside/.a.tga.glyphkiln-Ab12Cd", "outside/fonts/english/x/.b.tga.glyphkiln-Ab12Cd",
                             "outside/fonts/english/x/fontImage_12.dat"})
        test::writeFile(work / name, {'k'});
    fs::create_symlink("real.pk4", work / "link.pk4");
    fs::create_directory_symlink("outside/fonts/english/x", work / "x");
    fs::create_directories(work / "mod/fonts");
    fs::create_directories(work / "other/fonts/english");
    fs::create_directory_symlink("../../outside/fonts/english", work / "mod/fonts/english");
    fs::create_directory_symlink("../../../outside", work / "other/fonts/english/x");
    fs::create_directories(work / "third");
    fs::create_directory_symlink("../outside/dds", work / "third/dds");
    const std::string document = R"({"sizes": {"12": {"glyphScale": 2}}})";
    test::writeFile(work / "doc.json", std::vector<uint8_t>(document.begin(), document.end()));
    struct Case {
        const char* program;
        std::vector<std::string> arguments;
        int exitStatus;
        std::string link;
    };
    const std::vector<std::string> converter = {font, "-name", "x", "-size", "12", "-noXOffsetWarnings"};
    const auto with = [&](std::vector<std::string> more) {
        more.insert(more.begin(), converter.begin(), converter.end());
        return more;
    };
    const Case cases[] = {
        {GLYPHKILN_BINARY, with({"-pk4", "link.pk4"}), -1, "link.pk4"},
        {GLYPHKILN_BINARY, converter, -1, "x"},
        {GLYPHKILN_BINARY, with({"-modDir", "mod"}), -1, "mod/fonts/english"},
        {GLYPHKILN_BINARY, with({"-modDir", "other"}), -1, "other/fonts/english/x"},
        {GLYPHKILN_BINARY, with({"-modDir", "mod", "-name", "new"}), -1, "mod/fonts/english"},
        {GLYPHKILN_BINARY, with({"-modDir", "third"}), -1, "third/dds"},
        {GLYPHKILN_EDIT_BINARY, {"doc.json", "link.pk4", "--font", "x"}, 1, "link.pk4"},
        {GLYPHKILN_EDIT_BINARY, {"doc.json", "x"}, 1, "x"},
        {GLYPHKILN_EDIT_BINARY, {"doc.json", "other", "--font", "x"}, 1, "other/fonts/english/x"},
    };
    const auto contentOf = [&] {
        std::map<std::string, std::vector<uint8_t>> files = test::filesBelow(work / "outside");
        for (const auto& entry : fs::recursive_directory_iterator(work / "outside"))
            files[entry.path().string()];
        files["real.pk4"] = test::readFile(work / "real.pk4");
        return files;
    };
    const auto before = contentOf();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const test::RunResult result = test::runProgram(c.program, c.arguments, work.path());
        EXPECT_EQ(result.exitStatus, c.exitStatus);
        EXPECT_EQ(test::splitLines(result.err),
                  std::vector<std::string>{"Error: \"" + c.link + "\" is a symbolic link, which is not written through."});
        EXPECT_EQ(contentOf(), before);
        EXPECT_TRUE(fs::is_symlink(work / c.link));
    }
}

} // namespace
} // namespace glyphkiln
