#pragma once

#include "package/FontPackage.h"
#include "charset/CodePage.h"

#include <ostream>

namespace glyphkiln {

/// `text` as a JSON string: quotes and backslashes escaped, other bytes
/// outside printable ASCII as \u00XX.
std::string jsonString(const std::string& text);

/// Prints every record of every loaded size as an aligned table; sizes that
/// cannot be loaded get one line saying why. With a code page, each code's
/// character is the one the code page puts there, else the Latin-1 one. False when any size is missing.
bool printRecordTable(const FontPackage& package, std::ostream& out, const CodePage* codePage = nullptr);

/// Prints the whole package (sizes, records, trailers) as one JSON document,
/// naming the package as reports do (an archive's entry as "<archive>:<entry>").
/// False when any size is missing.
bool printPackageJson(const FontPackage& package, std::ostream& out);

} // namespace glyphkiln
