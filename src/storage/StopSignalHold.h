#pragma once

namespace glyphkiln {

/// Holds off the requests to stop a run (SIGINT, SIGTERM, SIGHUP; on Windows
/// Ctrl-C, Ctrl-Break and closing the console) while it is in scope, so that
/// files being put in place are put in place whole; one that arrives meanwhile
/// takes effect when the scope ends.
class StopSignalHold {
public:
    StopSignalHold();
    ~StopSignalHold();
    StopSignalHold(const StopSignalHold&) = delete;
    StopSignalHold& operator=(const StopSignalHold&) = delete;

private:
    // The signal mask to restore, as the system's own type (sigset_t on POSIX).
    alignas(8) unsigned char previous[128];
    bool held = false;
};

} // namespace glyphkiln
