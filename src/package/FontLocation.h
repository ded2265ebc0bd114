#pragma once

#include "ArchiveFiles.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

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

/// True when the mod folder or archive holds the BFG font `font` at
/// newfonts/<font>/48.dat.
bool holdsBfgFont(const std::string& modFolderOrArchive, const std::string& font);

/// The BFG font `font` of a mod folder or a .pk4 archive: newfonts/<font>/.
/// An archive's entries are read into a temporary directory. False, after one
/// `Error:` line on `err`, when the archive cannot be read.
bool locateBfgFont(const std::string& modFolderOrArchive, const std::string& font, FontLocation& location,
                   std::ostream& err);

/// The fonts a mod folder or .pk4 archive holds where the engine finds them:
/// "fonts/<language>/<name>" for each folder with a font-data file, names
/// lowered as the engine compares them, sorted. Empty when there are none or
/// the archive cannot be read.
std::vector<std::string> fontsIn(const std::string& modFolderOrArchive);

/// True when the mod folder or archive holds the font `font` in `language`.
bool holdsFont(const std::string& modFolderOrArchive, const std::string& font, const std::string& language);

/// For a mod folder or archive given without a `font` (empty) or with one it
/// does not hold: one `Error:` line on `err` saying so, then the fonts it
/// holds, one "  fonts/<language>/<name>" line each. The caller ends with its
/// usage-error status.
void listFonts(const std::string& modFolderOrArchive, const std::string& font, const std::string& language,
               std::ostream& err);

} // namespace glyphkiln
