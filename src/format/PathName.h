#pragma once

namespace glyphkiln {

/// The characters that end a folder's name in a path: "/", and on Windows
/// also "\".
extern const char* const pathSeparators;

} // namespace glyphkiln
