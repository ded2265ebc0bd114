/*
 * Runs the converter in a temporary directory and reads back what it writes. The font file is
 * parsed field by field and each glyph's record is compared with FreeType's rendering. The texture
 * is checked pixel by pixel, and the chosen characters, warnings, refusals and output paths are
 * checked too. The fixture's run adds the bfg target; the one run without it calls runConverter
 * directly.
 */
#include "HugeBoxFont.h"
#include "TestSupport.h"
#include "DecodedImage.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <zip.h>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace glyphkiln {
namespace {

// A BFG font file read back field by field, as the engine reads it.
struct ReadFont {
    // The 12-byte header's fields; the 16-bit ones are read big-endian.
    uint32_t magic = 0;
    int16_t pointSize = 0;
    int16_t ascender = 0;
    int16_t descender = 0;
    // Signed, so a negative count fails the size check in readFont.
    int16_t count = 0;
    struct Glyph {
        uint32_t codePoint;
        int width, height, top, left, xSkip, s, t;
    };
    // Filled only when the file's size matches the header's count.
    std::vector<Glyph> glyphs;
    // The file's size, set even when the layout check fails.
    size_t bytes = 0;

    // A linear search; returns null when no record has the code point.
    const Glyph* find(uint32_t codePoint) const
    {
        for (const Glyph& glyph : glyphs)
            if (glyph.codePoint == codePoint)
                return &glyph;
        return nullptr;
    }
};

// Layout: a 12-byte header, then count records of 10 bytes, then count little-endian 4-byte code
// points in record order. With a count of 3, the records start at 12, 22 and 32, the code points
// at 42, 46 and 50, and the file is 54 bytes, 12 + 14 * 3.
ReadFont readFont(const std::vector<uint8_t>& bytes)
{
    ReadFont font;
    font.bytes = bytes.size();
    // Shorter than a header: only bytes is set.
    if (bytes.size() < 12)
        return font;
    // Header fields are big-endian and signed; the records' 16-bit fields are little-endian and
    // unsigned.
    const auto big16 = [&](size_t at) { return int16_t(bytes[at] << 8 | bytes[at + 1]); };
    const auto little16 = [&](size_t at) { return int(bytes[at] | bytes[at + 1] << 8); };
    font.magic = uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
    font.pointSize = big16(4);
    font.ascender = big16(6);
    font.descender = big16(8);
    font.count = big16(10);
    // A size that disagrees with the count leaves glyphs empty, which the tests catch by comparing
    // the number of glyphs with count.
    if (font.count < 0 || bytes.size() != 12 + 14 * size_t(font.count))
        return font;
    for (size_t i = 0; i < size_t(font.count); ++i) {
        const size_t record = 12 + 10 * i;
        const size_t index = 12 + 10 * size_t(font.count) + 4 * i;
        // Width, height and xSkip are unsigned bytes and top and left signed bytes; the byte at
        // offset 5 is skipped. s and t are the glyph's pixel position in the texture.
        font.glyphs.push_back({uint32_t(bytes[index]) | uint32_t(bytes[index + 1]) << 8 |
                                   uint32_t(bytes[index + 2]) << 16 | uint32_t(bytes[index + 3]) << 24,
                               bytes[record], bytes[record + 1], int8_t(bytes[record + 2]), int8_t(bytes[record + 3]),
                               bytes[record + 4], little16(record + 6), little16(record + 8)});
    }
    return font;
}

class BfgExportTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::startImages(); }

    // Paths are given relative to the temporary directory, in which the converter runs and writes
    // its output.
    std::string font(const std::string& path) const { return test::relativePath(path, work.path()); }

    test::RunResult run(std::vector<std::string> arguments) const
    {
        // The target goes right after the first argument, the font, so every call needs at least
        // one argument.
        arguments.insert(arguments.begin() + 1, {"-target", "bfg"});
        return test::runConverter(arguments, work.path());
    }

    test::TemporaryDirectory work;
};

// FreeType's own rendering of a character at 48 points, loaded as the
// converter loads TrueType glyphs, to compare the texture with.
class FreeTypeReference {
public:
    explicit FreeTypeReference(const std::string& path)
    {
        FT_Init_FreeType(&library);
        FT_New_Face(library, path.c_str(), 0, &face);
        // 48 * 64 is 48 points in FreeType's 26.6 fixed point. A height of 0 takes the width, and
        // resolutions of 0 mean 72 dpi, so a point is a pixel.
        FT_Set_Char_Size(face, 48 * 64, 0, 0, 0);
    }
    ~FreeTypeReference()
    {
        FT_Done_Face(face);
        FT_Done_FreeType(library);
    }
    // Returns the face's one glyph slot, which the next call overwrites.
    FT_GlyphSlot render(uint32_t codePoint)
    {
        EXPECT_EQ(FT_Load_Char(face, codePoint, FT_LOAD_RENDER | FT_LOAD_FORCE_AUTOHINT), 0);
        return face->glyph;
    }
    FT_Face face = nullptr;

private:
    FT_Library library = nullptr;
};

