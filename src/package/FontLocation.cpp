/*
 * Finds where a font's files lie in a mod folder or a .pk4 archive, and lists the fonts found
 * there. A path that is a directory is used as it stands; any other path is opened as an archive.
 * For an archive, its root takes the folder's place, and the archive object is kept in the
 * FontLocation. fontsIn gathers candidate paths from a directory walk or from the archive's entry
 * names. It reduces them to a sorted, lowered, duplicate-free list of font folders, which
 * holdsFont and listFonts build on.
 */
#include "FontLocation.h"
#include "../charset/CharacterText.h"

#include "../format/BfgFontFile.h"
#include "../format/EngineNames.h"
#include "../format/PackageLayout.h"
#include "../storage/PackageArchive.h"

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

namespace glyphkiln {

namespace {

// A path that does not exist or is not a directory gives false, and callers then treat it as an
// archive.
bool isDirectory(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The font's folders of a mod folder, or of an archive whose entries are read
// out into a scratch folder when asked for.
bool locateFolders(const std::string& modFolderOrArchive, const PackageLayout& layout, FontLocation& location,
                   std::ostream& err)
{
    const std::string fonts = layout.folder();
    if (isDirectory(modFolderOrArchive)) {
        // For a folder the label is the font directory itself. For an archive it is
        // "<archive>:<folder>/", so reports point into the archive and not at its root.
        location.directory = modFolderOrArchive + "/" + fonts;
        location.ddsDirectory = modFolderOrArchive + "/" + layout.ddsFolder();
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
    location.ddsDirectory = location.files->root() + "/" + layout.ddsFolder();
    location.label = modFolderOrArchive + ":" + fonts + "/";
    return true;
}

} // namespace

bool locateFont(const std::string& modFolderOrArchive, const std::string& font, const std::string& language,
                FontLocation& location, std::ostream& err)
{
    return locateFolders(modFolderOrArchive, PackageLayout::doom3(language, font), location, err);
}

bool locateBfgFont(const std::string& modFolderOrArchive, const std::string& font, FontLocation& location,
                   std::ostream& err)
{
    return locateFolders(modFolderOrArchive, PackageLayout::bfg(font), location, err);
}

bool holdsBfgFont(const std::string& modFolderOrArchive, const std::string& font)
{
    // The path is relative to the mod root. In an archive it must match an entry name exactly as
    // stored, case included.
    const std::string path = PackageLayout::bfg(font).path(bfgLayout::fontFileName);
    struct stat status;
    if (isDirectory(modFolderOrArchive))
        return stat((modFolderOrArchive + "/" + path).c_str(), &status) == 0 && S_ISREG(status.st_mode);
    const std::vector<std::string> entries = PackageArchive(modFolderOrArchive).entryNames();
    return std::find(entries.begin(), entries.end(), path) != entries.end();
}

std::vector<std::string> fontsIn(const std::string& modFolderOrArchive)
{
    std::vector<std::string> paths;
    if (isDirectory(modFolderOrArchive)) {
        namespace fs = std::filesystem;
        std::error_code error;
        const fs::path fonts = fs::u8path(modFolderOrArchive) / PackageLayout::doom3Root;
        // Any error, including a missing fonts folder, ends the walk with whatever was gathered so
        // far. Depth counts from inside the fonts folder, so depth 2 is a file in
        // fonts/<language>/<name>/. Folders below that level are not entered.
        for (fs::recursive_directory_iterator entry(fonts, error), end; !error && entry != end; entry.increment(error)) {
            if (entry.depth() > 2)
                entry.disable_recursion_pending();
            else if (entry.depth() == 2 && entry->is_regular_file(error))
                paths.push_back(std::string(PackageLayout::doom3Root) + "/" +
                                entry->path().lexically_relative(fonts).generic_u8string());
        }
    } else {
        paths = PackageArchive(modFolderOrArchive).entryNames();
    }
    std::vector<std::string> found;
    for (const std::string& path : paths) {
        // doom3FolderOf gives an empty string for paths that belong to no font. Several files of
        // one font give the same folder, and unique removes the repeats after sorting.
        const std::string font = PackageLayout::doom3FolderOf(toLower(path));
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
    // binary_search needs the sorted list that fontsIn returns. The folder is lowered so it
    // matches the lowered entries.
    return std::binary_search(fonts.begin(), fonts.end(), toLower(PackageLayout::doom3(language, font).folder()));
}

void listFonts(const std::string& modFolderOrArchive, const std::string& font, const std::string& language,
               std::ostream& err)
{
    std::string unreadable;
    // The archive is opened only to report why it cannot be read; fontsIn would just return an
    // empty list.
    if (!isDirectory(modFolderOrArchive) && !ArchiveFiles::open(modFolderOrArchive, unreadable)) {
        err << "Error: " << unreadable << std::endl;
        return;
    }
    const std::vector<std::string> fonts = fontsIn(modFolderOrArchive);
    // The error line is built in parts: first the reason, then either the fonts found or a note
    // that there are none.
    err << "Error: ";
    if (font.empty())
        err << "Name one font of \"" << modFolderOrArchive << "\" with --font <name> [--language <language>]";
    else
        err << "\"" << modFolderOrArchive << "\" holds no font " << PackageLayout::doom3(language, font).folder();
    if (fonts.empty()) {
        err << "; it holds no " << PackageLayout::doom3("<language>", "<name>").path(fontDataFileName("<size>"))
            << " at all." << std::endl;
        return;
    }
    err << "; the fonts there:" << std::endl;
    for (const std::string& found : fonts)
        err << "  " << found << std::endl;
}

} // namespace glyphkiln
