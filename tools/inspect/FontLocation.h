#pragma once

#include "output/TemporaryTree.h"

#include <memory>
#include <ostream>
#include <string>

namespace glyphkiln {

/// Where the engine finds a font's files: its directory, the directory of its
/// `.dds` pages, and how reports name it.
struct FontLocation {
    std::string directory;
    std::string ddsDirectory;
    std::string label;
    /// The files of a font read from an archive, removed with this value.
    std::shared_ptr<TemporaryTree> extracted;
};

/// The font `font` of a mod folder or a .pk4 archive as the engine resolves it:
/// fonts/<language>/<font>/ and dds/fonts/<language>/<font>/. An archive's
/// entries are read into a temporary directory. False, after one `Error:` line
/// on `err`, when the archive cannot be read or the font is not in it.
bool locateFont(const std::string& modFolderOrArchive, const std::string& font, const std::string& language,
                FontLocation& location, std::ostream& err);

} // namespace glyphkiln
