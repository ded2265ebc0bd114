#pragma once

#include <string>

namespace glyphkiln::platform {

/// A UTF-8 path for the wide Windows calls. Windows only.
std::wstring wide(const std::string& text);
/// The system's folder for temporary files (GetTempPath, from TMP or TEMP),
/// in UTF-8 without a trailing separator. Windows only.
std::string temporaryDirectory();

} // namespace glyphkiln::platform
