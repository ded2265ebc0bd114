#pragma once

#include <csignal>

namespace glyphkiln {

/// Holds off the signals that ask a run to stop (SIGINT, SIGTERM, SIGHUP)
/// while it is in scope, so that files being put in place are put in place
/// whole; one that arrives meanwhile is delivered when the scope ends.
class StopSignalHold {
public:
    StopSignalHold();
    ~StopSignalHold();
    StopSignalHold(const StopSignalHold&) = delete;
    StopSignalHold& operator=(const StopSignalHold&) = delete;

private:
    sigset_t previous;
    bool held = false;
};

} // namespace glyphkiln
