#pragma once

#include "Canvas.h"

#include <cstdint>
#include <string>

namespace glyphkiln {

/// A tiny built-in 3 × 5 pixel pattern for the digits 0 to 9, for numbers that
/// must stay legible where the font's own glyphs would not fit.
class DigitPattern {
public:
    /// Width of a digit pattern in pixels.
    static constexpr int32_t digitWidth = 3;
    /// Height of a digit pattern in pixels.
    static constexpr int32_t digitHeight = 5;

    /// The width of `digits` when written with one blank column between digits.
    static int32_t textWidth(const std::string& digits);
    /// Writes `digits` (only '0' to '9' are drawn) with the top-left corner at (x, y).
    static void draw(Canvas& canvas, int32_t x, int32_t y, const std::string& digits, Color color);
};

} // namespace glyphkiln
