#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>

namespace glyphkiln {

/// One line on a terminal that tells how far a long size has got (glyphs
/// rendered, pages drawn), redrawn in place a few times a second and erased
/// before the size's own lines. It appears only once a size has run for
/// `delay`, and never when it is not enabled: a file or a pipe gets exactly
/// the lines it would get without it.
class ProgressLine {
public:
    using Clock = std::chrono::steady_clock;

    ProgressLine(std::ostream& stream, bool enabled, Clock::duration delay = std::chrono::seconds(1),
                 Clock::duration interval = std::chrono::milliseconds(250));

    /// A new size begins; nothing is shown yet.
    void start(int32_t size);
    /// The counts so far; redraws the line when it is due.
    void update(size_t glyphsRendered, size_t pagesDrawn, size_t pages);
    /// Removes the line, if it was drawn.
    void erase();

private:
    std::ostream& out;
    bool enabled;
    Clock::duration delay;
    Clock::duration interval;
    Clock::time_point started;
    Clock::time_point drawn;
    int32_t pointSize = 0;
    /// Characters of the line on screen; 0 when none is.
    size_t shown = 0;
};

} // namespace glyphkiln
