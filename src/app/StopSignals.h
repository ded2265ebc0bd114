#pragma once

namespace glyphkiln {

/// The process's handling of signals. SIGPIPE and SIGXFSZ are ignored, so a
/// closed output pipe or a file size limit makes a write fail instead of
/// killing the run halfway through its files. SIGINT, SIGTERM and SIGHUP are
/// noted and the run stops at its next safe point; they are held off while a
/// size's files are put in place.
class StopSignals {
public:
    /// Installs the handlers; once per process, before the run.
    static void install();
    /// The stop signal received so far, or 0.
    static int received();
    /// The signal's name for messages, such as "SIGINT".
    static const char* name(int signal);
    /// Ends the process by the received signal with its default action, after
    /// the run has cleaned up, so that a calling shell sees why it ended.
    [[noreturn]] static void endByReceived();
};

} // namespace glyphkiln
