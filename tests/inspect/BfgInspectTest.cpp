/*
 * Builds a five-character font with the converter, then runs the inspector on it. First it runs on
 * copies whose font data or texture is damaged one way at a time, each expected to exit 1 with its
 * own problem line. It then runs on the intact font, on a capitalised folder name, and on the same
 * font written into a mod folder and a pk4 archive. The helpers give byte offsets into the
 * converted 48.dat and build plain TGA textures to stand in for the converted one.
 */
#include "TestSupport.h"

#include <functional>
#include <gtest/gtest.h>

namespace glyphkiln::test {
namespace {

// A font of " ", "*", "A", "B" and "C": entries 0 to 4 of its 48.dat.
const std::vector<std::string> smallFont = {"-target", "bfg", "-chars", "U+0041-U+0043", "-name", "menu"};

// Offset of an entry's 10-byte record, after the 12-byte header; entry 2 ("A") starts at 12 + 20 =
// 32.
size_t recordAt(size_t entry)
{
    return 12 + 10 * entry;
}

// Offset of an entry's 4-byte code point, in the table that follows the five records: entry 1
// ("*") is at 12 + 50 + 4 = 66.
size_t codePointAt(size_t entry)
{
    return 12 + 10 * 5 + 4 * entry;
}

// An uncompressed TGA of `width` × `height` pixels, each (255, 255, 255, alpha),
// with or without an alpha channel.
std::vector<uint8_t> plainTga(int width, int height, bool withAlpha, uint8_t alpha)
{
    // Header bytes: 2 is the uncompressed true-colour type, 12 to 15 hold width and height low
    // byte first, 16 the bits per pixel and 17 the alpha bits.
    std::vector<uint8_t> bytes(18, 0);
    bytes[2] = 2;
    bytes[12] = uint8_t(width), bytes[13] = uint8_t(width >> 8);
    bytes[14] = uint8_t(height), bytes[15] = uint8_t(height >> 8);
    bytes[16] = withAlpha ? 32 : 24;
    bytes[17] = withAlpha ? 8 : 0;
    for (int i = 0; i < width * height; ++i) {
        bytes.insert(bytes.end(), {255, 255, 255});
        if (withAlpha)
            bytes.push_back(alpha);
    }
    return bytes;
}

class BfgInspectTest : public ::testing::Test {
protected:
    RunResult inspect(const std::vector<std::string>& arguments) const
    {
        return runProgram(GLYPHKILN_INSPECT_BINARY, arguments, work.path());
    }

    std::string font() const { return relativePath(dejaVuSans, work.path()); }

