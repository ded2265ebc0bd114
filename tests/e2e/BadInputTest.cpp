#include "Package.h"
#include "output/DirectoryLock.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <set>
#include <sys/mount.h>
#include <sys/statvfs.h>

namespace glyphkiln {
namespace {

namespace fs = std::filesystem;

// The package every bad run aims at: 17 characters, so its shader names fit at
// 12 points and are one byte too long at 100.
const std::string package = "seventeen_letters";

// Every regular file below a directory but the lock files, by relative path, with its bytes.
using Snapshot = std::map<std::string, std::vector<uint8_t>>;

bool isLockFile(const fs::path& path)
{
    return path.filename() == DirectoryLock::fileName;
}

Snapshot snapshot(const std::string& root)
{
    Snapshot files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file() && !isLockFile(entry.path()))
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
// temporary files), but the lock files, which stay.
std::vector<std::string> hiddenEntries(const std::string& root)
{
    std::vector<std::string> hidden;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.path().filename().string()[0] == '.' && !isLockFile(entry.path()))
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

    // The run failed cleanly: no signal, exit status -1, warnings if any and then
    // exactly one error line, which is `error`; no temporary file left and every
    // earlier file as it was.
    static void expectRefused(const test::RunResult& result, const std::string& error, const std::string& directory,
                              const Snapshot& before)
    {
        EXPECT_EQ(result.signal, 0);
        EXPECT_EQ(result.exitStatus, -1);
        const std::vector<std::string> lines = test::splitLines(result.err);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), error);
        for (size_t i = 0; i + 1 < lines.size(); ++i)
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
    // The output directory's place is taken by a file.
    test::writeFile(work / "blocked", {'k', 'e', 'e', 'p'});

    const Snapshot before = makePackage(work.path());
    const std::string dejaVu = font(test::dejaVuSans, work.path());
    const std::string directory = font(fonts.path(), work.path());
    const auto unloadable = [&](const std::string& path) {
        return std::vector<std::string>{path, "-size", "12", "-name", package};
    };
    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    };
    const std::vector<Case> cases = {
        {unloadable("missing.ttf"), "Error: Unable to load font missing.ttf"},
        {unloadable(directory), "Error: Unable to load font " + directory},
        {unloadable(directory + "/empty.ttf"), "Error: Unable to load font " + directory + "/empty.ttf"},
        {unloadable(directory + "/random.ttf"), "Error: Unable to load font " + directory + "/random.ttf"},
        {unloadable(directory + "/half.ttf"), "Error: Unable to load font " + directory + "/half.ttf"},
        {unloadable(font(fixture("not-a-font.pcf.gz"), work.path())),
         "Error: Unable to load font " + font(fixture("not-a-font.pcf.gz"), work.path())},
        {{dejaVu, "-size", "0", "-name", package}, "Error: Unable to set the font size."},
        {{dejaVu, "-size", "-12", "-name", package}, "Error: Unable to set the font size."},
        {{dejaVu, "-size", "abc", "-name", package}, "Error: Unable to set the font size."},
        {{dejaVu, "-size", "12", "-name", "blocked"}, "Error: Unable to write \"blocked/fontImage_12.dat\"."},
        {{dejaVu, "-size", "12", "-name", package, "-textureFormat", "tga", "-textureFormat", "gif"},
         "Error: Unable to write texture pages in the format \"gif\"."},
        {{dejaVu, "-size", "100", "-name", package},
         "Error: The shader name \"fonts/seventeen_letters_0_100.tga\" is longer than 32 characters. Choose a "
         "shorter font name with -name."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        expectRefused(test::runConverter(c.arguments, work.path()), c.error, work.path(), before);
    }
}

// A file system with little room: a small tmpfs of its own where the machine
// lets the test mount one; elsewhere every file is limited to the room instead
// (RLIMIT_FSIZE), which makes the converter's writes fail the same way.
class SmallDisk {
public:
    SmallDisk(const std::string& directory) : path(directory)
    {
        mounted = mount("tmpfs", path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=512k") == 0;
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
    for (const auto& [room, error] : cases) {
        SCOPED_TRACE(room);
        expectRefused(disk.run(arguments, room), error, disk.path, before);
    }
}

// FreeType reads a BDF glyph's bitmap only as far as its declared box reaches:
// the font converts, and the glyph is its box, nothing more.
TEST_F(BadInputTest, BitmapRowsAndColumnsBeyondTheDeclaredBoxAreLeftOut)
{
    const test::RunResult result = test::runConverter(
        {font(fixture("oversized-bitmap.bdf"), work.path()), "-size", "8", "-xOffsetFix", "none"}, work.path());
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const test::FontData data = test::readFontData(work / "Oversized/fontImage_8.dat");
    ASSERT_TRUE(data.complete);
    const test::DecodedImage page = test::decodeImage(work / "Oversized/Oversized_0_8.tga");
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
    EXPECT_EQ(test::splitLines(result.out).at(2), "Exporting _._.._escape 8pt.");
    EXPECT_EQ(test::listDirectory(work.path()), std::vector<std::string>{"a"});
    EXPECT_EQ(test::listDirectory(work / "a"), std::vector<std::string>{"b"});
    EXPECT_EQ(test::listDirectory(inner), std::vector<std::string>{"_._.._escape"});
    EXPECT_EQ(test::listDirectory(inner + "/_._.._escape"),
              (std::vector<std::string>{DirectoryLock::fileName, "_._.._escape_0_8.tga", "fontImage_8.dat"}));
    EXPECT_TRUE(test::readFontData(inner + "/_._.._escape/fontImage_8.dat").complete);
}

} // namespace
} // namespace glyphkiln
