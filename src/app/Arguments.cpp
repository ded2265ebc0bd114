#include "Arguments.h"
#include "Outcome.h"
#include "Text.h"

#include "../format/EngineNames.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <sstream>

namespace glyphkiln {

namespace {

// A value that is a decimal number and nothing else, no sign, at most nine
// digits; -1 for anything else.
int32_t wholeNumber(const std::string& text)
{
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return int32_t(std::strtol(text.c_str(), nullptr, 10));
}

// What the user gave, for a message; nothing when the value was missing.
std::string givenValue(const std::string& value)
{
    return value.empty() ? "" : ", not \"" + value + "\"";
}

// One help line per option. Those marked for the usage line make it up, in
// this order; the others are listed by the help alone.
struct OptionHelp {
    const char* name;         // as typed, with its leading "-"
    const char* placeholder;  // what the value is; empty for an option without one
    std::string description;
    bool inUsageLine;
};

const OptionHelp optionHelp[] = {
    {"-size", "point size",
     "a size to export, 1 to " + std::to_string(largestPointSize) + "; repeatable (default: 12, 24, 48)", true},
    {"-xOffsetFix", "fix type", "none, glyph or font (default): the x-offset fix", true},
    {"-textureFormat", "format", "a page format, tga (default) or dds; repeatable", true},
    {"-noXOffsetWarnings", "", "leaves out the x-offset line of each size", true},
    {"-name", "name", "the font name, lowered (default: the family name)", true},
    {"-codePage", "code page", "maps the codes through a single-byte code page", true},
    {"-charMap", "file", "places characters at codes, over the code page", true},
    {"-modDir", "mod folder", "writes into the mod folder at the engine's paths", true},
    {"-language", "language", "the fonts/<language> folder with -modDir or -pk4 (default: english)", true},
    {"-pk4", "archive", "writes into a .pk4 archive at the engine's paths", true},
    {"-supersample", "n", "renders each size at n times its points, 1 (default) to 4, for sharper text", true},
    {"-pageSize", "pixels", "page width and height: 256 (default), 512, 1024 or 2048", true},
    {"-target", "game", "doom3 (default) or bfg: the Doom 3 BFG font newfonts/<name>/48.dat with one texture", true},
    {"-chars", "list", "with -target bfg: code points and ranges such as U+0020-U+007E, or all", true},
    {"-charsFrom", "file", "with -target bfg: adds every character of a UTF-8 text file; repeatable", true},
    {"-?", "", "prints the usage line alone", false},
    {"-h, --help", "", "prints this help", false},
    {"--version", "", "prints the version", false},
};

std::string optionSynopsis(const OptionHelp& option)
{
    std::string text = option.name;
    if (*option.placeholder != '\0')
        text += std::string(" <") + option.placeholder + ">";
    return text;
}

// An option that takes the next argument as its value: its names, the line
// printed when no argument follows (none: the value is then empty, and
// `accepts` refuses it), what the value sets, and the check a value must pass
// first (none: every value is taken). A refused value ends the parse.
struct ValueOption {
    std::vector<const char*> names;
    const char* missing;
    void (*take)(ConverterOptions& options, const std::string& value, std::ostream& err);
    Outcome (*accepts)(const std::string& value) = nullptr;
};

Outcome acceptsSize(const std::string& value)
{
    const int32_t size = wholeNumber(value);
    if (size >= 1 && size <= largestPointSize)
        return Outcome::done();
    return Outcome::failed("Error: The size \"" + value + "\" is not a whole number of points from 1 to " +
                           std::to_string(largestPointSize) + ".");
}

// The -xOffsetFix values, in the order of XOffsetFix's values.
const char* const fixTypes[] = {"none", "glyph", "font"};

Outcome acceptsFixType(const std::string& value)
{
    if (std::find(std::begin(fixTypes), std::end(fixTypes), toLower(value)) != std::end(fixTypes))
        return Outcome::done();
    return Outcome::failed(
        "Error: unrecognised fix type specified after -xOffsetFix argument.  Expected: none, glyph, or font.");
}

void takeFixType(ConverterOptions& options, const std::string& value, std::ostream&)
{
    const auto fix = std::find(std::begin(fixTypes), std::end(fixTypes), toLower(value));
    options.xOffsetFix = XOffsetFix(fix - std::begin(fixTypes));
}

void takeTextureFormat(ConverterOptions& options, const std::string& given, std::ostream& err)
{
    const PageFormat format(given);
    // A BFG texture is written as tga or png; other formats are refused later.
    if (options.target == Target::doom3 && format != PageFormat::tga && format != PageFormat::dds)
        err << "Warning: non-standard or unrecognised texture format \"" << format.extension()
            << "\". Expected formats are \"tga\" and \"dds\"." << std::endl;
    options.textureFormats.push_back(format);
}

// The -target values, in the order of Target's values.
const char* const targets[] = {"doom3", "bfg"};

Outcome acceptsTarget(const std::string& value)
{
    if (std::find(std::begin(targets), std::end(targets), toLower(value)) != std::end(targets))
        return Outcome::done();
    return Outcome::failed("Error: -target takes doom3 or bfg" + givenValue(value) + ".");
}

void takeTarget(ConverterOptions& options, const std::string& value, std::ostream&)
{
    options.target = Target(std::find(std::begin(targets), std::end(targets), toLower(value)) - std::begin(targets));
}

Outcome acceptsSupersample(const std::string& value)
{
    const int32_t factor = wholeNumber(value);
    if (factor >= 1 && factor <= maxSupersample)
        return Outcome::done();
    return Outcome::failed("Error: -supersample takes a whole number from 1 to " + std::to_string(maxSupersample) +
                           givenValue(value) + ".");
}

Outcome acceptsPageSize(const std::string& value)
{
    if (isPageSize(wholeNumber(value)))
        return Outcome::done();
    std::string line = "Error: -pageSize takes";
    for (size_t i = 0; i < std::size(pageSizes); ++i)
        line += (i == 0 ? " " : i + 1 == std::size(pageSizes) ? " or " : ", ") + std::to_string(pageSizes[i]);
    return Outcome::failed(line + givenValue(value) + ".");
}

const std::vector<ValueOption>& valueOptions()
{
    static const std::vector<ValueOption> table = {
        {{"size"}, "Error: no size specified after -size argument.  Integer expected.",
         [](ConverterOptions& o, const std::string& v, std::ostream&) { o.sizes.push_back(wholeNumber(v)); },
         acceptsSize},
        // xOffsetFixType is the name the x-offset warnings advise.
        {{"xOffsetFix", "xOffsetFixType"},
         "Error: no fix type specified after -xOffsetFix argument.  Expected: none, glyph, or font.", takeFixType,
         acceptsFixType},
        {{"textureFormat"}, "Error: no format specified after -textureFormat argument.  String expected.",
         takeTextureFormat},
        {{"name"}, "Error: no name specified after -name argument.  String expected.",
         [](ConverterOptions& o, const std::string& v, std::ostream&) { o.name = toLower(v); }},
        {{"codePage"}, "Error: no code page specified after -codePage argument.  String expected.",
         [](ConverterOptions& o, const std::string& v, std::ostream&) { o.codePageName = v; }},
        {{"charMap"}, "Error: no character map specified after -charMap argument.  String expected.",
         [](ConverterOptions& o, const std::string& v, std::ostream&) { o.charMapFile = v; }},
        {{"modDir"}, "Error: no mod folder specified after -modDir argument.  String expected.",
         [](ConverterOptions& o, const std::string& v, std::ostream&) { o.modDir = v; }},
        {{"language"}, "Error: no language specified after -language argument.  String expected.",
         [](ConverterOptions& o, const std::string& v, std::ostream&) {
             o.language = toLower(v);
             o.languageGiven = true;
         }},
        {{"pk4"}, "Error: no archive specified after -pk4 argument.  String expected.",
         [](ConverterOptions& o, const std::string& v, std::ostream&) { o.pk4 = v; }},
        {{"supersample"}, nullptr,
         [](ConverterOptions& o, const std::string& v, std::ostream&) { o.supersample = wholeNumber(v); },
         acceptsSupersample},
        {{"pageSize"}, nullptr,
         [](ConverterOptions& o, const std::string& v, std::ostream&) { o.pageSize = wholeNumber(v); },
         acceptsPageSize},
        {{"target"}, nullptr, takeTarget, acceptsTarget},
        {{"chars"}, "Error: no characters specified after -chars argument.  String expected.",
         [](ConverterOptions& o, const std::string& v, std::ostream&) { o.chars = v; }},
        {{"charsFrom"}, "Error: no file specified after -charsFrom argument.  String expected.",
         [](ConverterOptions& o, const std::string& v, std::ostream&) { o.charsFrom.push_back(v); }},
    };
    return table;
}

// The value option a lowered option name names; null for any other.
const ValueOption* findValueOption(const std::string& lowered)
{
    for (const ValueOption& option : valueOptions())
        for (const char* name : option.names)
            if (lowered == toLower(name))
                return &option;
    return nullptr;
}

// The names that follow a leading "-" or "/" in an option, as the parse
// compares them; a "/" argument that names none of them is an absolute path.
bool isOptionName(const std::string& lowered)
{
    return findValueOption(lowered) != nullptr || lowered == toLower("noXOffsetWarnings") || lowered == "?";
}

// The target the command line names, looked for before the parse: it decides
// what -textureFormat takes. A value that names none is refused by the parse.
Target targetOf(int argc, const char* const* argv)
{
    Target target = Target::doom3;
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string argument = argv[i];
        const auto value = std::find(std::begin(targets), std::end(targets), toLower(argv[i + 1]));
        if (argument.size() > 1 && (argument[0] == '-' || argument[0] == '/') &&
            toLower(argument.substr(1)) == "target" && value != std::end(targets))
            target = Target(value - std::begin(targets));
    }
    return target;
}

// Why an option given does not apply to a BFG font; empty for one that does.
std::string notForBfg(const std::string& option)
{
    static const std::vector<std::pair<std::string, std::string>> reasons = {
        {"size", "whose font has the one size of 48 points"},
        {"supersample", "which renders each glyph at the 48 points the engine draws"},
        {"pagesize", "whose one texture is sized to hold its glyphs"},
        {"xoffsetfix", "whose records hold each glyph's left offset"},
        {"noxoffsetwarnings", "whose records hold each glyph's left offset"},
        {"codepage", "whose fonts are Unicode"},
        {"charmap", "whose fonts are Unicode"},
        {"language", "whose fonts serve every language from newfonts/<name>"},
    };
    for (const auto& [name, reason] : reasons)
        if (name == option)
            return reason;
    return "";
}

// The options that belong to one target only: a BFG font has one size, one
// texture and Unicode characters; -chars and -charsFrom choose the characters
// of a BFG font alone.
Outcome checkTarget(const ConverterOptions& options)
{
    const bool bfg = options.target == Target::bfg;
    for (const std::string& option : options.givenOptions) {
        const OptionHelp* help = std::find_if(std::begin(optionHelp), std::end(optionHelp),
                                              [&](const OptionHelp& h) { return toLower(h.name + 1) == option; });
        const std::string name = help != std::end(optionHelp) ? help->name : "-" + option;
        if (bfg && !notForBfg(option).empty())
            return Outcome::failed("Error: " + name + " does not apply to -target bfg, " + notForBfg(option) + ".");
        if (!bfg && (option == "chars" || option == "charsfrom"))
            return Outcome::failed("Error: " + name + " applies to -target bfg only; -codePage and -charMap choose " +
                                   "the characters of a Doom 3 font.");
    }
    return Outcome::done();
}

void printHelp(std::ostream& out)
{
    printUsage(out);
    size_t column = 0;
    for (const OptionHelp& option : optionHelp)
        column = std::max(column, optionSynopsis(option).size());
    for (const OptionHelp& option : optionHelp) {
        const std::string synopsis = optionSynopsis(option);
        out << "  " << synopsis << std::string(column + 2 - synopsis.size(), ' ') << option.description << "\n";
    }
    out << "Options begin with \"-\" or \"/\"; their names are matched without regard to case.\n"
        << "Writes <name>/" << fontDataFileName("<size>")
        << " and <name>/<name>_<page>_<size>.<format>; with -modDir or -pk4\n"
        << "fonts/<language>/<name>/... and dds/fonts/<language>/<name>/<page>.dds inside it.\n"
        << "With -target bfg: <name>/48.dat and <name>/48.tga; with -modDir or -pk4 newfonts/<name>/... inside it."
        << std::endl;
}

// What ends a parse that found no mistake before the run: the run itself, or
// the usage line, the help or the version that the command line asked for.
enum class Ending { run, usage, help, version };

// Reads the arguments into `options`, warnings on `warnings`; fails at the
// first mistake with its error line.
Outcome readArguments(int argc, const char* const* argv, ConverterOptions& options, Ending& ending,
                      std::ostream& warnings)
{
    options.target = targetOf(argc, argv);
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // An empty argument has no first byte to tell an option from a file name.
        if (argument.empty())
            continue;
        const std::string option = toLower(argument.substr(1));
        // A "/" that names no option begins a path: "/" is both the option
        // sign and the root of absolute paths.
        if (argument[0] != '-' && (argument[0] != '/' || !isOptionName(option))) {
            if (!options.fontFileName.empty())
                return Outcome::failed("Error: Unknown argument - \"" + argument + "\".");
            options.fontFileName = argument;
            continue;
        }
        if (const ValueOption* valueOption = findValueOption(option)) {
            // An empty mod folder or archive name would write into the working directory.
            const bool emptyPlace = i + 1 < argc && argv[i + 1][0] == '\0' && (option == "moddir" || option == "pk4");
            if ((i + 1 == argc || emptyPlace) && valueOption->missing != nullptr)
                return Outcome::failed(valueOption->missing);
            const std::string value = i + 1 < argc ? argv[++i] : "";
            if (valueOption->accepts != nullptr)
                if (Outcome accepted = valueOption->accepts(value); !accepted)
                    return accepted;
            valueOption->take(options, value, warnings);
            options.givenOptions.push_back(toLower(valueOption->names[0]));
        } else if (option == toLower("noXOffsetWarnings")) {
            options.noXOffsetWarnings = true;
            options.givenOptions.push_back(option);
        } else if (option == "?" || option == "-help" || option == "help" || option == "h" || option == "-version") {
            ending = option == "?" ? Ending::usage : option == "-version" ? Ending::version : Ending::help;
            return Outcome::done();
        } else {
            return Outcome::failed("Error: Unknown option - \"" + argument + "\".");
        }
    }

