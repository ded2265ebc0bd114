/*
 * Tests a texture page that packs glyph cells into free rectangles. A cell is the glyph's size
 * plus a 5-pixel margin, rounded up to a power of two on each side. place takes the free rectangle
 * of least area that holds the cell, the earliest on a tie. It replaces that rectangle with the
 * parts to the right of the cell, below it and diagonally below-right, drops any of zero size and
 * appends the rest at the end of the list. firstUnusedRow is the bottom of the lowest cell.
 */
#include "atlas/TexturePage.h"

#include <gtest/gtest.h>

namespace glyphkiln {
namespace {

using Rects = std::vector<Rect>;

// The bounds of a glyph image of this size; the packer looks at nothing else.
Rect image(int32_t width, int32_t height)
{
    return Rect{0, 0, width, height};
}

TEST(TexturePageTest, FreshPageHasOneFreeRectangle)
{
    TexturePage page;
    EXPECT_EQ(page.width(), 256);
    EXPECT_EQ(page.height(), 256);
    EXPECT_EQ(page.getFreeRects(), (Rects{{0, 0, 256, 256}}));
    EXPECT_EQ(page.firstUnusedRow(), 0);
}

TEST(TexturePageTest, BestAreaFitWithFourWaySplit)
{
    TexturePage page;
    // A 10 by 12 glyph makes a 16 by 32 cell (15 rounds up to 16 and 17 to 32), which splits the
    // page into the strip to its right, the column below it and the rest.
    EXPECT_EQ(page.place(image(10, 12)), (Rect{0, 0, 10, 12}));
    EXPECT_EQ(page.getFreeRects(), (Rects{{16, 0, 240, 32}, {0, 32, 16, 224}, {16, 32, 240, 224}}));
    EXPECT_EQ(page.firstUnusedRow(), 32) << "the cell's rows, the margin included";

    // The areas are 7680, 3584 and 53760, so the column below the first cell, at index 1, is the
    // smallest that holds the 16 by 32 cell.
    EXPECT_EQ(page.findFreeRect(image(9, 14)), 1);
    EXPECT_EQ(page.place(image(9, 14)), (Rect{0, 32, 9, 14}));
    // The cell fills the column's width, so only the part below it remains, appended after the
    // others.
    EXPECT_EQ(page.getFreeRects(), (Rects{{16, 0, 240, 32}, {16, 32, 240, 224}, {0, 64, 16, 192}}));
    EXPECT_EQ(page.firstUnusedRow(), 64);
}

TEST(TexturePageTest, TiesGoToTheEarliestRectangle)
{
    TexturePage page;
    page.place(image(10, 10));
    // (16,0,240,16) and (0,16,16,240) have the same area and both hold the cell.
    ASSERT_EQ(page.getFreeRects(), (Rects{{16, 0, 240, 16}, {0, 16, 16, 240}, {16, 16, 240, 240}}));
    // Each has an area of 3840, 16 by 240 one way and 240 by 16 the other.
    EXPECT_EQ(page.findFreeRect(image(10, 10)), 0);
    page.addFreeRect(Rect{300, 300, 16, 16});
    EXPECT_EQ(page.findFreeRect(image(10, 10)), 3) << "a smaller rectangle wins wherever it stands";
}

TEST(TexturePageTest, GlyphsWithoutPixelsTakeTheSmallestRectangleAndGiveItBack)
{
    TexturePage page;
    page.place(image(10, 12));
    // An empty glyph is placed with zero size at the corner of the smallest free rectangle, which
    // then moves unchanged to the end of the list.
    EXPECT_EQ(page.place(Rect{}), (Rect{0, 32, 0, 0}));
    EXPECT_EQ(page.getFreeRects(), (Rects{{16, 0, 240, 32}, {16, 32, 240, 224}, {0, 32, 16, 224}}));
}

TEST(TexturePageTest, CellsAsLargeAsTheRectangleLeaveOnlyWhatRemains)
{
    TexturePage full;
    // 251 plus the margin is 256, the page's full width, so neither the right part nor the
    // diagonal part survives.
    EXPECT_EQ(full.place(image(251, 20)), (Rect{0, 0, 251, 20}));
    EXPECT_EQ(full.getFreeRects(), (Rects{{0, 32, 256, 224}})) << "as wide as the page: only the strip below";

    TexturePage exact;
    EXPECT_EQ(exact.place(image(123, 123)), (Rect{0, 0, 123, 123}));
    // All three free rectangles are 128 by 128; the earliest, to the right of the first cell,
    // takes the second one.
    EXPECT_EQ(exact.place(image(123, 123)), (Rect{128, 0, 123, 123}));
    EXPECT_EQ(exact.getFreeRects(), (Rects{{0, 128, 128, 128}, {128, 128, 128, 128}}))
        << "a cell filling its rectangle leaves nothing of it";
}

TEST(TexturePageTest, GlyphsTooLargeForAPageAreNotPlaced)
{
    TexturePage page;
    // 252 plus the margin is 257, one more than the page; a height of 300 exceeds it outright.
    for (const Rect& bounds : {image(252, 4), image(4, 300)}) {
        EXPECT_FALSE(page.fits(bounds));
        EXPECT_EQ(page.findFreeRect(bounds), -1);
        EXPECT_EQ(page.place(bounds), std::nullopt);
    }
    EXPECT_EQ(page.getFreeRects(), (Rects{{0, 0, 256, 256}}));
    EXPECT_EQ(page.firstUnusedRow(), 0) << "the page stays blank";
}

// Every page size packs by the same rules: the largest glyph that fits leaves
// the 5-pixel margin inside the page, one pixel more fits no page of that size,
// and the coordinates follow the page's size.
TEST(TexturePageTest, LargerPagesPackByTheSameRules)
{
    for (int32_t size : pageSizes) {
        SCOPED_TRACE("page size " + std::to_string(size));
        EXPECT_TRUE(isPageSize(size));
        EXPECT_EQ(TexturePage::largestGlyphSide(size), size - 5);
        const Rect widest = image(size - 5, 3);
        const Rect tooWide = image(size - 4, 3);
        const Rect tooTall = image(3, size - 4);
        TexturePage page(size);
        EXPECT_EQ(page.width(), size);
        EXPECT_EQ(page.height(), size);
        EXPECT_EQ(page.getFreeRects(), (Rects{{0, 0, size, size}}));
        EXPECT_FALSE(page.fits(tooWide));
        EXPECT_FALSE(page.fits(tooTall));
        // The export run asks this before it searches any page.
        for (const Rect& bounds : {widest, tooWide, tooTall})
            EXPECT_EQ(TexturePage::fitsBlankPage(bounds, size), page.fits(bounds)) << bounds.width;
        EXPECT_TRUE(TexturePage::fitsBlankPage(Rect{}, size)) << "an empty glyph";
        EXPECT_EQ(page.place(widest), (Rect{0, 0, size - 5, 3}));
        EXPECT_EQ(page.getFreeRects(), (Rects{{0, 8, size, size - 8}})) << "a cell 3 + 5 rows high";
    }
    for (int32_t size : {0, 128, 255, 300, 4096})
        EXPECT_FALSE(isPageSize(size)) << size;
}

TEST(TexturePageTest, TheLargestGlyphSideIsTheLargestABlankPageHolds)
{
    // The form that takes no size is checked against a page built with no size.
    const int32_t side = TexturePage::largestGlyphSide();
    TexturePage page;
    EXPECT_TRUE(page.fits(image(side, side)));
    EXPECT_FALSE(page.fits(image(side + 1, 1)));
    EXPECT_FALSE(page.fits(image(1, side + 1)));
}

TEST(TexturePageTest, AFullPageFitsNothingNotEvenAnEmptyGlyph)
{
    TexturePage page;
    // Four 123-pixel glyphs take 128 by 128 cells and cover the 256 by 256 page.
    for (int i = 0; i < 4; ++i)
        page.place(image(123, 123));
    EXPECT_TRUE(page.getFreeRects().empty());
    // An empty glyph still needs a free rectangle to stand in, so a full page refuses it.
    EXPECT_FALSE(page.fits(Rect{}));
}

} // namespace
} // namespace glyphkiln