TEST_F(BfgExportTest, DejaVuSansReadsBackFieldByFieldWithEachGlyphsCoverageInItsRectangle)
{
    const test::RunResult result = run({font(test::dejaVuSans)});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.err, "");
    // Without -name, the folder is named after the font and the file after the 48-point size.
    const ReadFont read = readFont(test::readFile(work / "dejavu_sans/48.dat"));
    EXPECT_EQ(read.magic, 0x6964662Au);
    EXPECT_EQ(read.pointSize, 48);
    ASSERT_GT(read.count, 500);
    // The file holds exactly a header and 14 bytes per glyph, nothing more.
    EXPECT_EQ(read.bytes, 12 + 14 * size_t(read.count));
    ASSERT_EQ(read.glyphs.size(), size_t(read.count));
    // Strictly ascending code points: sorted, with no character twice.
    for (size_t i = 1; i < read.glyphs.size(); ++i)
        EXPECT_LT(read.glyphs[i - 1].codePoint, read.glyphs[i].codePoint);
    for (uint32_t needed : {uint32_t(' '), uint32_t('*'), uint32_t('A'), 0xE9u, 0x3A9u, 0x416u, 0x20ACu})
        EXPECT_NE(read.find(needed), nullptr) << needed;

    FreeTypeReference reference(test::dejaVuSans);
    // Size metrics are 26.6 fixed point; dividing by 64 truncates toward zero, the negative
    // descender included.
    EXPECT_EQ(read.ascender, reference.face->size->metrics.ascender / 64);
    EXPECT_EQ(read.descender, reference.face->size->metrics.descender / 64);
    const test::DecodedImage texture = test::decodeImage(work / "dejavu_sans/48.tga");
    ASSERT_TRUE(texture.loaded);
    EXPECT_EQ(texture.width % 4, 0);
    EXPECT_EQ(texture.height % 4, 0);
    for (const ReadFont::Glyph& glyph : read.glyphs) {
        const FT_GlyphSlot slot = reference.render(glyph.codePoint);
        ASSERT_EQ(glyph.width, int(slot->bitmap.width)) << glyph.codePoint;
        ASSERT_EQ(glyph.height, int(slot->bitmap.rows)) << glyph.codePoint;
        EXPECT_EQ(glyph.top, slot->bitmap_top) << glyph.codePoint;
        EXPECT_EQ(glyph.left, slot->bitmap_left) << glyph.codePoint;
        // The advance in 26.6 fixed point is rounded to the nearest pixel: 1850 gives (1850 + 32)
        // >> 6 = 29.
        EXPECT_EQ(glyph.xSkip, int((slot->advance.x + 32) >> 6)) << glyph.codePoint;
        if (glyph.width == 0 || glyph.height == 0)
            continue;
        // With s and t at least 1 and the far edges below the texture's size, each glyph has a
        // one-pixel border on every side, which the loop below reads.
        ASSERT_GE(glyph.s, 1);
        ASSERT_GE(glyph.t, 1);
        ASSERT_LT(glyph.s + glyph.width, texture.width);
        ASSERT_LT(glyph.t + glyph.height, texture.height);
        int differing = 0;
        // Over the glyph and its border, alpha must equal FreeType's coverage inside and be 0 on
        // the border, and the first channel must be 255 at every pixel, so the coverage lives in
        // alpha alone.
        for (int y = -1; y <= glyph.height; ++y)
            for (int x = -1; x <= glyph.width; ++x) {
                const bool inside = x >= 0 && y >= 0 && x < glyph.width && y < glyph.height;
                // pitch is the bitmap's row stride in bytes.
                const int expected = inside ? slot->bitmap.buffer[y * slot->bitmap.pitch + x] : 0;
                differing += texture.alpha(glyph.s + x, glyph.t + y) != expected;
                differing += texture.rgba[(size_t(glyph.t + y) * texture.width + size_t(glyph.s + x)) * 4] != 255;
            }
        EXPECT_EQ(differing, 0) << "character U+" << std::hex << glyph.codePoint;
    }
}

