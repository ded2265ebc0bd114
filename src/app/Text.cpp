/*
 * Holds the program's name and version, and writes integers in decimal.
 */
#include "Text.h"

namespace glyphkiln {

const char* const programName = "Glyphkiln";
const char* const programVersion = GLYPHKILN_VERSION;

std::string toDecimal(int32_t value)
{
    return std::to_string(value);
}

} // namespace glyphkiln
