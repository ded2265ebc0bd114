#pragma once

namespace glyphkiln {

/// A seam for tests of what happens while a size waits to be put in place.
/// When the environment variable GLYPHKILN_TEST_PAUSE_BEFORE_COMMIT names a
/// file, the first call creates that file and waits until a test removes it or
/// a stop signal arrives; otherwise, and on every later call, it does nothing.
void pauseBeforeCommit();

} // namespace glyphkiln
