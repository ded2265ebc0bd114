/*
 * End-to-end tests of the package editor. Each test converts a font into a package in its own
 * temporary work directory, often exports it as JSON through the inspector, feeds a document back
 * to the editor and compares snapshots of the files taken before and after. The EditTest fixture
 * owns that directory, and its helpers convert, inspect, edit and editWith all run their programs
 * there, so relative names such as "dejavu", "zz.pk4" and "doc.json" resolve inside it. Each edit
 * or editWith call overwrites doc.json. Snapshot equality is how a test shows that a refused or
 * failed edit changed no byte and left no extra file behind.
 */
#include "DecodedImage.h"
#include "TestSupport.h"
#include "format/FontDataLayout.h"
#include "fontdata/FontDataReader.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <zip.h>

namespace glyphkiln::test {
namespace {

// Every file below a directory with its content, to show that nothing changed.
using Snapshot = std::map<std::string, std::vector<uint8_t>>;

// Keys are paths relative to `directory`. Comparing two snapshots catches a changed file, a
// removed file or a new entry, such as a leftover temporary file. std::filesystem throws if the
// directory does not exist.
Snapshot snapshot(const std::string& directory)
{
    Snapshot files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
        const std::string name = std::filesystem::relative(entry.path(), directory).string();
        // Directories and other non-regular entries are kept with empty content, so a directory
        // that appears or disappears still changes the map.
        files[name] = entry.is_regular_file() ? readFile(entry.path().string()) : std::vector<uint8_t>();
    }
    return files;
}

std::string text(const std::vector<uint8_t>& bytes)
{
    // The bytes are copied unchanged, with no decoding, so binary output compares exactly.
    return std::string(bytes.begin(), bytes.end());
}

bool contains(const std::string& text, const std::string& part)
{
    // An empty `part` is found in any text. A check such as contains(edited.out, check.out)
    // therefore passes when the inspector printed nothing.
    return text.find(part) != std::string::npos;
}

class EditTest : public ::testing::Test {
protected:
    void SetUp() override { startImages(); }

    // Converts a font into the package directory `name` below the work directory.
    std::string convert(const std::string& font, const std::string& name, std::vector<std::string> options = {})
    {
        // The converter runs with the work directory as its working directory, so the font path is
        // made relative to it. Extra options go after "-name".
        std::vector<std::string> arguments = {relativePath(font, work.path()), "-name", name};
        arguments.insert(arguments.end(), options.begin(), options.end());
        const RunResult converted = runConverter(arguments, work.path());
        // This is EXPECT, not ASSERT, so a failed conversion is reported without ending the test.
        // The package path is still returned, and later steps then fail on the missing files.
        EXPECT_EQ(converted.exitStatus, 0) << converted.err;
        return work / name;
    }

    RunResult inspect(const std::vector<std::string>& arguments) const
    {
        // The exit status is left to the caller. Several tests compare it with the editor's status
        // instead of requiring zero.
        return runProgram(GLYPHKILN_INSPECT_BINARY, arguments, work.path());
    }

    // Writes `document` to doc.json and runs the editor on the package `name`.
    RunResult edit(const std::string& document, const std::string& name, uint64_t fileSizeLimit = 0) const
    {
        // The size limit is passed to runProgram as given. The failed-write test passes 10000 so
        // that the editor's first write cannot be completed.
        writeFile(work / "doc.json", std::vector<uint8_t>(document.begin(), document.end()));
        return runProgram(GLYPHKILN_EDIT_BINARY, {"doc.json", name}, work.path(), fileSizeLimit);
    }

    // Writes `document` to doc.json and runs the editor with `arguments` after it.
    RunResult editWith(const std::string& document, std::vector<std::string> arguments,
                       const RunOptions& options = {}) const
    {
        writeFile(work / "doc.json", std::vector<uint8_t>(document.begin(), document.end()));
        // The document name goes first, so the editor sees doc.json before the target and its
        // options.
        arguments.insert(arguments.begin(), "doc.json");
        return runProgram(GLYPHKILN_EDIT_BINARY, arguments, work.path(), options);
    }

    std::string exportJson(const std::string& name) const
    {
        // The status is 1 when a size is missing; the document still describes the rest.
        const RunResult exported = inspect({"--json", name});
        // Checking for the "records" key instead of the status lets the export of a package that
        // lacks a size still serve as a document to write back.
        EXPECT_TRUE(contains(exported.out, "\"records\"")) << exported.err;
        return exported.out;
    }

