/*
 * Blocks SIGINT, SIGTERM and SIGHUP while an object lives, and restores the saved mask on
 * destruction only if blocking succeeded.
 */
#include "StopSignalHold.h"

namespace glyphkiln {

StopSignalHold::StopSignalHold()
{
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGHUP);
    held = sigprocmask(SIG_BLOCK, &stops, &previous) == 0;
}

StopSignalHold::~StopSignalHold()
{
    if (held)
        sigprocmask(SIG_SETMASK, &previous, nullptr);
}

} // namespace glyphkiln
