#include "HugeBoxFont.h"
#include "Package.h"
#include "storage/PackageArchive.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <set>
#include <csignal>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <sys/statvfs.h>

namespace glyphkiln {
namespace {

namespace fs = std::filesystem;

// The package every bad run aims at: 17 characters, so its shader names fit at
// 12 points and are one byte too long at 100.
const std::string package = "seventeen_letters";

// Every regular file below a directory, by relative path, with its bytes.
using Snapshot = std::map<std::string, std::vector<uint8_t>>;

Snapshot snapshot(const std::string& root)
{
    Snapshot files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), root).string()] = test::readFile(entry.path().string());
    return files;
}

// Paths that were added, removed or changed; only names, so a failure stays readable.
std::vector<std::string> differences(const Snapshot& before, const Snapshot& after)
{
    std::vector<std::string> changed;
    for (const auto& [path, bytes] : before) {
        const auto now = after.find(path);
        if (now == after.end() || now->second != bytes)
            changed.push_back(path);
    }
    for (const auto& [path, bytes] : after)
        if (before.count(path) == 0)
            changed.push_back(path);
    return changed;
}

// Entries below a directory whose names begin with "." (the converter's
// temporary files); there are no others.
std::vector<std::string> hiddenEntries(const std::string& root)
{
    std::vector<std::string> hidden;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.path().filename().string()[0] == '.')
            hidden.push_back(entry.path().string());
    return hidden;
}

std::string fixture(const std::string& name)
{
    return std::string(GLYPHKILN_FIXTURES) + "/" + name;
}

class BadInputTest : public ::testing::Test {
protected:
    std::string font(const std::string& path, const std::string& from) const { return test::relativePath(path, from); }

    // Makes the package that a bad run must leave alone; returns its files.
    Snapshot makePackage(const std::string& directory) const
    {
        const test::RunResult good = test::runConverter(
            {font(test::dejaVuSans, directory), "-size", "12", "-name", package, "-noXOffsetWarnings"}, directory);
        EXPECT_EQ(good.exitStatus, 0) << good.err;
        EXPECT_TRUE(test::exists(directory + "/" + package + "/fontImage_12.dat"));
        return snapshot(directory);
    }

    // The run failed cleanly: no signal, exit status -1, warnings if any, then
    // exactly one error line, which is `error`, and the lines `after` it (the
    // usage line, a note); no temporary file left and every earlier file as it was.
    static void expectRefused(const test::RunResult& result, const std::string& error, const std::string& directory,
                              const Snapshot& before, const std::vector<std::string>& after = {})
    {
        EXPECT_EQ(result.signal, 0);
        EXPECT_EQ(result.exitStatus, -1);
        const std::vector<std::string> lines = test::splitLines(result.err);
        ASSERT_GT(lines.size(), after.size()) << result.err;
        const size_t errorAt = lines.size() - after.size() - 1;
        EXPECT_EQ(lines[errorAt], error);
        EXPECT_EQ(std::vector<std::string>(lines.begin() + long(errorAt) + 1, lines.end()), after);
        for (size_t i = 0; i < errorAt; ++i)
            EXPECT_EQ(lines[i].rfind("Warning: ", 0), 0u) << lines[i];
        EXPECT_EQ(hiddenEntries(directory), std::vector<std::string>{});
        EXPECT_EQ(differences(before, snapshot(directory)), std::vector<std::string>{});
    }

    test::TemporaryDirectory fonts;
    test::TemporaryDirectory work;
};