    // Shared by every helper. gtest builds a new fixture for each test, so each test gets a fresh
    // directory.
    TemporaryDirectory work;
};

// One round trip: the package name, which also appears in the expected "Wrote <name>/..." lines;
// the font; and the converter's extra options.
struct RoundTripCase {
    const char* name;
    // The font is produced from the work directory, so a case can first write a derived font
    // there, as twelvePixelBdf does.
    std::function<std::string(const TemporaryDirectory&)> font;
    std::vector<std::string> options;
};

// The tiny BDF fixture as a 12-pixel strip, a size the engine loads; a bitmap
// font has only the size it was drawn at.
std::string twelvePixelBdf(const TemporaryDirectory& work)
{
    // The strings below are plain BDF text, so they are edited with find and replace on the file's
    // bytes.
    std::string font = text(readFile(tinyBdf()));
    const std::pair<std::string, std::string> changes[] = {
        {"--8-80-", "--12-120-"}, {"SIZE 8 72 72", "SIZE 12 72 72"}, {"PIXEL_SIZE 8", "PIXEL_SIZE 12"},
        {"POINT_SIZE 80", "POINT_SIZE 120"}};
    for (const auto& [from, to] : changes) {
        // Only the first occurrence of each pattern is replaced. A missing pattern is reported,
        // and the remaining replacements still run.
        const size_t at = font.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos)
            font.replace(at, from.size(), to);
    }
    // Written inside the work directory, so convert can pass a path relative to it.
    writeFile(work / "tiny12.bdf", std::vector<uint8_t>(font.begin(), font.end()));
    return work / "tiny12.bdf";
}

TEST_F(EditTest, WritingBackTheExportedJsonLeavesEveryFileByteIdentical)
{
    // The cases cover an outline font, a Type 1 font, a bitmap font that has only size 12, a code
    // page other than the default, and supersampling with a larger page. Each round trip must
    // reproduce its package exactly.
    const RoundTripCase cases[] = {
        {"truetype", [](const TemporaryDirectory&) { return std::string(dejaVuSans); }, {}},
        {"typeone", [](const TemporaryDirectory&) { return std::string(nimbusSansType1); }, {}},
        {"bitmap", twelvePixelBdf, {"-size", "12"}},
        {"cyrillic", [](const TemporaryDirectory&) { return std::string(dejaVuSans); }, {"-codePage", "CP1251"}},
        {"sharp", [](const TemporaryDirectory&) { return std::string(dejaVuSans); },
         {"-supersample", "2", "-pageSize", "512"}},
    };
    for (const RoundTripCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string package = convert(c.font(work), c.name, c.options);
        const Snapshot before = snapshot(package);
        // Every case, the bitmap one included, must produce the 12-point file that the per-file
        // loop below relies on.
        ASSERT_EQ(before.count("fontImage_12.dat"), 1u);
        // The inspector's own check of the untouched package. Only the "sharp" package must pass
        // it cleanly; the bitmap package lacks sizes 24 and 48, so its status can be nonzero, and
        // the editor must then report the same status.
        const RunResult check = inspect({c.name});
        if (std::string(c.name) == "sharp") {
            EXPECT_EQ(check.exitStatus, 0) << check.out;
        }

        // The export of the package is written straight back as the document.
        const RunResult edited = edit(exportJson(c.name), c.name);
        EXPECT_EQ(edited.exitStatus, check.exitStatus) << edited.err << "the package's own check decides the status";
        EXPECT_EQ(edited.err, "");
        // For each of the three standard sizes, a "Wrote" line must appear exactly when the
        // package had that file. For the bitmap case, only fontImage_12.dat is expected.
        for (const char* file : {"fontImage_12.dat", "fontImage_24.dat", "fontImage_48.dat"})
            EXPECT_EQ(contains(edited.out, "Wrote " + std::string(c.name) + "/" + file + ".\n"),
                      before.count(file) == 1)
                << file << " is written when the package has it:\n" << edited.out;
        EXPECT_TRUE(contains(edited.out, check.out)) << "the check after writing prints what the inspector prints";
        // Equality of the maps covers both unchanged contents and the absence of any extra entry
        // left by staging.
        EXPECT_EQ(snapshot(package), before) << "every file byte-identical, no temporary file left";
    }
}

