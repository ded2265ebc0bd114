/*
 * Packs rectangles under a skyline: a left-to-right list of segments that together span the bin,
 * each holding the row its columns are filled up to. place tries each segment as a left edge and
 * asks restingRow how low the rectangle can sit there. It keeps the position whose top edge is
 * lowest, and raise then lifts the skyline over it and records the used height. packSmallest sorts
 * the rectangles once, packs them with a fresh packer at several widths around the square of their
 * total area, and keeps the bin of least area.
 */
#include "SkylinePacker.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace glyphkiln {

SkylinePacker::SkylinePacker(int32_t width, int32_t height) : binWidth(width), binHeight(height)
{
    // One segment at row 0 spans the bin; raise keeps the segments contiguous, so they always span
    // it exactly.
    skyline.push_back(Segment{0, 0, width});
}

// The row a rectangle `width` wide rests on when its left edge is at segment
// `first`: the highest skyline below it; none when it would leave the bin.
std::optional<int32_t> SkylinePacker::restingRow(size_t first, int32_t width) const
{
    // This check keeps the loop inside the list: segments span the bin exactly, so a rectangle
    // ending at or before binWidth is covered before the last segment runs out.
    if (skyline[first].x + width > binWidth)
        return std::nullopt;
    int32_t row = 0;
    int32_t remaining = width;
    // Example: segments {x 0, y 5, width 3} and {3, 2, 4}, width 6 from segment 0: row is 5, then
    // max(5, 2) stays 5, and remaining goes 6, 3, -1 and stops.
    for (size_t i = first; remaining > 0; ++i) {
        row = std::max(row, skyline[i].y);
        remaining -= skyline[i].width;
    }
    return row;
}

std::optional<Rect> SkylinePacker::place(int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0 || width > binWidth || height > binHeight)
        return std::nullopt;
    std::optional<Rect> best;
    size_t bestSegment = 0;
    for (size_t i = 0; i < skyline.size(); ++i) {
        const std::optional<int32_t> row = restingRow(i, width);
        if (!row || *row + height > binHeight)
            continue;
        // Strict less-than keeps the earliest segment on equal top edges, so ties go leftmost.
        if (!best || *row + height < best->y + best->height) {
            best = Rect{skyline[i].x, *row, width, height};
            bestSegment = i;
        }
    }
    if (best)
        raise(bestSegment, *best);
    return best;
}

// Lifts the skyline over a placed rectangle: a new segment at its top, the
// segments it covers shortened or removed, neighbours of equal height merged.
void SkylinePacker::raise(size_t first, const Rect& placed)
{
    // The new segment takes the left edge of segment first, which moves to first + 1 and is
    // covered along with those after it. Example: skyline {0, 0, 10} and a 4 × 3 rectangle: insert
    // {0, 3, 4}; the old segment ends at 10, past right 4, so it becomes {4, 0, 6}.
    skyline.insert(skyline.begin() + ptrdiff_t(first), Segment{placed.x, placed.y + placed.height, placed.width});
    const int32_t right = placed.x + placed.width;
    size_t i = first + 1;
    while (i < skyline.size() && skyline[i].x < right) {
        const int32_t end = skyline[i].x + skyline[i].width;
        // Segments ending within the rectangle are erased; the first ending past it is trimmed to
        // start at its right edge, and nothing beyond is touched.
        if (end <= right) {
            skyline.erase(skyline.begin() + ptrdiff_t(i));
            continue;
        }
        skyline[i].width = end - right;
        skyline[i].x = right;
        break;
    }
    // Joins neighbours at the same row so that each segment marks a change of height.
    for (size_t j = 0; j + 1 < skyline.size();) {
        if (skyline[j].y == skyline[j + 1].y) {
            skyline[j].width += skyline[j + 1].width;
            skyline.erase(skyline.begin() + ptrdiff_t(j) + 1);
        } else {
            ++j;
        }
    }
    used = std::max(used, placed.y + placed.height);
}

namespace {

int32_t roundUp(int64_t value, int32_t step)
{
    // For a non-negative value, the next multiple of step: 13 with step 4 gives 16.
    return int32_t((value + step - 1) / step * step);
}

// Packs into a bin `width` wide and as tall as needed, tallest rectangles first.
std::optional<PackedBin> packAtWidth(const std::vector<Rect>& sizes, const std::vector<size_t>& order, int32_t width,
                                     int32_t step, int32_t largestSide)
{
    // The bin is as tall as the largest side, so height limits only there; the packed height is
    // read back from usedHeight.
    SkylinePacker packer(width, largestSide);
    PackedBin bin;
    bin.places.resize(sizes.size());
    for (size_t index : order) {
        const Rect& size = sizes[index];
        // Empty rectangles take no space and keep a default place.
        if (size.width <= 0 || size.height <= 0)
            continue;
        const std::optional<Rect> placed = packer.place(size.width, size.height);
        // One rectangle that does not fit fails this width.
        if (!placed)
            return std::nullopt;
        bin.places[index] = *placed;
    }
    bin.width = width;
    // At least one step, so a set of only empty rectangles still gives a bin one step tall.
    bin.height = std::max(step, roundUp(packer.usedHeight(), step));
    return bin;
}

} // namespace

std::optional<PackedBin> packSmallest(const std::vector<Rect>& sizes, int32_t step, int32_t largestSide)
{
    std::vector<size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // Height descending, then width; the stable sort keeps the given order for equal sizes.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return sizes[a].height != sizes[b].height ? sizes[a].height > sizes[b].height : sizes[a].width > sizes[b].width;
    });
    int64_t area = 0;
    // Starts at 1 so that an empty or all-empty set still gives a positive width below.
    int32_t widest = 1;
    for (const Rect& size : sizes) {
        area += int64_t(std::max(size.width, 0)) * std::max(size.height, 0);
        widest = std::max(widest, size.width);
    }
    // Widths around the square that holds the area, each packed to its height.
    const double side = std::sqrt(double(std::max<int64_t>(area, 1)));
    std::optional<PackedBin> best;
    // Example: area 10000 gives side 100; factor 0.7 gives 70, rounded to 72 with step 4, unless
    // the widest rectangle needs more.
    for (double factor = 0.7; factor <= 1.6; factor += 0.1) {
        const int32_t width = std::max(roundUp(int64_t(side * factor), step), roundUp(widest, step));
        if (width > largestSide)
            continue;
        std::optional<PackedBin> bin = packAtWidth(sizes, order, width, step, largestSide);
        // Areas are compared in 64 bits; on equal area the earlier width stays.
        if (bin && (!best || int64_t(bin->width) * bin->height < int64_t(best->width) * best->height))
            best = std::move(bin);
    }
    // When every tried width failed, one wider try at twice the side, capped at the largest side.
    if (!best && roundUp(widest, step) <= largestSide)
        best = packAtWidth(sizes, order, std::min(largestSide, roundUp(int64_t(side * 2), step)), step, largestSide);
    return best;
}

} // namespace glyphkiln