TEST_F(BadInputTest, EveryBadInputIsRefusedWithOneErrorAndLeavesTheEarlierPackage)
{
    // Font files that are not fonts.
    test::writeFile(fonts / "empty.ttf", {});
    std::vector<uint8_t> noise(4096);
    std::mt19937 random(6);
    for (uint8_t& byte : noise)
        byte = uint8_t(random());
    test::writeFile(fonts / "random.ttf", noise);
    std::vector<uint8_t> half = test::readFile(test::dejaVuSans);
    half.resize(half.size() / 2);
    test::writeFile(fonts / "half.ttf", half);
    // A FIFO would block whoever opens it for reading until a writer comes.
    ASSERT_EQ(mkfifo((fonts / "fifo.ttf").c_str(), 0600), 0);
    // The output directory's place is taken by a file.
    test::writeFile(work / "blocked", {'k', 'e', 'e', 'p'});

    const Snapshot before = makePackage(work.path());
    // A directory stands where a DDS page of the package would go.
    const std::string pageDirectory = package + "/" + package + "_0_12.dds";
    fs::create_directory(work / pageDirectory);
    const std::string dejaVu = font(test::dejaVuSans, work.path());
    const std::string directory = font(fonts.path(), work.path());
    const auto unloadable = [&](const std::string& path) {
        return std::vector<std::string>{path, "-size", "12", "-name", package};
    };
    struct Case {
        std::vector<std::string> arguments;
        std::string error;
        std::vector<std::string> after = {};
    };
    const std::string usage = test::splitLines(test::usageLine).at(0);
    const std::string cannotOpen = "Note: FreeType says: cannot open resource.";
    const std::string unknownFormat = "Note: FreeType says: unknown file format.";
    const auto sizeError = [](const std::string& value) {
        return "Error: The size \"" + value + "\" is not a whole number of points from 1 to 8192.";
    };
    const std::vector<Case> cases = {
        {unloadable("missing.ttf"), "Error: Unable to load font missing.ttf", {cannotOpen}},
        {unloadable(directory), "Error: Unable to load font " + directory, {cannotOpen}},
        {unloadable(directory + "/empty.ttf"), "Error: Unable to load font " + directory + "/empty.ttf", {unknownFormat}},
        {unloadable(directory + "/fifo.ttf"), "Error: Unable to load font " + directory + "/fifo.ttf", {cannotOpen}},
        {unloadable(font("/dev/zero", work.path())), "Error: Unable to load font " + font("/dev/zero", work.path()),
         {cannotOpen}},
        {unloadable(directory + "/random.ttf"), "Error: Unable to load font " + directory + "/random.ttf",
         {unknownFormat}},
        {unloadable(directory + "/half.ttf"), "Error: Unable to load font " + directory + "/half.ttf", {unknownFormat}},
        {unloadable(font(fixture("not-a-font.pcf.gz"), work.path())),
         "Error: Unable to load font " + font(fixture("not-a-font.pcf.gz"), work.path()), {unknownFormat}},
        {{dejaVu, "-size", "0", "-name", package}, sizeError("0"), {usage}},
        {{dejaVu, "-size", "-12", "-name", package}, sizeError("-12"), {usage}},
        {{dejaVu, "-size", "abc", "-name", package}, sizeError("abc"), {usage}},
        {{dejaVu, "-size", "12", "-name", "blocked"}, "Error: Unable to write \"blocked/fontImage_12.dat\".",
         {"Note: The system says: Not a directory."}},
        {{dejaVu, "-size", "12", "-name", package, "-textureFormat", "tga", "-textureFormat", "gif"},
         "Error: Unable to write texture pages in the format \"gif\"."},
        {{dejaVu, "-size", "12", "-name", package, "-supersample", "0"},
         "Error: -supersample takes a whole number from 1 to 4, not \"0\".", {usage}},
        {{dejaVu, "-size", "12", "-name", package, "-supersample", "5"},
         "Error: -supersample takes a whole number from 1 to 4, not \"5\".", {usage}},
        {{dejaVu, "-size", "12", "-name", package, "-supersample", "2x"},
         "Error: -supersample takes a whole number from 1 to 4, not \"2x\".", {usage}},
        {{dejaVu, "-size", "12", "-name", package, "-supersample"},
         "Error: -supersample takes a whole number from 1 to 4.", {usage}},
        {{dejaVu, "-size", "12", "-name", package, "-pageSize", "4096"},
         "Error: -pageSize takes 256, 512, 1024 or 2048, not \"4096\".", {usage}},
        {{dejaVu, "-size", "12", "-name", package, "-pageSize", "300"},
         "Error: -pageSize takes 256, 512, 1024 or 2048, not \"300\".", {usage}},
        {{dejaVu, "-size", "12", "-name", package, "-pageSize", "-512"},
         "Error: -pageSize takes 256, 512, 1024 or 2048, not \"-512\".", {usage}},
        {{dejaVu, "-size", "12", "-name", package, "-pageSize"},
         "Error: -pageSize takes 256, 512, 1024 or 2048.", {usage}},
        // Glyphs four times larger need more pages than one digit numbers.
        {{dejaVu, "-size", "48", "-name", package, "-supersample", "4"},
         "Error: The shader name \"fonts/seventeen_letters_10_48.tga\" is longer than 32 characters. Choose a "
         "shorter font name with -name."},
        {{dejaVu, "-size", "12", "-name", package, "-xOffsetFix", "none", "-textureFormat", "tga", "-textureFormat",
          "dds"},
         "Error: Unable to write texture page \"" + pageDirectory + "\".", {"Note: The system says: Is a directory."}},
        {{dejaVu, "-size", "100", "-name", package},
         "Error: The shader name \"fonts/seventeen_letters_0_100.tga\" is longer than 32 characters. Choose a "
         "shorter font name with -name."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        expectRefused(test::runConverter(c.arguments, work.path()), c.error, work.path(), before, c.after);
    }
}

// A file system with little room: a small tmpfs of its own where the machine
// lets the test mount one; elsewhere every file is limited to the room instead
// (RLIMIT_FSIZE), which makes the converter's writes fail the same way.
class SmallDisk {
public:
    SmallDisk(const std::string& directory, const std::string& size = "512k") : path(directory), sizeOption("size=" + size)
    {
        mounted = mount("tmpfs", path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, sizeOption.c_str()) == 0;
    }
    ~SmallDisk()
    {
        if (mounted)
            umount2(path.c_str(), MNT_DETACH);
    }

    // Runs the converter in the directory with only `room` bytes left for it.
    test::RunResult run(const std::vector<std::string>& arguments, uint64_t room) const
    {
        if (!mounted)
            return test::runConverter(arguments, path, room);
        struct statvfs info;
        if (statvfs(path.c_str(), &info) != 0)
            return {};
        const uint64_t free = uint64_t(info.f_bavail) * info.f_frsize;
        EXPECT_GT(free, room);
        test::writeFile(path + "/filler", std::vector<uint8_t>(free - room, 0));
        test::RunResult result = test::runConverter(arguments, path);
        fs::remove(path + "/filler");
        return result;
    }

    const std::string path;
    const std::string sizeOption;
    bool mounted = false;
};

TEST_F(BadInputTest, AFullDiskWhileAFileIsWrittenLeavesTheEarlierPackage)
{
    test::TemporaryDirectory directory;
    const SmallDisk disk(directory.path());
    RecordProperty("disk", disk.mounted ? "tmpfs" : "file size limit");
    const Snapshot before = makePackage(disk.path);
    ASSERT_EQ(before.size(), 2u);
    const std::vector<std::string> arguments = {font(test::dejaVuSans, disk.path), "-size", "12", "-name", package,
                                                "-noXOffsetWarnings"};
    // 8 KiB holds no font-data file (20548 bytes); 64 KiB holds it but no page.
    const std::vector<std::pair<uint64_t, std::string>> cases = {
        {8 * 1024, "Error: Unable to write \"" + package + "/fontImage_12.dat\"."},
        {64 * 1024, "Error: Unable to write texture page \"" + package + "/" + package + "_0_12.tga\"."},
    };
    const std::string reason = disk.mounted ? "No space left on device" : "File too large";
    for (const auto& [room, error] : cases) {
        SCOPED_TRACE(room);
        expectRefused(disk.run(arguments, room), error, disk.path, before, {"Note: The system says: " + reason + "."});
    }
}

// The archive is replaced only by a complete new one: a disk that fills while
// the new archive is written, or a directory nobody may write into, leaves the
// earlier archive as it was and no staging file behind.
TEST_F(BadInputTest, AnArchiveThatCannotBeWrittenStaysAsItWas)
{
    test::TemporaryDirectory directory;
    const SmallDisk disk(directory.path(), "2m");
    const std::vector<std::string> arguments = {font(test::dejaVuSans, disk.path), "-size", "12", "-name", package,
                                                "-textureFormat", "tga", "-textureFormat", "dds", "-pk4", "mod.pk4",
                                                "-noXOffsetWarnings"};
    // An earlier archive with a large entry of its own: the new archive is then
    // larger than the files the run stages together (the tga page, 256 KiB,
    // the dds page, 87 KiB, the font-data file) and does not fit in 580 KiB,
    // where they do.
    std::vector<uint8_t> noise(600 * 1024);
    std::mt19937 random(7);
    for (uint8_t& byte : noise)
        byte = uint8_t(random());
    test::writeFile(disk.path + "/noise.bin", noise);
    PackageArchive archive(disk.path + "/mod.pk4");
    ASSERT_TRUE(archive.replace({{"sounds/noise.bin", disk.path + "/noise.bin"}}, [](const std::string&) { return false; }));
    fs::remove(disk.path + "/noise.bin");
    const Snapshot before = snapshot(disk.path);
    expectRefused(disk.run(arguments, 580 * 1024), "Error: Unable to write \"mod.pk4\".", disk.path, before,
                  {std::string("Note: The system says: ") + (disk.mounted ? "No space left on device." : "File too large.")});

    // Read-only: a read-only mount where the test may mount, else the mode bits
    // (which root passes over, so that case needs the mount).
    const bool readOnly = disk.mounted ? mount("tmpfs", disk.path.c_str(), "tmpfs",
                                               MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, disk.sizeOption.c_str()) == 0
                                       : geteuid() != 0 && chmod(disk.path.c_str(), 0555) == 0;
    if (!readOnly)
        GTEST_SKIP() << "no way to make a read-only directory here";
    expectRefused(test::runConverter(arguments, disk.path), "Error: Unable to write \"mod.pk4\".", disk.path, before,
                  {std::string("Note: The system says: ") +
                   (disk.mounted ? "Read-only file system." : "Permission denied.")});
    if (!disk.mounted)
        chmod(disk.path.c_str(), 0755);
}

// A stop signal while a size is staged, and a file size limit (`ulimit -f`,
// whose SIGXFSZ the converter itself ignores), leave the earlier package.
TEST_F(BadInputTest, AStopSignalOrAFileSizeLimitLeavesTheEarlierPackage)
{
    const Snapshot before = makePackage(work.path());
    const std::vector<std::string> arguments = {font(test::dejaVuSans, work.path()), "-size", "12", "-name", package,
                                                "-xOffsetFix", "none", "-noXOffsetWarnings"};
    const std::string marker = fonts / "staged";
    test::RunOptions paused;
    paused.environment = {{"GLYPHKILN_TEST_PAUSE_BEFORE_COMMIT", marker}};
    const std::vector<std::pair<int, std::string>> signals = {
        {SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}};
    for (const auto& [number, name] : signals) {
        SCOPED_TRACE(name);
        test::RunningProgram run(GLYPHKILN_BINARY, arguments, work.path(), paused);
        ASSERT_TRUE(test::waitUntil([&] { return test::exists(marker); }));
        run.signal(number);
        const test::RunResult result = run.wait();
        EXPECT_EQ(result.signal, number);
        EXPECT_EQ(test::splitLines(result.err), std::vector<std::string>{"Error: Stopped by " + name + "."});
        EXPECT_EQ(hiddenEntries(work.path()), std::vector<std::string>{});
        EXPECT_EQ(differences(before, snapshot(work.path())), std::vector<std::string>{});
        fs::remove(marker);
    }
    test::RunOptions limited;
    limited.fileSizeLimit = 64 * 1024;
    expectRefused(test::runConverter(arguments, work.path(), limited),
                  "Error: Unable to write texture page \"" + package + "/" + package + "_0_12.tga\".", work.path(),
                  before, {"Note: The system says: File too large."});
}

// Under `ulimit -v`, from a limit too small to start with up to one that is
// enough: every run that starts either exports completely or ends with one
// error line, memory exhausted in the font engine or in the converter's own
// allocations, and leaves the earlier package. The second size fails in some
// of them after the first was put in place, exactly as the earlier run made it.
TEST_F(BadInputTest, TooLittleMemoryEndsTheRunWithOneErrorAndLeavesTheEarlierPackage)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than any limit tried";
#endif
    const std::vector<std::string> arguments = {font(test::dejaVuSans, work.path()), "-size", "12", "-size", "100",
                                                "-name", "m", "-noXOffsetWarnings"};
    ASSERT_EQ(test::runConverter(arguments, work.path()).exitStatus, 0);
    const Snapshot before = snapshot(work.path());
    std::set<std::string> errors;
    bool exported = false;
    for (uint64_t limit = 6 << 20; limit < 64 << 20 && !exported; limit += 128 << 10) {
        SCOPED_TRACE(limit);
        test::RunOptions options;
        options.memoryLimit = limit;
        const test::RunResult result = test::runConverter(arguments, work.path(), options);
        // Without its banner the converter never ran: the dynamic loader could
        // not map the libraries, or the C++ runtime failed before main.
        if (result.out.empty()) {
            EXPECT_EQ(differences(before, snapshot(work.path())), std::vector<std::string>{});
            continue;
        }
        exported = result.exitStatus == 0;
        if (!exported) {
            // A failed write may say why in a note after its error line.
            std::vector<std::string> lines = test::splitLines(result.err);
            std::vector<std::string> notes;
            if (lines.size() > 1 && lines.back().rfind("Note: ", 0) == 0) {
                notes.push_back(lines.back());
                lines.pop_back();
            }
            expectRefused(result, lines.back(), work.path(), before, notes);
            errors.insert(lines.back());
        }
    }
    EXPECT_TRUE(exported);
    EXPECT_EQ(errors.count("Error: Out of memory."), 1u) << ::testing::PrintToString(errors);
}

