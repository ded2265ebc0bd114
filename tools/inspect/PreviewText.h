#pragma once

#include "format/CodePage.h"

#include <ostream>
#include <string>

namespace glyphkiln {

/// The bytes the engine would be given for preview text typed in UTF-8: each
/// character as its code in `codePage`, or in Latin-1 when it is null, as the
/// package's codes were made. False after one "Error:" line on `err` when the
/// text is not UTF-8 or holds a character that the code page has no code for.
bool encodePreviewText(const std::string& utf8, const CodePage* codePage, std::string& bytes, std::ostream& err);

} // namespace glyphkiln
