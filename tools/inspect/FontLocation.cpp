#include "FontLocation.h"

#include "output/PackageArchive.h"

#include <filesystem>
#include <sys/stat.h>

namespace glyphkiln {

bool locateFont(const std::string& modFolderOrArchive, const std::string& font, const std::string& language,
                FontLocation& location, std::ostream& err)
{
    const std::string fonts = "fonts/" + language + "/" + font;
    const std::string dds = "dds/" + fonts;
    struct stat status;
    const bool isDirectory = stat(modFolderOrArchive.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
    if (isDirectory) {
        location.directory = modFolderOrArchive + "/" + fonts;
        location.ddsDirectory = modFolderOrArchive + "/" + dds;
        location.label = location.directory;
        return true;
    }

    const PackageArchive archive(modFolderOrArchive);
    std::error_code ignored;
    const std::string scratch = (std::filesystem::temp_directory_path(ignored) / "glyphkiln-inspect").string();
    location.extracted = TemporaryTree::create(scratch);
    if (!location.extracted) {
        err << "Error: Unable to make a temporary directory for \"" << modFolderOrArchive << "\"." << std::endl;
        return false;
    }
    const auto inFont = [&](const std::string& entry) {
        for (const std::string& directory : {fonts + "/", dds + "/"})
            if (entry.compare(0, directory.size(), directory) == 0 &&
                entry.find('/', directory.size()) == std::string::npos)
                return true;
        return false;
    };
    if (!archive.extract(location.extracted->path(), inFont)) {
        err << "Error: \"" << modFolderOrArchive << "\" is not a readable zip archive." << std::endl;
        return false;
    }
    location.directory = location.extracted->path() + "/" + fonts;
    location.ddsDirectory = location.extracted->path() + "/" + dds;
    location.label = archive.describe(fonts + "/");
    return true;
}

} // namespace glyphkiln
