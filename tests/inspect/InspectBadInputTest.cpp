// Hostile and absurd inputs for the inspector: each ends with one "Error:"
// line or a reported problem, within bounded time and memory, touching
// nothing but its own output and leaving no temporary file.
#include "InspectFixture.h"
#include "format/FontDataLayout.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <zip.h>

namespace glyphkiln::test {
namespace {

using Bytes = std::vector<uint8_t>;
using Entries = std::vector<std::pair<std::string, Bytes>>;

const size_t xSkipAt = 16, imageWidthAt = 20, heightAt = 0, topAt = 4;

// An 18-byte TGA header declaring 65535 × 65535 32-bit pixels, and nothing else.
const Bytes hostileHeader = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 32, 8};

void patchInt(Bytes& bytes, size_t offset, int32_t value)
{
    std::memcpy(bytes.data() + offset, &value, 4); // little-endian, like the file
}

void patchShaderName(Bytes& bytes, int code, const std::string& name)
{
    char field[shaderNameBytes] = {};
    std::memcpy(field, name.data(), std::min(name.size(), sizeof field));
    std::memcpy(bytes.data() + size_t(code) * glyphRecordBytes + shaderNameOffset, field, sizeof field);
}

// Every file of a package directory as archive entries below `prefix`.
Entries packageEntries(const std::string& directory, const std::string& prefix)
{
    Entries entries;
    for (const std::string& name : listDirectory(directory))
        entries.emplace_back(prefix + name, readFile(directory + "/" + name));
    return entries;
}

// Writes `entries` in order as a zip archive; with `encrypted`, the entries
// it names are encrypted with a password.
void writeArchive(const std::string& path, const Entries& entries, const std::string& encrypted = "")
{
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const auto& [name, bytes] : entries) {
        zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        const zip_int64_t index = zip_file_add(archive, name.c_str(), source, 0);
        ASSERT_GE(index, 0) << name;
        if (name == encrypted) {
            ASSERT_EQ(zip_file_set_encryption(archive, zip_uint64_t(index), ZIP_EM_AES_256, "secret"), 0);
        }
    }
    ASSERT_EQ(zip_close(archive), 0);
}

