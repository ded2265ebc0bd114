/*
 * Finds the font folders of a mod, either in a directory tree or in the entry list of a .pk4
 * archive. Each candidate path is lowercased and passed to fontOf. fontOf accepts only
 * fonts/<language>/<name>/fontimage_<something>.dat and returns the folder part. A std::set
 * removes duplicates and sorts the folders.
 */
#include "FontList.h"

#include "output/PackageArchive.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace glyphkiln {

namespace {

// Only ASCII letters are changed; bytes above 0x7F pass through unchanged.
std::string lowered(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

// "fonts/<language>/<name>" when `path` (lowered) is a font-data file there; empty otherwise.
std::string fontOf(const std::string& path)
{
    // For example, "fonts/english/sans/fontimage_12.dat" has slashes at 5, 13 and 18, which gives
    // "fonts/english/sans". A fourth slash, an empty component or a first component other than
    // "fonts" gives an empty string.
    const size_t language = path.find('/');
    const size_t name = language == std::string::npos ? language : path.find('/', language + 1);
    const size_t file = name == std::string::npos ? name : path.find('/', name + 1);
    if (file == std::string::npos || path.compare(0, language, "fonts") != 0 || language + 1 == name ||
        name + 1 == file || path.find('/', file + 1) != std::string::npos)
        return "";
    const std::string fileName = path.substr(file + 1);
    const std::string prefix = "fontimage_", suffix = ".dat";
    // At least one character must sit between the prefix and the suffix, so "fontimage_.dat" is
    // rejected. That character need not be a digit.
    if (fileName.size() <= prefix.size() + suffix.size() || fileName.compare(0, prefix.size(), prefix) != 0 ||
        fileName.compare(fileName.size() - suffix.size(), suffix.size(), suffix) != 0)
        return "";
    return path.substr(0, file);
}

} // namespace

std::vector<std::string> listFonts(const std::string& modFolderOrArchive)
{
    namespace fs = std::filesystem;
    std::set<std::string> fonts;
    std::error_code error;
    if (fs::is_directory(fs::u8path(modFolderOrArchive), error)) {
        const fs::path root = fs::u8path(modFolderOrArchive);
        // Any error, including a missing fonts folder, ends the walk and keeps what was found so
        // far.
        for (fs::recursive_directory_iterator it(root / "fonts", error), end; !error && it != end; it.increment(error)) {
            // Depth 2 is the file level below fonts/<language>/<name>, so deeper folders are never
            // entered.
            if (it.depth() >= 2)
                it.disable_recursion_pending();
            const std::string font = fontOf(lowered(fs::relative(it->path(), root, error).generic_u8string()));
            // The folder is inserted with its case as it is on disk. Archive entries below are
            // inserted lowercased, as fontOf returns them.
            if (!font.empty() && it->is_regular_file(error))
                fonts.insert(fs::relative(it->path().parent_path(), root, error).generic_string());
        }
    } else {
        for (const std::string& entry : PackageArchive(modFolderOrArchive).entryNames()) {
            const std::string font = fontOf(lowered(entry));
            if (!font.empty())
                fonts.insert(font);
        }
    }
    return std::vector<std::string>(fonts.begin(), fonts.end());
}

} // namespace glyphkiln
