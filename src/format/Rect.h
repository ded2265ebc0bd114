#pragma once

#include <cstdint>

namespace glyphkiln {

/// An integer rectangle in image pixels; rows run downward from the top.
struct Rect {
    int32_t x = 0;      ///< left column
    int32_t y = 0;      ///< top row
    int32_t width = 0;  ///< width in pixels
    int32_t height = 0; ///< height in pixels

    /// width × height.
    int32_t area() const { return width * height; }

    /// True when `other` fits inside this rectangle's size (positions ignored, no rotation).
    bool canHold(const Rect& other) const { return other.width <= width && other.height <= height; }

    /// Grows each positive side to the smallest power of two not below side + margin.
    void growToPowerOfTwo(int32_t dx, int32_t dy)
    {
        width = grownSide(width, dx);
        height = grownSide(height, dy);
    }

private:
    static int32_t grownSide(int32_t side, int32_t margin)
    {
        if (side <= 0)
            return side;
        int64_t target = int64_t(side) + margin;
        int64_t value = 1;
        while (value < target)
            value *= 2;
        return value > INT32_MAX ? INT32_MAX : int32_t(value);
    }
};

/// True when the two rectangles share a pixel.
inline bool intersects(const Rect& a, const Rect& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

inline bool operator==(const Rect& a, const Rect& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

} // namespace glyphkiln