    TemporaryDirectory work;
};

TEST_F(BfgInspectTest, FindsEachFaultOfADamagedFont)
{
    std::vector<std::string> arguments = {font()};
    arguments.insert(arguments.end(), smallFont.begin(), smallFont.end());
    ASSERT_EQ(runConverter(arguments, work.path()).exitStatus, 0);
    const std::vector<uint8_t> dat = readFile(work / "menu/48.dat");
    const std::vector<uint8_t> tga = readFile(work / "menu/48.tga");
    // Width and height come from the converted texture's header, so the replacement textures below
    // match it except where a case changes them.
    const int width = tga[12] | tga[13] << 8, height = tga[14] | tga[15] << 8;

    struct Case {
        const char* fault;
        std::function<void(std::vector<uint8_t>& dat, std::vector<uint8_t>& tga)> damage;
        std::string expected;
    };
    // Each entry takes 14 bytes, 10 of record and 4 of code point, so five entries make 12 + 70 =
    // 82 bytes and one byte more makes 83.
    const std::vector<Case> cases = {
        {"wrong magic", [](auto& d, auto&) { d[0] = 0; }, "48.dat: It does not begin with the magic"},
        {"a byte more", [](auto& d, auto&) { d.push_back(0); }, "48.dat: It holds 83 bytes, not 12 + 14 × 5"},
        {"not ascending", [](auto& d, auto&) { std::swap(d[codePointAt(2)], d[codePointAt(3)]); },
         "48.dat: code points not strictly ascending at entry 3 (U+0041 after U+0042)"},
        {"no star", [](auto& d, auto&) { d[codePointAt(1)] = '+'; }, "48.dat: no \"*\" (U+002A)"},
        {"no space", [](auto& d, auto&) { d[codePointAt(0)] = '!'; }, "48.dat: no space (U+0020)"},
        {"outside the texture", [](auto& d, auto&) { d[recordAt(2) + 7] = 0xFF; },
         "U+0041: rectangle 65"},
        {"no transparent border", [&](auto&, auto& t) { t = plainTga(width, height, true, 255); },
         "U+0041: no transparent border"},
        {"missing texture", [](auto&, auto& t) { t.clear(); }, "48.tga: missing"},
        {"unreadable texture", [](auto&, auto& t) { t = {'n', 'o', 't'}; }, "48.tga: cannot be read."},
        {"no alpha", [&](auto&, auto& t) { t = plainTga(width, height, false, 0); }, "48.tga: no alpha channel"},
        {"alpha all zero", [&](auto&, auto& t) { t = plainTga(width, height, true, 0); },
         "48.tga: alpha zero everywhere"},
        {"size not a multiple of 4", [&](auto&, auto& t) { t = plainTga(width + 2, height, true, 0); },
         "48.tga: " + std::to_string(width + 2) + " x " + std::to_string(height) + " pixels, not multiples of 4"},
    };
    for (const Case& c : cases) {
        // Each case starts from the untouched files, so only its own damage is reported.
        std::vector<uint8_t> damagedDat = dat, damagedTga = tga;
        c.damage(damagedDat, damagedTga);
        writeFile(work / "menu/48.dat", damagedDat);
        // The old texture is removed first, so a case that leaves the texture empty tests a
        // missing file rather than an empty one.
        std::remove((work / "menu/48.tga").c_str());
        if (!damagedTga.empty())
            writeFile(work / "menu/48.tga", damagedTga);
        const RunResult result = inspect({"menu"});
        EXPECT_EQ(result.exitStatus, 1) << c.fault << "\n" << result.out;
        // Problem lines of the report are indented by two spaces, which the search includes.
        EXPECT_NE(result.out.find("  " + c.expected), std::string::npos) << c.fault << "\n" << result.out;
    }

    // With both files restored the report must be clean, so the capitalised folder name alone
    // makes the last run fail.
    writeFile(work / "menu/48.dat", dat);
    writeFile(work / "menu/48.tga", tga);
    const RunResult sound = inspect({"menu"});
    EXPECT_EQ(sound.exitStatus, 0) << sound.out;
    EXPECT_NE(sound.out.find("No problems found."), std::string::npos);
    std::rename((work / "menu").c_str(), (work / "Menu").c_str());
    const RunResult capitals = inspect({"Menu"});
    EXPECT_EQ(capitals.exitStatus, 1);
    EXPECT_NE(capitals.out.find("  folder \"Menu\": holds capitals"), std::string::npos) << capitals.out;
}

// In a mod folder and an archive the font is found at newfonts/<name>/ by
// --font; the dump, JSON and preview read it.
TEST_F(BfgInspectTest, FindsTheFontInModFolderAndArchiveAndShowsIt)
{
    // The converter runs once for each place; the dump, JSON and preview below read the mod folder
    // that the first run left behind.
    for (const std::vector<std::string>& place : {std::vector<std::string>{"-modDir", "mod"},
                                                  std::vector<std::string>{"-pk4", "mod.pk4"}}) {
        std::vector<std::string> arguments = {font()};
        arguments.insert(arguments.end(), smallFont.begin(), smallFont.end());
        arguments.insert(arguments.end(), place.begin(), place.end());
        ASSERT_EQ(runConverter(arguments, work.path()).exitStatus, 0);
        const RunResult check = inspect({place[1], "--font", "menu"});
        EXPECT_EQ(check.exitStatus, 0) << check.out << check.err;
        EXPECT_NE(check.out.find("5 characters"), std::string::npos) << check.out;
    }
    const RunResult dump = inspect({"mod/newfonts/menu", "--dump"});
    EXPECT_EQ(dump.exitStatus, 0);
    EXPECT_NE(dump.out.find("\nU+0041    A    "), std::string::npos) << dump.out;
    const RunResult json = inspect({"mod/newfonts/menu", "--json"});
    EXPECT_NE(json.out.find("{\"codePoint\": 65, \"width\": "), std::string::npos) << json.out;
    // The preview text ends in a multi-byte UTF-8 character the font lacks, and the picture must
    // still be written.
    const RunResult preview = inspect({"mod/newfonts/menu", "--preview", "p.png", "--text", "AB\xE2\x82\xAC"});
    EXPECT_EQ(preview.exitStatus, 0) << preview.err;
    EXPECT_TRUE(exists(work / "p.png"));
}

} // namespace
} // namespace glyphkiln::test
