#include "PathName.h"

namespace glyphkiln {

// The build sets them for the target system.
const char* const pathSeparators = GLYPHKILN_PATH_SEPARATORS;

} // namespace glyphkiln