// A zip bomb small on disk: `entries` as they are, then every name of
// `bombed` holding one deflate stream of 32 MiB of zeros (32 KiB each).
void writeBomb(const std::string& path, const Entries& entries, const std::vector<std::string>& bombed)
{
    const std::string single = path + ".one";
    const Bytes zeros(size_t(32) << 20, 0);
    int error = 0;
    zip_t* one = zip_open(single.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(one, nullptr);
    ASSERT_EQ(zip_file_add(one, "zeros", zip_source_buffer(one, zeros.data(), zeros.size(), 0), 0), 0);
    ASSERT_EQ(zip_set_file_compression(one, 0, ZIP_CM_DEFLATE, 9), 0);
    ASSERT_EQ(zip_close(one), 0);

    one = zip_open(single.c_str(), ZIP_RDONLY, &error);
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_TRUE(one != nullptr && archive != nullptr);
    for (const auto& [name, bytes] : entries)
        ASSERT_GE(zip_file_add(archive, name.c_str(), zip_source_buffer(archive, bytes.data(), bytes.size(), 0), 0),
                  0);
    for (const std::string& name : bombed)
        ASSERT_GE(zip_file_add(archive, name.c_str(), zip_source_zip(archive, one, 0, ZIP_FL_COMPRESSED, 0, -1), 0),
                  0);
    ASSERT_EQ(zip_close(archive), 0);
    zip_discard(one);
    std::remove(single.c_str());
}

class InspectBadInputTest : public InspectFixture {
protected:
    // The package's files with `change` applied to the file named `name`.
    Entries changedEntries(const std::string& prefix, const std::string& name,
                           const std::function<void(Bytes&)>& change) const
    {
        Entries entries = packageEntries(package, prefix);
        for (auto& [entry, bytes] : entries)
            if (entry == prefix + name)
                change(bytes);
        return entries;
    }

    // A copy of the package as `directory` with the changed files.
    void writePackage(const std::string& directory, const Entries& entries) const
    {
        std::filesystem::create_directory(work / directory);
        for (const auto& [name, bytes] : entries)
            writeFile(work / (directory + "/" + name), bytes);
    }

    const std::string fontPrefix = "fonts/english/dejavu_sans/";
};

// Big values in every size: the glyph of "H" as wide, tall and far-advancing
// as a 32-bit field holds, reaching up as far as one can.
void hugeMetrics(Bytes& bytes)
{
    const size_t h = size_t('H') * glyphRecordBytes;
    patchInt(bytes, h + xSkipAt, INT32_MAX);
    patchInt(bytes, h + imageWidthAt, INT32_MAX);
    patchInt(bytes, h + heightAt, INT32_MAX);
    patchInt(bytes, h + topAt, INT32_MIN);
}

TEST_F(InspectBadInputTest, EachBadInputEndsWithAnErrorOrAProblemInBoundedTimeAndMemory)
{
    const std::string tga12 = "dejavu_sans_0_12.tga";
    const auto hostilePage = [](Bytes& bytes) { bytes = hostileHeader; };
    writePackage("hostile", changedEntries("", tga12, hostilePage));
    writeArchive(work / "hostile.pk4", changedEntries(fontPrefix, tga12, hostilePage));

    // Every page entry inflates to 32 MiB, and so does a font-data entry.
    Entries kept;
    std::vector<std::string> bombed;
    for (auto& entry : packageEntries(package, fontPrefix)) {
        const auto endsWith = [&](const char* end) {
            return entry.first.size() > 4 && entry.first.compare(entry.first.size() - 4, 4, end) == 0;
        };
        if (endsWith(".tga") || entry.first == fontPrefix + "fontImage_24.dat")
            bombed.push_back(entry.first);
        else if (!endsWith(".dds"))
            kept.push_back(std::move(entry));
    }
    writeBomb(work / "bomb.pk4", kept, bombed);
    ASSERT_LT(readFile(work / "bomb.pk4").size(), size_t(1) << 20) << "the bomb is small on disk";

    Entries huge = packageEntries(package, "");
    for (auto& [name, bytes] : huge)
        if (name.rfind("fontImage_", 0) == 0)
            hugeMetrics(bytes);
    writePackage("huge", huge);

    const auto shaderName = [](const std::string& name) {
        return [name](Bytes& bytes) { patchShaderName(bytes, 'A', name); };
    };
    writePackage("climbing", changedEntries("", "fontImage_12.dat", shaderName("fonts/../../outside.tga")));
    writeArchive(work / "climbing.pk4",
                 changedEntries(fontPrefix, "fontImage_12.dat", shaderName("fonts/../../../../outside.tga")));
    writePackage("control", changedEntries("", "fontImage_12.dat", shaderName("fonts/\x1b[2J\x07.tga")));
    writeFile(work / "not-a-zip.pk4", Bytes(4096, 'z'));

    std::string text131k;
    for (int i = 0; i < 131000; ++i)
        text131k += char('a' + i % 26);
    std::string tallText;
    for (int i = 0; i < 1100; ++i)
        tallText += "x\\n";

    struct Case {
        std::string name;
        std::vector<std::string> arguments;
        int exitStatus;
        std::string expected; // a line of the output holding this; an "Error:" line must be the only line of stderr
    };
    const std::string declaresHuge = "declares 65535 x 65535 pixels, more than 2048 in a direction";
    const std::vector<Case> cases = {
        {"65535 x 65535 page header in a folder", {"hostile"}, 1, declaresHuge},
        {"65535 x 65535 page header in an archive", {"hostile.pk4", "--font", "dejavu_sans"}, 1, declaresHuge},
        {"zip bomb: pages", {"bomb.pk4", "--font", "dejavu_sans"}, 1,
         "dejavu_sans_0_48.tga is missing or cannot be decoded: it declares 33554432 bytes uncompressed, more than"},
        {"zip bomb: font data", {"bomb.pk4", "--font", "dejavu_sans"}, 1,
         "fontImage_24.dat: 33554432 bytes, but the engine accepts only 20548"},
        {"zip bomb: the preview", {"bomb.pk4", "--font", "dejavu_sans", "--preview", "p.png", "--scale", "1"}, 0,
         "Wrote p.png"},
        {"not a zip archive", {"not-a-zip.pk4", "--font", "dejavu_sans"}, 2,
         "Error: \"not-a-zip.pk4\" is not a readable zip archive: Not a zip archive."},
        {"--scale 100", {"dejavu_sans", "--preview", "p.png", "--scale", "100"}, 1,
         "Error: The preview would be 118916 x 10916, beyond the largest picture of 16384 pixels wide or high"},
        {"a preview over a million pixels tall", {"dejavu_sans", "--preview", "p.png", "--scale", "20", "--text", tallText},
         1, "Error: The preview would be 596 x 1079216, beyond the largest picture"},
        {"131,000 characters of text", {"dejavu_sans", "--preview", "p.png", "--text", text131k}, 2,
         "Error: The preview text has 131000 characters; the limit is 16384."},
        {"huge metrics: the check", {"huge"}, 1,
         "fontImage_48.dat, code \"H\" (\\72), xSkip: 2147483647 is beyond any glyph (at most 65536 in size)"},
        {"huge metrics: the preview", {"huge", "--preview", "p.png", "--scale", "0.01"}, 1,
         "beyond the largest picture"},
        {"huge metrics: the atlas", {"huge", "--atlas", "a.png"}, 0, "Wrote a.png (14 pages, 2128 x 2"},
        {"a shader name climbing out of a folder", {"climbing"}, 1,
         "shaderName: \"fonts/../../outside.tga\" points outside the package; its page is not opened"},
        {"a shader name climbing out of an archive", {"climbing.pk4", "--font", "dejavu_sans"}, 1,
         "\"fonts/../../../../outside.tga\" points outside the package"},
        {"control bytes in a shader name", {"control"}, 1, "\"fonts/\\x1b[2J\\x07.tga\""},
        {"control bytes in the dump", {"control", "--dump"}, 0, "  fonts/\\x1b[2J\\x07.tga"},
        {"a preview into a missing folder", {"dejavu_sans", "--preview", "missing/p.png", "--scale", "1"}, 1,
         "Error: Unable to write \"missing/p.png\": No such file or directory."},
    };
    const TemporaryDirectory scratch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::map<std::string, Bytes> before = filesBelow(work.path());
        RunOptions options;
#if !defined(__SANITIZE_ADDRESS__)
        // The address sanitizer reserves more address space than this; its
        // build checks the rest.
        options.memoryLimit = uint64_t(1) << 30;
#endif
        options.environment = {{"TMPDIR", scratch.path()}};
        std::vector<std::string> arguments = c.arguments;
        const auto start = std::chrono::steady_clock::now();
        const RunResult result = runProgram(GLYPHKILN_INSPECT_BINARY, arguments, work.path(), options);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_LT(seconds, 20.0);
        EXPECT_EQ(result.exitStatus, c.exitStatus) << result.out << result.err;
        const std::string output = result.out + result.err;
        EXPECT_NE(output.find(c.expected), std::string::npos) << output;
        if (!result.err.empty()) {
            EXPECT_EQ(splitLines(result.err).size(), 1u) << result.err;
            EXPECT_EQ(result.err.rfind("Error: ", 0), 0u) << result.err;
        }
        EXPECT_EQ(output.find('\x1b'), std::string::npos) << "control bytes reach the terminal";
        EXPECT_TRUE(listDirectory(scratch.path()).empty()) << "a temporary file is left";
        // Nothing but a written picture is new, and nothing changed.
        std::map<std::string, Bytes> after = filesBelow(work.path());
        after.erase("p.png");
        after.erase("a.png");
        EXPECT_TRUE(after == before);
        std::remove((work / "p.png").c_str());
        std::remove((work / "a.png").c_str());
    }
}

