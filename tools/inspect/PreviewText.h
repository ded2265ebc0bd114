#pragma once

#include "charset/CodePage.h"

#include <ostream>
#include <string>

namespace glyphkiln {

/// The most characters of preview text: more than any picture can show.
const size_t largestPreviewText = 16384;

/// The bytes the engine would be given for preview text typed in UTF-8: each
/// character as its code in `codePage`, or in Latin-1 when it is null, as the
/// package's codes were made. False after one "Error:" line on `err` when the
/// text is not UTF-8, holds more than `largestPreviewText` characters or a
/// character that the code page has no code for.
bool encodePreviewText(const std::string& utf8, const CodePage* codePage, std::string& bytes, std::ostream& err);

} // namespace glyphkiln
