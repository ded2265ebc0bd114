/*
 * Works out where a font's data files and `.dds` pages live. For a directory argument, both paths
 * are built directly under it. Any other argument is opened as an archive, and the paths are built
 * under the archive's root, with a label of the form `<archive>:<entry>`.
 */
#include "FontLocation.h"

#include <sys/stat.h>

namespace glyphkiln {

bool locateFont(const std::string& modFolderOrArchive, const std::string& font, const std::string& language,
                FontLocation& location, std::ostream& err)
{
    const std::string fonts = "fonts/" + language + "/" + font;
    const std::string dds = "dds/" + fonts;
    struct stat status;
    // A path that cannot be stat'ed or is not a directory goes down the archive branch, so a
    // mistyped folder is reported as an archive that cannot be opened.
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
    location.label = modFolderOrArchive + ":" + fonts;
    return true;
}

} // namespace glyphkiln