// `glyphkiln ... | head`: printing fails once the pipe is closed, and the run
// still puts the whole new package in place.
TEST_F(BadInputTest, AClosedOutputPipeStillReplacesThePackageWhole)
{
    makePackage(work.path());
    const std::vector<std::string> arguments = {font(test::dejaVuSans, work.path()), "-size", "12", "-name", package,
                                                "-xOffsetFix", "none", "-noXOffsetWarnings"};
    test::RunOptions closed;
    closed.closedOutput = true;
    const test::RunResult result = test::runConverter(arguments, work.path(), closed);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    test::TemporaryDirectory reference;
    ASSERT_EQ(test::runConverter({font(test::dejaVuSans, reference.path()), "-size", "12", "-name", package,
                                  "-xOffsetFix", "none", "-noXOffsetWarnings"},
                                 reference.path())
                  .exitStatus,
              0);
    EXPECT_EQ(differences(snapshot(reference.path()), snapshot(work.path())), std::vector<std::string>{});
    EXPECT_EQ(hiddenEntries(work.path()), std::vector<std::string>{});
}

// Pages of the same name and size that a run does not write go with the size
// it replaces, whatever their format and index; other sizes, other names and
// files that are not pages stay. Temporary files that a killed run left are
// removed by the next run in the directory; files only named like them stay.
TEST_F(BadInputTest, StalePagesAndLeftoverTemporariesGoWithTheSize)
{
    const std::string dejaVu = font(test::dejaVuSans, work.path());
    const std::string nimbus = font(test::nimbusSansOtf, work.path());
    ASSERT_EQ(test::runConverter({dejaVu, "-size", "12", "-size", "48", "-name", "p"}, work.path()).exitStatus, 0);
    const std::vector<std::string> kept = {"p/p_0_12.tga", "p/fontImage_12.dat", "p/p_0_48.png", "p/q_0_48.tga",
                                           "p/p_x_48.tga", "p/.notes.txt", "p/.p_0_48.tga.zZ9y8X"};
    for (const char* path : {"p/p_0_48.png", "p/q_0_48.tga", "p/p_x_48.tga", "p/.notes.txt", "p/.p_0_48.tga.zZ9y8X"})
        test::writeFile(work / path, {'k'});
    for (const char* path : {"p/.fontImage_48.dat.glyphkiln-Ab12Cd", "p/.p_0_48.tga.glyphkiln-zZ9y8X"})
        test::writeFile(work / path, {'t'});

    const auto expectPackageOf = [&](const std::vector<std::string>& arguments) {
        test::TemporaryDirectory reference;
        std::vector<std::string> referenceArguments = arguments;
        referenceArguments[0] = font(arguments[0] == dejaVu ? test::dejaVuSans : test::nimbusSansOtf,
                                     reference.path());
        ASSERT_EQ(test::runConverter(referenceArguments, reference.path()).exitStatus, 0);
        const Snapshot expected = snapshot(reference.path());
        Snapshot written;
        for (const auto& [path, bytes] : snapshot(work.path()))
            if (path.find("_48") != std::string::npos || path.find("48.dat") != std::string::npos)
                written[path] = bytes;
        for (const char* path : {"p/p_0_48.png", "p/q_0_48.tga", "p/p_x_48.tga", "p/.p_0_48.tga.zZ9y8X"})
            written.erase(path);
        EXPECT_EQ(differences(expected, written), std::vector<std::string>{});
        for (const std::string& path : kept)
            EXPECT_TRUE(test::exists(work / path)) << path;
        std::vector<std::string> hidden = hiddenEntries(work.path());
        std::sort(hidden.begin(), hidden.end());
        EXPECT_EQ(hidden, (std::vector<std::string>{work / "p/.notes.txt", work / "p/.p_0_48.tga.zZ9y8X"}))
            << "only the tool's own temporary files are removed";
    };
    // DDS pages of another font, which come with their TGA pages, replace the
    // ten TGA pages, and TGA pages alone the DDS ones.
    const std::vector<std::string> dds = {nimbus, "-size", "48", "-name", "p", "-textureFormat", "dds"};
    ASSERT_EQ(test::runConverter(dds, work.path()).exitStatus, 0);
    expectPackageOf(dds);
    const std::vector<std::string> tga = {dejaVu, "-size", "48", "-name", "p", "-xOffsetFix", "none",
                                          "-noXOffsetWarnings"};
    ASSERT_EQ(test::runConverter(tga, work.path()).exitStatus, 0);
    expectPackageOf(tga);
}

