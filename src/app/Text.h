#pragma once

#include "../charset/CharacterText.h"

#include <cstdint>
#include <string>

namespace glyphkiln {

/// The program's name, shown in the banner and the usage line.
extern const char* const programName;
/// The program's version, shown in the banner.
extern const char* const programVersion;

/// A signed integer in decimal, as "%d" writes it.
std::string toDecimal(int32_t value);

} // namespace glyphkiln
