/*
 * Command-line inspector for font packages. It parses the options, then decides whether the path
 * names a BFG font (a folder with the font file, or a mod folder or archive holding one) or a Doom
 * 3 package, and sends each kind down its own path. BFG fonts go to inspectBfg. Doom 3 packages
 * are located, then checked, dumped, printed as JSON, previewed and drawn as an atlas in main.
 * Each output's success is folded into one flag, which becomes exit status 0 or 1. Usage problems
 * and unresolvable code pages, character maps or font choices return 2 before any output is
 * written.
 */
#include "AtlasPicture.h"
#include "package/BfgFontPackage.h"
#include "package/BfgPackageCheck.h"
#include "BfgPackageOutput.h"
#include "package/FontLocation.h"
#include "package/FontPackage.h"
#include "package/PackageCheck.h"
#include "PackageDump.h"
#include "PreviewPicture.h"
#include "PreviewText.h"
#include "TextRenderer.h"
#include "charset/CharacterMap.h"
#include "format/GameEngine.h"
#include "format/EngineNames.h"
#include "format/BfgFontFile.h"
#include "format/PackageLayout.h"
#include "image/ImageFile.h"
#include "storage/Platform.h"

#include <CLI/CLI.hpp>
#include <csignal>
#include <filesystem>
#include <iostream>

