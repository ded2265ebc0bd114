/*
 * Renders glyphs from bitmap, TrueType, Type 42, CFF and Type 1 fonts through
 * FontFace::renderGlyph. It checks each pixel against FreeType's own bitmap loaded with
 * glyphLoadFlags, the blank columns each XOffsetFix adds, the bounds and metrics kept after
 * release, and the edge cases: empty, rowless and unloadable glyphs. test::glyphImage gives a
 * glyph's image alone, and alphaRows turns it into text rows, so small glyphs are compared as
 * pictures. Copying onto a page is checked for placement and for clipping at the right and bottom
 * edges.
 */
#include "GlyphImage.h"
#include "GlyphTestFonts.h"
#include "glyph/RenderedGlyph.h"

#include <gtest/gtest.h>
#include <tuple>
#include FT_FONT_FORMATS_H

namespace glyphkiln {
namespace {

// The alpha bytes of a glyph image as rows of '#' (255), '.' (0) and '?' (anything else);
// pixels outside the bitmap must be (0, 0, 0, 0) and are shown as ' '.
std::vector<std::string> alphaRows(const RenderedGlyph& glyph)
{
    std::vector<std::string> rows;
    // With no image, for instance when nothing was rendered, the result is empty rather than rows
    // of spaces.
    const std::unique_ptr<PixelBuffer> image = test::glyphImage(glyph);
    if (image == nullptr)
        return rows;
    const uint8_t* data = image->data();
    for (int32_t y = 0; y < image->height(); ++y) {
        std::string row;
        for (int32_t x = 0; x < image->width(); ++x) {
            const uint8_t* p = data + (size_t(y) * image->width() + x) * 4;
            if (p[0] == 0 && p[1] == 0 && p[2] == 0 && p[3] == 0)
                row += ' ';
            else if (p[0] != 255 || p[1] != 255 || p[2] != 255)
                row += '!';
            else
                row += p[3] == 255 ? '#' : p[3] == 0 ? '.' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(RenderedGlyphTest, OneBitGlyphsBecomeFullCoverageWithBlankColumnsByFixType)
{
    test::OpenFont open(test::tinyBdf(), 8);
    ASSERT_TRUE(open.face);
    FontFace& face = *open.face;
    // The survey must run before rendering with the font fix, which uses the largest negative
    // offset it finds.
    ASSERT_TRUE(face.surveyXOffsets(std::cerr));
    ASSERT_EQ(face.getMaxNegativeXOffset(), 1) << "the j reaches one pixel left of the pen";

    struct Case {
        char code;
        XOffsetFix fix;
        std::vector<std::string> rows;
    };
    // The blank columns on the left follow from each glyph's left offset. The glyph fix adds the
    // offset when it is positive; the font fix adds the offset plus the surveyed 1. Traced: A has
    // offset 0, giving 0 and 1 columns; B has 1, giving 1 and 2; j has -1, giving 0 and 0 (-1 +
    // 1).
    const std::vector<Case> cases = {
        {'A', XOffsetFix::none, {"..#..", ".#.#.", "#...#", "#####", "#...#", "#...#"}},
        {'A', XOffsetFix::glyph, {"..#..", ".#.#.", "#...#", "#####", "#...#", "#...#"}},
        {'A', XOffsetFix::font, {" ..#..", " .#.#.", " #...#", " #####", " #...#", " #...#"}},
        {'B', XOffsetFix::none, {"###.", "#..#", "###.", "#..#", "#..#", "###."}},
        {'B', XOffsetFix::glyph, {" ###.", " #..#", " ###.", " #..#", " #..#", " ###."}},
        {'B', XOffsetFix::font, {"  ###.", "  #..#", "  ###.", "  #..#", "  #..#", "  ###."}},
        {'j', XOffsetFix::glyph, {"..#", "...", "..#", "..#", "..#", "..#", "#.#", ".#."}},
        {'j', XOffsetFix::font, {"..#", "...", "..#", "..#", "..#", "..#", "#.#", ".#."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.code) + " fix " + std::to_string(int(c.fix)));
        auto glyph = face.renderGlyph(face.getGlyphIndex(c.code), c.fix);
        ASSERT_TRUE(glyph);
        EXPECT_EQ(alphaRows(*glyph), c.rows);
        EXPECT_EQ(glyph->bounds(), (Rect{0, 0, int32_t(c.rows[0].size()), int32_t(c.rows.size())}));
        EXPECT_EQ(glyph->getAdvance(), 6.0f);
        // Releasing drops the pixels only. The bounds stay because the record is written after
        // packing, when the pixels are gone.
        glyph->release();
        EXPECT_FALSE(glyph->hasPixels());
        EXPECT_EQ(glyph->bounds(), (Rect{0, 0, int32_t(c.rows[0].size()), int32_t(c.rows.size())}))
            << "releasing keeps the size for the record";
    }
    // With no fix, j keeps its offset of -1 and adds no column. A top of 6 over 8 rows puts two
    // rows below the baseline.
    auto j = face.renderGlyph(face.getGlyphIndex('j'), XOffsetFix::none);
    EXPECT_EQ(j->getXOffset(), -1);
    EXPECT_EQ(j->getTop(), 6);
}

TEST(RenderedGlyphTest, EmptyBitmapsMakeNoImageWhateverTheFix)
{
    test::OpenFont open(test::dejaVuSans, 24);
    ASSERT_TRUE(open.face);
    for (XOffsetFix fix : {XOffsetFix::none, XOffsetFix::glyph, XOffsetFix::font}) {
        auto space = open.face->renderGlyph(open.face->getGlyphIndex(' '), fix);
        ASSERT_TRUE(space);
        EXPECT_FALSE(space->hasPixels());
        // The bounds stay empty even with the font fix, which adds columns only to a glyph that
        // has pixels.
        EXPECT_EQ(space->bounds(), Rect{});
        EXPECT_GT(space->getAdvance(), 0.0f);
        auto page = test::filledPixels(8, 8, Color{1, 2, 3, 4});
        space->copyTo(*page, 0, 0);
        const auto untouched = test::filledPixels(8, 8, Color{1, 2, 3, 4});
        // 256 bytes are the whole 8 × 8 page at four bytes a pixel: copying a space changes
        // nothing.
        EXPECT_EQ(std::vector<uint8_t>(page->data(), page->data() + 256),
                  std::vector<uint8_t>(untouched->data(), untouched->data() + 256));
        space->release();
        // Releasing twice must be harmless.
        space->release();
    }
}

// A damaged bitmap font can declare a glyph's box without its rows; the glyph
// keeps its box and is blank.
TEST(RenderedGlyphTest, ABoxWithoutBitmapRowsIsBlank)
{
    test::TemporaryDirectory directory;
    std::ifstream in(test::tinyBdf());
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // These six rows are the bitmap of B; deleting them leaves B's box without its data.
    const std::string rows = "BITMAP\nE0\n90\nE0\n90\n90\nE0\n";
    ASSERT_NE(text.find(rows), std::string::npos);
    text.erase(text.find(rows), rows.size());
    test::writeFile(directory / "rowless.bdf", std::vector<uint8_t>(text.begin(), text.end()));

    test::OpenFont open(directory / "rowless.bdf", 8);
    ASSERT_TRUE(open.face);
    for (XOffsetFix fix : {XOffsetFix::none, XOffsetFix::glyph}) {
        auto glyph = open.face->renderGlyph(open.face->getGlyphIndex('B'), fix);
        ASSERT_TRUE(glyph);
        // The box is 4 columns wide with no fix and 5 with the glyph fix. Every pixel stays zero,
        // so alphaRows shows only spaces.
        const int32_t width = fix == XOffsetFix::none ? 4 : 5;
        EXPECT_EQ(glyph->bounds(), (Rect{0, 0, width, 6}));
        EXPECT_EQ(alphaRows(*glyph), std::vector<std::string>(6, std::string(size_t(width), ' ')));
    }
}

// Each outline format renders the engine's own coverage, byte for byte, with the
// load flags the converter uses, and with the glyph fix's blank columns on the
// left; at 24 points the glyphs are small and rendered when loaded, at 150 points large
// enough to be kept as outlines and rendered only when drawn, after other loads.
TEST(RenderedGlyphTest, OutlineGlyphsCarryTheEngineCoverage)
{
    for (const char* path : {test::dejaVuSans, test::nimbusSansOtf, test::nimbusSansType1}) {
        for (float size : {24.0f, 150.0f}) {
            SCOPED_TRACE(std::string(path) + " at " + std::to_string(size));
            test::OpenFont open(path, size);
            ASSERT_TRUE(open.face);
            FT_Face handle = open.face->handle();
            for (char code : {'A', 'g', 'W', '&'}) {
                const uint32_t index = open.face->getGlyphIndex(code);
                auto glyph = open.face->renderGlyph(index, XOffsetFix::glyph);
                ASSERT_TRUE(glyph);
                // Reloading after renderGlyph puts FreeType's reference bitmap into the glyph
                // slot, made with the same flags the converter uses.
                ASSERT_EQ(FT_Load_Glyph(handle, index, glyphLoadFlags(handle)), 0);
                const int32_t left = glyph->getXOffset();
                EXPECT_EQ(left, handle->glyph->bitmap_left);
                // Only a positive left offset becomes blank columns; a negative one leaves the
                // bitmap at column 0.
                const int32_t offset = left > 0 ? left : 0;
                const FT_Bitmap& bitmap = handle->glyph->bitmap;
                ASSERT_EQ(glyph->bounds(), (Rect{0, 0, int32_t(bitmap.width) + offset, int32_t(bitmap.rows)}));
                const std::unique_ptr<PixelBuffer> copied = test::glyphImage(*glyph);
                ASSERT_TRUE(copied);
                const PixelBuffer& image = *copied;
                bool someCoverage = false;
                for (unsigned y = 0; y < bitmap.rows; ++y)
                    for (unsigned x = 0; x < bitmap.width; ++x) {
                        const uint8_t* p = image.data() + (size_t(y) * image.width() + x + offset) * 4;
                        // The pitch, not the width, steps between source rows, since FreeType may
                        // pad each row.
                        ASSERT_EQ(p[3], bitmap.buffer[y * bitmap.pitch + x]) << code << " " << x << "," << y;
                        ASSERT_EQ(p[0] & p[1] & p[2], 255);
                        someCoverage |= p[3] != 0;
                    }
                EXPECT_TRUE(someCoverage);
            }
        }
    }
}

// A glyph keeps its own metrics and pixels whatever is loaded after it, and a
// new size gives new glyphs.
TEST(RenderedGlyphTest, GlyphsBelongToTheSizeTheyWereRenderedAt)
{
    test::OpenFont reference(test::dejaVuSans);
    ASSERT_TRUE(reference.face);
    // A separate reference face renders each expected glyph fresh at the given size, with nothing
    // loaded in between.
    auto expected = [&](float size, char code) {
        reference.face->setPointSize(size);
        auto glyph = reference.face->renderGlyph(reference.face->getGlyphIndex(code), XOffsetFix::none);
        return std::make_tuple(glyph->bounds(), glyph->getAdvance(), glyph->getTop(),
                               test::alphaOf(*test::glyphImage(*glyph)));
    };
    auto actual = [](const RenderedGlyph& glyph) {
        return std::make_tuple(glyph.bounds(), glyph.getAdvance(), glyph.getTop(),
                               test::alphaOf(*test::glyphImage(glyph)));
    };

    test::OpenFont open(test::dejaVuSans, 100);
    ASSERT_TRUE(open.face);
    FontFace& face = *open.face;
    auto large = face.renderGlyph(face.getGlyphIndex('A'), XOffsetFix::none);
    auto other = face.renderGlyph(face.getGlyphIndex('W'), XOffsetFix::none);
    // W was loaded after A and must leave A's pixels and metrics alone.
    EXPECT_EQ(actual(*large), expected(100, 'A')) << "loading W leaves A as it was";
    ASSERT_TRUE(face.setPointSize(12));
    auto small = face.renderGlyph(face.getGlyphIndex('A'), XOffsetFix::none);
    EXPECT_EQ(actual(*small), expected(12, 'A'));
    // A glyph rendered at 100 points keeps its values after the face moves to 12.
    EXPECT_EQ(actual(*large), expected(100, 'A')) << "a glyph outlives its size";
    EXPECT_EQ(actual(*other), expected(100, 'W'));
}

// A glyph copied near the page's edges is cut at its right and bottom edges.
TEST(RenderedGlyphTest, CopyToIsClippedAtThePageEdges)
{
    for (float size : {20.0f, 150.0f}) {
        SCOPED_TRACE(size);
        test::OpenFont open(test::dejaVuSans, size);
        ASSERT_TRUE(open.face);
        auto glyph = open.face->renderGlyph(open.face->getGlyphIndex('M'), XOffsetFix::none);
        const auto whole = test::glyphImage(*glyph);
        const Rect bounds = glyph->bounds();
        // A page of width plus height pixels, with the glyph placed so that about half its width
        // and a third of its height fall off the edge. For bounds of 20 × 30, the page is 50
        // pixels square and the glyph lands at 40, 40; only columns 40 to 49 and rows 40 to 49
        // receive pixels.
        const int32_t pageSide = bounds.width + bounds.height;
        const int32_t x = pageSide - bounds.width / 2, y = pageSide - bounds.height / 3;
        auto page = test::filledPixels(pageSide, pageSide, Color{1, 2, 3, 4});
        glyph->copyTo(*page, x, y);
        for (int32_t py = 0; py < pageSide; ++py)
            for (int32_t px = 0; px < pageSide; ++px) {
                const uint8_t* p = page->data() + (size_t(py) * pageSide + px) * 4;
                // Pixels left of or above the glyph must keep the fill colour 1, 2, 3, 4. Pixels
                // inside must equal the unclipped image at the same offset.
                const bool inside = px >= x && py >= y;
                const uint8_t* q = inside ? whole->data() + (size_t(py - y) * bounds.width + (px - x)) * 4 : nullptr;
                const std::vector<uint8_t> want = inside ? std::vector<uint8_t>(q, q + 4)
                                                         : std::vector<uint8_t>{1, 2, 3, 4};
                ASSERT_EQ(std::vector<uint8_t>(p, p + 4), want) << px << "," << py;
            }
    }
}

TEST(RenderedGlyphTest, TrueTypeOutlinesAreAutoHintedAndOtherFormatsKeepTheirHinting)
{
    const std::string type42 = std::string(GLYPHKILN_FIXTURES) + "/dejavu-subset.t42";
    // TrueType outlines, Type 42 included, get the forced auto-hinter. CFF, Type 1 and bitmap
    // fonts are loaded with rendering alone.
    const std::vector<std::pair<std::string, FT_Int32>> cases = {
        {test::dejaVuSans, FT_LOAD_RENDER | FT_LOAD_FORCE_AUTOHINT},
        {type42, FT_LOAD_RENDER | FT_LOAD_FORCE_AUTOHINT},
        {test::nimbusSansOtf, FT_LOAD_RENDER},
        {test::nimbusSansType1, FT_LOAD_RENDER},
        {test::fixedPcfGz, FT_LOAD_RENDER},
    };
    for (const auto& [path, flags] : cases) {
        test::OpenFont open(path);
        ASSERT_TRUE(open.face) << path;
        EXPECT_EQ(glyphLoadFlags(open.face->handle()), flags) << path;
    }
}

TEST(RenderedGlyphTest, GzipCompressedPcfGlyphsAreReadRowByRow)
{
    test::OpenFont open(test::fixedPcfGz, 13);
    ASSERT_TRUE(open.face);
    auto glyph = open.face->renderGlyph(open.face->getGlyphIndex('H'), XOffsetFix::none);
    ASSERT_TRUE(glyph);
    // The 6 × 13 cell of "H" in the fixed font: two stems joined in the middle.
    const std::vector<std::string> expected = {
        "......", "......", "#...#.", "#...#.", "#...#.", "#...#.", "#####.",
        "#...#.", "#...#.", "#...#.", "#...#.", "......", "......",
    };
    EXPECT_EQ(alphaRows(*glyph), expected);
    EXPECT_EQ(glyph->getAdvance(), 6.0f);
    // The cell is 13 rows tall with 11 above the baseline and 2 below.
    EXPECT_EQ(glyph->getTop(), 11);
}

TEST(RenderedGlyphTest, CopyToPlacesTheImageOnThePage)
{
    test::OpenFont open(test::tinyBdf(), 8);
    ASSERT_TRUE(open.face);
    auto glyph = open.face->renderGlyph(open.face->getGlyphIndex('A'), XOffsetFix::none);
    auto page = std::make_unique<PixelBuffer>(16, 16);
    glyph->copyTo(*page, 3, 4);
    // A's apex is column 2 of its first row, so it lands at x 5, y 4 on the page.
    const uint8_t* apex = page->data() + (4 * 16 + 3 + 2) * 4;
    EXPECT_EQ(std::vector<uint8_t>(apex, apex + 4), (std::vector<uint8_t>{255, 255, 255, 255}));
    // The pixel at x 2 is left of the glyph and keeps the page's zero value.
    const uint8_t* before = page->data() + (4 * 16 + 2) * 4;
    EXPECT_EQ(std::vector<uint8_t>(before, before + 4), (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST(RenderedGlyphTest, AGlyphThatCannotLoadGivesNone)
{
    test::OpenFont open(test::dejaVuSans, 12);
    ASSERT_TRUE(open.face);
    // An index past the font's glyph count cannot load: renderGlyph returns null and marks the
    // face failed.
    const uint32_t beyond = uint32_t(open.face->handle()->num_glyphs) + 10;
    EXPECT_EQ(open.face->renderGlyph(beyond, XOffsetFix::font), nullptr);
    EXPECT_TRUE(open.face->failed());
}

} // namespace
} // namespace glyphkiln