// A second run into a directory waits, and says so, until the first has put
// its size in place; then it replaces that package whole.
TEST_F(BadInputTest, TwoRunsAtOnceTakeTheirTurns)
{
    const std::string marker = fonts / "staged";
    test::RunOptions paused;
    paused.environment = {{"GLYPHKILN_TEST_PAUSE_BEFORE_COMMIT", marker}};
    const std::vector<std::string> first = {font(test::dejaVuSans, work.path()), "-size", "48", "-name", "p"};
    const std::vector<std::string> second = {font(test::nimbusSansOtf, work.path()), "-size", "48", "-name", "p",
                                             "-textureFormat", "dds"};
    test::RunningProgram holder(GLYPHKILN_BINARY, first, work.path(), paused);
    ASSERT_TRUE(test::waitUntil([&] { return test::exists(marker); }));
    test::RunningProgram waiter(GLYPHKILN_BINARY, second, work.path());
    ASSERT_TRUE(test::waitUntil([&] {
        return waiter.outputSoFar().find("Waiting for another run to finish writing to \"p\".") != std::string::npos;
    }));
    EXPECT_FALSE(test::exists(work / "p/fontImage_48.dat"));
    fs::remove(marker);
    EXPECT_EQ(holder.wait().exitStatus, 0);
    const test::RunResult result = waiter.wait();
    EXPECT_EQ(result.exitStatus, 0) << result.err;

    test::TemporaryDirectory reference;
    std::vector<std::string> alone = second;
    alone[0] = font(test::nimbusSansOtf, reference.path());
    ASSERT_EQ(test::runConverter(alone, reference.path()).exitStatus, 0);
    EXPECT_EQ(differences(snapshot(reference.path()), snapshot(work.path())), std::vector<std::string>{});
    EXPECT_EQ(hiddenEntries(work.path()), std::vector<std::string>{});
}

