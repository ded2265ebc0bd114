/*
 * Tests fillGlyphRecord, which turns a rendered glyph, the rectangle where a page's packer placed
 * it, the page and the x-offset fix into a glyph record. Fonts are BlockFont solid blocks, so
 * image sizes, texture coordinates, pitch and advance can be checked against exact numbers;
 * coordinates are fractions of the page side and the shader name comes from the page name.
 */
#include "BlockFont.h"
#include "app/FillGlyphRecord.h"

#include <gtest/gtest.h>
#include <sstream>

namespace glyphkiln {
namespace {

// 'a' is 10 × 12 and 'b' 9 × 14; 'n' reaches 3 pixels
// left of the pen with an advance of 10; ' ' has no pixels; 'w' fits no page.
const std::vector<test::Block> blocks = {
    {'a', 10, 12}, {'b', 9, 14, 0, 12}, {'n', 6, 8, -3, 10}, {'p', 5, 8, 2, 9}, {' ', 0, 0, 0, 4}, {'w', 260, 3},
};

TEST(GlyphRecordTest, CoordinatesAndShaderNameOfAPlacedGlyph)
{
    test::BlockFont font(blocks);
    Page page(defaultPageSize, "Serif_0_12");
    auto glyph = font.render('b', XOffsetFix::glyph);
    GlyphRecord record;
    // On the 256-pixel page s = 16/256 = 0.0625, t = 32/256 = 0.125, s2 = 25/256 and t2 = 46/256;
    // xSkip 12 is the block's advance, and the shader name wraps the page name in "fonts/" and
    // ".tga".
    fillGlyphRecord(record, *glyph, Rect{16, 32, 9, 14}, page, XOffsetFix::glyph, 0);
    EXPECT_EQ(record.imageWidth, 9);
    EXPECT_EQ(record.imageHeight, 14);
    EXPECT_EQ(record.height, 14);
    EXPECT_EQ(record.top, 14);
    EXPECT_EQ(record.bottom, 0);
    EXPECT_EQ(record.pitch, 9);
    EXPECT_EQ(record.xSkip, 12);
    EXPECT_EQ(record.s, 0.0625f);
    EXPECT_EQ(record.t, 0.125f);
    EXPECT_EQ(record.s2, 0.09765625f);
    EXPECT_EQ(record.t2, 0.1796875f);
    EXPECT_EQ(record.glyph, 0u);
    EXPECT_EQ(record.shaderName, "fonts/Serif_0_12.tga");
}

TEST(GlyphRecordTest, CoordinatesAreFractionsOfThePagesOwnSize)
{
    test::BlockFont font(blocks);
    auto glyph = font.render('b', XOffsetFix::glyph);
    // The same rectangle on every page size must give its corners divided by that size.
    for (int32_t size : pageSizes) {
        Page page(size, "");
        GlyphRecord record;
        fillGlyphRecord(record, *glyph, Rect{16, 32, 9, 14}, page, XOffsetFix::glyph, 0);
        const float side = float(size);
        EXPECT_EQ(std::vector<float>({record.s, record.t, record.s2, record.t2}),
                  std::vector<float>({16 / side, 32 / side, 25 / side, 46 / side}))
            << size;
    }
}

TEST(GlyphRecordTest, PitchAndAdvanceByFixType)
{
    // Worked rows: for 'n' (offset −3) pitch is −3 with no fix, its width 6 with glyph, and the
    // font offset 3 with font, which also adds 3 to its advance of 10; for 'p' (offset 2) glyph
    // widens the image to 2 + 5 = 7 and font to 3 + 2 + 5 = 10.
    struct Case {
        int32_t code;
        XOffsetFix fix;
        int32_t imageWidth;
        int32_t pitch;
        int32_t xSkip;
    };
    // The survey finds a font x offset of 3 (from 'n').
    const std::vector<Case> cases = {
        {'n', XOffsetFix::none, 6, -3, 10},  {'n', XOffsetFix::glyph, 6, 6, 10}, {'n', XOffsetFix::font, 6, 3, 13},
        {'p', XOffsetFix::none, 5, 2, 9},    {'p', XOffsetFix::glyph, 7, 7, 9},  {'p', XOffsetFix::font, 10, 3, 9},
        {' ', XOffsetFix::none, 0, 0, 4},    {' ', XOffsetFix::glyph, 0, 0, 4},  {' ', XOffsetFix::font, 0, 3, 4},
    };
    test::BlockFont font(blocks);
    std::ostringstream ignored;
    // The survey runs first; it finds 'n' reaching 3 pixels left of the pen, the most in the font.
    ASSERT_TRUE(font.face().surveyXOffsets(ignored));
    ASSERT_EQ(font.face().getMaxNegativeXOffset(), 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, char(c.code)) + " fix " + std::to_string(int(c.fix)));
        Page page(defaultPageSize, "");
        auto glyph = font.render(c.code, c.fix);
        const Rect placed = page.packing.place(glyph->bounds()).value_or(Rect{});
        GlyphRecord record;
        fillGlyphRecord(record, *glyph, placed, page, c.fix, font.face().getMaxNegativeXOffset());
        EXPECT_EQ(record.imageWidth, c.imageWidth);
        EXPECT_EQ(record.pitch, c.pitch);
        EXPECT_EQ(record.xSkip, c.xSkip);
        // s sits one image width left of s2 on the 256 page.
        EXPECT_EQ(record.s, record.s2 - float(c.imageWidth) / 256);
    }
}

TEST(GlyphRecordTest, EmptyAndOversizedGlyphsGetZeroSizes)
{
    test::BlockFont font(blocks);
    Page page(defaultPageSize, "Big_0_10");
    page.packing.place(font.render('a')->bounds());

    auto space = font.render(' ', XOffsetFix::glyph);
    GlyphRecord empty;
    fillGlyphRecord(empty, *space, page.packing.place(space->bounds()).value_or(Rect{}), page, XOffsetFix::glyph, 0);
    EXPECT_EQ(empty.height, 0);
    EXPECT_EQ(empty.imageHeight, 0);
    EXPECT_EQ(empty.s, empty.s2);
    EXPECT_EQ(empty.t, empty.t2);
    EXPECT_EQ(empty.t, 0.125f) << "at the corner of the smallest free rectangle, (0,32,16,224)";
    EXPECT_EQ(empty.xSkip, 4);

    auto wide = font.render('w', XOffsetFix::glyph);
    GlyphRecord oversized;
    // At 260 wide 'w' fits no 256 page, so the empty rectangle from value_or zeros its coordinates
    // and width, while top 3 and xSkip 261 (260 + 1) still come from the glyph.
    fillGlyphRecord(oversized, *wide, page.packing.place(wide->bounds()).value_or(Rect{}), page, XOffsetFix::glyph, 0);
    EXPECT_EQ(oversized.imageWidth, 0);
    EXPECT_EQ(oversized.pitch, 0);
    EXPECT_EQ(oversized.s2, 0.0f);
    EXPECT_EQ(oversized.t2, 0.0f);
    EXPECT_EQ(oversized.top, 3);
    EXPECT_EQ(oversized.xSkip, 261);
    EXPECT_EQ(oversized.shaderName, "fonts/Big_0_10.tga");
}

} // namespace
} // namespace glyphkiln
