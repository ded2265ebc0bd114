#pragma once

#include "ConverterOptions.h"
#include "Outcome.h"

#include <iosfwd>

namespace glyphkiln {

/// Checks the options the command line gave, before anything is opened or
/// written, and completes them: where the package goes and under what name,
/// the page formats (a .dds page never goes without its .tga page), the sizes
/// in ascending order. Warnings go to `err`; the outcome says why the run must
/// not go on.
Outcome completeOptions(ConverterOptions& options, std::ostream& err);

} // namespace glyphkiln