// Glyphs hundreds of ems wide fit no page: they are recorded with their metrics
// and no rectangle, without rendering them (which took seconds and gigabytes).
TEST_F(BadInputTest, GlyphsLargerThanAnyPageAreRecordedWithoutTheirPixels)
{
    test::writeFile(fonts / "huge.ttf", test::hugeBoxFont());
    const test::RunResult result = test::runConverter(
        {font(fonts / "huge.ttf", work.path()), "-xOffsetFix", "none", "-noXOffsetWarnings"}, work.path());
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    for (int32_t size : {12, 24, 48}) {
        SCOPED_TRACE(size);
        const test::FontData data = test::readFontData(work / ("huge_boxes/fontImage_" + std::to_string(size) + ".dat"));
        ASSERT_TRUE(data.complete);
        const int32_t side = test::hugeBoxSide * size / test::hugeBoxUnitsPerEm;
        for (char code : {'A', 'B'}) {
            EXPECT_EQ(data.records[size_t(code)].imageWidth, 0) << code;
            EXPECT_EQ(data.records[size_t(code)].imageHeight, 0) << code;
        }
        // Without a fix the pitch field holds the x offset.
        EXPECT_NEAR(data.records['A'].top, side, 1);
        EXPECT_NEAR(data.records['A'].pitch, 0, 1);
        EXPECT_NEAR(data.records['B'].top, side * 3 / 4, 1);
        EXPECT_NEAR(data.records['B'].pitch, -side / 2, 1);
        EXPECT_EQ(data.records['B'].xSkip, side / 2);
        EXPECT_GT(data.records['C'].imageWidth, 0);
    }
}