// Values that need all nine digits, or lie at the ends of the float range, come
// back bit for bit, and the export of what was written reads back unchanged.
TEST_F(EditTest, FloatsKeepTheirBitsBothWays)
{
    convert(dejaVuSans, "dejavu");
    // glyphScale is a per-file value given at the size level; s and t belong to code 65 ("A"). The
    // values include the smallest normal float, the smallest subnormal, the largest finite float,
    // the largest float below 1 and negative zero.
    const std::pair<const char*, const char*> cases[] = {
        {"glyphScale", "0.100000001"},    {"glyphScale", "3.69230771"}, {"glyphScale", "1.17549435e-38"},
        {"glyphScale", "1.40129846e-45"}, {"glyphScale", "3.40282347e+38"}, {"s", "0.99999994"},
        {"s", "-0"},                      {"t", "0.333333343"}};
    for (const auto& [field, number] : cases) {
        SCOPED_TRACE(std::string(field) + " " + number);
        // A trailer value sits directly under the size. The others are nested under codes and 65.
        const bool trailer = std::string(field) == "glyphScale";
        const std::string value = "{\"" + std::string(field) + "\": " + number + "}";
        // For ("s", "0.99999994") the document is {"sizes": {"24": {"codes": {"65": {"s":
        // 0.99999994}}}}}.
        const RunResult edited =
            edit("{\"sizes\": {\"24\": " + (trailer ? value : "{\"codes\": {\"65\": " + value + "}}") + "}}",
                 "dejavu");
        ASSERT_TRUE(contains(edited.out, "Wrote dejavu/fontImage_24.dat.")) << edited.err;

        FontData data;
        ASSERT_TRUE(FontDataReader::read(work / "dejavu/fontImage_24.dat", data));
        // The first letter tells s from t, since glyphScale was already handled by `trailer`.
        const float written = trailer ? data.glyphScale : field[0] == 's' ? data.glyphs['A'].s : data.glyphs['A'].t;
        // strtof parses the same text the document carried, giving the float the editor should
        // have stored.
        const float expected = std::strtof(number, nullptr);
        // The comparison is on the four bytes, not with ==. -0 == 0 holds for floats, so only a
        // bitwise comparison shows that the sign of zero survived.
        EXPECT_EQ(std::memcmp(&written, &expected, 4), 0) << written;

        // The second half writes back the export of the edited file. It can only leave every byte
        // as it was if the export prints each value with enough digits to come back bit for bit.
        const Snapshot before = snapshot(work / "dejavu");
        edit(exportJson("dejavu"), "dejavu");
        EXPECT_EQ(snapshot(work / "dejavu"), before);
    }
}

// The rightmost column of a preview holding any light pixel.
int32_t rightmostInk(const std::string& path)
{
    // Columns are scanned from the right and each column from the top. The first column holding a
    // pixel whose red byte is nonzero is returned. With white text on black, any drawn pixel
    // qualifies. The result is -1 when nothing was drawn.
    const DecodedImage image = decodeImage(path);
    EXPECT_TRUE(image.loaded) << path;
    for (int32_t x = image.width - 1; x >= 0; --x)
        for (int32_t y = 0; y < image.height; ++y)
            if (image.rgba[(size_t(y) * image.width + x) * 4] > 0)
                return x;
    return -1;
}

// The xSkip column of a code's row in the --dump table.
std::string dumpedAdvance(const std::string& dump, int32_t code)
{
    // Each line is split on whitespace. Only a row of exactly 15 words whose first word is the
    // decimal code counts, and its seventh word is returned. With no such row the result is "",
    // which fails any comparison with a number.
    std::istringstream lines(dump);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::vector<std::string> words;
        for (std::string word; fields >> word;)
            words.push_back(word);
        if (words.size() == 15 && words[0] == std::to_string(code))
            return words[6];
    }
    return "";
}

