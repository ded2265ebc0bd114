#pragma once

#include <cstdint>

namespace glyphkiln {

/// Width and height of a texture page in pixels; texture coordinates are
/// fractions of it.
const int32_t pageSize = 256;

} // namespace glyphkiln
