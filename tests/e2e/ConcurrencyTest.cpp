#include "TestSupport.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <zip.h>

namespace glyphkiln {
namespace {

namespace fs = std::filesystem;

// A font of few glyphs, so that a run into an archive takes little time.
const std::string subset = std::string(GLYPHKILN_FIXTURES) + "/dejavu-subset.ttf";

// Every path below a directory (hidden ones included) that holds the tools'
// temporary marker: what a run or edit left behind, and what is inside it.
// A run may remove what is listed meanwhile.
std::vector<std::string> leftovers(const std::string& root)
{
    std::vector<std::string> found;
    std::error_code error;
    for (fs::recursive_directory_iterator entry(root, error), end; !error && entry != end; entry.increment(error))
        if (entry->path().string().find(".glyphkiln", root.size()) != std::string::npos)
            found.push_back(entry->path().string());
    return found;
}

class ConcurrencyTest : public ::testing::Test {
protected:
    std::unique_ptr<test::RunningProgram> start(const char* program, const std::vector<std::string>& arguments,
                                                const test::RunOptions& options = {}) const
    {
        return std::make_unique<test::RunningProgram>(program, arguments, work.path(), options);
    }

    // The converter's arguments for the small font, named `name`, into
    // `place`; each x-offset fix makes other records and pages.
    std::vector<std::string> converter(const std::string& name, const std::vector<std::string>& place,
                                       const char* fix = "font") const
    {
        std::vector<std::string> arguments = {test::relativePath(subset, work.path()), "-name", name, "-xOffsetFix", fix,
                                              "-noXOffsetWarnings"};
        arguments.insert(arguments.end(), place.begin(), place.end());
        return arguments;
    }

    // The font is whole where the engine looks: its three sizes and every page
    // they name, as the inspector checks it.
    void expectWhole(const std::vector<std::string>& where) const
    {
        const test::RunResult check = test::runProgram(GLYPHKILN_INSPECT_BINARY, where, work.path());
        EXPECT_EQ(check.exitStatus, 0) << ::testing::PrintToString(where) << "\n" << check.out << check.err;
        EXPECT_NE(check.out.find("No problems found."), std::string::npos) << check.out;
    }

