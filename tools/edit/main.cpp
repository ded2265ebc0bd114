#include "package/FontLocation.h"
#include "package/FontPackage.h"
#include "JsonReader.h"
#include "MetricsImport.h"
#include "package/PackageCheck.h"
#include "charset/CharacterText.h"
#include "format/BfgFontFile.h"
#include "format/EngineNames.h"
#include "format/PackageLayout.h"
#include "storage/Destination.h"
#include "fontdata/FontDataWriter.h"
#include "image/ImageLibrary.h"
#include "storage/Platform.h"

#include <csignal>
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>

namespace {

const int exitOk = 0;
const int exitProblems = 1;
const int exitUsage = 2;

// The largest document read: twenty times a whole package's export, and small
// enough that reading and parsing it takes bounded time and memory.
const size_t documentLimit = 4 << 20;
const char* const documentLimitText = "4 MB";

// The whole document, from a file or, for "-", from the standard input; at
// most `documentLimit` bytes, so `tooLarge` is set for anything longer (a
// device such as /dev/zero included) without reading the rest.
bool readDocument(const std::string& path, std::string& text, bool& tooLarge)
{
    std::FILE* file = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    text.resize(documentLimit + 1);
    size_t length = 0;
    while (length < text.size()) {
        const size_t got = std::fread(&text[length], 1, text.size() - length, file);
        if (got == 0)
            break;
        length += got;
    }
    const bool failed = std::ferror(file) != 0;
    if (file != stdin)
        std::fclose(file);
    tooLarge = length > documentLimit;
    text.resize(std::min(length, documentLimit));
    return !failed;
}

// A font name or language as the converter takes them: lowered, and only
// letters, digits and "_", so that it cannot lead out of the font's folder.
bool acceptName(std::string& name, const char* what)
{
    name = glyphkiln::toLower(name);
    if (glyphkiln::isEngineName(name))
        return true;
    std::cerr << "Error: The " << what << " \"" << name << "\" may only hold letters, digits and \"_\"." << std::endl;
    return false;
}

// Refuses a mod folder or archive without the font named by --font, listing
// the fonts it holds as the inspector does; exit status 2.
int listFontsInstead(const std::string& place, const std::string& font, const std::string& language)
{
    glyphkiln::listFonts(place, font, language, std::cerr);
    return exitUsage;
}

// A package folder of its own: one that holds a font-data file, or no mod tree.
bool isPackageFolder(const std::string& directory)
{
    namespace fs = std::filesystem;
    std::error_code error;
    for (int32_t size : glyphkiln::engineFontSizes)
        if (fs::exists(fs::u8path(directory) / glyphkiln::fontDataFileName(size), error))
            return true;
    return !fs::is_directory(fs::u8path(directory) / glyphkiln::PackageLayout::doom3Root, error);
}

// Where the edit writes, or a refusal with its exit status.
std::optional<glyphkiln::Destination> chooseDestination(const std::string& place, const std::string& font,
                                                        const std::string& language, int& status)
{
    namespace fs = std::filesystem;
    std::error_code error;
    // Paths are UTF-8 on every system (u8path).
    const bool directory = fs::is_directory(fs::u8path(place), error);
    if (font.empty() && directory && isPackageFolder(place))
        return glyphkiln::Destination::folder(place);
    if (font.empty()) {
        status = listFontsInstead(place, font, language);
        return std::nullopt;
    }
    const glyphkiln::PackageLayout layout = glyphkiln::PackageLayout::doom3(language, font);
    if (!directory)
        return glyphkiln::Destination::archive(place, layout);
    if (!fs::is_directory(fs::u8path(place) / layout.folder(), error)) {
        status = listFontsInstead(place, font, language);
        return std::nullopt;
    }
    return glyphkiln::Destination::modFolder(place, layout);
}

// The font's files as they are now; an archive's are read afresh. False after
// an error line, or with `missing` set when the archive does not hold the font.
bool locate(const glyphkiln::Destination& destination, const std::string& place, const std::string& font,
            const std::string& language, glyphkiln::FontLocation& location, bool& missing)
{
    missing = false;
    if (!destination.isArchive()) {
        location = {destination.fontDirectory(), destination.ddsDirectory(), destination.fontDirectory(), nullptr};
        return true;
    }
    missing = !glyphkiln::holdsFont(place, font, language);
    return !missing && glyphkiln::locateFont(place, font, language, location, std::cerr);
}

void printProblems(const glyphkiln::MetricsImport& import, const std::string& label)
{
    for (const std::string& problem : import.problems())
        std::cerr << "Error: " << problem << std::endl;
    if (import.unreported() > 0)
        std::cerr << "... and " << import.unreported() << " more problems." << std::endl;
    std::cerr << "Nothing was written to " << label << "." << std::endl;
}

// Writes every change into the destination whole; false after an error line.
bool write(glyphkiln::Destination& destination, const std::vector<glyphkiln::SizeChange>& changes)
{
    std::vector<std::unique_ptr<glyphkiln::FontDataWriter>> files;
    std::vector<glyphkiln::StagedFile*> staged;
    for (const glyphkiln::SizeChange& change : changes) {
        auto file = std::make_unique<glyphkiln::FontDataWriter>();
        const std::string path = destination.filePath(change.fileName);
        bool written = file->open(path);
        for (const glyphkiln::GlyphRecord& record : change.data.glyphs)
            file->writeGlyphRecord(record);
        file->writeTrailer(change.data.glyphScale, change.data.name);
        if (!written || !file->finish()) {
            std::cerr << "Error: Unable to write \"" << destination.describe(path) << "\"." << std::endl;
            return false;
        }
        staged.push_back(file->stagedFile());
        files.push_back(std::move(file));
    }
    if (!destination.commit(staged, nullptr)) {
        std::cerr << "Error: Unable to replace \"" << destination.describe(destination.failedPath())
                  << "\"; the package was left as it was." << std::endl;
        return false;
    }
    for (const auto& file : files)
        std::cout << "Wrote " << destination.describe(file->path()) << "." << std::endl;
    return true;
}

// What the command line names.
struct CommandLine {
    std::string documentPath;
    std::string place;
    std::string font;
    std::string language = "english";
};

// Reads the command line; -1 to go on, otherwise the exit status.
int parseCommandLine(int argc, char** argv, CommandLine& line)
{
    CLI::App app{"Writes the metrics of a Doom 3 font package from a JSON document in the form "
                 "glyphkiln-inspect --json prints, whole or in part, then checks the package.\n"
                 "Every value is checked before anything is written; the files change all together or not at all. "
                 "Documents of up to " + std::string(documentLimitText) + " are read. "
                 "Exit status: 0 when written and the check finds nothing wrong, 1 when the document has problems "
                 "(nothing written) or the check finds some, 2 for usage errors (and a mod folder or archive "
                 "without the font named, whose fonts are listed).\n"
                 "Doom 3 BFG fonts (" + glyphkiln::PackageLayout::bfg("<name>").path(glyphkiln::bfgLayout::fontFileName) +
                 ") are not edited; write them again with glyphkiln -target bfg.",
                 "glyphkiln-edit"};
    app.add_option("document", line.documentPath, "The JSON document, or - for the standard input")->required();
    app.add_option("package", line.place,
                   "The package directory to write into (e.g. dejavu_sans), or with --font a mod folder or a .pk4 "
                   "archive")
        ->required()
        ->check(CLI::ExistingPath);
    app.add_option("--font", line.font,
                   "The font's name in a mod folder or .pk4: writes fonts/<language>/<name>/, as the converter's "
                   "-modDir and -pk4 do")
        ->type_name("NAME");
    app.add_option("--language", line.language, "The language folder with --font")
        ->capture_default_str()
        ->type_name("NAME");
    app.set_version_flag("--version", std::string("glyphkiln-edit ") + GLYPHKILN_EDIT_VERSION);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return app.exit(error) == 0 ? exitOk : exitUsage;
    }
    if ((!line.font.empty() && !acceptName(line.font, "font name")) || !acceptName(line.language, "language"))
        return exitUsage;
    return -1;
}

