/*
 * Converts between character codes, code points and text, for messages and for the UTF-8 that
 * files use. toUtf8 and fromUtf8 are inverse encoders, and both rely on isCodePoint to reject
 * surrogates and values past U+10FFFF. isPrintableCodePoint also drops the C0 and C1 controls, and
 * unicodeName and characterOf use it to decide whether the character itself is shown. characterOf
 * reads codes through a CodePage when one is given.
 */
#include "CharacterText.h"

#include <cstdio>
#include "CodePage.h"

namespace glyphkiln {

std::string toLower(std::string_view text)
{
    std::string result(text);
    // The loop works byte by byte, so the bytes of UTF-8 sequences, all 0x80 or above, pass
    // through unchanged.
    for (char& c : result)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return result;
}

std::string describeCharacter(int32_t code)
{
    std::string text = "\"";
    // isprint in the "C" locale: exactly the codes 32 to 126.
    if (code >= 32 && code <= 126)
        text += char(code);
    // For example, 65 gives "A" (\65), while 10 gives an empty pair of quotes followed by (\10).
    text += "\" (\\";
    text += std::to_string(code);
    text += ")";
    return text;
}

std::string escapeControlBytes(const std::string& text)
{
    static const char digits[] = "0123456789abcdef";
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        const auto byte = uint8_t(c);
        // Byte 0x1B becomes "\x1b" in lower-case hex. Bytes of 128 and above are kept, so UTF-8
        // text passes through intact.
        if (byte < 32 || byte == 127) {
            escaped += "\\x";
            escaped += digits[byte >> 4];
            escaped += digits[byte & 15];
        } else {
            escaped += c;
        }
    }
    return escaped;
}

std::string unicodeName(uint32_t codePoint, bool withCharacter)
{
    char text[16];
    // %04X pads to at least four digits, and 0x1F600 prints as "U+1F600". Sixteen bytes hold even
    // eight hex digits.
    std::snprintf(text, sizeof text, "U+%04X", unsigned(codePoint));
    if (!withCharacter || !isPrintableCodePoint(codePoint))
        return text;
    return std::string(text) + " \"" + toUtf8(codePoint) + "\"";
}

bool isCodePoint(uint32_t codePoint)
{
    return codePoint <= 0x10FFFF && !(codePoint >= 0xD800 && codePoint <= 0xDFFF);
}

std::string characterOf(int32_t code, const CodePage* codePage)
{
    // Latin-1 is the first 256 code points of Unicode.
    const uint32_t codePoint = codePage != nullptr ? codePage->codePoint(code) : uint32_t(code);
    // A code undefined in the page maps to 0xFFFFFFFF, and with no page a negative code casts to a
    // huge value. Both fail the printable test and give an empty string.
    return isPrintableCodePoint(codePoint) ? toUtf8(codePoint) : std::string();
}

std::string toUtf8(uint32_t codePoint)
{
    std::string text;
    if (!isCodePoint(codePoint))
        return text;
    // Each branch covers the code points that fit its byte count. For example, U+00E9 takes the
    // two-byte branch: 0xE9 >> 6 = 3 gives 0xC3, and 0xE9 & 0x3F = 0x29 gives 0xA9.
    if (codePoint < 0x80) {
        text += char(codePoint);
    } else if (codePoint < 0x800) {
        text += char(0xC0 | codePoint >> 6);
        text += char(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        text += char(0xE0 | codePoint >> 12);
        text += char(0x80 | (codePoint >> 6 & 0x3F));
        text += char(0x80 | (codePoint & 0x3F));
    } else {
        text += char(0xF0 | codePoint >> 18);
        text += char(0x80 | (codePoint >> 12 & 0x3F));
        text += char(0x80 | (codePoint >> 6 & 0x3F));
        text += char(0x80 | (codePoint & 0x3F));
    }
    return text;
}

bool fromUtf8(const std::string& text, std::vector<uint32_t>& codePoints)
{
    // The vector is cleared first. On failure it holds the code points decoded before the bad
    // sequence.
    codePoints.clear();
    for (size_t at = 0; at < text.size();) {
        const auto lead = uint8_t(text[at]);
        // The number of continuation bytes and the smallest value that needs them.
        size_t following = 0;
        uint32_t smallest = 0;
        uint32_t value = lead;
        // An ASCII lead keeps following 0 and the value as it is. The leads 0xC0, 0xC1 and 0xF5 to
        // 0xFF reach the lead >= 0x80 branch and are rejected, because they can only start
        // overlong or out-of-range forms.
        if (lead >= 0xF0 && lead <= 0xF4) {
            following = 3, smallest = 0x10000, value = lead & 0x07u;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            following = 2, smallest = 0x800, value = lead & 0x0Fu;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            following = 1, smallest = 0x80, value = lead & 0x1Fu;
        } else if (lead >= 0x80) {
            return false;
        }
        // at is below the size here, so the subtraction cannot wrap. The test asks whether enough
        // bytes remain for the continuations.
        if (text.size() - at - 1 < following)
            return false;
        for (size_t i = 1; i <= following; ++i) {
            const auto next = uint8_t(text[at + i]);
            // Every continuation byte must have the bit pattern 10xxxxxx, and its low six bits are
            // shifted into the value.
            if ((next & 0xC0) != 0x80)
                return false;
            value = value << 6 | (next & 0x3Fu);
        }
        // This rejects overlong and out-of-range values. E0 80 80 decodes to 0, below 0x800; ED A0
        // 80 is the surrogate D800; F4 90 80 80 is 0x110000.
        if (value < smallest || !isCodePoint(value))
            return false;
        codePoints.push_back(value);
        at += following + 1;
    }
    return true;
}

bool isPrintableCodePoint(uint32_t codePoint)
{
    // The C0 controls, DEL and the C1 controls.
    const bool control = codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F);
    return isCodePoint(codePoint) && !control;
}

} // namespace glyphkiln