namespace {

// These are the exit statuses promised in the application's help text.
const int exitOk = 0;
const int exitProblems = 1;
const int exitUsage = 2;

const char* const defaultText = "The quick brown fox jumps over the lazy dog.\n"
                                "0123456789 !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~";

// "RRGGBB" or "RRGGBBAA", with or without a leading "#".
bool parseColor(std::string text, glyphkiln::Color& color)
{
    if (!text.empty() && text[0] == '#')
        text.erase(0, 1);
    // Only 6 or 8 hexadecimal digits pass, so the later std::stoul calls always get two valid hex
    // digits and cannot throw.
    if ((text.size() != 6 && text.size() != 8) || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return false;
    // Alpha starts at 255, so a six-digit colour is opaque.
    uint8_t channels[4] = {0, 0, 0, 255};
    // For "1e1e1e", i runs 0 to 2 and gives 30, 30, 30 with alpha left at 255; for "ff000080" a
    // fourth pass sets alpha to 128.
    for (size_t i = 0; i * 2 < text.size(); ++i)
        channels[i] = uint8_t(std::stoul(text.substr(i * 2, 2), nullptr, 16));
    color = glyphkiln::Color{channels[0], channels[1], channels[2], channels[3]};
    return true;
}

// The two characters "\n" typed on a command line start a new line, as a line break does.
std::string withLineBreaks(const std::string& text)
{
    std::string result;
    for (size_t at = 0; at < text.size(); ++at) {
        // The pair is only replaced when the backslash has a following 'n', so a lone trailing
        // backslash is copied unchanged.
        if (text[at] == '\\' && at + 1 < text.size() && text[at + 1] == 'n') {
            result += '\n';
            // This skips the 'n' that was consumed with the backslash.
            ++at;
        } else {
            result += text[at];
        }
    }
    return result;
}

// CLI11 treats an empty returned string as success and any other string as the error message.
// Because every colour option passes through here, main ignores the return value of its later
// parseColor calls.
const CLI::Validator colorValidator(
    [](std::string& text) {
        glyphkiln::Color ignored;
        return parseColor(text, ignored) ? std::string() : "expected RRGGBB or RRGGBBAA in hexadecimal, got " + text;
    },
    "COLOR");

// What the inspector does with a Doom 3 BFG font: the same outputs over its
// one font file and texture.
struct BfgRequest {
    bool check;
    bool dump;
    bool json;
    std::string previewPath;
    glyphkiln::BfgPreviewOptions preview;
};

// Runs the requested BFG outputs in a fixed order (check, table, JSON, preview) and returns
// exitProblems if any of them reported a problem.
int inspectBfg(const glyphkiln::FontLocation& location, const BfgRequest& request)
{
    glyphkiln::startImageLibrary();
    const glyphkiln::BfgFontPackage package(location.directory, location.label, location.files);
    const bool anyOutput = request.dump || request.json || !request.previewPath.empty();
    bool fine = true;
    // Checking is the default action, so it also runs when no other output was asked for.
    if (request.check || !anyOutput) {
        glyphkiln::BfgPackageCheck checker(package);
        fine = checker.run();
        checker.print(std::cout);
    }
    if (request.dump)
        fine = glyphkiln::printBfgTable(package, std::cout) && fine;
    if (request.json)
        fine = glyphkiln::printBfgJson(package, std::cout) && fine;
    if (!request.previewPath.empty())
        fine = glyphkiln::writeBfgPreview(package, request.preview, request.previewPath, std::cout, std::cerr) && fine;
    return fine ? exitOk : exitProblems;
}

} // namespace

int main(int argc, char** argv)
{
    // This is done before any output, so that help text and messages are written as UTF-8.
    glyphkiln::platform::useUtf8Console();
    // A file size limit or a closed output pipe makes a write fail and take
    // the error path, which names the reason, rather than ending the process.
#ifndef _WIN32
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
#endif
    CLI::App app{"Checks a Doom 3 font package as the engine loads it, dumps its records, and previews text as the "
                 "engine's GUI renderer draws it.\nWith no output option the package is checked. Exit status: 0 when "
                 "nothing is wrong, 1 when problems were found, 2 for usage errors.\nA Doom 3 BFG font (a folder "
                 "with " + std::string(glyphkiln::bfgLayout::fontFileName) + ", or " +
                     glyphkiln::PackageLayout::bfg("<name>").folder() +
                     "/ of a mod folder or .pk4 with --font) is recognised and checked, "
                     "dumped, printed as JSON and previewed by the BFG engine's rules.",
                 "glyphkiln-inspect"};
    std::string directory;
    bool check = false;
    bool dump = false;
    bool json = false;
    std::string previewPath;
    std::string atlasPath;
    std::string text = defaultText;
    std::vector<float> scales;
    // These hexadecimal defaults pass the same validator as values typed by the user.
    std::string colorText = "ffffff";
    std::string backgroundText = "1e1e1e";
    // Width 0 means fit the text. Both limits stay 0 here and are filled from the engine after
    // parsing, unless they were given.
    int32_t width = 0;
    float smallLimit = 0;
    float mediumLimit = 0;
    std::string engineName = "doom3";

    std::string font;
    std::string language = "english";
    // The positional path is required and must exist. Whether it is a package, a mod folder or an
    // archive is decided after parsing.
    app.add_option("package", directory,
                   "The package directory the converter wrote (e.g. demo/dejavu_sans), or with --font a mod "
                   "folder or a .pk4 archive; without --font their fonts are listed")
        ->required()
        ->check(CLI::ExistingPath);
    app.add_option("--font", font,
                   "The font's name in a mod folder or .pk4: checks fonts/<language>/<name>/ and the .dds pages "
                   "at dds/fonts/<language>/<name>/, as the engine finds them")
        ->type_name("NAME");
    app.add_option("--language", language, "The language folder with --font")->capture_default_str()->type_name("NAME");
    app.add_flag("--check", check, "Check the package also when other output is asked for");
    app.add_flag("--dump", dump, "Print every record of every size as an aligned table");
    std::string codePageName;
    app.add_option("--code-page", codePageName,
                   "The package's single-byte code page (as -codePage): --dump shows each code's character "
                   "under it and --text is converted through it (default: Latin-1)")
        ->type_name("NAME");
    std::string charMapPath;
    app.add_option("--char-map", charMapPath,
                   "A character map laid over the code page (as -charMap), for --dump and --text")
        ->type_name("FILE");
    app.add_option("--engine", engineName,
                   "The game whose loader the check follows: doom3 (Doom 3 and dhewm3) or tdm (The Dark Mod); "
                   "tdm also moves the preview's size limits to 0.15 and 0.3; bfg (Doom 3 BFG) looks for --font "
                   "at " + glyphkiln::PackageLayout::bfg("<name>").folder() +
                       "/ also where fonts/<language>/<name>/ holds a Doom 3 font of that name")
        ->capture_default_str()
        ->check(CLI::IsMember({"doom3", "tdm", "bfg"}));
    app.add_flag("--json", json, "Print the whole package (sizes, records, trailers) as JSON");
    app.add_option("--preview", previewPath, "Write a PNG of text drawn as the engine draws it")->type_name("FILE.png");
    app.add_option("--atlas", atlasPath, "Write a PNG of every page with each glyph's rectangle and code")
        ->type_name("FILE.png");
    app.add_option("--text", text, "Preview text in UTF-8; \\n starts a new line, ^ and a digit switches the colour")
        ->type_name("TEXT");
    // expected(1) together with TakeAll lets --scale repeat, with each occurrence adding one value
    // to the vector.
    app.add_option("--scale", scales,
                   "Text scale of the preview, repeatable (default: strips at 0.2, 0.35, 0.5 and 1, labelled)")
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->check(CLI::Range(0.01f, 100.0f));
    app.add_option("--color", colorText, "Text colour, RRGGBB[AA]")->capture_default_str()->check(colorValidator);
    app.add_option("--background", backgroundText, "Background colour, RRGGBB[AA]")->capture_default_str()->check(colorValidator);
    app.add_option("--width", width, "Preview width in pixels (default: fit the text)")
        ->check(CLI::Range(1, glyphkiln::Canvas::largestSide));
    // The option pointers are kept so that count() can tell whether the user gave a limit or the
    // engine default should apply.
    CLI::Option* smallLimitOption =
        app.add_option("--small-limit", smallLimit, "Largest scale drawn with the 12 file (default: 0.3, tdm 0.15)")
            ->check(CLI::Range(0.0f, 100.0f));
    CLI::Option* mediumLimitOption =
        app.add_option("--medium-limit", mediumLimit, "Largest scale drawn with the 24 file (default: 0.6, tdm 0.3)")
            ->check(CLI::Range(0.0f, 100.0f));
    app.set_version_flag("--version", std::string("glyphkiln-inspect ") + GLYPHKILN_INSPECT_VERSION);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // app.exit prints help, version or the error. It returns 0 for help and version, which map
        // to exitOk; everything else is a usage error.
        return app.exit(error) == 0 ? exitOk : exitUsage;
    }