// Reads and parses the document; false after one error line.
bool loadDocument(const std::string& path, glyphkiln::JsonValue& document)
{
    std::string text;
    bool tooLarge = false;
    const std::string shown = path == "-" ? "standard input" : path;
    if (!readDocument(path, text, tooLarge)) {
        std::cerr << "Error: Unable to read \"" << path << "\"." << std::endl;
        return false;
    }
    if (tooLarge) {
        std::cerr << "Error: " << shown << " is longer than " << documentLimitText
                  << ", the most glyphkiln-edit reads; nothing was written." << std::endl;
        return false;
    }
    std::string syntaxError;
    if (!glyphkiln::JsonReader::parse(text, document, syntaxError)) {
        std::cerr << "Error: " << shown << ", " << syntaxError << "; nothing was written." << std::endl;
        return false;
    }
    return true;
}

// Checks the package as written and prints what the check finds.
int checkWritten(const glyphkiln::FontLocation& location)
{
    glyphkiln::startImageLibrary();
    glyphkiln::FontPackage after(location.directory, location.ddsDirectory, location.label, location.files);
    glyphkiln::PackageCheck check(after);
    const bool fine = check.run();
    check.print(std::cout);
    return fine ? exitOk : exitProblems;
}

// Reads the font as it is and writes the document's changes; false after the
// problems or the error line. The font's files read from an archive are
// released with the package, before the archive is read again.
bool importAndWrite(glyphkiln::Destination& destination, const glyphkiln::FontLocation& location,
                    const glyphkiln::JsonValue& document)
{
    const glyphkiln::FontPackage before(location.directory, location.ddsDirectory, location.label, location.files);
    glyphkiln::MetricsImport import(before);
    if (!import.read(document)) {
        printProblems(import, location.label);
        return false;
    }
    return write(destination, import.changes());
}