    if (options.fontFileName.empty())
        return Outcome::failed("Error: No font file name specified.");
    if (Outcome fitting = checkTarget(options); !fitting)
        return fitting;
    if (options.sizes.empty())
        options.sizes.assign(engineFontSizes.begin(), engineFontSizes.end());
    if (options.textureFormats.empty())
        options.textureFormats.push_back(PageFormat::tga);
    return Outcome::done();
}

} // namespace

void printUsage(std::ostream& stream)
{
    stream << "Usage: " << programName << " "
           << "<font file name> ";
    for (const OptionHelp& option : optionHelp)
        if (option.inUsageLine)
            stream << "[" << optionSynopsis(option) << "] ";
    stream << std::endl;
}

ParsedArguments parseArguments(int argc, const char* const* argv)
{
    ParsedArguments parsed;
    std::ostringstream out;
    std::ostringstream err;
    Ending ending = Ending::run;
    const Outcome read = readArguments(argc, argv, parsed.options, ending, err);
    if (!read)
        read.print(err);
    if (!read || ending == Ending::usage)
        printUsage(err);
    if (read && ending == Ending::help)
        printHelp(out);
    // The banner, printed already, is the version.
    parsed.accepted = read && ending == Ending::run;
    parsed.informationShown = read && (ending == Ending::help || ending == Ending::version);
    parsed.outText = out.str();
    parsed.errText = err.str();
    return parsed;
}

} // namespace glyphkiln
