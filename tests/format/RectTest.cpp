/*
 * Tests Rect's growth of each side to a power of two with a margin, its area, and canHold, which
 * fits one size inside another without rotating it.
 */
#include "format/Rect.h"

#include <gtest/gtest.h>

namespace glyphkiln {
namespace {

TEST(RectTest, CellSidesGrowToPowersOfTwoWithTheMargin)
{
    // With arguments 5 and 5, each side grows by 5 and rounds up to a power of two: 3+5 = 8 stays
    // 8, and 4+5 = 9 becomes 16. Zero and negative sides stay unchanged, and so does the position.
    const std::vector<std::pair<int32_t, int32_t>> cases = {
        {0, 0},    {1, 8},    {3, 8},     {4, 16},    {11, 16},   {12, 32},  {27, 32},
        {28, 64},  {59, 64},  {60, 128},  {123, 128}, {124, 256}, {251, 256}, {252, 512},
        {-4, -4},
    };
    for (const auto& [side, cell] : cases) {
        Rect r{7, 9, side, side};
        r.growToPowerOfTwo(5, 5);
        EXPECT_EQ(r, (Rect{7, 9, cell, cell})) << side;
    }
    // Each side is handled on its own: the width grows to 16 while the zero height stays 0.
    Rect mixed{0, 0, 10, 0};
    mixed.growToPowerOfTwo(5, 5);
    EXPECT_EQ(mixed, (Rect{0, 0, 16, 0}));
}

TEST(RectTest, AreaAndHolding)
{
    EXPECT_EQ((Rect{3, 4, 16, 224}).area(), 3584);
    EXPECT_EQ(Rect{}.area(), 0);
    const Rect free{100, 100, 16, 32};
    EXPECT_TRUE(free.canHold(Rect{0, 0, 16, 32}));
    EXPECT_TRUE(free.canHold(Rect{}));
    EXPECT_FALSE(free.canHold(Rect{0, 0, 32, 16})) << "no rotation";
    // One extra pixel of width is enough to refuse the rectangle.
    EXPECT_FALSE(free.canHold(Rect{0, 0, 17, 1}));
}

} // namespace
} // namespace glyphkiln
