#pragma once

#include "ConverterOptions.h"
#include "Outcome.h"
#include "../storage/Destination.h"

#include <iosfwd>

namespace glyphkiln {

/// Where the package of a run goes: "<name>/" below the working directory;
/// with -modDir the engine's own paths in the mod folder; with -pk4 the same
/// paths in the archive. A Doom 3 run into a plain folder that writes .dds
/// pages warns on `err` that the engine never looks for them there.
Destination chooseDestination(const ConverterOptions& options, std::ostream& err);

/// Makes the destination's folders and takes its lock, once per run; a run that
/// finds the lock taken says so on `out` and waits.
Outcome openDestination(Destination& destination, bool ddsPages, std::ostream& out);

} // namespace glyphkiln