TEST_F(EditTest, APartialDocumentChangesOneAdvanceAndTheNextCharacterMoves)
{
    const std::string package = convert(dejaVuSans, "dejavu");
    const Snapshot before = snapshot(package);
    FontData data;
    ASSERT_TRUE(FontDataReader::read(package + "/fontImage_12.dat", data));
    // Five units more than the current advance, so the shift of the following character is large
    // enough to measure.
    const int32_t advance = data.glyphs['f'].xSkip + 5;
    // At scale 0.25 the 12 file is drawn at useScale 1: one pixel per xSkip unit.
    const std::vector<std::string> preview = {"--scale", "0.25", "--text", "fx", "--background", "000000",
                                              "--color", "ffffff", "dejavu", "--preview"};
    // Draws "fx" into `file` and returns the rightmost ink column. That column belongs to the x,
    // so it moves by exactly the change in the f's advance.
    auto previewTo = [&](const std::string& file) {
        std::vector<std::string> arguments = preview;
        arguments.push_back(file);
        const RunResult drawn = inspect(arguments);
        EXPECT_EQ(drawn.exitStatus, 0) << drawn.err;
        return rightmostInk(work / file);
    };
    const int32_t inkBefore = previewTo("before.png");

    // A partial document naming only code 102 ("f") in size 12. Every other field and size must
    // stay as it is.
    const RunResult edited =
        edit("{\"sizes\": {\"12\": {\"codes\": {\"102\": {\"xSkip\": " + std::to_string(advance) + "}}}}}", "dejavu");
    ASSERT_EQ(edited.exitStatus, 0) << edited.out << edited.err;
    // rfind with position 0 only matches at the start, so this is a starts-with test. Only the
    // 12-point file is written, and the check follows immediately.
    EXPECT_EQ(edited.out.rfind("Wrote dejavu/fontImage_12.dat.\nChecking dejavu as the engine loads it.\n", 0), 0u)
        << edited.out;
    EXPECT_TRUE(contains(edited.out, "No problems found."));

    const Snapshot after = snapshot(package);
    for (const auto& [name, bytes] : before) {
        if (name != "fontImage_12.dat") {
            EXPECT_EQ(after.at(name), bytes) << name;
            continue;
        }
        // Only the four bytes of the advance of "f" changed.
        const size_t at = size_t('f') * glyphRecordBytes + 16;
        std::vector<uint8_t> expected = bytes;
        for (size_t i = 0; i < 4; ++i)
            expected[at + i] = uint8_t(uint32_t(advance) >> (8 * i));
        EXPECT_EQ(after.at(name), expected);
    }
    // The inspector's dump reads the new advance back through the reader, independent of the byte
    // offsets computed above.
    EXPECT_EQ(dumpedAdvance(inspect({"--dump", "dejavu"}).out, 'f'), std::to_string(advance));
    EXPECT_EQ(previewTo("after.png"), inkBefore + 5) << "the x after the f moves right by the added advance";
}

// The first record line of a code in the exported document: the 12-point one.
size_t recordLine(const std::string& document, int32_t code)
{
    // The trailing comma keeps code 6 from matching the record of code 65. When the code is
    // absent, a failure is recorded and npos is returned.
    const size_t at = document.find("{\"code\": " + std::to_string(code) + ",");
    EXPECT_NE(at, std::string::npos);
    return at;
}

// Replaces or, with an empty value, removes one field of a code's 12-point record.
std::string withField(std::string document, int32_t code, const std::string& field, const std::string& value)
{
    // Records begin with {"code": N, so every other field is preceded by ", ". The search for that
    // key starts at the record's line.
    const size_t line = recordLine(document, code);
    const size_t start = document.find(", \"" + field + "\": ", line);
    // The value ends at the next ',' or '}'. For shaderName the search starts three characters
    // past the colon.
    const size_t end = document.find_first_of(",}", document.find(':', start) + (field == "shaderName" ? 3 : 1));
    // An empty value removes the key together with its leading comma. `, "xSkip": 10, "top"`
    // becomes `, "top"`, so the JSON stays well formed.
    if (value.empty())
        return document.erase(start, end - start);
    // The colon and the space after it are skipped; only the value text is replaced.
    const size_t valueStart = document.find(':', start) + 2;
    return document.replace(valueStart, end - valueStart, value);
}

struct BadDocument {
    const char* what;
    std::function<std::string(const std::string&)> make; ///< from the exported document
    std::string line;                                      ///< the line expected on stderr
};

