/*
 * End-to-end tests that run the converter on one test font with the code page and character map
 * options, then read back the font data and page images it writes. A fixture runs each conversion
 * in a temporary directory. expectGlyphOf compares one record and its page pixels against
 * FreeType's own rendering of a code point, so each test states which character a code must hold.
 * Other tests check the exact stderr warnings and errors, that refused input writes nothing, and
 * that a Latin-1 run matches a run without the option file for file.
 */
#include "DecodedImage.h"
#include "Package.h"
#include "TestSupport.h"
#include "glyph/FontEngine.h"
#include "glyph/FontFace.h"
#include "glyph/RenderedGlyph.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace glyphkiln {
namespace {

// The warning for a character that only code 255 holds.
std::string code255Warning(const std::string& character)
{
    // Ends with a newline, so tests can put it directly in front of the rest of the expected
    // stderr.
    return "Warning: character code 255 (\"" + character +
           "\"): Doom 3 and dhewm3 never draw code 255; The Dark Mod does. -charMap can place it at another code.\n";
}

void writeText(const std::string& path, const std::string& text)
{
    // Writes the text's bytes unchanged and adds no newline, so a map holds exactly what a case
    // wrote, invalid UTF-8 included.
    test::writeFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

class CodePageExportTest : public ::testing::Test {
protected:
    // Runs the converter on DejaVu Sans in the temporary directory.
    test::RunResult convert(std::vector<std::string> arguments)
    {
        // The font goes first, as a path relative to the temporary directory, because the
        // converter runs with that directory as its working directory.
        arguments.insert(arguments.begin(), test::relativePath(test::dejaVuSans, directory.path()));
        return test::runConverter(arguments, directory.path());
    }

    test::FontData fontData(int32_t size) const
    {
        // Size 24, for example, reads dejavu_sans/fontImage_24.dat inside the temporary directory.
        return test::readFontData(directory / ("dejavu_sans/fontImage_" + std::to_string(size) + ".dat"));
    }

    // Checks that code `code`'s record and its pixels on its page are those of
    // the character `codePoint` rendered by FreeType at `size` without any fix.
    void expectGlyphOf(const test::FontData& file, int32_t code, uint32_t codePoint, int32_t size)
    {
        SCOPED_TRACE("code " + std::to_string(code) + ", U+" + std::to_string(codePoint));
        // Opens its own engine and face, so the expected values come from FreeType and not from
        // the converter's output.
        FontEngine engine;
        const auto face = engine.openFace(test::dejaVuSans);
        ASSERT_NE(face, nullptr);
        ASSERT_TRUE(face->setPointSize(float(size)));
        FT_Face handle = face->handle();
        const FT_UInt index = FT_Get_Char_Index(handle, codePoint);
        ASSERT_NE(index, 0u);
        // Loads with the flags glyphLoadFlags gives for this face; callers pass -xOffsetFix none
        // so that no fix moves the converter's glyphs away from this rendering.
        ASSERT_EQ(FT_Load_Glyph(handle, index, glyphLoadFlags(handle)), 0);
        const FT_GlyphSlot slot = handle->glyph;
        // The loop below reads one byte per pixel, which only holds for gray bitmaps.
        ASSERT_EQ(slot->bitmap.pixel_mode, FT_PIXEL_MODE_GRAY);
        // An empty bitmap would let the pixel comparison pass without comparing anything.
        ASSERT_GT(slot->bitmap.width * slot->bitmap.rows, 0u) << "a character with pixels to compare";

        const GlyphRecord& record = file.records[size_t(code)];
        EXPECT_EQ(record.imageWidth, int32_t(slot->bitmap.width));
        EXPECT_EQ(record.imageHeight, int32_t(slot->bitmap.rows));
        EXPECT_EQ(record.top, slot->bitmap_top);
        EXPECT_EQ(record.pitch, slot->bitmap_left);
        // The advance is in 26.6 fixed point, so dividing by 64 gives whole pixels: 832 becomes
        // 13.
        EXPECT_EQ(record.xSkip, int32_t(slot->advance.x / 64));

        // rfind from position 0 tests for a prefix, and substr(6) strips "fonts/" to leave the
        // page's file name inside the font's folder.
        ASSERT_EQ(record.shaderName.rfind("fonts/", 0), 0u);
        const std::string page = record.shaderName.substr(6);
        const test::DecodedImage image = test::decodeImage(directory / ("dejavu_sans/" + page));
        ASSERT_TRUE(image.loaded) << page;
        // s and t are fractions of the page size; s = 0.25 on a 256-pixel-wide page gives column
        // 64, truncated toward zero.
        const int32_t left = int32_t(record.s * float(image.width));
        const int32_t top = int32_t(record.t * float(image.height));
        int32_t differing = 0;
        for (int32_t row = 0; row < record.imageHeight; ++row)
            for (int32_t column = 0; column < record.imageWidth; ++column)
                if (image.alpha(left + column, top + row) != slot->bitmap.buffer[row * slot->bitmap.pitch + column])
                    ++differing;
        EXPECT_EQ(differing, 0) << "pixels that differ on " << page;
    }

    test::TemporaryDirectory directory;
};

TEST_F(CodePageExportTest, CodesHoldTheCodePagesCharacters)
{
    // The option's name and value are matched without regard to case.
    const test::RunResult run = convert({"-size", "24", "-xOffsetFix", "none", "-CODEPAGE", "cp1251"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const test::FontData file = fontData(24);
    ASSERT_TRUE(file.complete);
    // Codes above 0x7F must hold the code page's characters, while 0x41 checks that a code also
    // defined in ASCII keeps its character.
    expectGlyphOf(file, 0xC0, 0x410, 24);
    expectGlyphOf(file, 0xFF, 0x44F, 24);
    expectGlyphOf(file, 0xB8, 0x451, 24);
    expectGlyphOf(file, 0x41, 0x41, 24);
}

TEST_F(CodePageExportTest, WithoutTheOptionCodesAreLatin1)
{
    const test::RunResult run = convert({"-size", "24", "-xOffsetFix", "none"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const test::FontData file = fontData(24);
    ASSERT_TRUE(file.complete);
    // Without a code page, each code holds the character of the same number.
    expectGlyphOf(file, 0xC0, 0xC0, 24);
    expectGlyphOf(file, 0xFF, 0xFF, 24);
}

TEST_F(CodePageExportTest, AnUndefinedCodeGetsTheMissingGlyphsRecord)
{
    {
        FontEngine engine;
        const auto face = engine.openFace(test::dejaVuSans);
        ASSERT_NE(face, nullptr);
        // Precondition: the font has no glyph for code point 0, so record 0 is the missing glyph's
        // record.
        ASSERT_EQ(FT_Get_Char_Index(face->handle(), 0), 0u) << "code 0 must show the missing glyph";
    }
    const test::RunResult run = convert({"-size", "24", "-codePage", "CP1251"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const test::FontData file = fontData(24);
    ASSERT_TRUE(file.complete);
    // Code 0x98 must come out byte for byte the same as record 0.
    EXPECT_EQ(file.recordBytes(0x98), file.recordBytes(0));
    // Guards against the comparison above passing because every record is the same.
    EXPECT_NE(file.recordBytes(0xC0), file.recordBytes(0));
}

// Latin-1 maps every code to the character of the same number, which is what a
// run without a code page looks up: every file and line must come out the same,
// apart from the warning that code 255 holds "ÿ".
TEST_F(CodePageExportTest, TheLatin1CodePageGivesThePlainRunsPackage)
{
    // Both texture formats are asked for, so both kinds of page are compared.
    const test::RunResult plain = convert({"-textureFormat", "tga", "-textureFormat", "dds"});
    ASSERT_EQ(plain.exitStatus, 0) << plain.err;
    const std::string plainDirectory = directory / "plain";
    // Moves the first package aside, so the second run writes a fresh folder of the same name.
    std::filesystem::rename(directory / "dejavu_sans", plainDirectory);

    const test::RunResult latin1 =
        convert({"-textureFormat", "tga", "-textureFormat", "dds", "-codePage", "ISO-8859-1"});
    ASSERT_EQ(latin1.exitStatus, 0) << latin1.err;
    EXPECT_EQ(latin1.out, plain.out);
    EXPECT_EQ(latin1.err,
              code255Warning("\xC3\xBF") + plain.err);

    const std::vector<std::string> names = test::listDirectory(plainDirectory);
    // Both runs must produce the same names in the same listing order before their contents are
    // compared.
    ASSERT_EQ(test::listDirectory(directory / "dejavu_sans"), names);
    for (const std::string& name : names) {
        const std::string plainFile = plainDirectory + "/" + name;
        const std::string latin1File = directory / ("dejavu_sans/" + name);
        if (name.size() > 4 && name.substr(name.size() - 4) == ".tga") {
            // The image library leaves two bytes of the TGA header undefined, so
            // pages are compared by their pixels.
            const test::DecodedImage expected = test::decodeImage(plainFile);
            const test::DecodedImage actual = test::decodeImage(latin1File);
            ASSERT_TRUE(expected.loaded && actual.loaded) << name;
            EXPECT_TRUE(actual.rgba == expected.rgba) << name;
        } else {
            EXPECT_TRUE(test::readFile(latin1File) == test::readFile(plainFile)) << name;
        }
    }
}

TEST_F(CodePageExportTest, RefusedCodePagesAndFontsStopBeforeAnythingIsWritten)
{
    struct Case {
        std::string font;
        std::string codePage;
        std::string error;
    };
    const std::string dejaVu = test::relativePath(test::dejaVuSans, directory.path());
    // A BDF fixture that has no Unicode character map.
    const std::string noUnicode = test::relativePath(std::string(GLYPHKILN_FIXTURES) + "/no-unicode.bdf",
                                                     directory.path());
    const Case cases[] = {
        {dejaVu, "NO-SUCH-CODE-PAGE", "Error: Unknown or multi-byte code page \"NO-SUCH-CODE-PAGE\"."},
        {dejaVu, "utf-8", "Error: Unknown or multi-byte code page \"utf-8\"."},
        {dejaVu, "SHIFT_JIS", "Error: Unknown or multi-byte code page \"SHIFT_JIS\"."},
        {dejaVu, "", "Error: Unknown or multi-byte code page \"\"."},
        {noUnicode, "CP1251", "Error: The font has no Unicode character map, which -codePage needs."},
    };
    for (const Case& c : cases) {
        // Calls runConverter directly, since the font differs from case to case.
        const test::RunResult run =
            test::runConverter({c.font, "-size", "12", "-codePage", c.codePage}, directory.path());
        EXPECT_EQ(run.exitStatus, -1) << c.codePage;
        EXPECT_EQ(run.err, c.error + "\n");
        // Two lines of stdout are taken to be the banner, so nothing was reported as written.
        EXPECT_EQ(test::splitLines(run.out).size(), 2u) << "the banner only:\n" << run.out;
        // The temporary directory holds nothing else at this point, so any file or folder the run
        // created would show up here.
        EXPECT_TRUE(test::listDirectory(directory.path()).empty()) << c.codePage;
    }
}

TEST_F(CodePageExportTest, WarnsWhenCode255HoldsACharacter)
{
    // Only size 12 is made, so the warnings for the missing sizes 24 and 48 follow the code 255
    // warning.
    const test::RunResult russian = convert({"-size", "12", "-noXOffsetWarnings", "-codePage", "CP1251"});
    EXPECT_EQ(russian.exitStatus, 0);
    EXPECT_EQ(russian.err,
              code255Warning("\xD1\x8F") + test::missingSizeWarnings("dejavu_sans", {24, 48}));

    // Windows-1253 leaves code 255 undefined.
    const test::RunResult greek = convert({"-size", "12", "-noXOffsetWarnings", "-codePage", "CP1253"});
    EXPECT_EQ(greek.exitStatus, 0);
    // An undefined code 255 gives no code 255 warning.
    EXPECT_EQ(greek.err, test::missingSizeWarnings("dejavu_sans", {24, 48}));
}

TEST_F(CodePageExportTest, AMissingValueEndsTheRunAndLeavesTheEarlierPackage)
{
    const test::RunResult plain = convert({"-size", "12"});
    ASSERT_EQ(plain.exitStatus, 0) << plain.err;
    // The first run's bytes are kept to show that the failed run leaves them untouched.
    const std::vector<uint8_t> expected = fontData(12).bytes;

    const test::RunResult run = convert({"-size", "12", "-codePage"});
    EXPECT_EQ(run.exitStatus, -1);
    // The usage line follows the error on stderr.
    EXPECT_EQ(run.err, "Error: no code page specified after -codePage argument.  String expected.\n" +
                           std::string(test::usageLine));
    EXPECT_EQ(test::splitLines(run.out).size(), 2u) << "the banner only";
    EXPECT_TRUE(fontData(12).bytes == expected);
}

// A character map places characters at codes over the code page, in each of
// its notations; the codes it leaves out keep the code page's characters.
TEST_F(CodePageExportTest, ACharacterMapPlacesCharactersOverTheCodePage)
{
    // "я" at 0xB6 as The Dark Mod draws Russian, "ň" at 0xA1 as it draws
    // Czech, and "Ж" over the "!" of code 33.
    writeText(directory / "ru.map", "# Russian\n0xB6 \xD1\x8F\n0xa1\tU+0148  # n caron\n33 0x0416\n");
    // The map exercises comment lines, a lowercase hex code, a tab separator, U+ and 0x code
    // points, and a decimal code.
    const test::RunResult run =
        convert({"-size", "24", "-xOffsetFix", "none", "-noXOffsetWarnings", "-codePage", "CP1251", "-CHARMAP", "ru.map"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    // No code 255 warning here, because the character at 255 is placed at 0xB6 as well.
    EXPECT_EQ(run.err, test::missingSizeWarnings("dejavu_sans", {12, 48})) << "\"я\" is at 0xB6 as well as at 255";
    const test::FontData file = fontData(24);
    ASSERT_TRUE(file.complete);
    expectGlyphOf(file, 0xB6, 0x44F, 24);
    expectGlyphOf(file, 0xA1, 0x148, 24);
    expectGlyphOf(file, 33, 0x416, 24);
    expectGlyphOf(file, 0xC0, 0x410, 24);
    expectGlyphOf(file, 0xFF, 0x44F, 24);
    // A character placed at two codes gets one record, so both codes' bytes are equal.
    EXPECT_EQ(file.recordBytes(0xB6), file.recordBytes(0xFF)) << "one glyph, one record";

    // Without -codePage the map lies over Latin-1.
    writeText(directory / "last.map", "255 U+044F\n");
    const test::RunResult latin1 = convert({"-size", "24", "-xOffsetFix", "none", "-noXOffsetWarnings", "-charMap", "last.map"});
    ASSERT_EQ(latin1.exitStatus, 0) << latin1.err;
    // Here the character is only at 255, so the warning appears.
    EXPECT_EQ(latin1.err, code255Warning("\xD1\x8F") + test::missingSizeWarnings("dejavu_sans", {12, 48}));
    const test::FontData latin1File = fontData(24);
    expectGlyphOf(latin1File, 0xFF, 0x44F, 24);
    // A code the map leaves out keeps its Latin-1 character.
    expectGlyphOf(latin1File, 0xE9, 0xE9, 24);
}

// The shipped Doom 3 map for Windows-1251 puts "я" at the code the text
// never uses, 0x98, so nothing is left only at code 255.
TEST_F(CodePageExportTest, TheDoom3MapForWindows1251MovesYaOffCode255)
{
    // The map is reached from the fixtures folder into the documentation's charmaps folder.
    const std::string map = std::string(GLYPHKILN_FIXTURES) + "/../../docs/charmaps/cp1251-doom3.map";
    const test::RunResult run = convert({"-size", "24", "-xOffsetFix", "none", "-noXOffsetWarnings", "-codePage",
                                         "CP1251", "-charMap", map});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    // Only the missing-size warnings remain; code 255 triggers no warning.
    EXPECT_EQ(run.err, test::missingSizeWarnings("dejavu_sans", {12, 48}));
    const test::FontData file = fontData(24);
    expectGlyphOf(file, 0x98, 0x44F, 24);
    expectGlyphOf(file, 0xC0, 0x410, 24);
}

// A map that cannot be read or holds a bad entry ends the run before anything
// is written, with one line naming the file and the line.
TEST_F(CodePageExportTest, ABadCharacterMapStopsBeforeAnythingIsWritten)
{
    struct Case {
        const char* name;
        std::string content;  ///< the map's bytes; none: the file is missing
        std::string error;
    };
    // 0xB6 and 182 are the same code, written once in hex and once in decimal.
    const Case cases[] = {
        {"duplicate", "0xB6 U+044F\n182 U+0451\n", "Error: bad.map, line 2: code 182 is placed already on line 1."},
        {"out of range", "# codes\n\n0x100 U+044F\n", "Error: bad.map, line 3: code 0x100 lies outside 0 to 255."},
        {"bad code point", "0xB6 U+D800\n",
         "Error: bad.map, line 1: \"U+D800\" is not a Unicode code point (0 to 10FFFF, without surrogates)."},
        {"invalid UTF-8", "0x41 A\n0xFF \xFF\n", "Error: bad.map, line 2: the line is not valid UTF-8."},
        {"missing file", "", "Error: Unable to read the character map \"bad.map\"."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous case's file, so the missing-file case really finds none.
        std::filesystem::remove(directory / "bad.map");
        // The missing-file case's content is empty and is never written.
        if (std::string(c.name) != "missing file")
            writeText(directory / "bad.map", c.content);
        const test::RunResult run = convert({"-size", "12", "-codePage", "CP1251", "-charMap", "bad.map"});
        EXPECT_EQ(run.exitStatus, -1);
        EXPECT_EQ(run.err, c.error + "\n");
        EXPECT_EQ(test::splitLines(run.out).size(), 2u) << "the banner only:\n" << run.out;
        // The font folder is never created, not even partly.
        EXPECT_FALSE(std::filesystem::exists(directory / "dejavu_sans"));
    }
}

TEST_F(CodePageExportTest, TheUsageLineNamesTheOption)
{
    // -? prints only the usage line, on stderr, and exits with -1.
    const test::RunResult run = test::runConverter({"-?"}, directory.path());
    EXPECT_EQ(run.exitStatus, -1);
    EXPECT_EQ(run.err, test::usageLine);
}

} // namespace
} // namespace glyphkiln
