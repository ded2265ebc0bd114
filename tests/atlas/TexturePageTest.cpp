#include "BlockFont.h"
#include "app/PageGlyphs.h"
#include "atlas/TexturePage.h"

#include <gtest/gtest.h>

namespace glyphkiln {
namespace {

using Rects = std::vector<Rect>;

// A page as the export run keeps it: the packer, which sees only rectangles,
// and the glyphs placed on it, which draw its image.
struct Page {
    explicit Page(int32_t size = defaultPageSize) : packing(size) {}

    TexturePage packing;
    PageGlyphs glyphs;

    Rect place(const RenderedGlyph& glyph)
    {
        const bool fits = packing.fits(glyph.bounds());
        const Rect placed = packing.place(glyph.bounds());
        if (fits)
            glyphs.add(glyph, placed.x, placed.y, 0);
        return placed;
    }
    std::unique_ptr<PixelBuffer> render() const { return glyphs.render(packing.width()); }
    bool draw(PixelBuffer& image) const
    {
        int32_t failedCode = 0;
        return glyphs.draw(image, failedCode);
    }
    void erase(PixelBuffer& image) const { glyphs.erase(image); }
    int32_t findFreeRect(const RenderedGlyph& glyph) const { return packing.findFreeRect(glyph.bounds()); }
    bool fits(const RenderedGlyph& glyph) const { return packing.fits(glyph.bounds()); }
    const Rects& getFreeRects() const { return packing.getFreeRects(); }
    void addFreeRect(const Rect& rect) { packing.addFreeRect(rect); }
};

TEST(TexturePageTest, FreshPageIsBlankWithOneFreeRectangle)
{
    test::startImages();
    Page page;
    EXPECT_EQ(page.packing.width(), 256);
    EXPECT_EQ(page.packing.height(), 256);
    EXPECT_EQ(page.getFreeRects(), (Rects{{0, 0, 256, 256}}));
    EXPECT_EQ(page.packing.firstUnusedRow(), 0);
    EXPECT_EQ(page.packing.getName(), "");
    const auto image = page.render();
    EXPECT_EQ(image->width(), 256);
    EXPECT_EQ(image->height(), 256);
    const uint8_t* data = image->data();
    EXPECT_EQ(std::vector<uint8_t>(data, data + 256 * 256 * 4), std::vector<uint8_t>(256 * 256 * 4, 0));
}

TEST(TexturePageTest, BestAreaFitWithFourWaySplit)
{
    test::BlockFont font({{'a', 10, 12}, {'b', 9, 14}});
    Page page;
    auto first = font.render('a');
    EXPECT_EQ(page.place(*first), (Rect{0, 0, 10, 12}));
    EXPECT_EQ(page.getFreeRects(), (Rects{{16, 0, 240, 32}, {0, 32, 16, 224}, {16, 32, 240, 224}}));
    EXPECT_EQ(page.packing.firstUnusedRow(), 32) << "the cell's rows, the margin included";

    auto second = font.render('b');
    EXPECT_EQ(page.findFreeRect(*second), 1);
    EXPECT_EQ(page.place(*second), (Rect{0, 32, 9, 14}));
    EXPECT_EQ(page.getFreeRects(), (Rects{{16, 0, 240, 32}, {16, 32, 240, 224}, {0, 64, 16, 192}}));
    EXPECT_EQ(page.packing.firstUnusedRow(), 64);

    // The glyphs' pixels sit in the top-left corner of their cells; the margins stay clear.
    const auto image = page.render();
    auto alpha = [&](int x, int y) { return image->data()[(size_t(y) * 256 + x) * 4 + 3]; };
    EXPECT_EQ(alpha(0, 0), 255);
    EXPECT_EQ(alpha(9, 11), 255);
    EXPECT_EQ(alpha(10, 11), 0);
    EXPECT_EQ(alpha(9, 12), 0);
    EXPECT_EQ(alpha(8, 32 + 13), 255);
    EXPECT_EQ(alpha(9, 32 + 13), 0);
    EXPECT_EQ(alpha(8, 32 + 14), 0);
}

// The converter releases each glyph right after placing it; the page keeps
// what it needs and draws the same image every time it is asked.
TEST(TexturePageTest, ThePageDrawsGlyphsReleasedAfterPlacing)
{
    test::BlockFont font({{'a', 10, 12}, {'b', 9, 14}});
    Page page;
    for (int32_t code : {'a', 'b'}) {
        auto glyph = font.render(code);
        page.place(*glyph);
        glyph->release();
    }
    const auto first = page.render();
    const auto second = page.render();
    const std::vector<uint8_t> pixels(first->data(), first->data() + 256 * 256 * 4);
    EXPECT_EQ(std::vector<uint8_t>(second->data(), second->data() + 256 * 256 * 4), pixels);
    size_t opaque = 0;
    for (size_t i = 3; i < pixels.size(); i += 4)
        opaque += pixels[i] == 255;
    EXPECT_EQ(opaque, 10u * 12 + 9 * 14);
}

// Pages share one buffer: a page drawn into it gives the image `render` gives,
// and erasing it leaves the buffer blank for the next page.
TEST(TexturePageTest, OneBufferServesPageAfterPage)
{
    test::BlockFont font({{'a', 10, 12}, {'b', 9, 14}, {'c', 30, 20}});
    Page first;
    Page second;
    for (int32_t code : {'a', 'b'})
        first.place(*font.render(code));
    for (int32_t code : {'c', 'a'})
        second.place(*font.render(code));
    const auto bytes = [](const PixelBuffer& image) {
        return std::vector<uint8_t>(image.data(), image.data() + 256 * 256 * 4);
    };
    PixelBuffer shared(256, 256);
    for (const Page* page : {&first, &second, &first}) {
        ASSERT_TRUE(page->draw(shared));
        EXPECT_EQ(bytes(shared), bytes(*page->render()));
        EXPECT_TRUE(shared.isGreyscale());
        page->erase(shared);
        EXPECT_EQ(bytes(shared), std::vector<uint8_t>(256 * 256 * 4, 0));
    }
}

TEST(TexturePageTest, TiesGoToTheEarliestRectangle)
{
    test::BlockFont font({{'a', 10, 10}});
    Page page;
    auto glyph = font.render('a');
    page.place(*glyph);
    // (16,0,240,16) and (0,16,16,240) have the same area and both hold the cell.
    ASSERT_EQ(page.getFreeRects(), (Rects{{16, 0, 240, 16}, {0, 16, 16, 240}, {16, 16, 240, 240}}));
    EXPECT_EQ(page.findFreeRect(*glyph), 0);
    page.addFreeRect(Rect{300, 300, 16, 16});
    EXPECT_EQ(page.findFreeRect(*glyph), 3) << "a smaller rectangle wins wherever it stands";
}

TEST(TexturePageTest, GlyphsWithoutPixelsTakeTheSmallestRectangleAndGiveItBack)
{
    test::BlockFont font({{'a', 10, 12}, {' ', 0, 0, 0, 4}});
    Page page;
    page.place(*font.render('a'));
    auto space = font.render(' ');
    ASSERT_EQ(space->bounds(), Rect{});
    EXPECT_EQ(page.place(*space), (Rect{0, 32, 0, 0}));
    EXPECT_EQ(page.getFreeRects(), (Rects{{16, 0, 240, 32}, {16, 32, 240, 224}, {0, 32, 16, 224}}));
}

TEST(TexturePageTest, CellsAsLargeAsTheRectangleLeaveOnlyWhatRemains)
{
    test::BlockFont font({{'w', 251, 20}, {'f', 123, 123}});
    Page full;
    EXPECT_EQ(full.place(*font.render('w')), (Rect{0, 0, 251, 20}));
    EXPECT_EQ(full.getFreeRects(), (Rects{{0, 32, 256, 224}})) << "as wide as the page: only the strip below";

    Page exact;
    auto quarter = font.render('f');
    EXPECT_EQ(exact.place(*quarter), (Rect{0, 0, 123, 123}));
    EXPECT_EQ(exact.place(*quarter), (Rect{128, 0, 123, 123}));
    EXPECT_EQ(exact.getFreeRects(), (Rects{{0, 128, 128, 128}, {128, 128, 128, 128}}))
        << "a cell filling its rectangle leaves nothing of it";
}

TEST(TexturePageTest, GlyphsTooLargeForAPageAreNotPlaced)
{
    test::BlockFont font({{'w', 252, 4}, {'t', 4, 300}});
    Page page;
    for (int32_t code : {'w', 't'}) {
        auto glyph = font.render(code);
        EXPECT_FALSE(page.fits(*glyph));
        EXPECT_EQ(page.findFreeRect(*glyph), -1);
        EXPECT_EQ(page.place(*glyph), Rect{});
    }
    EXPECT_EQ(page.getFreeRects(), (Rects{{0, 0, 256, 256}}));
    EXPECT_EQ(page.packing.firstUnusedRow(), 0) << "the page stays blank";
    const auto image = page.render();
    const uint8_t* data = image->data();
    EXPECT_EQ(std::vector<uint8_t>(data, data + 256 * 256 * 4), std::vector<uint8_t>(256 * 256 * 4, 0));
}

// Every page size packs by the same rules: the largest glyph that fits leaves
// the 5-pixel margin inside the page, one pixel more fits no page of that size,
// and the page image and the coordinates follow the page's size.
TEST(TexturePageTest, LargerPagesPackByTheSameRules)
{
    for (int32_t size : pageSizes) {
        SCOPED_TRACE("page size " + std::to_string(size));
        EXPECT_TRUE(isPageSize(size));
        EXPECT_EQ(TexturePage::largestGlyphSide(size), size - 5);
        test::BlockFont font({{'w', size - 5, 3}, {'x', size - 4, 3}, {'t', 3, size - 4}});
        Page page(size);
        EXPECT_EQ(page.packing.width(), size);
        EXPECT_EQ(page.packing.height(), size);
        EXPECT_EQ(page.getFreeRects(), (Rects{{0, 0, size, size}}));
        EXPECT_FALSE(page.fits(*font.render('x')));
        EXPECT_FALSE(page.fits(*font.render('t')));
        // The export run asks this before it searches any page.
        for (int32_t code : {'w', 'x', 't'})
            EXPECT_EQ(TexturePage::fitsBlankPage(font.render(code)->bounds(), size), page.fits(*font.render(code)))
                << char(code);
        EXPECT_TRUE(TexturePage::fitsBlankPage(Rect{}, size)) << "an empty glyph";
        EXPECT_EQ(page.place(*font.render('w')), (Rect{0, 0, size - 5, 3}));
        EXPECT_EQ(page.getFreeRects(), (Rects{{0, 8, size, size - 8}})) << "a cell 3 + 5 rows high";
        const auto image = page.render();
        ASSERT_EQ(image->width(), size);
        ASSERT_EQ(image->height(), size);
        const uint8_t* data = image->data();
        EXPECT_EQ(data[(size_t(2) * size_t(size) + size_t(size - 6)) * 4 + 3], 255) << "the glyph's last pixel";
        EXPECT_EQ(data[(size_t(2) * size_t(size) + size_t(size - 5)) * 4 + 3], 0) << "the margin";
    }
    for (int32_t size : {0, 128, 255, 300, 4096})
        EXPECT_FALSE(isPageSize(size)) << size;
}

TEST(TexturePageTest, TheLargestGlyphSideIsTheLargestABlankPageHolds)
{
    const int32_t side = TexturePage::largestGlyphSide();
    test::BlockFont font({{'l', side, side}, {'w', side + 1, 1}, {'t', 1, side + 1}});
    Page page;
    EXPECT_TRUE(page.fits(*font.render('l')));
    EXPECT_FALSE(page.fits(*font.render('w')));
    EXPECT_FALSE(page.fits(*font.render('t')));
}

TEST(TexturePageTest, AFullPageFitsNothingNotEvenAnEmptyGlyph)
{
    test::BlockFont font({{'f', 123, 123}, {' ', 0, 0, 0, 4}});
    Page page;
    auto quarter = font.render('f');
    for (int i = 0; i < 4; ++i)
        page.place(*quarter);
    EXPECT_TRUE(page.getFreeRects().empty());
    EXPECT_FALSE(page.fits(*font.render(' ')));
}

} // namespace
} // namespace glyphkiln
