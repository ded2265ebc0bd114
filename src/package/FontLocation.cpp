#include "FontLocation.h"
#include "../charset/CharacterText.h"

#include "../format/BfgFontFile.h"
#include "../storage/PackageArchive.h"

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

namespace glyphkiln {

namespace {

// The font folder `fonts` (and its dds folder `dds`, when not empty) of a mod
// folder, or read out of an archive into a temporary directory.
bool locateFolders(const std::string& modFolderOrArchive, const std::string& fonts, const std::string& dds,
                   FontLocation& location, std::ostream& err)
{
    struct stat status;
    const bool isDirectory = stat(modFolderOrArchive.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
    if (isDirectory) {
        location.directory = modFolderOrArchive + "/" + fonts;
        location.ddsDirectory = modFolderOrArchive + "/" + dds;
        location.label = location.directory;
        return true;
    }

    std::string error;
    location.files = ArchiveFiles::open(modFolderOrArchive, error);
    if (!location.files) {
        err << "Error: " << error << std::endl;
        return false;
    }
    location.directory = location.files->root() + "/" + fonts;
    location.ddsDirectory = location.files->root() + "/" + dds;
    location.label = modFolderOrArchive + ":" + fonts + "/";
    return true;
}

} // namespace

bool locateFont(const std::string& modFolderOrArchive, const std::string& font, const std::string& language,
                FontLocation& location, std::ostream& err)
{
    const std::string fonts = "fonts/" + language + "/" + font;
    return locateFolders(modFolderOrArchive, fonts, "dds/" + fonts, location, err);
}

bool locateBfgFont(const std::string& modFolderOrArchive, const std::string& font, FontLocation& location,
                   std::ostream& err)
{
    return locateFolders(modFolderOrArchive, std::string(bfgLayout::folder) + "/" + font, "", location, err);
}

bool holdsBfgFont(const std::string& modFolderOrArchive, const std::string& font)
{
    const std::string path = std::string(bfgLayout::folder) + "/" + font + "/" + bfgLayout::fontFileName;
    struct stat status;
    if (stat(modFolderOrArchive.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
        return stat((modFolderOrArchive + "/" + path).c_str(), &status) == 0 && S_ISREG(status.st_mode);
    const std::vector<std::string> entries = PackageArchive(modFolderOrArchive).entryNames();
    return std::find(entries.begin(), entries.end(), path) != entries.end();
}

namespace {

// "fonts/<language>/<name>" of a lowered path "fonts/<language>/<name>/fontImage_<...>.dat"; empty for any other.
std::string fontOfDataFile(const std::string& path)
{
    const size_t language = path.find('/');
    const size_t name = language == std::string::npos ? language : path.find('/', language + 1);
    const size_t file = name == std::string::npos ? name : path.find('/', name + 1);
    if (path.compare(0, language, "fonts") != 0 || file == std::string::npos || file == name + 1 ||
        name == language + 1 || path.find('/', file + 1) != std::string::npos)
        return "";
    const std::string fileName = path.substr(file + 1);
    const std::string prefix = "fontimage_", suffix = ".dat";
    if (fileName.size() <= prefix.size() + suffix.size() || fileName.compare(0, prefix.size(), prefix) != 0 ||
        fileName.compare(fileName.size() - suffix.size(), suffix.size(), suffix) != 0)
        return "";
    return path.substr(0, file);
}

} // namespace

std::vector<std::string> fontsIn(const std::string& modFolderOrArchive)
{
    std::vector<std::string> paths;
    struct stat status;
    if (stat(modFolderOrArchive.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
        namespace fs = std::filesystem;
        std::error_code error;
        const fs::path fonts = fs::u8path(modFolderOrArchive) / "fonts";
        for (fs::recursive_directory_iterator entry(fonts, error), end; !error && entry != end; entry.increment(error)) {
            if (entry.depth() > 2)
                entry.disable_recursion_pending();
            else if (entry.depth() == 2 && entry->is_regular_file(error))
                paths.push_back("fonts/" + entry->path().lexically_relative(fonts).generic_u8string());
        }
    } else {
        paths = PackageArchive(modFolderOrArchive).entryNames();
    }
    std::vector<std::string> found;
    for (const std::string& path : paths) {
        const std::string font = fontOfDataFile(toLower(path));
        if (!font.empty())
            found.push_back(font);
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

bool holdsFont(const std::string& modFolderOrArchive, const std::string& font, const std::string& language)
{
    const std::vector<std::string> fonts = fontsIn(modFolderOrArchive);
    return std::binary_search(fonts.begin(), fonts.end(), toLower("fonts/" + language + "/" + font));
}

void listFonts(const std::string& modFolderOrArchive, const std::string& font, const std::string& language,
               std::ostream& err)
{
    struct stat status;
    const bool isDirectory = stat(modFolderOrArchive.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
    std::string unreadable;
    if (!isDirectory && !ArchiveFiles::open(modFolderOrArchive, unreadable)) {
        err << "Error: " << unreadable << std::endl;
        return;
    }
    const std::vector<std::string> fonts = fontsIn(modFolderOrArchive);
    err << "Error: ";
    if (font.empty())
        err << "Name one font of \"" << modFolderOrArchive << "\" with --font <name> [--language <language>]";
    else
        err << "\"" << modFolderOrArchive << "\" holds no font fonts/" << language << "/" << font;
    if (fonts.empty()) {
        err << "; it holds no fonts/<language>/<name>/fontImage_<size>.dat at all." << std::endl;
        return;
    }
    err << "; the fonts there:" << std::endl;
    for (const std::string& found : fonts)
        err << "  " << found << std::endl;
}

} // namespace glyphkiln
