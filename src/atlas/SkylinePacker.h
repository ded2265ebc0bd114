#pragma once

#include "../format/Rect.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace glyphkiln {

/// Packs rectangles into a bin of fixed width and height by the skyline
/// bottom-left rule: each goes where its top edge ends lowest, then leftmost.
/// It knows rectangles only.
class SkylinePacker {
public:
    SkylinePacker(int32_t width, int32_t height);

    /// Places a rectangle of `width` × `height`; none when it does not fit.
    std::optional<Rect> place(int32_t width, int32_t height);
    /// The lowest row below every placed rectangle.
    int32_t usedHeight() const { return used; }

private:
    /// A stretch of the skyline: columns x to x + width - 1 are filled up to row y.
    struct Segment {
        int32_t x;
        int32_t y;
        int32_t width;
    };

    std::optional<int32_t> restingRow(size_t first, int32_t width) const;
    void raise(size_t first, const Rect& placed);

    int32_t binWidth;
    int32_t binHeight;
    int32_t used = 0;
    std::vector<Segment> skyline;
};

/// Rectangles packed into the smallest bin found.
struct PackedBin {
    int32_t width = 0;
    int32_t height = 0;
    /// Where each rectangle went, in the order they were given.
    std::vector<Rect> places;
};

/// Packs rectangles of the given sizes (their x and y are ignored) into the
/// smallest bin found whose sides are multiples of `step` and at most
/// `largestSide`, trying a range of widths; none when no bin that large holds them.
std::optional<PackedBin> packSmallest(const std::vector<Rect>& sizes, int32_t step, int32_t largestSide);

} // namespace glyphkiln
