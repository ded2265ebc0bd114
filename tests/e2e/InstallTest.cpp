#include "TestSupport.h"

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

// `cmake --install` into a temporary DESTDIR, as `make install DESTDIR=...`
// does: both tools run from where they were installed, and each manual page
// renders without a warning and describes every option its tool's --help lists.
TEST(InstallTest, InstallsBothToolsAndTheirManualPages)
{
    TemporaryDirectory root;
    const RunResult installed =
        runProgram("/usr/bin/env",
                   {"DESTDIR=" + root.path(), CMAKE_COMMAND, "--install", GLYPHKILN_BUILD_DIR, "--prefix", "/usr/local"},
                   root.path());
    ASSERT_EQ(installed.exitStatus, 0) << installed.out << installed.err;

    const std::string prefix = root / "usr/local";
    for (const std::string tool : {"glyphkiln", "glyphkiln-inspect", "glyphkiln-edit"}) {
        SCOPED_TRACE(tool);
        const std::string binary = prefix + "/bin/" + tool;
        const std::string page = prefix + "/share/man/man1/" + tool + ".1";
        ASSERT_TRUE(exists(binary));
        ASSERT_TRUE(exists(page));

        const RunResult help = runProgram(binary, {"--help"}, root.path());
        EXPECT_EQ(help.exitStatus, 0);
        EXPECT_EQ(help.err, "");
        const std::set<std::string> options = helpOptions(help.out);
        EXPECT_GE(options.size(), tool == "glyphkiln-edit" ? 2u : 8u) << help.out;

        // An ASCII terminal is the strictest place to render a page.
        const RunResult manual = runProgram(
            "/usr/bin/env", {"LC_ALL=C", "MANWIDTH=80", GLYPHKILN_MAN, "--warnings", "-l", page}, root.path());
        EXPECT_EQ(manual.exitStatus, 0);
        EXPECT_EQ(manual.err, "");
        for (const char* section : {"SYNOPSIS", "OPTIONS", "FILES", "EXIT STATUS", "EXAMPLES"})
            EXPECT_TRUE(mentions(manual.out, section)) << section;
        for (const std::string& option : options)
            EXPECT_TRUE(mentions(manual.out, option)) << option << " is not in " << page;
    }
}

} // namespace
} // namespace glyphkiln::test
