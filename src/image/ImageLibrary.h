#pragma once

namespace glyphkiln {

/// Loads and starts the image library, once per process, with the settings
/// every image file relies on; true when it is available. Any of the library's
/// functions the tool calls does this first, so calling it is needed only to
/// learn whether the library is there. A run that writes only TGA pages never
/// loads it, and so does not pay for the dozen image-format libraries it
/// brings along.
bool startImageLibrary();

} // namespace glyphkiln