// Entry names are compared as the engine compares them, ignoring case; of two
// entries of one name the later one is read; entries the font does not need,
// odd ones among them, are never read; and an encrypted one is named as such.
TEST_F(InspectBadInputTest, ArchivesAreReadAsTheEngineReadsThem)
{
    Entries mixed;
    for (auto& [name, bytes] : packageEntries(package, "Fonts/English/DejaVu_Sans/")) {
        std::string upper = name;
        if (upper.find("fontImage") != std::string::npos)
            upper.replace(upper.find("fontImage"), 9, "FONTIMAGE");
        mixed.emplace_back(upper, bytes);
    }
    mixed.emplace_back("fonts/english/dejavu_sans/.", Bytes{});
    mixed.emplace_back("fonts/english/dejavu_sans/unrelated.bin", Bytes(100, 1));
    writeArchive(work / "mixed.pk4", mixed);

    Entries duplicated = mixed;
    Bytes damaged = readFile(package + "/fontImage_24.dat");
    const float wrongScale = 3.0f;
    std::memcpy(damaged.data() + glyphScaleOffset, &wrongScale, 4);
    duplicated.emplace_back("FONTS/ENGLISH/DEJAVU_SANS/FONTIMAGE_24.DAT", damaged);
    writeArchive(work / "duplicated.pk4", duplicated);

    writeArchive(work / "encrypted.pk4", packageEntries(package, fontPrefix), fontPrefix + "fontImage_12.dat");

    const TemporaryDirectory scratch;
    RunOptions options;
    options.environment = {{"TMPDIR", scratch.path()}};
    const auto inspect = [&](const std::string& archive) {
        return runProgram(GLYPHKILN_INSPECT_BINARY, {archive, "--font", "dejavu_sans"}, work.path(), options);
    };
    const RunResult clean = inspect("mixed.pk4");
    EXPECT_EQ(clean.exitStatus, 0) << clean.out << clean.err;
    EXPECT_NE(clean.out.find("No problems found."), std::string::npos) << clean.out;

    const RunResult later = inspect("duplicated.pk4");
    EXPECT_EQ(later.exitStatus, 1);
    EXPECT_NE(later.out.find("Problem: fontImage_24.dat: glyphScale is 3"), std::string::npos) << later.out;

    const RunResult locked = inspect("encrypted.pk4");
    EXPECT_EQ(locked.exitStatus, 1);
    EXPECT_NE(locked.out.find("Problem: fontImage_12.dat: encrypted.pk4:fonts/english/dejavu_sans/fontImage_12.dat "
                              "is encrypted; the engine cannot read it"),
              std::string::npos)
        << locked.out;

    // A temporary folder that takes no more than 100 KB per file, as a full disk would.
    options.fileSizeLimit = 100000;
    const RunResult full = inspect("mixed.pk4");
    EXPECT_EQ(full.exitStatus, 1);
    EXPECT_NE(full.out.find("dejavu_sans_0_12.tga is missing or cannot be decoded: it cannot be copied into the "
                            "temporary folder " + scratch.path()),
              std::string::npos)
        << full.out;
    EXPECT_NE(full.out.find(": File too large"), std::string::npos) << full.out;
    EXPECT_TRUE(listDirectory(scratch.path()).empty());
}