// Characters as -chars and -charsFrom choose them: "*" and the space always,
// those the font lacks left out with one warning.
TEST_F(BfgExportTest, CharsAndCharsFromChooseTheCharacters)
{
    // As the third case's expected set and warning name them, the file's characters are Z, U+00E9,
    // U+20AC and U+4E00, and the font lacks U+4E00; the line feed is not chosen.
    test::writeFile(work / "strings.txt", {'Z', 0xC3, 0xA9, '\n', 0xE2, 0x82, 0xAC, 0xE4, 0xB8, 0x80});
    struct Case {
        std::vector<std::string> options;
        std::set<uint32_t> characters;
        std::string warning;
    };
    // Decimal 65 and U+0041 name the same character, which is written once; the font's missing
    // characters are counted and listed in one warning line.
    const std::vector<Case> cases = {
        {{"-chars", "U+0041-U+0043"}, {' ', '*', 'A', 'B', 'C'}, ""},
        {{"-chars", "65,66,U+0041"}, {' ', '*', 'A', 'B'}, ""},
        {{"-chars", "U+0041", "-charsFrom", "strings.txt"},
         {' ', '*', 'A', 'Z', 0xE9, 0x20AC},
         "Warning: The font lacks 1 character asked for, left out: U+4E00 \"\xE4\xB8\x80\".\n"},
        {{"-chars", "U+0041,U+E000-U+E002"},
         {' ', '*', 'A'},
         "Warning: The font lacks 3 characters asked for, left out: U+E000 \"\xEE\x80\x80\", U+E001 \"\xEE\x80\x81\", "
         "U+E002 \"\xEE\x80\x82\".\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {font(test::dejaVuSans)};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const test::RunResult result = run(arguments);
        ASSERT_EQ(result.exitStatus, 0) << result.err;
        EXPECT_EQ(result.err, c.warning);
        std::set<uint32_t> written;
        for (const ReadFont::Glyph& glyph : readFont(test::readFile(work / "dejavu_sans/48.dat")).glyphs)
            written.insert(glyph.codePoint);
        EXPECT_EQ(written, c.characters) << c.options[1];
    }
    // all takes every character the font maps, more than 5000 here.
    const test::RunResult all = run({font(test::dejaVuSans), "-chars", "all"});
    ASSERT_EQ(all.exitStatus, 0) << all.err;
    EXPECT_GT(readFont(test::readFile(work / "dejavu_sans/48.dat")).count, 5000);
}

// Every refusal ends the run with one error line before anything is written.
TEST_F(BfgExportTest, RefusedOptionsAndInputsWriteNothing)
{
    test::writeFile(work / "bad.txt", {'a', 'b', '\n', 'c', 0xC3, 0x28});
    test::writeFile(work / "huge.ttf", test::hugeBoxFont());
    const std::string dejaVu = font(test::dejaVuSans);
    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    };
    // Refused in turn: options that belong to other targets, a dds texture, malformed -chars
    // lists, unreadable or non-UTF-8 character files, more characters than a BFG font holds, and a
    // font without a Unicode map.
    const std::vector<Case> cases = {
        {{dejaVu, "-size", "24"}, "Error: -size does not apply to -target bfg, whose font has the one size of 48 points."},
        {{dejaVu, "-supersample", "2"}, "Error: -supersample does not apply to -target bfg, which renders each glyph at the 48 points the engine draws."},
        {{dejaVu, "-pageSize", "512"}, "Error: -pageSize does not apply to -target bfg, whose one texture is sized to hold its glyphs."},
        {{dejaVu, "-xOffsetFix", "none"}, "Error: -xOffsetFix does not apply to -target bfg, whose records hold each glyph's left offset."},
        {{dejaVu, "-codePage", "cp1252"}, "Error: -codePage does not apply to -target bfg, whose fonts are Unicode."},
        {{dejaVu, "-charMap", "absent.map"}, "Error: -charMap does not apply to -target bfg, whose fonts are Unicode."},
        {{dejaVu, "-noXOffsetWarnings"}, "Error: -noXOffsetWarnings does not apply to -target bfg, whose records hold each glyph's left offset."},
        {{dejaVu, "-language", "german"}, "Error: -language does not apply to -target bfg, whose fonts serve every language from newfonts/<name>."},
        {{dejaVu, "-textureFormat", "dds"}, "Error: -target bfg writes one texture, tga or png, not \"dds\"."},
        {{dejaVu, "-chars", "U+0041-"}, "Error: -chars takes \"all\" or code points and ranges such as U+0020-U+007E, not \"U+0041-\"."},
        {{dejaVu, "-chars", "U+0042-U+0041"}, "Error: -chars takes \"all\" or code points and ranges such as U+0020-U+007E, not \"U+0042-U+0041\"."},
        {{dejaVu, "-charsFrom", "bad.txt"}, "Error: The character file \"bad.txt\" is not UTF-8 text: line 2, byte offset 4."},
        {{dejaVu, "-charsFrom", "absent.txt"}, "Error: Unable to read the character file \"absent.txt\"."},
        // WenQuanYi Micro Hei maps 34600 characters.
        {{font("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"), "-chars", "all"},
         "Error: 34600 characters are more than the 32767 a BFG font holds."},
        {{font(std::string(GLYPHKILN_FIXTURES) + "/no-unicode.bdf")}, "Error: The font has no Unicode character map, which -target bfg needs."},
    };
    for (const Case& c : cases) {
        const test::RunResult result = run(c.arguments);
        // Each refusal shows as an exit status of -1.
        EXPECT_EQ(result.exitStatus, -1) << c.error;
        const std::vector<std::string> lines = test::splitLines(result.err);
        ASSERT_FALSE(lines.empty()) << c.error;
        EXPECT_EQ(lines[0], c.error);
        // Only the two input files remain, so the refusal came before any output was created.
        EXPECT_EQ(test::listDirectory(work.path()), (std::vector<std::string>{"bad.txt", "huge.ttf"})) << c.error;
    }
    // Without -target bfg, -chars is refused.
    const test::RunResult doom3 = test::runConverter({dejaVu, "-chars", "all"}, work.path());
    EXPECT_EQ(doom3.exitStatus, -1);
    EXPECT_EQ(test::splitLines(doom3.err)[0], "Error: -chars applies to -target bfg only; -codePage and -charMap "
                                              "choose the characters of a Doom 3 font.");
}