// FreeType reads a BDF glyph's bitmap only as far as its declared box reaches:
// the font converts, and the glyph is its box, nothing more.
TEST_F(BadInputTest, BitmapRowsAndColumnsBeyondTheDeclaredBoxAreLeftOut)
{
    const test::RunResult result = test::runConverter(
        {font(fixture("oversized-bitmap.bdf"), work.path()), "-size", "8", "-xOffsetFix", "none"}, work.path());
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.err, test::missingSizeWarnings("oversized", {12, 24, 48}));
    const test::FontData data = test::readFontData(work / "oversized/fontImage_8.dat");
    ASSERT_TRUE(data.complete);
    const test::DecodedImage page = test::decodeImage(work / "oversized/oversized_0_8.tga");
    ASSERT_TRUE(page.loaded);
    // Every glyph on the page (the A, and the copy the engine gives as missing
    // glyph) is a solid 5 × 6 box, and nothing else is drawn.
    std::set<std::pair<int32_t, int32_t>> corners;
    for (const GlyphRecord& record : data.records) {
        EXPECT_EQ(record.imageWidth, 5);
        EXPECT_EQ(record.imageHeight, 6);
        corners.insert({int32_t(record.s * 256), int32_t(record.t * 256)});
    }
    int32_t boxPixels = 0;
    for (const auto& [left, top] : corners)
        for (int32_t y = top; y < top + 6; ++y)
            for (int32_t x = left; x < left + 5; ++x, ++boxPixels)
                EXPECT_EQ(page.alpha(x, y), 255) << x << "," << y;
    int32_t covered = 0;
    for (int32_t y = 0; y < page.height; ++y)
        for (int32_t x = 0; x < page.width; ++x)
            covered += page.alpha(x, y) != 0;
    EXPECT_EQ(covered, boxPixels);
    EXPECT_EQ(hiddenEntries(work.path()), std::vector<std::string>{});
}

// The name taken from the font becomes a directory; separators in it must not
// lead out of the working directory.
TEST_F(BadInputTest, AFamilyNameWithPathSeparatorsStaysBelowTheWorkingDirectory)
{
    const std::string inner = work / "a/b";
    fs::create_directories(inner);
    const test::RunResult result =
        test::runConverter({font(fixture("escape-family.bdf"), inner), "-size", "8"}, inner);
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(test::splitLines(result.out).at(2), "Exporting ______escape 8pt.");
    EXPECT_EQ(test::listDirectory(work.path()), std::vector<std::string>{"a"});
    EXPECT_EQ(test::listDirectory(work / "a"), std::vector<std::string>{"b"});
    EXPECT_EQ(test::listDirectory(inner), std::vector<std::string>{"______escape"});
    EXPECT_EQ(test::listDirectory(inner + "/______escape"),
              (std::vector<std::string>{"______escape_0_8.tga", "fontImage_8.dat"}));
    EXPECT_TRUE(test::readFontData(inner + "/______escape/fontImage_8.dat").complete);
}

} // namespace
} // namespace glyphkiln
