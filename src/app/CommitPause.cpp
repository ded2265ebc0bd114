/*
 * Lets a test hold the run just before files are put in place, using a marker file as the signal.
 */
#include "CommitPause.h"

#include "StopSignals.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace glyphkiln {

void pauseBeforeCommit()
{
    // Set before the file is made, so even a failed creation means no later pause.
    static bool paused = false;
    const char* marker = std::getenv("GLYPHKILN_TEST_PAUSE_BEFORE_COMMIT");
    if (paused || marker == nullptr || *marker == '\0')
        return;
    paused = true;
    std::FILE* file = std::fopen(marker, "w");
    if (file == nullptr)
        return;
    std::fclose(file);
    for (;;) {
        file = std::fopen(marker, "r");
        if (file == nullptr || StopSignals::received() != 0)
            break;
        std::fclose(file);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (file != nullptr)
        std::fclose(file);
}

} // namespace glyphkiln