    test::TemporaryDirectory work;
};

// Each case starts its runs at once, round after round; every run succeeds,
// and afterwards every font is whole (no size lost, no page missing) and no
// temporary file is left. Before the archive was locked through its folder,
// two runs into one archive lost a whole font in every round.
TEST_F(ConcurrencyTest, RunsIntoOnePlaceAtOnceLeaveEveryFontWhole)
{
    const int rounds = 8;
    const std::string edit = R"({"sizes": {"12": {"codes": {"102": {"xSkip": 9}}}}})";
    test::writeFile(work / "edit.json", std::vector<uint8_t>(edit.begin(), edit.end()));
    struct Run {
        const char* program;
        std::vector<std::string> arguments;
    };
    struct Case {
        const char* what;
        std::vector<std::string> before;            ///< a converter run that makes the package first
        std::vector<Run> runs;                      ///< started together
        std::vector<std::vector<std::string>> fonts; ///< the inspector's arguments for each font
    };
    const std::vector<std::string> archive = {"-pk4", "zz.pk4"};
    const std::vector<std::string> mod = {"-modDir", "mod"};
    std::vector<Run> eight;
    for (int i = 0; i < 8; ++i)
        eight.push_back({GLYPHKILN_BINARY, converter("p", {}, i % 2 == 0 ? "none" : "glyph")});
    const std::vector<Case> cases = {
        {"two converters into one archive", {},
         {{GLYPHKILN_BINARY, converter("sa", archive)}, {GLYPHKILN_BINARY, converter("se", archive)}},
         {{"zz.pk4", "--font", "sa"}, {"zz.pk4", "--font", "se"}}},
        {"a converter and an editor into one folder", converter("p", {}),
         {{GLYPHKILN_BINARY, converter("p", {}, "none")}, {GLYPHKILN_EDIT_BINARY, {"edit.json", "p"}}},
         {{"p"}}},
        {"a converter and an editor into one mod folder", converter("p", mod),
         {{GLYPHKILN_BINARY, converter("p", mod, "none")},
          {GLYPHKILN_EDIT_BINARY, {"edit.json", "mod", "--font", "p"}}},
         {{"mod", "--font", "p"}}},
        {"a converter and an editor into one archive", converter("p", archive),
         {{GLYPHKILN_BINARY, converter("p", archive, "none")},
          {GLYPHKILN_EDIT_BINARY, {"edit.json", "zz.pk4", "--font", "p"}}},
         {{"zz.pk4", "--font", "p"}}},
        {"eight converters into one folder", {}, eight, {{"p"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int round = 0; round < rounds && !HasFailure(); ++round) {
            SCOPED_TRACE(round);
            for (const char* made : {"zz.pk4", "mod", "p"})
                fs::remove_all(work / made);
            if (!c.before.empty()) {
                ASSERT_EQ(test::runConverter(c.before, work.path()).exitStatus, 0);
            }
            std::vector<std::unique_ptr<test::RunningProgram>> running;
            for (const Run& run : c.runs)
                running.push_back(start(run.program, run.arguments));
            for (auto& run : running) {
                const test::RunResult result = run->wait();
                EXPECT_EQ(result.exitStatus, 0) << result.out << result.err;
            }
            for (const std::vector<std::string>& where : c.fonts)
                expectWhole(where);
            EXPECT_EQ(leftovers(work.path()), std::vector<std::string>{});
        }
    }
}

// An editor started while a converter holds the archive's lock says so, waits,
// and then edits the archive the converter wrote, not the one it found.
TEST_F(ConcurrencyTest, AnEditWaitsForTheArchivesLockAndReadsTheArchiveInsideIt)
{
    const std::string marker = work / "staged";
    test::RunOptions paused;
    paused.environment = {{"GLYPHKILN_TEST_PAUSE_BEFORE_COMMIT", marker}};
    const std::vector<std::string> archive = {"-pk4", "zz.pk4", "-size", "12"};
    ASSERT_EQ(test::runConverter(converter("sa", archive), work.path()).exitStatus, 0);
    const auto holder = start(GLYPHKILN_BINARY, converter("se", archive), paused);
    ASSERT_TRUE(test::waitUntil([&] { return test::exists(marker); }));
    const std::string edit = R"({"sizes": {"12": {"codes": {"102": {"xSkip": 9}}}}})";
    test::writeFile(work / "edit.json", std::vector<uint8_t>(edit.begin(), edit.end()));
    const auto editor = start(GLYPHKILN_EDIT_BINARY, {"edit.json", "zz.pk4", "--font", "sa"});
    ASSERT_TRUE(test::waitUntil([&] {
        return editor->outputSoFar().find("Waiting for another run to finish writing to \"zz.pk4\".") !=
               std::string::npos;
    }));
    fs::remove(marker);
    EXPECT_EQ(holder->wait().exitStatus, 0);
    const test::RunResult edited = editor->wait();
    EXPECT_NE(edited.out.find("Wrote zz.pk4:fonts/english/sa/fontImage_12.dat."), std::string::npos) << edited.out;
    const test::RunResult listed =
        test::runProgram(GLYPHKILN_INSPECT_BINARY, {"zz.pk4", "--font", "se", "--check"}, work.path());
    EXPECT_NE(listed.out.find("fontImage_12.dat: "), std::string::npos) << "the converter's font stays:\n"
                                                                          << listed.out;
    const test::RunResult dumped = test::runProgram(GLYPHKILN_INSPECT_BINARY, {"zz.pk4", "--font", "sa", "--json"},
                                                    work.path());
    EXPECT_NE(dumped.out.find("{\"code\": 102, \"height\""), std::string::npos);
    EXPECT_NE(dumped.out.find("\"xSkip\": 9"), std::string::npos) << "the edit is in the archive";
    EXPECT_EQ(leftovers(work.path()), std::vector<std::string>{});
}

// The bytes of an archive's entry `name`; empty when there is none.
std::vector<uint8_t> entryBytes(const std::string& path, const std::string& name)
{
    std::vector<uint8_t> bytes;
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    zip_stat_t status;
    if (archive != nullptr && zip_stat(archive, name.c_str(), 0, &status) == 0) {
        bytes.resize(size_t(status.size));
        zip_file_t* file = zip_fopen(archive, name.c_str(), 0);
        if (file == nullptr || zip_fread(file, bytes.data(), bytes.size()) != zip_int64_t(bytes.size()))
            bytes.clear();
        if (file != nullptr)
            zip_fclose(file);
    }
    if (archive != nullptr)
        zip_discard(archive);
    return bytes;
}

// SIGINT at any moment of an edit of all three sizes, of a folder or of an
// archive, leaves the package either as it was or wholly edited, and no
// temporary file: stop signals wait from the lock to the last file put in place.
TEST_F(ConcurrencyTest, AnEditInterruptedAtAnyMomentChangesAllSizesOrNone)
{
    const std::string advance = R"({"codes": {"102": {"xSkip": 9}}})";
    const std::string edit =
        R"({"sizes": {"12": )" + advance + R"(, "24": )" + advance + R"(, "48": )" + advance + "}}";
    test::writeFile(work / "edit.json", std::vector<uint8_t>(edit.begin(), edit.end()));
    struct Case {
        const char* what;
        std::vector<std::string> place;       ///< the converter's
        std::vector<std::string> editor;      ///< the editor's arguments
        std::function<std::vector<uint8_t>(const std::string&)> read; ///< a font-data file by name
    };
    const Case cases[] = {
        {"folder", {}, {"edit.json", "p"},
         [&](const std::string& file) { return test::readFile(work / ("p/" + file)); }},
        {"archive", {"-pk4", "zz.pk4"}, {"edit.json", "zz.pk4", "--font", "p"},
         [&](const std::string& file) { return entryBytes(work / "zz.pk4", "fonts/english/p/" + file); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto snapshot = [&] {
            std::vector<std::vector<uint8_t>> files;
            for (const char* size : {"12", "24", "48"})
                files.push_back(c.read("fontImage_" + std::string(size) + ".dat"));
            return files;
        };
        // The signals are spread from the start of an edit to half as long
        // again as a whole edit took here, so that on a busy machine, where
        // later edits run slower, some still end before their signal.
        ASSERT_EQ(test::runConverter(converter("p", c.place), work.path()).exitStatus, 0);
        const auto started = std::chrono::steady_clock::now();
        ASSERT_EQ(start(GLYPHKILN_EDIT_BINARY, c.editor)->wait().exitStatus, 0);
        const auto whole = std::chrono::steady_clock::now() - started;
        const int rounds = 20;
        int interrupted = 0;
        int edited = 0;
        for (int round = 0; round < rounds; ++round) {
            SCOPED_TRACE(round);
            for (const char* made : {"zz.pk4", "p"})
                fs::remove_all(work / made);
            ASSERT_EQ(test::runConverter(converter("p", c.place), work.path()).exitStatus, 0);
            const auto before = snapshot();
            const auto editor = start(GLYPHKILN_EDIT_BINARY, c.editor);
            std::this_thread::sleep_for(whole * 3 / 2 * round / rounds);
            editor->signal(SIGINT);
            const test::RunResult result = editor->wait();
            interrupted += result.signal == SIGINT ? 1 : 0;
            const auto now = snapshot();
            if (now != before) {
                ++edited;
                for (size_t i = 0; i < now.size(); ++i)
                    EXPECT_NE(now[i], before[i]) << "size " << i << " was left out of the edit";
            }
            EXPECT_EQ(leftovers(work.path()), std::vector<std::string>{});
        }
        EXPECT_GT(interrupted, 0);
        EXPECT_GT(edited, 0) << "the rounds reach from before the edit to after it";
    }
}

// Writes an archive holding one stored entry of `bytes` zero bytes, so that
// rewriting it takes a moment.
void writeLargeArchive(const std::string& path, size_t bytes)
{
    std::vector<char> zeros(bytes);
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    zip_source_t* source = zip_source_buffer(archive, zeros.data(), zeros.size(), 0);
    const zip_int64_t index = zip_file_add(archive, "maps/large.bin", source, 0);
    ASSERT_GE(index, 0);
    ASSERT_EQ(zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0), 0);
    ASSERT_EQ(zip_close(archive), 0);
}

// A run killed while libzip writes the new archive leaves libzip's temporary
// file, inside the run's staging tree beside the archive; the next run into
// that archive's folder removes both, and the archive is the earlier one until then.
TEST_F(ConcurrencyTest, AnArchiveRewriteKilledHalfwayIsCleanedUpByTheNextRun)
{
    writeLargeArchive(work / "zz.pk4", 64 << 20);
    std::vector<uint8_t> before;
    bool caught = false;
    for (int attempt = 0; attempt < 5 && !caught; ++attempt) {
        before = test::readFile(work / "zz.pk4");
        const auto run = start(GLYPHKILN_BINARY,
                               converter("x", {"-pk4", "zz.pk4", "-size", std::to_string(12 + attempt)}));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!caught && std::chrono::steady_clock::now() < deadline) {
            for (const std::string& path : leftovers(work.path()))
                caught = caught || path.find("/archive.pk4.") != std::string::npos;
            if (caught)
                run->signal(SIGKILL);
            else if (run->outputSoFar().find("exported") != std::string::npos)
                break;
            else
                std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        const test::RunResult result = run->wait();
        if (!caught) {
            ASSERT_EQ(result.exitStatus, 0) << result.err;
            continue;
        }
        EXPECT_EQ(result.signal, SIGKILL);
        EXPECT_EQ(test::readFile(work / "zz.pk4"), before) << "the archive is the earlier one";
    }
    ASSERT_TRUE(caught) << "no run was caught while libzip wrote";
    EXPECT_NE(leftovers(work.path()), std::vector<std::string>{});
    const test::RunResult next = test::runConverter(converter("y", {"-pk4", "zz.pk4"}), work.path());
    EXPECT_EQ(next.exitStatus, 0) << next.err;
    EXPECT_EQ(leftovers(work.path()), std::vector<std::string>{});
    EXPECT_EQ(test::listDirectory(work.path()), std::vector<std::string>{"zz.pk4"});
    expectWhole({"zz.pk4", "--font", "y"});
}

} // namespace
} // namespace glyphkiln
