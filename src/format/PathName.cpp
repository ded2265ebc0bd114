#include "PathName.h"

namespace glyphkiln {

// The build sets them for the target system.
const char* const pathSeparators = GLYPHKILN_PATH_SEPARATORS;

std::string_view directoryOf(const std::string& path)
{
    const size_t slash = path.find_last_of(pathSeparators);
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : std::string_view(path).substr(0, slash);
}

} // namespace glyphkiln
