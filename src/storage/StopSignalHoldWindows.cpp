#include "StopSignalHold.h"

namespace glyphkiln {

// On Windows a console's stop request only sets a flag that the run reads at
// its safe points (StopSignalsWindows.cpp), and closing the console waits for
// the run to end, so nothing needs holding off here.
StopSignalHold::StopSignalHold() : previous{} {}

StopSignalHold::~StopSignalHold() = default;

} // namespace glyphkiln
