#pragma once

#include <cstdint>

namespace glyphkiln {

/// One RGBA pixel, in memory order; written into an image as one 4-byte unit.
struct Color {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;
};

} // namespace glyphkiln
