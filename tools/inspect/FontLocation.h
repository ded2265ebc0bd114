#pragma once

#include "ArchiveFiles.h"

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
    /// The archive the font is read from, its files copied out on demand into
    /// a scratch folder removed with it; null for a mod folder.
    std::shared_ptr<ArchiveFiles> files;
};

/// The font `font` of a mod folder or a .pk4 archive as the engine resolves it:
/// fonts/<language>/<font>/ and dds/fonts/<language>/<font>/. An archive's
/// entries are read only when the package asks for them. False, after one
/// `Error:` line on `err`, when the archive cannot be opened.
bool locateFont(const std::string& modFolderOrArchive, const std::string& font, const std::string& language,
                FontLocation& location, std::ostream& err);

} // namespace glyphkiln
