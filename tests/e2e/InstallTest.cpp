#include "TestSupport.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <sstream>

namespace glyphkiln::test {
namespace {

// The option names a tool's --help lists: the leading words of each line
// that begins with "-", such as "-h, --help" or "-h,--help".
std::set<std::string> helpOptions(const std::string& help)
{
    std::set<std::string> options;
    for (const std::string& line : splitLines(help)) {
        std::istringstream words(line);
        for (std::string word; words >> word && word[0] == '-';) {
            std::istringstream names(word);
            for (std::string name; std::getline(names, name, ',');)
                if (!name.empty())
                    options.insert(name);
        }
    }
    return options;
}

// True when `word` stands on its own in `text`, not inside a longer option name.
bool mentions(const std::string& text, const std::string& word)
{
    auto partOfName = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'; };
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const size_t end = at + word.size();
        if ((at == 0 || !partOfName(text[at - 1])) && (end == text.size() || !partOfName(text[end])))
            return true;
    }
    return false;
}

// Every regular file below a directory, by path.
std::vector<std::string> filesIn(const std::string& root)
{
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (!entry.is_directory())
            files.push_back(entry.path().string());
    return files;
}

bool contains(const std::vector<uint8_t>& bytes, const std::string& text)
{
    return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

// `make install DESTDIR=...`, as a packager runs it: the three tools, stripped,
// run from where they were installed and name one version, the banner's; each
// manual page renders without a warning, names that version and describes
// every option its tool's --help lists. `make uninstall DESTDIR=...` then
// removes every file the install wrote.
TEST(InstallTest, InstallsTheThreeToolsAndTheirManualPagesAndUninstallsThem)
{
    TemporaryDirectory root;
    const std::vector<std::string> make = {"-C", GLYPHKILN_SOURCE_DIR, "BUILD_DIR=" + std::string(GLYPHKILN_BUILD_DIR),
                                           "BUILD_TYPE=" + std::string(GLYPHKILN_BUILD_TYPE), "DESTDIR=" + root.path(),
                                           "PREFIX=/usr/local", "JOBS=1"};
    std::vector<std::string> install = make;
    install.push_back("install");
    const RunResult installed = runProgram(GLYPHKILN_MAKE, install, root.path());
    ASSERT_EQ(installed.exitStatus, 0) << installed.out << installed.err;

    const std::string version = GLYPHKILN_VERSION;
    ASSERT_EQ(version.rfind("v", 0), 0u);
    const std::string prefix = root / "usr/local";
    for (const std::string tool : {"glyphkiln", "glyphkiln-inspect", "glyphkiln-edit"}) {
        SCOPED_TRACE(tool);
        const std::string binary = prefix + "/bin/" + tool;
        const std::string page = prefix + "/share/man/man1/" + tool + ".1";
        ASSERT_TRUE(exists(binary));
        ASSERT_TRUE(exists(page));
        EXPECT_FALSE(contains(readFile(binary), ".symtab")) << "not stripped";
        EXPECT_TRUE(contains(readFile(std::string(GLYPHKILN_BUILD_DIR) + "/" + tool), ".symtab"));

        const RunResult help = runProgram(binary, {"--help"}, root.path());
        EXPECT_EQ(help.exitStatus, 0);
        EXPECT_EQ(help.err, "");
        const std::set<std::string> options = helpOptions(help.out);
        EXPECT_GE(options.size(), tool == "glyphkiln-edit" ? 2u : 8u) << help.out;

        const RunResult shown = runProgram(binary, {"--version"}, root.path());
        EXPECT_EQ(shown.exitStatus, 0);
        EXPECT_EQ(splitLines(shown.out).at(0), tool == "glyphkiln" ? "Glyphkiln " + version + "." : tool + " " + version);
        const std::vector<uint8_t> pageBytes = readFile(page);
        const std::vector<std::string> lines = splitLines(std::string(pageBytes.begin(), pageBytes.end()));
        EXPECT_NE(lines.at(0).find("\"Glyphkiln " + version.substr(1) + "\""), std::string::npos) << lines.at(0);

        // An ASCII terminal is the strictest place to render a page.
        const RunResult manual = runProgram(
            "/usr/bin/env", {"LC_ALL=C", "MANWIDTH=80", GLYPHKILN_MAN, "--warnings", "-l", page}, root.path());
        EXPECT_EQ(manual.exitStatus, 0);
        EXPECT_EQ(manual.err, "");
        for (const char* section : {"SYNOPSIS", "OPTIONS", "FILES", "EXIT STATUS", "EXAMPLES", "SEE ALSO"})
            EXPECT_TRUE(mentions(manual.out, section)) << section;
        for (const std::string& option : options)
            EXPECT_TRUE(mentions(manual.out, option)) << option << " is not in " << page;
        // Each page leads to the other two tools.
        for (const std::string other : {"glyphkiln", "glyphkiln-inspect", "glyphkiln-edit"})
            EXPECT_TRUE(other == tool || mentions(manual.out, other + "(1)")) << other;
    }

    std::vector<std::string> uninstall = make;
    uninstall.push_back("uninstall");
    const RunResult uninstalled = runProgram(GLYPHKILN_MAKE, uninstall, root.path());
    ASSERT_EQ(uninstalled.exitStatus, 0) << uninstalled.out << uninstalled.err;
    EXPECT_EQ(filesIn(root.path()), std::vector<std::string>{});
}

} // namespace
} // namespace glyphkiln::test
