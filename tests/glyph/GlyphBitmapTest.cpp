#include "GlyphTestFonts.h"
#include "HugeBoxFont.h"
#include "glyph/GlyphBitmap.h"

#include <gtest/gtest.h>
#include <set>

namespace glyphkiln {
namespace {

// A glyph larger than the limit is loaded without rendering. Its box and
// metrics must be exactly those that loading and rendering it gives, which
// the engine itself tells here for every glyph of the codes 0 to 255.
TEST(GlyphBitmapTest, AGlyphTooLargeToRenderHasTheBoxAndMetricsOfItsRendering)
{
    test::TemporaryDirectory directory;
    test::writeFile(directory / "huge.ttf", test::hugeBoxFont());
    struct Case {
        std::string font;
        float size;
        int32_t largestSide;
    };
    const std::vector<Case> cases = {
        {test::dejaVuSans, 1000, 251},       // TrueType outlines, hinted by the automatic hinter
        {test::nimbusSansType1, 300, 251},   // Type 1 outlines, some larger than a page and some not
        {test::fixedPcfGz, 13, 5},           // bitmaps
        {directory / "huge.ttf", 1, 251},    // boxes hundreds of ems wide
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font);
        test::OpenFont open(c.font, c.size);
        ASSERT_TRUE(open.face);
        const FT_Face face = open.face->handle();
        std::set<uint32_t> indices;
        for (int32_t code = 0; code < 256; ++code)
            indices.insert(open.face->getGlyphIndex(code));
        int32_t tooLarge = 0;
        for (uint32_t index : indices) {
            SCOPED_TRACE(index);
            const auto glyph = GlyphBitmap::load(face, index, c.largestSide);
            ASSERT_EQ(glyph->error, FT_Load_Glyph(face, index, glyphLoadFlags(face)));
            const FT_GlyphSlot slot = face->glyph;
            EXPECT_EQ(glyph->width, int32_t(slot->bitmap.width));
            EXPECT_EQ(glyph->rows, int32_t(slot->bitmap.rows));
            EXPECT_EQ(glyph->left, slot->bitmap_left);
            EXPECT_EQ(glyph->top, slot->bitmap_top);
            EXPECT_EQ(glyph->advance, slot->advance.x);
            const bool fits = glyph->width <= c.largestSide && glyph->rows <= c.largestSide;
            tooLarge += !fits;
            EXPECT_EQ(glyph->hasCoverage, fits && glyph->width > 0 && glyph->rows > 0);
        }
        EXPECT_GT(tooLarge, 0);
    }
}

} // namespace
} // namespace glyphkiln
