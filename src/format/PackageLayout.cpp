/*
 * Builds the folders a package keeps a font's files in and recognises a Doom 3 font-data path by
 * splitting it at its first three slashes.
 */
#include "PackageLayout.h"

#include "BfgFontFile.h"
#include "EngineNames.h"

namespace glyphkiln {

PackageLayout PackageLayout::doom3(const std::string& language, const std::string& name)
{
    return PackageLayout(std::string(doom3Root) + "/" + language + "/" + name);
}

PackageLayout PackageLayout::bfg(const std::string& name)
{
    return PackageLayout(std::string(bfgLayout::folder) + "/" + name);
}

std::string PackageLayout::ddsFolder() const
{
    return "dds/" + fontFolder;
}

std::string PackageLayout::path(const std::string& fileName) const
{
    return fontFolder + "/" + fileName;
}

std::string PackageLayout::doom3FolderOf(const std::string& path)
{
    const size_t language = path.find('/');
    const size_t name = language == std::string::npos ? language : path.find('/', language + 1);
    const size_t file = name == std::string::npos ? name : path.find('/', name + 1);
    // A find after npos stays npos, so fewer than three slashes fail the file test; the tests also
    // refuse an empty language or name folder and any fourth slash. Example:
    // "fonts/english/main/fontImage_12.dat" gives "fonts/english/main".
    if (path.compare(0, language, doom3Root) != 0 || file == std::string::npos || file == name + 1 ||
        name == language + 1 || path.find('/', file + 1) != std::string::npos)
        return "";
    if (!isFontDataFileName(std::string_view(path).substr(file + 1)))
        return "";
    return path.substr(0, file);
}

} // namespace glyphkiln