TEST_F(EditTest, ABadDocumentIsRefusedWithOneLinePerProblemAndNothingIsWritten)
{
    convert(dejaVuSans, "dejavu");
    const std::string exported = exportJson("dejavu");
    // The common prefix of every per-field error about code 65 ("A") in the 12-point file.
    const std::string a = "Error: fontImage_12.dat, code \"A\" (\\65), ";
    const BadDocument cases[] = {
        {"missing field", [](const std::string& d) { return withField(d, 'A', "xSkip", ""); }, a + "xSkip: missing"},
        {"wrong type", [](const std::string& d) { return withField(d, 'A', "top", "\"9\""); },
         a + "top: expected an integer, found the string \"9\""},
        {"s2 = 1.5", [](const std::string& d) { return withField(d, 'A', "s2", "1.5"); },
         a + "s2: 1.5 lies outside [0, 1]"},
        {"NaN", [](const std::string& d) { return withField(d, 'A', "t", "NaN"); },
         a + "t: NaN is not a finite single-precision number"},
        {"too large", [](const std::string& d) { return withField(d, 'A', "pitch", "2147483648"); },
         a + "pitch: 2147483648 does not fit 32 bits (-2147483648 to 2147483647)"},
        {"33-byte shader name",
         [](const std::string& d) { return withField(d, 'A', "shaderName", "\"fonts/abcdefghijklmnopqrstuvw.tga\""); },
         a + "shaderName: \"fonts/abcdefghijklmnopqrstuvw.tga\" is 33 bytes long, but the field holds 32"},
        {"page that does not exist",
         [](const std::string& d) { return withField(d, 'A', "shaderName", "\"fonts/dejavu_7_12.tga\""); },
         a + "shaderName: page file dejavu/dejavu_7_12.tga does not exist"},
        {"255 records",
         [](std::string d) {
             // Removes code 255's record from the comma before it to the end of its line, so the
             // array stays valid JSON but holds 255 records.
             const size_t last = recordLine(d, 255);
             return d.erase(d.rfind(',', last), d.find('\n', last) - d.rfind(',', last));
         },
         "Error: fontImage_12.dat, code \"\" (\\255): no record; a size given by \"records\" needs all 256 (give "
         "\"codes\" to change only some)"},
        {"unknown field",
         [](const std::string&) { return "{\"sizes\": {\"12\": {\"codes\": {\"102\": {\"xskip\": 7}}}}}"; },
         "Error: fontImage_12.dat, code \"f\" (\\102), xskip: unknown key"},
        {"field given twice",
         [](const std::string&) {
             return "{\"sizes\": {\"12\": {\"codes\": {\"102\": {\"xSkip\": 7, \"xSkip\": 8}}}}}";
         },
         "Error: fontImage_12.dat, code \"f\" (\\102), xSkip: given more than once"},
        {"size the engine never loads", [](const std::string&) { return "{\"sizes\": {\"36\": {\"glyphScale\": 1}}}"; },
         "Error: fontImage_36.dat: the engine loads only fontImage_12.dat, fontImage_24.dat and fontImage_48.dat"},
        {"nothing to change", [](const std::string&) { return "{\"sizes\": []}"; },
         "Error: sizes: the document changes no size"},
        {"malformed JSON",
         [](std::string d) { return d.replace(d.find("\"glyphScale\": "), 14, "\"glyphScale\" "); },
         "Error: doc.json, line 5, column 19: expected ':'; nothing was written."},
        {"truncated file", [](const std::string& d) { return d.substr(0, d.size() / 2); },
         "the document ends early"},
    };
    // Taken once; every case must leave the package exactly as it was then.
    const Snapshot before = snapshot(work / "dejavu");
    for (const BadDocument& c : cases) {
        SCOPED_TRACE(c.what);
        // Each bad document is derived from the same unchanged export.
        const RunResult edited = edit(c.make(exported), "dejavu");
        EXPECT_EQ(edited.exitStatus, 1);
        EXPECT_EQ(edited.out, "");
        const std::vector<std::string> lines = splitLines(edited.err);
        ASSERT_FALSE(lines.empty());
        EXPECT_TRUE(contains(edited.err, c.line)) << edited.err;
        // Normally the problem and a "nothing was written" line are printed. A malformed-JSON
        // error carries the "nothing was written" wording in its own line, and the truncated case
        // also expects a single line.
        EXPECT_EQ(lines.size(), contains(c.line, "nothing was written") || contains(c.what, "truncated") ? 1u : 2u)
            << "one line for the problem, one saying nothing was written:\n" << edited.err;
        EXPECT_EQ(snapshot(work / "dejavu"), before);
    }
}

