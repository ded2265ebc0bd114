/*
 * Blocks SIGINT, SIGTERM and SIGHUP while the object lives, then restores the mask it saved in its
 * own buffer.
 */
#include "StopSignalHold.h"

#include <csignal>

namespace glyphkiln {

static_assert(sizeof(sigset_t) <= 128, "the saved signal mask must fit its place");

StopSignalHold::StopSignalHold()
{
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGHUP);
    // held stays false if blocking fails, so the destructor then restores nothing.
    held = sigprocmask(SIG_BLOCK, &stops, reinterpret_cast<sigset_t*>(previous)) == 0;
}

StopSignalHold::~StopSignalHold()
{
    if (held)
        sigprocmask(SIG_SETMASK, reinterpret_cast<const sigset_t*>(previous), nullptr);
}

} // namespace glyphkiln
