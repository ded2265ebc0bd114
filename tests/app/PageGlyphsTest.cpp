#include "BlockFont.h"
#include "app/Page.h"

#include <gtest/gtest.h>

namespace glyphkiln {
namespace {

// Places a glyph on the page as the export run does: where the packer puts
// its rectangle, kept for drawing when it fits.
std::optional<Rect> place(Page& page, const RenderedGlyph& glyph)
{
    const std::optional<Rect> placed = page.packing.place(glyph.bounds());
    if (placed)
        page.glyphs.add(glyph, placed->x, placed->y, 0);
    return placed;
}

std::unique_ptr<PixelBuffer> render(const Page& page)
{
    return page.glyphs.render(page.packing.width());
}

std::vector<uint8_t> bytes(const PixelBuffer& image)
{
    return std::vector<uint8_t>(image.data(), image.data() + size_t(image.width()) * size_t(image.height()) * 4);
}

TEST(PageGlyphsTest, FreshPageIsBlank)
{
    test::startImages();
    const Page page(defaultPageSize, "");
    const auto image = render(page);
    EXPECT_EQ(image->width(), 256);
    EXPECT_EQ(image->height(), 256);
    EXPECT_EQ(bytes(*image), std::vector<uint8_t>(256 * 256 * 4, 0));
}

TEST(PageGlyphsTest, GlyphsSitInTheTopLeftCornerOfTheirCells)
{
    test::BlockFont font({{'a', 10, 12}, {'b', 9, 14}});
    Page page(defaultPageSize, "");
    EXPECT_EQ(place(page, *font.render('a')), (Rect{0, 0, 10, 12}));
    EXPECT_EQ(place(page, *font.render('b')), (Rect{0, 32, 9, 14}));

    // The glyphs' pixels sit in the top-left corner of their cells; the margins stay clear.
    const auto image = render(page);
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
TEST(PageGlyphsTest, ThePageDrawsGlyphsReleasedAfterPlacing)
{
    test::BlockFont font({{'a', 10, 12}, {'b', 9, 14}});
    Page page(defaultPageSize, "");
    for (int32_t code : {'a', 'b'}) {
        auto glyph = font.render(code);
        place(page, *glyph);
        glyph->release();
    }
    const auto first = render(page);
    const auto second = render(page);
    const std::vector<uint8_t> pixels = bytes(*first);
    EXPECT_EQ(bytes(*second), pixels);
    size_t opaque = 0;
    for (size_t i = 3; i < pixels.size(); i += 4)
        opaque += pixels[i] == 255;
    EXPECT_EQ(opaque, 10u * 12 + 9 * 14);
}

// Pages share one buffer: a page drawn into it gives the image `render` gives,
// and erasing it leaves the buffer blank for the next page.
TEST(PageGlyphsTest, OneBufferServesPageAfterPage)
{
    test::BlockFont font({{'a', 10, 12}, {'b', 9, 14}, {'c', 30, 20}});
    Page first(defaultPageSize, "");
    Page second(defaultPageSize, "");
    for (int32_t code : {'a', 'b'})
        place(first, *font.render(code));
    for (int32_t code : {'c', 'a'})
        place(second, *font.render(code));
    PixelBuffer shared(256, 256);
    for (const Page* page : {&first, &second, &first}) {
        int32_t failedCode = 0;
        ASSERT_TRUE(page->glyphs.draw(shared, failedCode));
        EXPECT_EQ(bytes(shared), bytes(*render(*page)));
        EXPECT_TRUE(shared.isGreyscale());
        page->glyphs.erase(shared);
        EXPECT_EQ(bytes(shared), std::vector<uint8_t>(256 * 256 * 4, 0));
    }
}

TEST(PageGlyphsTest, GlyphsTooLargeForAPageLeaveItBlank)
{
    test::BlockFont font({{'w', 252, 4}, {'t', 4, 300}});
    Page page(defaultPageSize, "");
    for (int32_t code : {'w', 't'})
        EXPECT_EQ(place(page, *font.render(code)), std::nullopt);
    EXPECT_EQ(bytes(*render(page)), std::vector<uint8_t>(256 * 256 * 4, 0));
}

// The page image and the glyph's place follow the page's size.
TEST(PageGlyphsTest, LargerPagesDrawAtTheirOwnSize)
{
    for (int32_t size : pageSizes) {
        SCOPED_TRACE("page size " + std::to_string(size));
        test::BlockFont font({{'w', size - 5, 3}});
        Page page(size, "");
        EXPECT_EQ(place(page, *font.render('w')), (Rect{0, 0, size - 5, 3}));
        const auto image = render(page);
        ASSERT_EQ(image->width(), size);
        ASSERT_EQ(image->height(), size);
        const uint8_t* data = image->data();
        EXPECT_EQ(data[(size_t(2) * size_t(size) + size_t(size - 6)) * 4 + 3], 255) << "the glyph's last pixel";
        EXPECT_EQ(data[(size_t(2) * size_t(size) + size_t(size - 5)) * 4 + 3], 0) << "the margin";
    }
}

// A glyph goes on the first page that holds it; with none, the run makes a new one.
TEST(PageGlyphsTest, GlyphsGoOnTheFirstPageWithRoom)
{
    std::vector<Page> pages;
    pages.emplace_back(defaultPageSize, "full");
    pages.emplace_back(defaultPageSize, "roomy");
    pages[0].packing.place(Rect{0, 0, 251, 251});
    std::optional<Rect> placed;
    EXPECT_EQ(placeOnPages(pages, Rect{0, 0, 10, 12}, placed), 1u);
    EXPECT_EQ(placed, (Rect{0, 0, 10, 12}));
    EXPECT_EQ(placeOnPages(pages, Rect{0, 0, 200, 200}, placed), 2u) << "none holds it";
    EXPECT_EQ(placed, std::nullopt);
    EXPECT_EQ(pages[1].packing.getFreeRects().size(), 3u) << "a page that does not hold it is unchanged";
}

} // namespace
} // namespace glyphkiln
