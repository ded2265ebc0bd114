#pragma once

#include <string>
#include <string_view>

namespace glyphkiln {

/// The characters that end a folder's name in a path: "/", and on Windows
/// also "\".
extern const char* const pathSeparators;

/// The folder that holds `path`: everything before its last separator, "/"
/// for a path in the root, "." for a bare name.
std::string_view directoryOf(const std::string& path);

} // namespace glyphkiln
