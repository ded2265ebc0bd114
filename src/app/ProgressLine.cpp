/*
 * Redraws one status line in place with carriage returns, limited by a start delay and a redraw
 * interval, and wipes it with spaces before other output.
 */
#include "ProgressLine.h"

namespace glyphkiln {

ProgressLine::ProgressLine(std::ostream& stream, bool on, Clock::duration wait, Clock::duration every)
    : out(stream), enabled(on), delay(wait), interval(every)
{
}

void ProgressLine::start(int32_t size)
{
    pointSize = size;
    started = Clock::now();
    drawn = started;
}

void ProgressLine::update(size_t glyphsRendered, size_t pagesDrawn, size_t pages)
{
    if (!enabled)
        return;
    const Clock::time_point now = Clock::now();
    // Nothing is drawn until delay has passed since start, and after the first drawing at most
    // once per interval. The defaults give 1 s, then every 250 ms.
    if (now - started < delay || (shown > 0 && now - drawn < interval))
        return;
    drawn = now;
    std::string line = std::to_string(pointSize) + " points: " + std::to_string(glyphsRendered) + " glyphs rendered";
    if (pages > 0)
        line += ", " + std::to_string(pagesDrawn) + " of " + std::to_string(pages) + " pages drawn";
    // The carriage return goes back to the line's start; spaces cover a longer earlier line.
    const size_t length = line.size();
    if (length < shown)
        line.append(shown - length, ' ');
    out << '\r' << line << std::flush;
    // The unpadded length is kept, so the next line pads only to cover this one.
    shown = length;
}

void ProgressLine::erase()
{
    if (shown == 0)
        return;
    out << '\r' << std::string(shown, ' ') << '\r' << std::flush;
    shown = 0;
}

} // namespace glyphkiln
