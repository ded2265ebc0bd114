#pragma once

#include <string>
#include <vector>

namespace glyphkiln {

/// The fonts a mod folder or .pk4 archive holds, as "fonts/<language>/<name>",
/// sorted: the folders at that depth that hold a font-data file
/// (fontImage_<size>.dat; names compared without regard to case, as the
/// engine compares them). Empty when there are none or the archive cannot be read.
std::vector<std::string> listFonts(const std::string& modFolderOrArchive);

} // namespace glyphkiln