TEST_F(EditTest, AFailedWriteLeavesThePackageAsItWas)
{
    const std::string package = convert(dejaVuSans, "dejavu");
    // An edit of the 12-point file, so that a replaced file would show.
    const std::string document = withField(exportJson("dejavu"), 'A', "xSkip", "99");
    Snapshot before = snapshot(package);

    // A full disk: the first file cannot be completed.
    RunResult edited = edit(document, "dejavu", 10000);
    EXPECT_EQ(edited.exitStatus, 1);
    EXPECT_EQ(edited.err, "Error: Unable to write \"dejavu/fontImage_12.dat\".\n");
    EXPECT_EQ(snapshot(package), before);

    // The last file cannot be renamed into place: the two replaced before it get
    // their earlier content back.
    std::filesystem::remove(package + "/fontImage_48.dat");
    std::filesystem::create_directories(package + "/fontImage_48.dat/inside");
    // The snapshot is retaken, because the package now holds the directory in place of the
    // 48-point file.
    before = snapshot(package);
    edited = edit(document, "dejavu");
    EXPECT_EQ(edited.exitStatus, 1);
    EXPECT_EQ(edited.err,
              "Error: Unable to replace \"dejavu/fontImage_48.dat\"; the package was left as it was.\n");
    // The directory and its empty subdirectory are part of both snapshots, so they must also
    // survive.
    EXPECT_EQ(snapshot(package), before);
}