    glyphkiln::GameEngine engine;
    // The return value is ignored because IsMember already limited the name to doom3, tdm or bfg.
    glyphkiln::GameEngine::fromName(engineName, engine);
    if (smallLimitOption->count() == 0)
        smallLimit = engine.smallLimit();
    if (mediumLimitOption->count() == 0)
        mediumLimit = engine.mediumLimit();

    std::unique_ptr<glyphkiln::CodePage> codePage;
    // A code page is opened only when one is needed; a character map given without --code-page is
    // laid over Latin-1.
    if (!codePageName.empty() || !charMapPath.empty()) {
        codePage = glyphkiln::CodePage::open(codePageName.empty() ? glyphkiln::CodePage::latin1Name : codePageName);
        if (!codePage) {
            std::cerr << "Unknown or multi-byte code page \"" << codePageName << "\"." << std::endl;
            return exitUsage;
        }
    }
    if (!charMapPath.empty()) {
        std::string error;
        const std::unique_ptr<glyphkiln::CharacterMap> map = glyphkiln::CharacterMap::read(charMapPath, error);
        if (!map) {
            std::cerr << error << std::endl;
            return exitUsage;
        }
        // codePage is non-null here, since a non-empty charMapPath made the branch above either
        // open it or return.
        codePage->place(*map);
    }

    // A BFG font: a folder with its font file, or a mod folder or archive
    // holding newfonts/<font>/.
    // A mod folder may hold a Doom 3 font and a BFG font of one name: the
    // Doom 3 one is meant unless --engine bfg says otherwise.
    const bool bfgEngine = engineName == "bfg";
    const bool bfgFolder = std::filesystem::is_directory(directory) && glyphkiln::BfgFontPackage::isBfgFolder(directory);
    // With the default doom3 engine and both kinds of font under one name in a mod folder,
    // holdsFont is true, so bfgInMod is false and the Doom 3 font is inspected.
    const bool bfgInMod = !font.empty() && glyphkiln::holdsBfgFont(directory, font) &&
                          (bfgEngine || !glyphkiln::holdsFont(directory, font, language));
    // An explicit --engine bfg that finds no BFG font is a usage error rather than a fall-through
    // to the Doom 3 path.
    if (bfgEngine && !bfgFolder && !bfgInMod) {
        std::cerr << "Error: \"" << directory << "\" holds no BFG font "
                  << (font.empty() ? std::string(glyphkiln::bfgLayout::fontFileName)
                                   : glyphkiln::PackageLayout::bfg(font).path(glyphkiln::bfgLayout::fontFileName))
                  << "." << std::endl;
        return exitUsage;
    }
    if (bfgFolder || bfgInMod) {
        // These options only act on Doom 3 packages, so with a BFG font they are refused instead
        // of silently ignored.
        if (!atlasPath.empty() || !codePageName.empty() || !charMapPath.empty()) {
            std::cerr << "Error: --atlas, --code-page and --char-map are for Doom 3 packages, not BFG fonts."
                      << std::endl;
            return exitUsage;
        }
        // For a BFG folder the location is the given directory itself. Inside a mod folder or
        // archive, locateBfgFont overwrites it and reports its own errors.
        glyphkiln::FontLocation location{directory, directory, directory, nullptr};
        if (!bfgFolder && !glyphkiln::locateBfgFont(directory, font, location, std::cerr))
            return exitProblems;
        BfgRequest request{check, dump, json, previewPath, {}};
        request.preview.text = withLineBreaks(text);
        // BFG previews default to two unlabelled scales, 0.5 and 1, unlike the four labelled
        // strips of the Doom 3 path.
        request.preview.scales = scales.empty() ? std::vector<float>{0.5f, 1.0f} : scales;
        parseColor(colorText, request.preview.color);
        parseColor(backgroundText, request.preview.background);
        request.preview.width = width;
        return inspectBfg(location, request);
    }

