#include "StopSignals.h"

#include <csignal>
#include <cstdlib>

namespace glyphkiln {

namespace {

volatile std::sig_atomic_t stopSignal = 0;

const int stops[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void noteStop(int signal)
{
    if (stopSignal == 0)
        stopSignal = signal;
}

} // namespace

// Without SA_RESTART a stop signal also ends a wait for a lock at once.
void StopSignals::install()
{
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    struct sigaction action = {};
    action.sa_handler = noteStop;
    sigemptyset(&action.sa_mask);
    for (int signal : stops) {
        // A signal ignored by whoever started the run stays ignored, as for
        // a run started in the background by a shell without job control.
        struct sigaction previous;
        if (sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
            continue;
        sigaction(signal, &action, nullptr);
    }
}

int StopSignals::received()
{
    return stopSignal;
}

const char* StopSignals::name(int signal)
{
    switch (signal) {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "a signal";
    }
}

void StopSignals::endByReceived()
{
    const int signal = stopSignal;
    std::signal(signal, SIG_DFL);
    sigset_t unblocked;
    sigemptyset(&unblocked);
    sigaddset(&unblocked, signal);
    sigprocmask(SIG_UNBLOCK, &unblocked, nullptr);
    std::raise(signal);
    std::_Exit(128 + signal);
}

} // namespace glyphkiln
