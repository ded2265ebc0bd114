/*
 * Tests a progress line that redraws one terminal line in place. Each drawing starts with a
 * carriage return, a shorter text is padded with spaces, and erase blanks the last text. A line
 * draws only when enabled, once the delay since start has passed, and no sooner than the interval
 * after its last drawing.
 */
#include "app/ProgressLine.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>

namespace glyphkiln {
namespace {

using std::chrono::hours;
using std::chrono::seconds;

TEST(ProgressLineTest, DrawsInPlaceOnlyWhenEnabledAndDueAndErasesItself)
{
    std::ostringstream shown;
    // Enabled, with no delay and no interval, so every update draws.
    ProgressLine line(shown, true, seconds(0), seconds(0));
    line.start(48);
    line.erase();
    EXPECT_EQ(shown.str(), "") << "nothing drawn, nothing to erase";
    // With no pages counted (the last two arguments zero), the text ends after the glyph count.
    line.update(10, 0, 0);
    line.update(200, 3, 14);
    // A shorter line covers the rest of the longer one with spaces.
    line.update(7, 0, 0);
    const std::string first = "48 points: 10 glyphs rendered";
    const std::string second = "48 points: 200 glyphs rendered, 3 of 14 pages drawn";
    const std::string third = "48 points: 7 glyphs rendered";
    EXPECT_EQ(shown.str(), "\r" + first + "\r" + second + "\r" + third + std::string(second.size() - third.size(), ' '));
    shown.str("");
    line.erase();
    // The second erase writes nothing, as the line is already blank.
    line.erase();
    EXPECT_EQ(shown.str(), "\r" + std::string(third.size(), ' ') + "\r");

    struct Case {
        const char* what;
        bool enabled;
        ProgressLine::Clock::duration delay;
        ProgressLine::Clock::duration interval;
        size_t draws;
    };
    const Case cases[] = {
        {"not a terminal", false, seconds(0), seconds(0), 0},
        {"a size shorter than the delay", true, hours(1), seconds(0), 0},
        {"updates closer than the interval", true, seconds(0), hours(1), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ostringstream quiet;
        ProgressLine limited(quiet, c.enabled, c.delay, c.interval);
        limited.start(12);
        for (size_t glyphs = 1; glyphs <= 3; ++glyphs)
            limited.update(glyphs, 0, 0);
        limited.erase();
        const std::string text = quiet.str();
        // A run that draws writes one carriage return per drawing and two more from erase, so one
        // drawing gives 3; a run that draws nothing has nothing to erase.
        EXPECT_EQ(size_t(std::count(text.begin(), text.end(), '\r')), c.draws == 0 ? 0 : c.draws + 2) << text;
    }
}

} // namespace
} // namespace glyphkiln
