#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace glyphkiln {

class CodePage;

/// A copy with the ASCII letters A to Z lowered; every other byte unchanged.
/// Names are compared this way wherever the engine ignores case.
std::string toLower(std::string_view text);

/// A character code as text for messages: `"A" (\65)`; unprintable codes show no character.
std::string describeCharacter(int32_t code);

/// A code point as Unicode writes it, "U+0041"; with `withCharacter` and a
/// printable one, followed by the character in quotes: `U+0041 "A"`.
std::string unicodeName(uint32_t codePoint, bool withCharacter = false);

/// True for a Unicode code point: at most U+10FFFF and not a surrogate.
bool isCodePoint(uint32_t codePoint);

/// The character a code stands for under `codePage`, Latin-1 when it is null,
/// in UTF-8; empty for a code that stands for no printable character.
std::string characterOf(int32_t code, const CodePage* codePage);

/// `text` with every control byte (0 to 31 and 127) written as "\xNN", so that
/// bytes read from a file can be printed without acting on a terminal.
std::string escapeControlBytes(const std::string& text);

/// A Unicode code point in UTF-8; empty for a value that is no code point.
std::string toUtf8(uint32_t codePoint);

/// The code points of UTF-8 text; false when the text is not valid UTF-8
/// (a stray or missing continuation byte, an overlong form, a surrogate, or a
/// value beyond U+10FFFF).
bool fromUtf8(const std::string& text, std::vector<uint32_t>& codePoints);

/// True for a code point that stands for a visible or spacing character: neither
/// a control character nor a surrogate.
bool isPrintableCodePoint(uint32_t codePoint);

} // namespace glyphkiln
