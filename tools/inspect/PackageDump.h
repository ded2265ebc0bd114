#pragma once

#include "FontPackage.h"

#include <ostream>

namespace glyphkiln {

/// Prints every record of every loaded size as an aligned table; sizes that
/// cannot be loaded get one line saying why. False when any size is missing.
bool printRecordTable(const FontPackage& package, std::ostream& out);

/// Prints the whole package (sizes, records, trailers) as one JSON document.
/// False when any size is missing.
bool printPackageJson(const FontPackage& package, std::ostream& out);

} // namespace glyphkiln
