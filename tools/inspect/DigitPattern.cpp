/*
 * Draws non-negative integers with a built-in 3 × 5 dot pattern per digit, one blank column apart,
 * blending each lit dot as a 1 × 1 rectangle.
 */
#include "DigitPattern.h"

namespace glyphkiln {

namespace {

// Each digit as five rows of three bits, the left column in the highest bit.
const uint8_t patterns[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 3, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 2, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

} // namespace

int32_t DigitPattern::textWidth(const std::string& digits)
{
    // Example: "128" is 3 × 4 − 1 = 11 pixels wide, since the last gap is not counted.
    return digits.empty() ? 0 : int32_t(digits.size()) * (digitWidth + 1) - 1;
}

void DigitPattern::draw(Canvas& canvas, int32_t x, int32_t y, const std::string& digits, Color color)
{
    for (char digit : digits) {
        if (digit >= '0' && digit <= '9') {
            const uint8_t* rows = patterns[digit - '0'];
            for (int32_t row = 0; row < digitHeight; ++row)
                for (int32_t column = 0; column < digitWidth; ++column)
                    if (rows[row] & (4 >> column))
                        canvas.blendRect(Rect{x + column, y + row, 1, 1}, color);
        }
        // Any other character still moves the pen by one digit and its gap.
        x += digitWidth + 1;
    }
}

} // namespace glyphkiln
