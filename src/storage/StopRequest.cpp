#include "Platform.h"

#include <atomic>

namespace glyphkiln::platform {

// The first stop asked for, by a signal or a console event, on either system:
// the run polls it between steps and rolls back.
namespace {

std::atomic<int> stopRequested{0};

} // namespace

void noteStopRequest(int request)
{
    int none = 0;
    stopRequested.compare_exchange_strong(none, request);
}

int stopRequest()
{
    return stopRequested.load();
}

} // namespace glyphkiln::platform
