#pragma once

#include "Outcome.h"

namespace glyphkiln {

/// Fails when a stop signal has arrived: the run ends at this safe point, its
/// temporary files go with their owners, and no earlier file was touched.
Outcome stopCheck();

} // namespace glyphkiln