// A stop signal, or an abort, while the archive's files lie in the temporary
// folder removes them, and the inspector ends by the signal.
TEST_F(InspectBadInputTest, AStopSignalRemovesTheTemporaryFolder)
{
    writeArchive(work / "font.pk4", packageEntries(package, fontPrefix));
    const TemporaryDirectory scratch;
    RunOptions options;
    options.environment = {{"TMPDIR", scratch.path()}};
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT}) {
        SCOPED_TRACE(strsignal(signal));
        bool ended = false;
        for (int attempt = 0; attempt < 5 && !ended; ++attempt) {
            RunningProgram inspector(GLYPHKILN_INSPECT_BINARY,
                                     {"font.pk4", "--font", "dejavu_sans", "--check", "--dump", "--json", "--atlas",
                                      "a.png"},
                                     work.path(), options);
            ASSERT_TRUE(waitUntil([&] { return !listDirectory(scratch.path()).empty(); }));
            // Stopped, it takes the signal when it goes on, wherever it is then.
            inspector.signal(SIGSTOP);
            inspector.signal(signal);
            inspector.signal(SIGCONT);
            ended = inspector.wait().signal == signal;
            EXPECT_TRUE(listDirectory(scratch.path()).empty()) << "attempt " << attempt;
            std::remove((work / "a.png").c_str());
        }
        EXPECT_TRUE(ended) << "the inspector always ended before the signal";
    }
}

} // namespace
} // namespace glyphkiln::test
