/*
 * Turns character codes into text: a quoted, numbered form for messages, the UTF-8 bytes of a code
 * point, and a test for printable code points that excludes controls.
 */
#include "CharacterText.h"

namespace glyphkiln {

std::string describeCharacter(int32_t code)
{
    // Code 65 gives "A" (\65); code 10 gives "" (\10), with empty quotes.
    std::string text = "\"";
    // isprint in the "C" locale: exactly the codes 32 to 126.
    if (code >= 32 && code <= 126)
        text += char(code);
    text += "\" (\\";
    text += std::to_string(code);
    text += ")";
    return text;
}

namespace {

bool isCodePoint(uint32_t codePoint)
{
    return codePoint <= 0x10FFFF && !(codePoint >= 0xD800 && codePoint <= 0xDFFF);
}

} // namespace

std::string toUtf8(uint32_t codePoint)
{
    std::string text;
    // Values above 0x10FFFF and surrogates give an empty string.
    if (!isCodePoint(codePoint))
        return text;
    if (codePoint < 0x80) {
        text += char(codePoint);
    } else if (codePoint < 0x800) {
        // For 0xE9, below 0x800, this gives two bytes: 0xC0|3 = 0xC3, then 0x80|0x29 = 0xA9.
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

bool isPrintableCodePoint(uint32_t codePoint)
{
    // The C0 controls, DEL and the C1 controls.
    const bool control = codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F);
    return isCodePoint(codePoint) && !control;
}

} // namespace glyphkiln