    // The preview text as the engine would be given it: one byte per character.
    std::string previewText;
    // The text is encoded only when a preview is wanted. Characters the code page cannot hold are
    // a usage error, reported through std::cerr.
    if (!previewPath.empty() &&
        !glyphkiln::encodePreviewText(withLineBreaks(text), codePage.get(), previewText, std::cerr))
        return exitUsage;

    // A mod folder or an archive (what --font is for) without the font asked
    // for, or without --font at all: the fonts it holds are listed to choose from.
    // Paths are UTF-8 on every system (u8path).
    const bool modFolder = std::filesystem::is_directory(std::filesystem::u8path(directory) /
                                                         glyphkiln::PackageLayout::doom3Root) &&
                           !std::filesystem::exists(std::filesystem::u8path(directory + "/" + glyphkiln::fontDataFileName(12)));
    // Font lookup applies when --font is given, when the path is not a directory (an archive), or
    // when it is a mod folder.
    const bool wholeMod = !font.empty() || !std::filesystem::is_directory(std::filesystem::u8path(directory)) || modFolder;
    // Without --font, or with a font name that is not there, the held fonts are listed and the run
    // ends as a usage error.
    if (wholeMod && (font.empty() || !glyphkiln::holdsFont(directory, font, language))) {
        glyphkiln::listFonts(directory, font, language, std::cerr);
        return exitUsage;
    }
    glyphkiln::FontLocation location{directory, directory, directory, nullptr};
    // The engine may read a language's fonts from another folder; the note tells the user which
    // folder is searched.
    const std::string languageFolder = engine.fontLanguage(language);
    if (!font.empty() && languageFolder != language)
        std::cout << "Note: " << engine.displayName() << " read the fonts of \"" << language << "\" from fonts/"
                  << languageFolder << "." << std::endl;
    if (!font.empty() && !glyphkiln::locateFont(directory, font, languageFolder, location, std::cerr))
        return exitProblems;

    glyphkiln::startImageLibrary();
    glyphkiln::FontPackage package(location.directory, location.ddsDirectory, location.label, location.files);
    const bool anyOutput = dump || json || !previewPath.empty() || !atlasPath.empty();
    bool fine = true;
    // As in inspectBfg, the check runs by default when no output option was given.
    if (check || !anyOutput) {
        glyphkiln::PackageCheck checker(package, engine);
        fine = checker.run() && fine;
        checker.print(std::cout, codePage.get());
    }
    if (dump)
        fine = glyphkiln::printRecordTable(package, std::cout, codePage.get()) && fine;
    if (json)
        fine = glyphkiln::printPackageJson(package, std::cout) && fine;
    if (!previewPath.empty()) {
        glyphkiln::PreviewOptions options;
        options.text = previewText;
        // Strips are labelled only with the default scales, not with scales the user chose.
        options.labelled = scales.empty();
        options.scales = scales.empty() ? std::vector<float>{0.2f, 0.35f, 0.5f, 1.0f} : scales;
        parseColor(colorText, options.color);
        parseColor(backgroundText, options.background);
        options.width = width;
        // The limits are either the user's values or the engine's defaults filled in after
        // parsing; per the option help they choose which font size draws each scale.
        options.smallLimit = smallLimit;
        options.mediumLimit = mediumLimit;
        glyphkiln::PreviewPicture preview(package, options);
        fine = preview.write(previewPath, std::cout, std::cerr) && fine;
    }
    if (!atlasPath.empty()) {
        // The atlas is written last, so the preview is written first even if the atlas fails.
        glyphkiln::AtlasPicture atlas(package);
        fine = atlas.write(atlasPath, std::cout, std::cerr) && fine;
    }
    return fine ? exitOk : exitProblems;
}
