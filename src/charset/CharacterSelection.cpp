/*
 * Turns the -chars option and character files into the code points a BFG font asks for.
 * parseCharacterList splits a comma list into items, and parseItem reads each one as a single code
 * point or a range through parseCodePoint. readCharactersFrom walks a file one UTF-8 sequence at a
 * time: sequenceLength measures each sequence from its lead byte, and fromUtf8 decodes it.
 * defaultCharacters returns a fixed set of ranges.
 */
#include "CharacterSelection.h"

#include "CharacterText.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace glyphkiln {

namespace {

// "U+hex" or decimal, a code point at most U+10FFFF.
bool parseCodePoint(const std::string& text, uint32_t& codePoint)
{
    // Hex needs at least one digit after the prefix. "U+" alone is not hex, so it is tested as
    // decimal and rejected.
    const bool hex = text.size() > 2 && (text[0] == 'U' || text[0] == 'u') && text[1] == '+';
    const std::string digits = hex ? text.substr(2) : text;
    const char* allowed = hex ? "0123456789abcdefABCDEF" : "0123456789";
    // The eight-digit cap keeps strtoul within 32 bits: at most 0xFFFFFFFF or 99999999. The
    // U+10FFFF test that follows then rejects anything larger.
    if (digits.empty() || digits.size() > 8 || digits.find_first_not_of(allowed) != std::string::npos)
        return false;
    const unsigned long value = std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10);
    if (value > 0x10FFFF)
        return false;
    codePoint = uint32_t(value);
    return true;
}

// "a" or "a-b" with a ≤ b.
bool parseItem(const std::string& item, CodePointRange& range)
{
    const size_t dash = item.find('-');
    if (dash == std::string::npos)
        return parseCodePoint(item, range.first) && parseCodePoint(item, range.second);
    // The first dash splits the item. "U+0041-" leaves an empty second half and fails, and "90-65"
    // fails the order test.
    return parseCodePoint(item.substr(0, dash), range.first) && parseCodePoint(item.substr(dash + 1), range.second) &&
           range.first <= range.second;
}

// Bytes of the UTF-8 sequence that `lead` begins; 0 for a byte that begins none.
size_t sequenceLength(uint8_t lead)
{
    // These lead-byte classes match the ones fromUtf8 accepts. C0, C1, F5 to FF and stray
    // continuation bytes give 0.
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

} // namespace

CharacterRequest defaultCharacters()
{
    CharacterRequest request;
    request.ranges = {{0x0020, 0x007E}, {0x00A0, 0x00FF}, {0x0100, 0x017F}, {0x0370, 0x03FF},
                      {0x0400, 0x04FF}, {0x2000, 0x206F}, {0x20AC, 0x20AC}};
    return request;
}

bool parseCharacterList(const std::string& text, CharacterRequest& request, std::string& problem)
{
    // The request is reset so that nothing from an earlier call remains. On failure it keeps the
    // ranges parsed before the bad item.
    request = CharacterRequest();
    if (text == "all") {
        request.all = true;
        return true;
    }
    size_t start = 0;
    // The loop runs while start is at most the size, so an empty text or a trailing comma produces
    // an empty last item. For example, "32," reaches start 3 with an empty item, and parseItem
    // rejects it.
    while (start <= text.size()) {
        // find returns npos when no comma is left, and min clamps that to the end of the text.
        const size_t comma = std::min(text.find(',', start), text.size());
        const std::string item = text.substr(start, comma - start);
        CodePointRange range;
        if (!parseItem(item, range)) {
            problem = "-chars takes \"all\" or code points and ranges such as U+0020-U+007E, not \"" + item + "\".";
            return false;
        }
        request.ranges.push_back(range);
        start = comma + 1;
    }
    return true;
}

bool readCharactersFrom(const std::string& path, std::set<uint32_t>& codePoints, std::string& problem)
{
    std::ifstream file(path, std::ios::binary);
    // An unopened stream yields an empty text, so the open check after the read still catches it.
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (!file.is_open() || file.bad()) {
        problem = "Unable to read the character file \"" + path + "\".";
        return false;
    }
    size_t line = 1;
    std::vector<uint32_t> decoded;
    for (size_t at = 0; at < text.size();) {
        // The piece handed to fromUtf8 is cut at the end of the text. A sequence truncated there,
        // or one with a bad continuation byte, therefore fails decoding and is reported.
        const size_t length = sequenceLength(uint8_t(text[at]));
        if (length == 0 || !fromUtf8(text.substr(at, length), decoded) || decoded.size() != 1) {
            // The offset is the zero-based byte index of the sequence's lead byte.
            problem = "The character file \"" + path + "\" is not UTF-8 text: line " + std::to_string(line) +
                      ", byte offset " + std::to_string(at) + ".";
            return false;
        }
        // Only LF advances the line count. CR and other controls are dropped as unprintable, and
        // the byte order mark U+FEFF is skipped. Because the result is a set, repeats collapse and
        // earlier contents are kept.
        if (decoded[0] == '\n')
            ++line;
        else if (isPrintableCodePoint(decoded[0]) && decoded[0] != 0xFEFF)
            codePoints.insert(decoded[0]);
        at += length;
    }
    return true;
}

} // namespace glyphkiln
