#pragma once

#include <string>

namespace glyphkiln::platform {

/// A UTF-8 path for the wide Windows calls. Windows only.
std::wstring wide(const std::string& text);

} // namespace glyphkiln::platform
