/*
 * Turns a received stop signal into a failed Outcome that names it; with none, the step goes on.
 */
#include "StopCheck.h"

#include "StopSignals.h"

#include <string>

namespace glyphkiln {

Outcome stopCheck()
{
    const int signal = StopSignals::received();
    if (signal == 0)
        return Outcome::done();
    return Outcome::failed(std::string("Error: Stopped by ") + StopSignals::name(signal) + ".");
}

} // namespace glyphkiln
