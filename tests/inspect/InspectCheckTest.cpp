/*
 * Tests the inspector's check, dump and JSON modes end to end: each test runs the inspector binary
 * on the fixture's converted DejaVu Sans package, or on a copy of it damaged in one way, and
 * matches its exit status and output lines. Exit status 0 means no problems, 1 means problems were
 * reported, and 2 means a usage error. The helpers below overwrite raw bytes of a copied .dat file
 * at a glyph record's field, so each damage case changes exactly one thing. Expected numbers come
 * from the fixture's parsed font data rather than fixed values, except where an assertion first
 * pins the glyph sizes the expected lines hard-code.
 */
#include "InspectFixture.h"
#include "format/Pixels.h"
#include "image/ImageFile.h"
#include "package/PackageCheck.h"

#include <cstring>
#include <functional>
#include <sstream>

namespace glyphkiln::test {
namespace {

using InspectCheckTest = InspectFixture;

// The directory is joined with "/", so it is passed without a trailing slash: datPath("damaged0",
// 24) gives "damaged0/fontImage_24.dat".
std::string datPath(const std::string& directory, int size)
{
    return directory + "/fontImage_" + std::to_string(size) + ".dat";
}

// Overwrites bytes of a font-data file at `offset`.
void patch(const std::string& path, size_t offset, const void* bytes, size_t count)
{
    // The whole file is read, changed in memory and written back, so its length never changes. A
    // gtest fatal assertion inside a helper returns only from the helper, so an offset past the
    // end fails the test and skips the write, but the caller goes on.
    std::vector<uint8_t> content = readFile(path);
    ASSERT_LE(offset + count, content.size());
    // Exactly count bytes are copied. When a literal is passed without its terminator, the bytes
    // of the old value after them stay in place.
    std::memcpy(content.data() + offset, bytes, count);
    writeFile(path, content);
}

void patchFloat(const std::string& path, size_t offset, float value)
{
    patch(path, offset, &value, 4); // the test machine is little-endian, like the file
}

void patchInt(const std::string& path, size_t offset, int32_t value)
{
    patch(path, offset, &value, 4);
}

// Records lie back to back from offset 0 of the file. For example, field('A', tAt) is 65 ×
// glyphRecordBytes + 32. File-wide values such as glyphScaleOffset are patched without this
// helper.
size_t field(int code, size_t offsetInRecord)
{
    return size_t(code) * glyphRecordBytes + offsetInRecord;
}

// Record offsets of the fields the damage cases touch.
const size_t heightAt = 0, imageHeightAt = 24, sAt = 28, tAt = 32, s2At = 36, t2At = 40, glyphAt = 44;

bool hasLineWith(const std::string& output, const std::string& part, const std::string& otherPart)
{
    // Both parts must lie on one line. An empty otherPart always matches, because find("") returns
    // 0, so the cases pass "" when only one part matters.
    for (const std::string& line : splitLines(output))
        if (line.find(part) != std::string::npos && line.find(otherPart) != std::string::npos)
            return true;
    return false;
}

TEST_F(InspectCheckTest, APackageMadeByTheConverterPasses)
{
    // The fixture ran the converter in the work directory, so the package is reached by its bare
    // directory name.
    const RunResult result = inspect({"dejavu_sans"});
    EXPECT_EQ(result.exitStatus, 0) << result.out << result.err;
    EXPECT_EQ(result.out.find("Problem:"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("No problems found."), std::string::npos) << result.out;
    // The fixture asked for both tga and dds pages in the package directory, so the .dds files sit
    // beside the .tga files and are only noted, not reported as a problem.
    EXPECT_NE(result.out.find("Note: 14 .dds pages lie beside the .tga pages, where the engine never reads them"),
              std::string::npos)
        << result.out;

    // The summary's maxima are the engine's: over codes 0 to 254 only.
    for (int size : {12, 24, 48}) {
        // The maxima are rebuilt from the parsed records over codes 0 to 254, leaving out 255, so
        // a larger value in record 255 must not appear in the summary.
        const FontData data = fontData(size);
        int32_t height = 0, advance = 0;
        for (size_t code = 0; code < 255; ++code) {
            height = std::max(height, data.glyphs[code].height);
            advance = std::max(advance, data.glyphs[code].xSkip);
        }
        const std::string summary = "fontImage_" + std::to_string(size) + ".dat: ";
        const size_t line = result.out.find(summary);
        ASSERT_NE(line, std::string::npos) << result.out;
        // If the summary is the last line and has no newline, find returns npos, and substr then
        // takes the rest of the output.
        const std::string text = result.out.substr(line, result.out.find('\n', line) - line);
        EXPECT_NE(text.find("maximum height " + std::to_string(height) + ","), std::string::npos) << text;
        EXPECT_NE(text.find("maximum advance " + std::to_string(advance) + ","), std::string::npos) << text;
        // The integer division gives glyphScale 4, 2 and 1 for sizes 12, 24 and 48.
        EXPECT_NE(text.find("glyphScale " + std::to_string(48 / size) + " (supersample 1), pages 256 x 256."),
                  std::string::npos)
            << text;
    }
    // DejaVu Sans has a visible y-diaeresis at 255: the note shows it as Latin-1
    // has it, or as the code page given has it; then how a GUI names the font.
    const std::string lastCode = "  Note: code 255 \"\xC3\xBF\" (\\255) holds a visible glyph, but Doom 3 and dhewm3 "
                                 "never draw code 255.";
    EXPECT_TRUE(hasLineWith(result.out, lastCode, "")) << result.out;
    const std::string verdict = "No problems found.\nUse it in a GUI with: font \"fonts/dejavu_sans\"\n";
    // The verdict must be the very end of the output. std::min keeps the start at 0 when the
    // output is shorter than the verdict, so the comparison fails instead of substr throwing.
    EXPECT_EQ(result.out.substr(result.out.size() - std::min(result.out.size(), verdict.size())), verdict);
    // The trailing slash on the directory must not change the font name in the GUI line, and the
    // verdict must be the same as for the plain run.
    const RunResult cyrillic = inspect({"--code-page", "CP1251", "dejavu_sans/"});
    EXPECT_TRUE(hasLineWith(cyrillic.out, "  Note: code 255 \"\xD1\x8F\" (\\255)", "")) << cyrillic.out;
    EXPECT_EQ(cyrillic.out.substr(cyrillic.out.size() - std::min(cyrillic.out.size(), verdict.size())), verdict);
}

// Each case damages a copy of the package in one way; the check must exit 1
// with a problem line naming the file, the code and the field.
struct Damage {
    // Shown by SCOPED_TRACE, so a failing expectation names its case.
    const char* name;
    // Receives the path of the case's own copy and changes files only there.
    std::function<void(const std::string&)> apply;
    std::string expected;     ///< the start of the problem line, or a part of it
    std::string alsoExpected; ///< another part of the same line, or ""
};

// Packages whose glyphs were rendered n times larger on larger pages pass, and
// the summary names n and the page size of every size.
TEST_F(InspectCheckTest, SupersampledPackagesOnLargePagesPass)
{
    // Each pair gives the supersample factor and the page size as the converter's command-line
    // strings. The pairs are not in factor order: factor 3 goes with 2048 pages.
    for (const auto& [supersample, pageSize] : {std::pair{"2", "512"}, {"4", "1024"}, {"3", "2048"}}) {
        // The package directories are named "n2", "n4" and "n3", so the three conversions do not
        // overwrite one another or the fixture's package.
        const std::string directory = std::string("n") + supersample;
        const RunResult converted = runConverter(
            {dejaVuSans, "-name", directory, "-supersample", supersample, "-pageSize", pageSize}, work.path());
        ASSERT_EQ(converted.exitStatus, 0) << converted.err;
        // The inspector reads n and the page size from the package itself; no option passes them.
        const RunResult result = inspect({directory});
        EXPECT_EQ(result.exitStatus, 0) << result.out;
        for (const char* size : {"12", "24", "48"})
            EXPECT_TRUE(hasLineWith(result.out, std::string("fontImage_") + size + ".dat: ",
                                    std::string("(supersample ") + supersample + "), pages " + pageSize + " x " +
                                        pageSize + "."))
                << result.out;
    }
}

TEST_F(InspectCheckTest, EachKindOfDamageIsReported)
{
    // The values come from the undamaged package. a12 refers into data12, which outlives every
    // lambda that captures it by reference, because they all run in the loop below.
    const FontData data12 = fontData(12);
    const GlyphRecord& a12 = data12.glyphs['A'];

    const std::vector<Damage> damages = {
        {"missing size", [](const std::string& d) { std::filesystem::remove(datPath(d, 24)); },
         "Problem: fontImage_24.dat: missing", ""},
        {"truncated file", [](const std::string& d) { std::filesystem::resize_file(datPath(d, 12), 20000); },
         "Problem: fontImage_12.dat: 20000 bytes, but the engine accepts only 20548", ""},
        {"page file missing", [](const std::string& d) { std::filesystem::remove(d + "/dejavu_sans_1_48.tga"); },
         "Problem: fontImage_48.dat, code ", "dejavu_sans_1_48.tga is missing or cannot be decoded"},
        {"dds page broken", [](const std::string& d) { writeFile(d + "/dejavu_sans_0_12.dds", {'D', 'D', 'S'}); },
         "Problem: fontImage_12.dat, code ", "dejavu_sans_0_12.dds cannot be decoded"},
        // A name the writer had to cut at the end of its field names a page that is not there.
        {"shader name over the field",
         [](const std::string& d) {
             // Writes the 32 characters without a terminator, so the name reaches the end of what
             // the writer would store. The check then looks for the page under this longer name.
             patch(datPath(d, 12), field('A', shaderNameOffset), "fonts/dejavu_sans_0_12_cut_off_x", 32);
         },
         "Problem: fontImage_12.dat, code \"A\" (\\65), shaderName: ", "dejavu_sans_0_12_cut_off_x.tga is missing"},
        // The engine's script tokeniser ends a name at "-": the page it loads is "fonts/dejavu".
        {"shader name the engine cuts",
         [](const std::string& d) {
             // The 26 characters plus their terminator make 27 bytes, so the old name ends cleanly
             // after ".tga".
             patch(datPath(d, 12), field('A', shaderNameOffset), "fonts/dejavu-sans_0_12.tga", 27);
             // Copying the page under the hyphenated name makes the file exist, so the line
             // reported must come from the "-" rule and not from a missing page.
             std::filesystem::copy_file(d + "/dejavu_sans_0_12.tga", d + "/dejavu-sans_0_12.tga");
         },
         "Problem: fontImage_12.dat, code \"A\" (\\65), shaderName: \"fonts/dejavu-sans_0_12.tga\" holds \"-\"",
         "default image"},
        {"dds page of another page",
         [](const std::string& d) {
             // Page 1's .dds replaces page 0's, so the file still decodes but no longer matches
             // its .tga.
             std::filesystem::copy_file(d + "/dejavu_sans_1_48.dds", d + "/dejavu_sans_0_48.dds",
                                        std::filesystem::copy_options::overwrite_existing);
         },
         "Problem: fontImage_48.dat, code ", "dejavu_sans_0_48.dds differs from its .tga twin by"},
        {"shader name outside fonts/",
         [](const std::string& d) { patch(datPath(d, 48), field('z', shaderNameOffset), "gfx/", 4); },
         "Problem: fontImage_48.dat, code \"z\" (\\122), shaderName: \"gfx/", ""},
        {"s2 off by a pixel",
         [&](const std::string& d) { patchFloat(datPath(d, 12), field('A', s2At), a12.s2 + 1.0f / 256); },
         "Problem: fontImage_12.dat, code \"A\" (\\65), s2: (s2 - s) x 256 = 11, but imageWidth = 10", ""},
        {"rectangle one pixel low",
         [&](const std::string& d) {
             // Moving both t and t2 by one texel keeps (t2 - t) × 256 at 9. Only the rectangle
             // check can fire, because the shifted rectangle no longer covers the glyph's ink.
             patchFloat(datPath(d, 12), field('A', tAt), a12.t + 1.0f / 256);
             patchFloat(datPath(d, 12), field('A', t2At), a12.t2 + 1.0f / 256);
         },
         "Problem: fontImage_12.dat, code \"A\" (\\65), s, t, s2, t2: rectangle", "the coordinates cut the glyph"},
        {"overlapping rectangles",
         [&](const std::string& d) {
             // B takes A's rectangle moved two pixels right: consistent in itself, but on top of A.
             std::vector<uint8_t> bytes = readFile(datPath(d, 12));
             // B's whole record becomes a copy of A's. Shifting s and s2 by the same two texels
             // keeps its width at 10, so B is consistent in itself and only the overlap check
             // fires.
             std::memcpy(bytes.data() + field('B', 0), bytes.data() + field('A', 0), glyphRecordBytes);
             writeFile(datPath(d, 12), bytes);
             patchFloat(datPath(d, 12), field('B', sAt), a12.s + 2.0f / 256);
             patchFloat(datPath(d, 12), field('B', s2At), a12.s2 + 2.0f / 256);
         },
         "Problem: fontImage_12.dat, code \"B\" (\\66), s, t, s2, t2: rectangle",
         "overlaps the rectangle (" + std::to_string(int(a12.s * 256)) + ", " + std::to_string(int(a12.t * 256)) +
             ", 10 x 9) of code \"A\" (\\65) on dejavu_sans_0_12"},
        {"glyph rectangle all transparent",
         [&](const std::string& d) {
             // The page is rewritten through a StagedFile that must commit. A failed save stops
             // this case before the inspector runs on a half-written page.
             auto page = loadImageFile(d + "/dejavu_sans_0_12.tga");
             // Clearing A's rectangle to fully transparent black keeps the record valid while
             // removing all its ink.
             fillRect(*page, recordRectangle(a12, 256, 256), Color{0, 0, 0, 0});
             StagedFile file(d + "/dejavu_sans_0_12.tga");
             ASSERT_TRUE(saveImageFile(*page, file) && file.commit());
         },
         "Problem: fontImage_12.dat, code \"A\" (\\65), s, t, s2, t2: rectangle", "is all transparent"},
        {"height differs from imageHeight",
         [&](const std::string& d) { patchInt(datPath(d, 12), field('A', heightAt), a12.imageHeight + 1); },
         "Problem: fontImage_12.dat, code \"A\" (\\65), height: 10, but imageHeight = 9", ""},
        {"imageHeight differs from the coordinates",
         [&](const std::string& d) { patchInt(datPath(d, 12), field('A', imageHeightAt), a12.imageHeight - 1); },
         "Problem: fontImage_12.dat, code \"A\" (\\65), t2: (t2 - t) x 256 = 9, but imageHeight = 8", ""},
        {"coordinate outside the page",
         [&](const std::string& d) { patchFloat(datPath(d, 24), field('a', tAt), -0.5f); },
         "Problem: fontImage_24.dat, code \"a\" (\\97), t: -0.5 lies outside [0, 1]", ""},
        {"glyph handle set", [&](const std::string& d) { patchInt(datPath(d, 12), field('A', glyphAt), 7); },
         "Problem: fontImage_12.dat, code \"A\" (\\65), glyph: 7", ""},
        {"glyph scale wrong", [](const std::string& d) { patchFloat(datPath(d, 24), glyphScaleOffset, 3.0f); },
         "Problem: fontImage_24.dat: glyphScale is 3, but the engine's text scaling needs 48 / 24 = 2",
         "or 48 / (24 x n) for glyphs rendered n = 2 to 4 times larger"},
        {"page of another size",
         [](const std::string& d) {
             // A blank 512 x 512 image replaces page 1 of size 48, so its size differs from the
             // 256 x 256 first page.
             PixelBuffer large(512, 512);
             StagedFile file(d + "/dejavu_sans_1_48.tga");
             ASSERT_TRUE(saveImageFile(large, file) && file.commit());
         },
         "Problem: fontImage_48.dat, code ", "dejavu_sans_1_48.tga is 512 x 512, not 256 x 256 like the first page"},
    };
    // These assertions run before any damage is applied. The expected lines hard-code A's 10 x 9
    // size, and they stop the test if the converted font gives other numbers.
    ASSERT_EQ(a12.imageWidth, 10) << "the expected lines assume DejaVu Sans 12's A";
    ASSERT_EQ(a12.imageHeight, 9);

    int index = 0;
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        // Each case gets a fresh copy named "damaged0", "damaged1" and so on, made from the
        // untouched fixture package, so no damage carries into the next case.
        const std::string copy = "damaged" + std::to_string(index++);
        damage.apply(copyPackage(copy));
        const RunResult result = inspect({copy});
        EXPECT_EQ(result.exitStatus, 1) << result.out;
        EXPECT_TRUE(hasLineWith(result.out, damage.expected, damage.alsoExpected)) << result.out;
        // Even one problem must remove the success verdict.
        EXPECT_EQ(result.out.find("No problems found."), std::string::npos);
    }
}

// Linux and macOS ports of the engine lower directory names: a package
// directory with capitals is never found there.
TEST_F(InspectCheckTest, CapitalsInThePackageDirectoryAreAProblem)
{
    // The copy has the same contents as the passing package; only the directory's capitals differ.
    copyPackage("DejaVu_Sans");
    const RunResult result = inspect({"DejaVu_Sans/"});
    EXPECT_EQ(result.exitStatus, 1) << result.out;
    EXPECT_TRUE(hasLineWith(result.out, "Problem: directory \"DejaVu_Sans\" holds capital letters",
                            "lower directory names"))
        << result.out;
}

// A mod folder and a .pk4 archive are checked as the engine finds the font in
// them: fonts/<language>/<name>/, and the .dds pages below dds/.
TEST_F(InspectCheckTest, AFontInAModFolderOrArchiveIsCheckedWhereTheEngineFindsIt)
{
    // The loop's first pass, -modDir, creates "mod", which the .dds damage after the loop relies
    // on.
    for (const std::string place : {"-modDir", "-pk4"}) {
        const std::string target = place == "-modDir" ? "mod" : "mod.pk4";
        // Both page formats are written so that the .dds pages land where the engine reads them,
        // which the missing .dds note below checks.
        const RunResult converted =
            runConverter({dejaVuSans, place, target, "-language", "russian", "-textureFormat", "tga",
                          "-textureFormat", "dds"},
                         work.path());
        ASSERT_EQ(converted.exitStatus, 0) << converted.err;
        const RunResult result = inspect({target, "--font", "dejavu_sans", "--language", "russian"});
        EXPECT_EQ(result.exitStatus, 0) << result.out << result.err;
        EXPECT_NE(result.out.find("No problems found."), std::string::npos) << result.out;
        // With the .dds pages at the engine's own path, the note about unread .dds pages must be
        // absent.
        EXPECT_EQ(result.out.find("Note: 14 .dds pages"), std::string::npos) << "they are where the engine reads them";
        EXPECT_NE(result.out.find("No problems found.\nUse it in a GUI with: font \"fonts/dejavu_sans\"\n"),
                  std::string::npos)
            << result.out;
        // An archive's files are named by the archive and the entry, not where they were read.
        const RunResult json = inspect({target, "--font", "dejavu_sans", "--language", "russian", "--json"});
        EXPECT_EQ(json.exitStatus, 0);
        const std::string directory = place == "-modDir" ? "mod/fonts/russian/dejavu_sans"
                                                         : "mod.pk4:fonts/russian/dejavu_sans/";
        // rfind with position 0 tests only whether the output starts with this text, so the
        // directory must be the JSON's first field.
        EXPECT_EQ(json.out.rfind("{\n  \"directory\": \"" + directory + "\",\n", 0), 0u) << json.out.substr(0, 200);
        // Without --font, or with one the folder or archive does not hold (here
        // not in fonts/english), the fonts it holds are listed: a usage error.
        const std::string listing = "; the fonts there:\n  fonts/russian/dejavu_sans\n";
        // Each case pairs arguments with the first part of the error. The listing of fonts found
        // is appended, and stdout must stay empty.
        const std::vector<std::pair<std::vector<std::string>, std::string>> unmatched = {
            {{target}, "Error: Name one font of \"" + target + "\" with --font <name> [--language <language>]"},
            {{target, "--font", "dejavu_sans"}, "Error: \"" + target + "\" holds no font fonts/english/dejavu_sans"},
            {{target, "--font", "dejavu", "--language", "russian"},
             "Error: \"" + target + "\" holds no font fonts/russian/dejavu"},
        };
        for (const auto& [arguments, error] : unmatched) {
            SCOPED_TRACE(testing::PrintToString(arguments));
            const RunResult listed = inspect(arguments);
            EXPECT_EQ(listed.exitStatus, 2);
            EXPECT_EQ(listed.err, error + listing);
            EXPECT_EQ(listed.out, "");
        }
    }
    // Two bytes are enough for a .pk4 that cannot be opened as a zip; the inspector must refuse it
    // as a usage error, exit 2.
    writeFile(work / "not-a-zip.pk4", {'P', 'K'});
    const RunResult unreadable = inspect({"not-a-zip.pk4"});
    EXPECT_EQ(unreadable.exitStatus, 2);
    EXPECT_EQ(unreadable.err, "Error: \"not-a-zip.pk4\" is not a readable zip archive: Not a zip archive.\n");
    // The .dds page that is checked is the one at the engine's path.
    writeFile(work / "mod/dds/fonts/russian/dejavu_sans/dejavu_sans_0_12.dds", {'D', 'D', 'S'});
    const RunResult damaged = inspect({"mod", "--font", "dejavu_sans", "--language", "russian"});
    EXPECT_EQ(damaged.exitStatus, 1);
    EXPECT_TRUE(hasLineWith(damaged.out, "Problem: fontImage_12.dat", "dds/fonts/russian/dejavu_sans/dejavu_sans_0_12.dds cannot be decoded"))
        << damaged.out;
}

TEST_F(InspectCheckTest, DumpShowsTheCharactersOfACodePage)
{
    // Each row's character column, by code, at 12 points.
    auto characters = [&](const std::vector<std::string>& arguments) {
        const RunResult dump = inspect(arguments);
        EXPECT_EQ(dump.exitStatus, 0) << dump.err;
        std::map<int, std::string> byCode;
        bool inSize12 = false;
        for (const std::string& line : splitLines(dump.out)) {
            // Each size section starts with a line beginning "fontImage_". The flag turns on only
            // for the 12 section and turns off at the next section.
            if (line.rfind("fontImage_", 0) == 0)
                inSize12 = line.rfind("fontImage_12.dat", 0) == 0;
            std::istringstream row(line);
            int code;
            std::string ch;
            // Only rows whose first token parses as an integer code are kept. Section headers and
            // other text fail the integer read and are skipped.
            if (inSize12 && row >> code >> ch)
                byCode[code] = ch;
        }
        return byCode;
    };
    const std::map<int, std::string> cyrillic = characters({"--dump", "--code-page", "CP1251", "dejavu_sans"});
    EXPECT_EQ(cyrillic.at(0xC0), "\xD0\x90");
    EXPECT_EQ(cyrillic.at(0xFF), "\xD1\x8F");
    EXPECT_EQ(cyrillic.at('A'), "A");
    // Latin-1 without a code page.
    const std::map<int, std::string> plain = characters({"--dump", "dejavu_sans"});
    EXPECT_EQ(plain.at('A'), "A");
    EXPECT_EQ(plain.at(0xC0), "\xC3\x80");
    EXPECT_EQ(plain.at(0xE9), "\xC3\xA9");
    EXPECT_EQ(plain.at(0xFF), "\xC3\xBF");

    // Each map line gives a code and a character, either as UTF-8 text or in U+ form. The second
    // line remaps the code of 'A'.
    const std::string map = "0xB6 \xD1\x8F\n0x41 U+0416\n";
    writeFile(work / "ru.map", std::vector<uint8_t>(map.begin(), map.end()));
    const std::map<int, std::string> mapped =
        characters({"--dump", "--code-page", "CP1251", "--char-map", "ru.map", "dejavu_sans"});
    EXPECT_EQ(mapped.at(0xB6), "\xD1\x8F");
    EXPECT_EQ(mapped.at('A'), "\xD0\x96");
    // Codes the map does not name keep the code page's character.
    EXPECT_EQ(mapped.at(0xC0), "\xD0\x90");
    // Without --code-page the map lies over Latin-1.
    EXPECT_EQ(characters({"--dump", "--char-map", "ru.map", "dejavu_sans"}).at(0xE9), "\xC3\xA9");

    // The dump needs a single-byte code page, so a multi-byte name is a usage error.
    const RunResult unknown = inspect({"--dump", "--code-page", "UTF-8", "dejavu_sans"});
    EXPECT_EQ(unknown.exitStatus, 2);
    EXPECT_EQ(unknown.err, "Unknown or multi-byte code page \"UTF-8\".\n");
}

// The Dark Mod makes a material for code 255 too, so its record must name a
// page that exists; Doom 3 never loads it.
TEST_F(InspectCheckTest, OnlyTheDarkModLoadsRecord255)
{
    const std::string copy = copyPackage("last_code");
    // 27 characters plus the terminator fill 28 bytes, naming a page that does not exist.
    patch(datPath(copy, 48), field(255, shaderNameOffset), "fonts/dejavu_sans_99_48.tga", 28);
    const RunResult doom3 = inspect({"last_code"});
    EXPECT_EQ(doom3.exitStatus, 0) << doom3.out;
    EXPECT_TRUE(hasLineWith(doom3.out, "Note: code 255", "Doom 3 and dhewm3 never draw code 255")) << doom3.out;
    // With no --engine option the check must behave exactly as with --engine doom3, so the two
    // outputs must match.
    EXPECT_EQ(inspect({"--engine", "doom3", "last_code"}).out, doom3.out);

    const RunResult tdm = inspect({"--engine", "tdm", "last_code"});
    EXPECT_EQ(tdm.exitStatus, 1) << tdm.out;
    EXPECT_TRUE(hasLineWith(tdm.out, "Problem: fontImage_48.dat, code \"\" (\\255), shaderName: ",
                            "dejavu_sans_99_48.tga is missing"))
        << tdm.out;
    // With The Dark Mod, record 255 is checked as a drawn glyph, so the Doom 3 note must not
    // appear.
    EXPECT_EQ(tdm.out.find("never draw code 255"), std::string::npos) << tdm.out;
}

// Doom 3 rejects a font without all three sizes; The Dark Mod loads another
// size in place of a missing one and fails only when none loads.
TEST_F(InspectCheckTest, TheDarkModReplacesMissingSizes)
{
    const std::string copy = copyPackage("only48");
    std::filesystem::remove(datPath(copy, 12));
    std::filesystem::remove(datPath(copy, 24));
    const RunResult doom3 = inspect({"only48"});
    EXPECT_EQ(doom3.exitStatus, 1) << doom3.out;
    EXPECT_TRUE(hasLineWith(doom3.out, "Problem: fontImage_12.dat: missing", "")) << doom3.out;
    EXPECT_TRUE(hasLineWith(doom3.out, "Problem: fontImage_24.dat: missing", "")) << doom3.out;

    const RunResult tdm = inspect({"--engine", "tdm", "only48"});
    EXPECT_EQ(tdm.exitStatus, 0) << tdm.out;
    EXPECT_NE(tdm.out.find("Note: fontImage_12.dat is missing; The Dark Mod draws fontImage_48.dat in its place\n"
                           "Note: fontImage_24.dat is missing; The Dark Mod draws fontImage_48.dat in its place\n"),
              std::string::npos)
        << tdm.out;
    EXPECT_NE(tdm.out.find("No problems found."), std::string::npos) << tdm.out;

    // A file of the wrong length is still a problem, and loads for no size.
    std::filesystem::resize_file(datPath(copy, 48), 20000);
    const RunResult none = inspect({"--engine", "tdm", "only48"});
    EXPECT_EQ(none.exitStatus, 1) << none.out;
    EXPECT_TRUE(hasLineWith(none.out, "Problem: fontImage_12.dat: missing, and no other size loads; The Dark Mod "
                                      "rejects the whole font", ""))
        << none.out;
    EXPECT_TRUE(hasLineWith(none.out, "Problem: fontImage_48.dat: 20000 bytes", "")) << none.out;
}

// dhewm3 reads French, German, Spanish and Italian fonts from fonts/english;
// The Dark Mod reads each language's own folder.
TEST_F(InspectCheckTest, OnlyDoom3ReadsFrenchFontsFromTheEnglishFolder)
{
    // The converter writes the font under fonts/french in "mod".
    const RunResult converted = runConverter({dejaVuSans, "-modDir", "mod", "-language", "french"}, work.path());
    ASSERT_EQ(converted.exitStatus, 0) << converted.err;
    const RunResult doom3 = inspect({"mod", "--font", "dejavu_sans", "--language", "french"});
    EXPECT_EQ(doom3.exitStatus, 1) << doom3.out;
    // The output must begin with the note and then the english path being checked; exit 1 shows
    // that the font is not found as Doom 3 looks for it.
    EXPECT_EQ(doom3.out.rfind("Note: Doom 3 and dhewm3 read the fonts of \"french\" from fonts/english.\n"
                              "Checking mod/fonts/english/dejavu_sans as the engine loads it.\n",
                              0),
              0u)
        << doom3.out;
    const RunResult tdm = inspect({"--engine", "tdm", "mod", "--font", "dejavu_sans", "--language", "french"});
    EXPECT_EQ(tdm.exitStatus, 0) << tdm.out;
    // The Dark Mod checks the french folder, where the font was written, so the check passes.
    EXPECT_EQ(tdm.out.rfind("Checking mod/fonts/french/dejavu_sans as the engine loads it.\n", 0), 0u) << tdm.out;
}

TEST_F(InspectCheckTest, DumpAndJsonShowEveryRecord)
{
    const RunResult dump = inspect({"--dump", "dejavu_sans"});
    EXPECT_EQ(dump.exitStatus, 0) << dump.err;
    const FontData data24 = fontData(24);
    // Code 72 is 'H', so its dump row starts with "72 H".
    const GlyphRecord& h = data24.glyphs['H'];
    // The row of H at 24 points, as the reader parsed it.
    bool found = false;
    bool inSize24 = false;
    for (const std::string& line : splitLines(dump.out)) {
        if (line.rfind("fontImage_", 0) == 0)
            inSize24 = line.rfind("fontImage_24.dat", 0) == 0;
        std::istringstream row(line);
        std::string code, ch;
        // The columns are read in the dump's order. Some are read only to reach the shader column
        // and are not compared.
        int32_t height, top, bottom, pitch, xSkip, imageWidth, imageHeight;
        float s, t, s2, t2;
        uint32_t glyph;
        std::string shader;
        if (inSize24 && row >> code >> ch && code == "72" && ch == "H") {
            row >> height >> top >> bottom >> pitch >> xSkip >> imageWidth >> imageHeight >> s >> t >> s2 >> t2 >>
                glyph >> shader;
            found = true;
            EXPECT_EQ(height, h.height);
            EXPECT_EQ(top, h.top);
            EXPECT_EQ(xSkip, h.xSkip);
            EXPECT_EQ(imageWidth, h.imageWidth);
            EXPECT_EQ(s, h.s);
            EXPECT_EQ(t2, h.t2);
            EXPECT_EQ(shader, h.shaderName);
        }
    }
    EXPECT_TRUE(found) << dump.out.substr(0, 2000);

    const RunResult json = inspect({"--json", "dejavu_sans"});
    EXPECT_EQ(json.exitStatus, 0);
    size_t records = 0;
    // Each search starts one past the last match, so every record is counted once.
    for (size_t at = json.out.find("{\"code\": "); at != std::string::npos; at = json.out.find("{\"code\": ", at + 1))
        ++records;
    // 3 sizes of 256 records each: all records, code 255 included, are listed.
    EXPECT_EQ(records, 3u * 256u);
    EXPECT_NE(json.out.find("{\"code\": 72, \"height\": " + std::to_string(h.height) + ", \"top\": " +
                            std::to_string(h.top)),
              std::string::npos);

    // This removes size 48 from the fixture's own package. SetUp rebuilds the package for every
    // test, so no other test sees this.
    std::filesystem::remove(datPath(package, 48));
    const RunResult partial = inspect({"--json", "dejavu_sans"});
    EXPECT_EQ(partial.exitStatus, 1);
    // A missing size stays in the JSON as an entry with "present": false, and the exit status
    // becomes 1.
    EXPECT_NE(partial.out.find("\"size\": 48, \"file\": \"fontImage_48.dat\", \"present\": false"), std::string::npos)
        << partial.out.substr(0, 400);
}

TEST_F(InspectCheckTest, UsageErrorsExitWithTwo)
{
    // Each argument list must end with exit 2 and a message on stderr. The cases cover no
    // arguments, an unknown option, a missing directory, two directories, bad preview options, a
    // --preview without its value and an unknown engine.
    const std::vector<std::vector<std::string>> usageErrors = {
        {},
        {"--no-such-option", "dejavu_sans"},
        {"missing_directory"},
        {"dejavu_sans", "dejavu_sans"},
        {"--color", "white", "--preview", "p.png", "dejavu_sans"},
        {"--scale", "0", "--preview", "p.png", "dejavu_sans"},
        {"--preview"},
        {"--engine", "quake4", "dejavu_sans"},
    };
    for (const auto& arguments : usageErrors) {
        const RunResult result = inspect(arguments);
        EXPECT_EQ(result.exitStatus, 2) << testing::PrintToString(arguments) << result.err;
        EXPECT_FALSE(result.err.empty());
        // No usage error may leave a preview file behind, even when --preview was given.
        EXPECT_FALSE(exists(work / "p.png"));
    }
    const RunResult help = inspect({"--help"});
    EXPECT_EQ(help.exitStatus, 0);
    EXPECT_NE(help.out.find("--preview"), std::string::npos);
    const RunResult version = inspect({"--version"});
    EXPECT_EQ(version.exitStatus, 0);
    // The version line must start with the program name followed by a space.
    EXPECT_EQ(version.out.rfind("glyphkiln-inspect ", 0), 0u) << version.out;
}

} // namespace
} // namespace glyphkiln::test
