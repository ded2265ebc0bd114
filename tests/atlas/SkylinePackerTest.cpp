/*
 * Tests the skyline packer. packSmallest searches bin sizes for a whole set of rectangles and
 * returns each one's place, while SkylinePacker places rectangles one at a time in a fixed bin.
 * The checks cover alignment, fill ratio, overlap and refusals.
 */
#include "atlas/SkylinePacker.h"

#include <gtest/gtest.h>
#include <random>

namespace glyphkiln {
namespace {

// Every placed rectangle lies inside the bin, keeps its size and overlaps no other.
void expectDisjointInside(const std::vector<Rect>& sizes, const PackedBin& bin)
{
    ASSERT_EQ(bin.places.size(), sizes.size());
    for (size_t i = 0; i < sizes.size(); ++i) {
        const Rect& place = bin.places[i];
        // Empty rectangles take no room, so their places are not checked.
        if (sizes[i].width == 0 || sizes[i].height == 0)
            continue;
        EXPECT_EQ(place.width, sizes[i].width);
        EXPECT_EQ(place.height, sizes[i].height);
        EXPECT_TRUE(place.x >= 0 && place.y >= 0 && place.x + place.width <= bin.width &&
                    place.y + place.height <= bin.height)
            << i;
        for (size_t j = 0; j < i; ++j)
            EXPECT_FALSE(intersects(place, bin.places[j])) << i << " and " << j;
    }
}

std::vector<Rect> randomSizes(size_t count, int32_t smallest, int32_t largest, unsigned seed)
{
    // A fixed seed makes each case draw the same sizes on every run.
    std::mt19937 random(seed);
    std::uniform_int_distribution<int32_t> side(smallest, largest);
    std::vector<Rect> sizes;
    for (size_t i = 0; i < count; ++i)
        sizes.push_back(Rect{0, 0, side(random), side(random)});
    return sizes;
}

TEST(SkylinePackerTest, PacksIntoTheSmallestBinItFindsWithoutOverlap)
{
    struct Case {
        const char* what;
        std::vector<Rect> sizes;
        double leastFill;
    };
    std::vector<Rect> withEmpty = randomSizes(50, 1, 30, 3);
    withEmpty.push_back(Rect{});
    const std::vector<Case> cases = {
        {"one rectangle", {Rect{0, 0, 5, 7}}, 0.5},
        {"similar glyph cells", randomSizes(2000, 20, 40, 1), 0.85},
        {"mixed sizes", randomSizes(500, 1, 120, 2), 0.75},
        {"with an empty one", withEmpty, 0.6},
    };
    for (const Case& c : cases) {
        // Sides are aligned to 4 and limited to 16384.
        const std::optional<PackedBin> bin = packSmallest(c.sizes, 4, 16384);
        ASSERT_TRUE(bin) << c.what;
        EXPECT_EQ(bin->width % 4, 0) << c.what;
        EXPECT_EQ(bin->height % 4, 0) << c.what;
        expectDisjointInside(c.sizes, *bin);
        double area = 0;
        for (const Rect& size : c.sizes)
            area += size.area();
        // The fill ratio is the rectangles' total area over the bin's area.
        EXPECT_GE(area / (double(bin->width) * bin->height), c.leastFill) << c.what;
    }
}

TEST(SkylinePackerTest, RefusesWhatDoesNotFit)
{
    // 101 is wider than the largest allowed side of 100.
    EXPECT_FALSE(packSmallest({Rect{0, 0, 101, 4}}, 4, 100));
    // Five 60 by 60 squares need 18000 pixels, more than the 10000 of a 100 by 100 bin; four 50 by
    // 50 squares fill it exactly.
    EXPECT_FALSE(packSmallest(std::vector<Rect>(5, Rect{0, 0, 60, 60}), 4, 100));
    EXPECT_TRUE(packSmallest(std::vector<Rect>(4, Rect{0, 0, 50, 50}), 4, 100));

    SkylinePacker packer(10, 10);
    EXPECT_FALSE(packer.place(11, 1));
    EXPECT_FALSE(packer.place(1, 11));
    // A zero width is refused.
    EXPECT_FALSE(packer.place(0, 5));
    // The 6 by 10 column fills the left of the bin and the next two stack in the 4-wide gap to its
    // right, which leaves the bin full, so even 1 by 1 is refused.
    ASSERT_EQ(packer.place(6, 10), (Rect{0, 0, 6, 10}));
    ASSERT_EQ(packer.place(4, 4), (Rect{6, 0, 4, 4}));
    ASSERT_EQ(packer.place(4, 6), (Rect{6, 4, 4, 6}));
    EXPECT_FALSE(packer.place(1, 1));
    EXPECT_EQ(packer.usedHeight(), 10);
}

} // namespace
} // namespace glyphkiln