// A glyph beyond the record's ranges is left out, named; the rest is written.
TEST_F(BfgExportTest, GlyphTooLargeForTheRecordIsLeftOut)
{
    test::writeFile(work / "huge.ttf", test::hugeBoxFont());
    // -name sets the output folder, here huge/.
    const test::RunResult result = run({"huge.ttf", "-chars", "U+0041-U+0043", "-name", "huge"});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_NE(result.err.find("Warning: Character U+0041 \"A\" is "), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("Warning: Character U+0042 \"B\" is "), std::string::npos) << result.err;
    // C is found only if the file's size matches its count, so the left-out glyphs left no records
    // or code points behind.
    const ReadFont read = readFont(test::readFile(work / "huge/48.dat"));
    ASSERT_NE(read.find('C'), nullptr);
    EXPECT_EQ(read.find('A'), nullptr);
    EXPECT_EQ(read.find('B'), nullptr);
}

// With -modDir the font goes to newfonts/<name>/, with -pk4 to the same entries.
TEST_F(BfgExportTest, ModFolderAndArchivePaths)
{
    const std::string dejaVu = font(test::dejaVuSans);
    // -modDir puts the folder under newfonts/ in the given directory and creates nothing else
    // there.
    const test::RunResult mod = run({dejaVu, "-chars", "U+0041", "-modDir", "mod", "-name", "menu"});
    ASSERT_EQ(mod.exitStatus, 0) << mod.err;
    EXPECT_EQ(test::listDirectory(work / "mod/newfonts/menu"), (std::vector<std::string>{"48.dat", "48.tga"}));
    EXPECT_EQ(test::listDirectory(work / "mod"), (std::vector<std::string>{"newfonts"}));

    // After this second run into the same folder, only the png texture is listed, so the earlier
    // tga does not remain.
    const test::RunResult png = run({dejaVu, "-chars", "U+0041", "-modDir", "mod", "-name", "menu", "-textureFormat", "png"});
    ASSERT_EQ(png.exitStatus, 0) << png.err;
    EXPECT_EQ(test::listDirectory(work / "mod/newfonts/menu"), (std::vector<std::string>{"48.dat", "48.png"}));
    EXPECT_TRUE(test::decodeImage(work / "mod/newfonts/menu/48.png").loaded);

    const test::RunResult archive = run({dejaVu, "-chars", "U+0041", "-pk4", "mod.pk4", "-name", "menu"});
    ASSERT_EQ(archive.exitStatus, 0) << archive.err;
    int error = 0;
    // Opened read-only; zip_discard closes it without writing anything.
    zip_t* zip = zip_open((work / "mod.pk4").c_str(), ZIP_RDONLY, &error);
    ASSERT_NE(zip, nullptr);
    std::set<std::string> names;
    // Every entry name is collected so the two font files can be looked up by path.
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i)
        names.insert(zip_get_name(zip, zip_uint64_t(i), 0));
    zip_discard(zip);
    EXPECT_TRUE(names.count("newfonts/menu/48.dat") == 1 && names.count("newfonts/menu/48.tga") == 1)
        << *names.begin();
}

} // namespace
} // namespace glyphkiln
