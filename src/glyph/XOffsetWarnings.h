#pragma once

#include "FontFace.h"
#include "XOffsetFix.h"

#include <iosfwd>

namespace glyphkiln {

/// Surveys the face's x offsets at its current size and prints at most one
/// summary line for the fix type: a warning on `err` or the font's offset on
/// `out`. Returns false when a character code failed to load.
bool warnXOffsets(FontFace& face, XOffsetFix fixType, bool noXOffsetWarnings, std::ostream& out,
                  std::ostream& err);

} // namespace glyphkiln
