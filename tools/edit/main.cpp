#include "FontPackage.h"
#include "JsonReader.h"
#include "MetricsImport.h"
#include "PackageCheck.h"
#include "PackageWriter.h"
#include "output/ImageLibrary.h"
#include "output/Platform.h"

#include <csignal>
#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>
#include <iterator>

namespace {

const int exitOk = 0;
const int exitProblems = 1;
const int exitUsage = 2;

// The whole document, from a file or, for "-", from the standard input.
bool readDocument(const std::string& path, std::string& text)
{
    if (path == "-") {
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        return !std::cin.bad();
    }
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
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
    CLI::App app{"Writes the metrics of a Doom 3 font package from a JSON document in the form "
                 "glyphkiln-inspect --json prints, whole or in part, then checks the package.\n"
                 "Every value is checked before anything is written; the files change all together or not at all. "
                 "Exit status: 0 when written and the check finds nothing wrong, 1 when the document has problems "
                 "(nothing written) or the check finds some, 2 for usage errors.",
                 "glyphkiln-edit"};
    std::string documentPath;
    std::string directory;
    app.add_option("document", documentPath, "The JSON document, or - for the standard input")->required();
    app.add_option("directory", directory, "The package directory to write into, e.g. dejavu_sans")
        ->required()
        ->check(CLI::ExistingDirectory);
    app.set_version_flag("--version", std::string("glyphkiln-edit ") + GLYPHKILN_EDIT_VERSION);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return app.exit(error) == 0 ? exitOk : exitUsage;
    }

    std::string text;
    if (!readDocument(documentPath, text)) {
        std::cerr << "Error: Unable to read \"" << documentPath << "\"." << std::endl;
        return exitProblems;
    }
    glyphkiln::JsonValue document;
    std::string syntaxError;
    if (!glyphkiln::JsonReader::parse(text, document, syntaxError)) {
        const std::string shown = documentPath == "-" ? "standard input" : documentPath;
        std::cerr << "Error: " << shown << ", " << syntaxError << "; nothing was written." << std::endl;
        return exitProblems;
    }

    const glyphkiln::FontPackage before(directory);
    glyphkiln::MetricsImport import(before);
    if (!import.read(document)) {
        for (const std::string& problem : import.problems())
            std::cerr << "Error: " << problem << std::endl;
        std::cerr << "Nothing was written to " << directory << "." << std::endl;
        return exitProblems;
    }
    glyphkiln::PackageWriter writer(directory);
    if (!writer.write(import.changes())) {
        std::cerr << "Error: " << writer.error() << std::endl;
        return exitProblems;
    }
    for (const std::string& path : writer.written())
        std::cout << "Wrote " << path << "." << std::endl;

    glyphkiln::startImageLibrary();
    glyphkiln::FontPackage after(directory);
    glyphkiln::PackageCheck check(after);
    const bool fine = check.run();
    check.print(std::cout);
    return fine ? exitOk : exitProblems;
}
