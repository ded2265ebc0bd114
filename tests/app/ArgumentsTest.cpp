/*
 * Checks command-line parsing three ways: parseArguments against a table of expected options and
 * error text, whole converter runs that must refuse a bad line without writing anything, and
 * FontConverter::init for help and version. The helpers lines, argv and parse turn a test's
 * argument list into the argc/argv pair the parser takes, with the program name put first, and
 * split captured text into lines for comparison. A last test covers the text helpers toLower and
 * toDecimal.
 */
#include "app/Arguments.h"
#include "app/FontConverter.h"
#include "app/Text.h"
#include "TestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>

namespace glyphkiln {
namespace {

// The usage line without its line break.
const std::string usage = std::string(test::usageLine).substr(0, std::string(test::usageLine).size() - 1);

// Expected outcome of parsing one command line; sizes and formats are compared only when the line
// is accepted, so refused rows leave them empty, while the other fields are compared for every
// row.
struct Case {
    std::vector<std::string> arguments;
    bool accepted;
    std::vector<std::string> errLines;
    std::string fontFileName;
    std::vector<int32_t> sizes;
    std::vector<PageFormat> formats;
    XOffsetFix fix;
    std::string name;
    bool quiet;
};

// Splits text at line breaks with getline, so a final newline adds no empty element and empty text
// gives an empty vector, which is what accepted rows expect of errText.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

// Puts the program name first, as a real argv has; the pointers borrow the strings' buffers, so
// the argument vector must outlive the result.
std::vector<const char*> argv(const std::vector<std::string>& arguments)
{
    std::vector<const char*> argv = {"glyphkiln"};
    for (const std::string& a : arguments)
        argv.push_back(a.c_str());
    return argv;
}

// argc counts the program name; the temporary vector from argv lives until the end of this full
// expression, which covers the parse call.
ParsedArguments parse(const std::vector<std::string>& arguments)
{
    return parseArguments(int(arguments.size() + 1), argv(arguments).data());
}

// The values expected when no -size or -textureFormat is given.
const std::vector<int32_t> defaultSizes = {12, 24, 48};
const std::vector<PageFormat> tga = {"tga"};
const XOffsetFix font = XOffsetFix::font;

// Rows show that option names and keyword values match in any case, with formats and names
// lowercased ("DDS" becomes "dds", "MyFont" "myfont"); a leading "/" works like "-"; repeated
// -size and -textureFormat collect every value in order, duplicates kept, while repeated
// -xOffsetFix and -name keep the last; -xOffsetFixType is taken like -xOffsetFix; empty arguments
// are skipped; "0048" reads as 48; an unknown format is kept with a warning; and "-?" or "/?"
// refuses the line with only the usage line, keeping a font name already read.
const std::vector<Case> cases = {
    {{}, false, {"Error: No font file name specified.", usage}, "", {}, {}, font, "", false},
    {{"-?"}, false, {usage}, "", {}, {}, font, "", false},
    {{"f.ttf", "/?", "other.ttf"}, false, {usage}, "f.ttf", {}, {}, font, "", false},
    {{"f.ttf"}, true, {}, "f.ttf", defaultSizes, tga, font, "", false},
    {{"-SIZE", "16", "/TextureFormat", "DDS", "f.ttf"}, true, {}, "f.ttf", {16}, {"dds"}, font, "", false},
    {{"f.ttf", "-textureFormat", "TGA"}, true, {}, "f.ttf", defaultSizes, tga, font, "", false},
    {{"f.ttf", "-textureFormat", "png"},
     true,
     {"Warning: non-standard or unrecognised texture format \"png\". Expected formats are \"tga\" and \"dds\"."},
     "f.ttf", defaultSizes, {"png"}, font, "", false},
    {{"f.ttf", "-textureFormat", "tga", "-textureFormat", "dds", "-textureFormat", "tga"},
     true, {}, "f.ttf", defaultSizes, {"tga", "dds", "tga"}, font, "", false},
    {{"f.ttf", "-xOffsetFix", "Glyph"}, true, {}, "f.ttf", defaultSizes, tga, XOffsetFix::glyph, "", false},
    {{"f.ttf", "-xoffsetfix", "NONE"}, true, {}, "f.ttf", defaultSizes, tga, XOffsetFix::none, "", false},
    {{"f.ttf", "-xOffsetFixType", "glyph", "-xOffsetFix", "font"}, true, {}, "f.ttf", defaultSizes, tga, font, "",
     false},
    {{"f.ttf", "-name", "MyFont"}, true, {}, "f.ttf", defaultSizes, tga, font, "myfont", false},
    {{"f.ttf", "-name", "First", "-name", ""}, true, {}, "f.ttf", defaultSizes, tga, font, "", false},
    {{"f.ttf", "-size", "24", "-size", "12", "-size", "24"}, true, {}, "f.ttf", {24, 12, 24}, tga, font, "", false},
    {{"f.ttf", "-size", "1", "-size", "0048", "-size", "8192"}, true, {}, "f.ttf", {1, 48, 8192}, tga, font, "",
     false},
    {{"f.ttf", "-noXOffsetWarnings", "-NOXOFFSETWARNINGS"}, true, {}, "f.ttf", defaultSizes, tga, font, "", true},
    // An absolute path is the font file, and "/" before an option name still
    // makes an option.
    {{"/abs/f.ttf"}, true, {}, "/abs/f.ttf", defaultSizes, tga, font, "", false},
    {{"/Abs/Help", "/h"}, false, {"Error: Unknown argument - \"/h\".", usage}, "/Abs/Help", {}, {}, font, "", false},
    {{"/abs/f.ttf", "/size", "12", "/XOFFSETFIXTYPE", "none", "/Name", "N"},
     true, {}, "/abs/f.ttf", {12}, tga, XOffsetFix::none, "n", false},
    {{"/abs/f.ttf", "other.ttf"},
     false, {"Error: Unknown argument - \"other.ttf\".", usage}, "/abs/f.ttf", {}, {}, font, "", false},
    {{"", "f.ttf", ""}, true, {}, "f.ttf", defaultSizes, tga, font, "", false},
    {{"Mixed/Case.TTF"}, true, {}, "Mixed/Case.TTF", defaultSizes, tga, font, "", false},
    {{"f.ttf", "-supersample", "4", "-pageSize", "2048"}, true, {}, "f.ttf", defaultSizes, tga, font, "", false},
    // An empty mod folder or archive is refused like a missing one, never the working directory.
    {{"f.ttf", "-modDir", "", "-size", "12"},
     false, {"Error: no mod folder specified after -modDir argument.  String expected.", usage}, "f.ttf", {}, {},
     font, "", false},
    {{"-PK4", "", "f.ttf"},
     false, {"Error: no archive specified after -pk4 argument.  String expected.", usage}, "", {}, {}, font, "", false},
};

TEST(ArgumentsTest, TableOfCommandLines)
{
    for (const Case& c : cases) {
        // Brackets make each argument, empty ones included, visible in the failure trace, e.g. "[]
        // [f.ttf] []".
        std::string joined;
        for (const std::string& a : c.arguments)
            joined += "[" + a + "] ";
        SCOPED_TRACE(joined);
        const ParsedArguments parsed = parse(c.arguments);
        EXPECT_EQ(parsed.accepted, c.accepted);
        EXPECT_EQ(lines(parsed.errText), c.errLines);
        EXPECT_EQ(parsed.options.fontFileName, c.fontFileName);
        // Sizes and formats are compared only for accepted lines; for refused ones whatever the
        // parser holds is not checked.
        if (c.accepted) {
            EXPECT_EQ(parsed.options.sizes, c.sizes);
            EXPECT_EQ(parsed.options.textureFormats, c.formats);
        }
        EXPECT_EQ(parsed.options.xOffsetFix, c.fix);
        EXPECT_EQ(parsed.options.name, c.name);
        EXPECT_EQ(parsed.options.noXOffsetWarnings, c.quiet);
        // No row here sets informationShown, not even "-?" or "/?", which put the usage line on
        // errText as a refusal; the help options tested below are what set it.
        EXPECT_FALSE(parsed.informationShown);
    }
}

// Every mistake on the command line ends the run before the font is opened:
// exit status -1, the banner alone on the output, the error line and then the
// usage line on the error stream, and nothing written. The font is a real one,
// so a run that went on would write its package.
TEST(ArgumentsTest, EveryMistakeEndsTheRunBeforeAnythingIsWritten)
{
    // A real font, so any refusal that let the run go on would leave its package behind.
    const std::string f = test::dejaVuSans;
    // Each lambda builds the exact error line for one kind of mistake from the offending text.
    const auto sizeError = [](const std::string& value) {
        return "Error: The size \"" + value + "\" is not a whole number of points from 1 to 8192.";
    };
    const auto unknownOption = [](const std::string& argument) {
        return "Error: Unknown option - \"" + argument + "\".";
    };
    const auto unknownArgument = [](const std::string& argument) {
        return "Error: Unknown argument - \"" + argument + "\".";
    };
    struct Refusal {
        std::vector<std::string> arguments;
        std::string error;
    };
    // Rows show that a size must be plain decimal digits from 1 to 8192, so signs, exponents,
    // units and empty text are refused; the argument after -size is taken as its value even when
    // it names an option ("-name"); the first bad value ends the parse even after a good one;
    // -supersample and -pageSize quote the bad value; an argument beginning with "-" that names no
    // option is an unknown option; and "/" that names no option starts a path, so it becomes a
    // second font name and an unknown argument.
    const std::vector<Refusal> refusals = {
        {{}, "Error: No font file name specified."},
        {{"-size", "12"}, "Error: No font file name specified."},
        // A value option with no value.
        {{f, "-size"}, "Error: no size specified after -size argument.  Integer expected."},
        {{f, "-xOffsetFix"}, "Error: no fix type specified after -xOffsetFix argument.  Expected: none, glyph, or font."},
        {{f, "-textureFormat"}, "Error: no format specified after -textureFormat argument.  String expected."},
        {{f, "-name"}, "Error: no name specified after -name argument.  String expected."},
        {{f, "-codePage"}, "Error: no code page specified after -codePage argument.  String expected."},
        {{f, "-modDir"}, "Error: no mod folder specified after -modDir argument.  String expected."},
        {{f, "-language"}, "Error: no language specified after -language argument.  String expected."},
        {{f, "-pk4"}, "Error: no archive specified after -pk4 argument.  String expected."},
        {{f, "-supersample"}, "Error: -supersample takes a whole number from 1 to 4."},
        {{f, "-pageSize"}, "Error: -pageSize takes 256, 512, 1024 or 2048."},
        // A value that is not one the option takes.
        {{f, "-xOffsetFix", "bogus"},
         "Error: unrecognised fix type specified after -xOffsetFix argument.  Expected: none, glyph, or font."},
        {{f, "-xOffsetFix", "glyph", "-xOffsetFix", "centre"},
         "Error: unrecognised fix type specified after -xOffsetFix argument.  Expected: none, glyph, or font."},
        {{f, "-size", "abc"}, sizeError("abc")},
        {{f, "-size", "10.5"}, sizeError("10.5")},
        {{f, "-size", "1e1"}, sizeError("1e1")},
        {{f, "-size", "12pt"}, sizeError("12pt")},
        {{f, "-size", "+12"}, sizeError("+12")},
        {{f, "-size", "0"}, sizeError("0")},
        {{f, "-size", "-5"}, sizeError("-5")},
        {{f, "-size", "8193"}, sizeError("8193")},
        {{f, "-size", "99999999999"}, sizeError("99999999999")},
        {{f, "-size", ""}, sizeError("")},
        {{f, "-size", "-name", "x"}, sizeError("-name")},
        {{f, "-size", "12", "-size", "abc", "-modDir", "m"}, sizeError("abc")},
        {{f, "-supersample", "0"}, "Error: -supersample takes a whole number from 1 to 4, not \"0\"."},
        {{f, "-supersample", "5"}, "Error: -supersample takes a whole number from 1 to 4, not \"5\"."},
        {{f, "-supersample", "2x"}, "Error: -supersample takes a whole number from 1 to 4, not \"2x\"."},
        {{f, "-pageSize", "4096"}, "Error: -pageSize takes 256, 512, 1024 or 2048, not \"4096\"."},
        {{f, "-pageSize", "300"}, "Error: -pageSize takes 256, 512, 1024 or 2048, not \"300\"."},
        {{f, "-pageSize", "-512"}, "Error: -pageSize takes 256, 512, 1024 or 2048, not \"-512\"."},
        // An argument beginning with "-" that names no option.
        {{f, "-size=20"}, unknownOption("-size=20")},
        {{f, "-sise", "20"}, unknownOption("-sise")},
        {{f, "--verison"}, unknownOption("--verison")},
        {{f, "-verbose"}, unknownOption("-verbose")},
        {{f, "-"}, unknownOption("-")},
        {{"-pk4", "zz.pk4", "--size", "12", f}, unknownOption("--size")},
        // A second font file name, relative or absolute; "/" that names no
        // option begins a path.
        {{f, "other.ttf"}, unknownArgument("other.ttf")},
        {{f, "/usr/share/fonts/other.ttf"}, unknownArgument("/usr/share/fonts/other.ttf")},
        {{"/size", "12", f, "/sise", "20"}, unknownArgument("/sise")},
        {{f, "/"}, unknownArgument("/")},
        {{"other.ttf", f, "-size", "12"}, unknownArgument(f)},
    };
    // Each refusal gets a fresh temporary directory handed to runConverter, and the listing at the
    // end must find it still empty.
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(::testing::PrintToString(refusal.arguments));
        test::TemporaryDirectory work;
        const test::RunResult result = test::runConverter(refusal.arguments, work.path());
        EXPECT_EQ(result.signal, 0);
        EXPECT_EQ(result.exitStatus, -1);
        // The error stream holds exactly two lines, the error and then the usage line, and the
        // output only the two banner lines.
        EXPECT_EQ(lines(result.err), (std::vector<std::string>{refusal.error, usage}));
        EXPECT_EQ(lines(result.out),
                  (std::vector<std::string>{"Glyphkiln v1.02.", "Converts fonts into bitmap fonts for the Doom 3 engine."}));
        EXPECT_EQ(test::listDirectory(work.path()), std::vector<std::string>{});
    }
}

// Help and version go to the output stream after the banner, stop the parse
// and are no error.
TEST(ArgumentsTest, HelpAndVersion)
{
    // Help and version options match in any case and stop the parse wherever they stand among the
    // arguments.
    const std::vector<std::vector<std::string>> helps = {{"--help"}, {"-h"}, {"--HELP"}, {"-Help"}, {"f.ttf", "-H"}};
    const std::vector<std::vector<std::string>> versions = {{"--version"}, {"--Version", "f.ttf"}};
    for (const auto& arguments : helps) {
        SCOPED_TRACE(arguments.back());
        std::ostringstream out, err;
        FontConverter converter(out, err);
        // init returns false for help, so the run stops, yet informationShown marks it as no
        // failure and the error stream stays empty.
        EXPECT_FALSE(converter.init(int(arguments.size() + 1), argv(arguments).data()));
        EXPECT_TRUE(converter.informationShown);
        EXPECT_EQ(err.str(), "");
        const std::vector<std::string> printed = lines(out.str());
        // At least four lines: the two banner lines, the usage line at index 2, then the
        // descriptions.
        ASSERT_GT(printed.size(), 3u);
        EXPECT_EQ(printed[0], "Glyphkiln v1.02.");
        EXPECT_EQ(printed[2], usage);
        // Every option of the usage line has a line of its own saying what it does.
        for (size_t open = usage.find('['); open != std::string::npos; open = usage.find('[', open + 1)) {
            const std::string option = usage.substr(open + 1, usage.find(']', open) - open - 1);
            const auto described = std::find_if(printed.begin() + 3, printed.end(), [&](const std::string& line) {
                return line.rfind("  " + option + "  ", 0) == 0 && line.size() > option.size() + 20;
            });
            EXPECT_NE(described, printed.end()) << option;
        }
    }
    for (const auto& arguments : versions) {
        std::ostringstream out, err;
        FontConverter converter(out, err);
        // Version also stops init without error and prints the banner alone.
        EXPECT_FALSE(converter.init(int(arguments.size() + 1), argv(arguments).data()));
        EXPECT_TRUE(converter.informationShown);
        EXPECT_EQ(err.str(), "");
        EXPECT_EQ(out.str(), "Glyphkiln v1.02.\nConverts fonts into bitmap fonts for the Doom 3 engine.\n");
    }
}

TEST(ArgumentsTest, TextHelpers)
{
    // Only ASCII letters change; the byte 0xC4 passes through as it is.
    EXPECT_EQ(toLower("AbC-xYz_09\xC4"), "abc-xyz_09\xC4");
    // The lowest int32 value, whose magnitude is one more than the highest, still comes out whole.
    EXPECT_EQ(toDecimal(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(toDecimal(0), "0");
    EXPECT_EQ(toDecimal(48), "48");
}

} // namespace
} // namespace glyphkiln
