/*
 * Tests describeCharacter's quoting of codes, the messages warnXOffsets writes for each fix type
 * and quiet setting, and the face's per-code counts of negative and positive x offsets. The counts
 * come from surveying the face, and they stay the same whichever message is printed. For each
 * setting there is at most one line: the font fix prints its shift to out, the other fixes warn on
 * err, and quiet mode prints nothing.
 */
#include "GlyphTestFonts.h"
#include "charset/CharacterText.h"
#include "glyph/XOffsetWarnings.h"

#include <gtest/gtest.h>
#include <sstream>

namespace glyphkiln {
namespace {

TEST(XOffsetWarningsTest, DescribeCharacter)
{
    // Printable codes 32 to 126 are shown inside the quotes; control codes and codes from 127 up
    // get empty quotes; every code is followed by its decimal value after a backslash.
    const std::vector<std::pair<int32_t, std::string>> cases = {
        {65, "\"A\" (\\65)"}, {32, "\" \" (\\32)"}, {126, "\"~\" (\\126)"},
        {10, "\"\" (\\10)"},  {127, "\"\" (\\127)"}, {200, "\"\" (\\200)"},
    };
    for (const auto& [code, text] : cases)
        EXPECT_EQ(describeCharacter(code), text) << code;
}

// The tiny font has one code with a positive x offset (B) and one with a
// negative one (j, one pixel).
TEST(XOffsetWarningsTest, SummaryLineByFixType)
{
    // With no fix the warning counts both signs, so B and j make 2. The glyph fix warns only about
    // the one negative offset.
    const std::string none =
        "Warning: 2 out of 256 characters have a modified x offset. Export with the \"-xOffsetFixType\" switch to "
        "fix this font or the glyphs that use this feature. The default Doom 3 font renderer will render this "
        "exported data very poorly. Export will continue without fixing the font.\n";
    const std::string glyph =
        "Warning: 1 out of 256 characters have a negative x offset. Export with the \"-xOffsetFixType font\" "
        "switch to automatically account for this (font will then be offset on the x axis). This operation will "
        "continue to export without fixing the font (only the glyphs will be fixed that make use of the negative "
        "x offset, though they still will not render perfectly).\n";
    struct Case {
        XOffsetFix fix;
        bool quiet;
        std::string out;
        std::string err;
    };
    // The font fix writes no warning; it reports the shift, which is the largest negative offset
    // (1 pixel), on out.
    const std::vector<Case> cases = {
        {XOffsetFix::none, false, "", none},
        {XOffsetFix::glyph, false, "", glyph},
        {XOffsetFix::font, false, "This font will be offset by 1 pixels.\n", ""},
        {XOffsetFix::none, true, "", ""},
        {XOffsetFix::font, true, "", ""},
    };
    test::OpenFont open(test::tinyBdf(), 8);
    ASSERT_TRUE(open.face);
    for (const Case& c : cases) {
        std::ostringstream out, err;
        EXPECT_TRUE(warnXOffsets(*open.face, c.fix, c.quiet, out, err));
        EXPECT_EQ(out.str(), c.out) << int(c.fix) << c.quiet;
        EXPECT_EQ(err.str(), c.err) << int(c.fix) << c.quiet;
        // These hold after every call, so printing a message never changes the survey the counts
        // come from.
        EXPECT_EQ(open.face->getNegativeXOffsetCount(), 1);
        EXPECT_EQ(open.face->getPositiveXOffsetCount(), 1);
        EXPECT_EQ(open.face->getMaxNegativeXOffset(), 1);
    }
}

TEST(XOffsetWarningsTest, CodesSharingAGlyphCountOnceEach)
{
    // Every code of the fixed font above 126 except a few has its own glyph, but
    // DejaVu Sans maps all control codes to the one missing glyph: the counts
    // are per code, so the survey adds up the codes, not the glyphs.
    test::OpenFont open(test::dejaVuSans, 24);
    ASSERT_TRUE(open.face);
    std::ostringstream err;
    ASSERT_TRUE(open.face->surveyXOffsets(err));
    int32_t negative = 0, positive = 0, largest = 0;
    // Renders each of the 256 codes with no fix and counts per code, so codes sharing one glyph
    // each add to the totals; largest ends as the most negative offset negated, or 0 when none is
    // negative.
    for (int32_t code = 0; code < 256; ++code) {
        auto glyph = open.face->renderGlyph(open.face->getGlyphIndex(code), XOffsetFix::none);
        const int32_t x = glyph->getXOffset();
        negative += x < 0;
        positive += x > 0;
        largest = std::max(largest, -x);
    }
    EXPECT_EQ(open.face->getNegativeXOffsetCount(), negative);
    EXPECT_EQ(open.face->getPositiveXOffsetCount(), positive);
    EXPECT_EQ(open.face->getMaxNegativeXOffset(), largest);
    EXPECT_GT(positive, 64) << "the missing glyph's codes count too";
    EXPECT_EQ(err.str(), "");
}

TEST(XOffsetWarningsTest, NoLineWhenEveryGlyphStartsAtThePen)
{
    test::OpenFont open(test::fixedPcfGz, 13);
    ASSERT_TRUE(open.face);
    for (XOffsetFix fix : {XOffsetFix::none, XOffsetFix::glyph, XOffsetFix::font}) {
        std::ostringstream out, err;
        EXPECT_TRUE(warnXOffsets(*open.face, fix, false, out, err));
        // With every offset zero, no fix type prints a notice or a warning.
        EXPECT_EQ(out.str() + err.str(), "");
    }
}

} // namespace
} // namespace glyphkiln
