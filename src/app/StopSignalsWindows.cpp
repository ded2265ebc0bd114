#include "StopSignals.h"

#include "../storage/Platform.h"

#include <cstdio>
#include <cstdlib>
#include <windows.h>

namespace glyphkiln {

namespace {

// The console's events stand for the POSIX stop signals, so the run stops and
// rolls back alike: Ctrl-C for SIGINT, Ctrl-Break for SIGTERM, and closing the
// console (or logging off, or shutting down) for SIGHUP.
const int interrupt = 2;
const int terminate = 15;
const int hangUp = 1;

// Set when the run has cleaned up after a stop; a closed console's handler
// waits for it, since the system ends the process once the handler returns.
HANDLE finished = CreateEventW(nullptr, TRUE, FALSE, nullptr);

BOOL WINAPI noteStop(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
        platform::noteStopRequest(interrupt);
        return TRUE;
    case CTRL_BREAK_EVENT:
        platform::noteStopRequest(terminate);
        return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        platform::noteStopRequest(hangUp);
        // The system allows about five seconds.
        WaitForSingleObject(finished, 4500);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

void StopSignals::install()
{
    SetConsoleCtrlHandler(noteStop, TRUE);
}

int StopSignals::received()
{
    return platform::stopRequest();
}

const char* StopSignals::name(int signal)
{
    switch (signal) {
    case interrupt:
        return "Ctrl-C";
    case terminate:
        return "Ctrl-Break";
    case hangUp:
        return "closing the console";
    default:
        return "a stop request";
    }
}

// The exit status of a console program that Ctrl-C ended.
void StopSignals::endByReceived()
{
    SetEvent(finished);
    std::fflush(nullptr);
    ExitProcess(STATUS_CONTROL_C_EXIT);
}

} // namespace glyphkiln