// Takes the lock, reads the font as it is, and writes the document's changes.
// From the lock to the last file put in place a stop signal waits, so that an
// interrupted edit leaves no staged file, staging tree or extracted copy.
int edit(const CommandLine& line, const glyphkiln::JsonValue& document)
{
    int status = exitUsage;
    std::optional<glyphkiln::Destination> destination =
        chooseDestination(line.place, line.font, line.language, status);
    if (!destination)
        return status;
    const auto waiting = [&] {
        std::cout << "Waiting for another run to finish writing to \"" << destination->place() << "\"." << std::endl;
    };
    if (!destination->open(false, waiting, true)) {
        std::cerr << "Error: " << destination->problem() << std::endl;
        return exitProblems;
    }
    glyphkiln::FontLocation location;
    bool missing = false;
    if (!locate(*destination, line.place, line.font, line.language, location, missing))
        return missing ? listFontsInstead(line.place, line.font, line.language) : exitProblems;
    if (!importAndWrite(*destination, location, document))
        return exitProblems;
    location.files.reset();
    destination->endWriting();
    if (destination->isArchive() && !locate(*destination, line.place, line.font, line.language, location, missing))
        return exitProblems;
    return checkWritten(location);
}

} // namespace

int main(int argc, char** argv)
{
    // A full disk or a file size limit, and a closed output pipe, make writes
    // fail and take the error path, which leaves the package as it was; their
    // signals would end the run between its files.
#ifndef _WIN32
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
#endif
    glyphkiln::platform::useUtf8Console();
    CommandLine line;
    if (const int status = parseCommandLine(argc, argv, line); status >= 0)
        return status;
    glyphkiln::JsonValue document;
    if (!loadDocument(line.documentPath, document))
        return exitProblems;
    return edit(line, document);
}
