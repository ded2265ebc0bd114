#include "CommitPause.h"

#include "StopSignals.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

namespace glyphkiln {

void pauseBeforeCommit()
{
    static bool paused = false;
    const char* marker = std::getenv("GLYPHKILN_TEST_PAUSE_BEFORE_COMMIT");
    if (paused || marker == nullptr || *marker == '\0')
        return;
    paused = true;
    std::FILE* file = std::fopen(marker, "w");
    if (file == nullptr)
        return;
    std::fclose(file);
    const timespec step = {0, 2000000};
    while (access(marker, F_OK) == 0 && StopSignals::received() == 0)
        nanosleep(&step, nullptr);
}

} // namespace glyphkiln