// In a mod folder and in an archive the font is named with --font, as the
// inspector takes it: writing back its export leaves every byte as it was,
// the archive's included, and an edit lands in the font's own files.
TEST_F(EditTest, AModFolderAndAnArchiveAreEditedThroughTheFontsName)
{
    const std::string font = relativePath(dejaVuSans, work.path());
    // A partial document that sets the advance of code 102 ("f") in size 12 to 9.
    const std::string change = "{\"sizes\": {\"12\": {\"codes\": {\"102\": {\"xSkip\": 9}}}}}";
    struct Case {
        const char* what;
        std::vector<std::string> place;   ///< the converter's option
        std::string target;               ///< what the editor and the inspector are given
        std::string shown;                ///< how the editor names the 12-point file
    };
    // The archive's file is shown as "archive:entry", the mod folder's as a plain path below it.
    const Case cases[] = {
        {"mod folder", {"-modDir", "mod"}, "mod", "mod/fonts/russian/x/fontImage_12.dat"},
        {"archive", {"-pk4", "zz.pk4"}, "zz.pk4", "zz.pk4:fonts/russian/x/fontImage_12.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // With -language russian and -name x, the font lands under fonts/russian/x in either
        // place.
        std::vector<std::string> arguments = {font, "-name", "x", "-noXOffsetWarnings", "-language", "russian"};
        arguments.insert(arguments.end(), c.place.begin(), c.place.end());
        ASSERT_EQ(runConverter(arguments, work.path()).exitStatus, 0);
        // The editor and the inspector get the same target and font arguments.
        const std::vector<std::string> where = {c.target, "--font", "x", "--language", "russian"};
        std::vector<std::string> json = where;
        json.push_back("--json");
        // doc.json is dropped from both snapshots, because editWith writes it. Erasing an absent
        // key does nothing, as on the first pass.
        Snapshot before = snapshot(work.path());
        before.erase("doc.json");

        // The inspector's JSON export is passed straight in as the document.
        RunResult edited = editWith(inspect(json).out, where);
        EXPECT_EQ(edited.exitStatus, 0) << edited.out << edited.err;
        EXPECT_TRUE(contains(edited.out, "Wrote " + c.shown + ".\n")) << edited.out;
        EXPECT_TRUE(contains(edited.out, "No problems found.")) << edited.out;
        Snapshot after = snapshot(work.path());
        after.erase("doc.json");
        EXPECT_EQ(after, before) << "the round trip leaves every byte as it was";

        edited = editWith(change, where);
        EXPECT_EQ(edited.exitStatus, 0) << edited.out << edited.err;
        std::vector<std::string> dump = where;
        dump.push_back("--dump");
        EXPECT_EQ(dumpedAdvance(inspect(dump).out, 'f'), "9");
        // The package is removed, so the next case starts with a work directory that does not hold
        // it.
        std::filesystem::remove_all(work / c.target);
    }
}

// A mod folder or archive without the font asked for, or without --font,
// lists the fonts it holds; nothing is written.
TEST_F(EditTest, WithoutAMatchingFontTheFontsThereAreListed)
{
    const std::string font = relativePath(dejaVuSans, work.path());
    for (const std::vector<std::string>& place : {std::vector<std::string>{"-modDir", "mod"}, {"-pk4", "zz.pk4"}})
        for (const char* name : {"one", "two"}) {
            // Fonts "one" and "two" at size 12 go into both the mod folder and the archive, so
            // each place holds two fonts to list.
            std::vector<std::string> arguments = {font, "-name", name, "-size", "12", "-noXOffsetWarnings"};
            arguments.insert(arguments.end(), place.begin(), place.end());
            ASSERT_EQ(runConverter(arguments, work.path()).exitStatus, 0);
        }
    // Both fonts are listed in this order, each indented by two spaces.
    const std::string listed = "  fonts/english/one\n  fonts/english/two\n";
    struct Case {
        std::vector<std::string> arguments;
        std::string err;
    };
    // The cases cover: no --font, an unknown font, an unknown language, a directory with no fonts
    // layout, and names or languages holding characters outside letters, digits and "_".
    const Case cases[] = {
        {{"mod"}, "Error: Name one font of \"mod\" with --font <name> [--language <language>]; the fonts there:\n" +
                      listed},
        {{"zz.pk4"},
         "Error: Name one font of \"zz.pk4\" with --font <name> [--language <language>]; the fonts there:\n" + listed},
        {{"mod", "--font", "three"}, "Error: \"mod\" holds no font fonts/english/three; the fonts there:\n" + listed},
        {{"zz.pk4", "--font", "one", "--language", "french"},
         "Error: \"zz.pk4\" holds no font fonts/french/one; the fonts there:\n" + listed},
        {{"mod/fonts", "--font", "one"},
         "Error: \"mod/fonts\" holds no font fonts/english/one; it holds no fonts/<language>/<name>/fontImage_<size>.dat "
         "at all.\n"},
        {{"zz.pk4", "--font", "../one"}, "Error: The font name \"../one\" may only hold letters, digits and \"_\".\n"},
        {{"mod", "--font", "one", "--language", "en/us"},
         "Error: The language \"en/us\" may only hold letters, digits and \"_\".\n"},
    };
    // Taken before any edit, so it holds no doc.json. doc.json is erased from every later snapshot
    // to match.
    const Snapshot before = snapshot(work.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        // The document itself is valid, so each refusal comes from the arguments alone.
        const RunResult edited = editWith("{\"sizes\": {\"12\": {\"glyphScale\": 2}}}", c.arguments);
        // Status 2 for these argument problems, where document problems elsewhere give status 1.
        EXPECT_EQ(edited.exitStatus, 2);
        EXPECT_EQ(edited.out, "");
        EXPECT_EQ(edited.err, c.err);
        Snapshot after = snapshot(work.path());
        after.erase("doc.json");
        EXPECT_EQ(after, before);
    }
}

// A failing edit of an archive leaves it byte-identical: a document with a
// problem, and an archive that cannot be written (a file size limit).
TEST_F(EditTest, AFailingEditLeavesTheArchiveByteIdentical)
{
    ASSERT_EQ(runConverter({relativePath(dejaVuSans, work.path()), "-name", "x", "-pk4", "zz.pk4"}, work.path())
                  .exitStatus,
              0);
    // Another entry of a megabyte that does not compress makes the archive
    // larger than any file the edit reads or stages.
    std::vector<uint8_t> noise(1 << 20);
    // A linear congruential generator whose top byte is kept at each step. The bytes are the same
    // on every run and do not compress.
    uint32_t state = 1;
    for (uint8_t& byte : noise)
        byte = uint8_t((state = state * 1664525u + 1013904223u) >> 24);
    int error = 0;
    // Flags 0 open the existing archive that the converter wrote.
    zip_t* archive = zip_open((work / "zz.pk4").c_str(), 0, &error);
    ASSERT_NE(archive, nullptr);
    // A free flag of 0 leaves `noise` owned by the test; it stays alive until zip_close reads it.
    ASSERT_GE(zip_file_add(archive, "maps/noise.bin", zip_source_buffer(archive, noise.data(), noise.size(), 0), 0), 0);
    ASSERT_EQ(zip_close(archive), 0);
    // The whole archive as bytes. Both failures below must leave it identical.
    const std::vector<uint8_t> before = readFile(work / "zz.pk4");
    const std::vector<std::string> where = {"zz.pk4", "--font", "x"};

    // The string "9" for an integer field is a document problem, so the archive is never touched.
    RunResult edited = editWith("{\"sizes\": {\"12\": {\"codes\": {\"102\": {\"xSkip\": \"9\"}}}}}", where);
    EXPECT_EQ(edited.exitStatus, 1);
    EXPECT_EQ(splitLines(edited.err).back(), "Nothing was written to zz.pk4:fonts/english/x/.");

    RunOptions limited;
    limited.fileSizeLimit = 600000;
    // The premise of the case: the limit is below the size of the archive, so writing a new one
    // must fail.
    ASSERT_GT(before.size(), limited.fileSizeLimit);
    edited = editWith("{\"sizes\": {\"12\": {\"codes\": {\"102\": {\"xSkip\": 9}}}}}", where, limited);
    EXPECT_EQ(edited.exitStatus, 1);
    EXPECT_EQ(edited.err, "Error: Unable to replace \"zz.pk4\"; the package was left as it was.\n");
    EXPECT_EQ(edited.out, "");
    EXPECT_EQ(readFile(work / "zz.pk4"), before);
    // Only the document and the archive remain; no staged copy is left next to them.
    EXPECT_EQ(listDirectory(work.path()), (std::vector<std::string>{"doc.json", "zz.pk4"}));
}

// Input past the documented 4 MB ends with one line at once, in bounded time
// and memory, and a document with more problems than anyone reads prints the
// first 100 and a count.
TEST_F(EditTest, OversizedInputEndsQuicklyWithOneLine)
{
    convert(dejaVuSans, "dejavu");
    const Snapshot before = snapshot(work / "dejavu");
    // Every member repeats the key "65" until the text reaches 100 MiB (104857600 bytes).
    std::string huge = "{\"sizes\": {\"12\": {\"codes\": {";
    const std::string member = "\"65\": {\"xSkip\": 1}, ";
    while (huge.size() < (100u << 20))
        huge += member;
    // The last member has no trailing comma, so only the size makes this document unacceptable.
    huge += "\"66\": {}}}}}";
    std::string problems = "{\"sizes\": {\"12\": {\"codes\": {\"65\": {";
    // 1000 distinct unknown keys, unknown0 to unknown999, all in one record, give 1000 problems.
    for (int i = 0; i < 1000; ++i)
        problems += (i == 0 ? "" : ", ") + std::string("\"unknown") + std::to_string(i) + "\": 1";
    problems += "}}}}}";
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        std::string document;
        std::vector<std::string> firstLines;
        size_t lines;
    };
    const std::string tooLong = " is longer than 4 MB, the most glyphkiln-edit reads; nothing was written.";
    // /dev/zero never ends, so only a cap on the bytes read can stop it. The 1000-problem case
    // expects 100 problem lines, a count line and a final line: 102.
    const Case cases[] = {
        {"/dev/zero", {"/dev/zero", "dejavu"}, "", {"Error: /dev/zero" + tooLong}, 1},
        {"100 MB of JSON", {"doc.json", "dejavu"}, huge, {"Error: doc.json" + tooLong}, 1},
        {"1000 problems", {"doc.json", "dejavu"}, problems,
         {"Error: fontImage_12.dat, code \"A\" (\\65), unknown0: unknown key"}, 102},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(work / "doc.json", std::vector<uint8_t>(c.document.begin(), c.document.end()));
        RunOptions bounded;
#if !defined(__SANITIZE_ADDRESS__)
        // The address sanitizer reserves more address space than this.
        bounded.memoryLimit = 256u << 20;
#endif
        // Wall-clock time around the run; it must end within five seconds.
        const auto start = std::chrono::steady_clock::now();
        const RunResult edited = runProgram(GLYPHKILN_EDIT_BINARY, c.arguments, work.path(), bounded);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_EQ(edited.exitStatus, 1);
        EXPECT_EQ(edited.out, "");
        const std::vector<std::string> lines = splitLines(edited.err);
        EXPECT_EQ(lines.size(), c.lines) << edited.err.substr(0, 1000);
        // Compares only as many leading lines as the case lists, clipped to the output, so a short
        // output is not read past its end.
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + std::min(lines.size(), c.firstLines.size())),
                  c.firstLines);
        if (c.lines > 1) {
            // 1000 problems minus the 100 printed leaves the 900 counted here.
            EXPECT_EQ(lines[lines.size() - 2], "... and 900 more problems.");
            EXPECT_EQ(lines.back(), "Nothing was written to dejavu.");
        }
        EXPECT_EQ(snapshot(work / "dejavu"), before);
    }
}

} // namespace
} // namespace glyphkiln::test
