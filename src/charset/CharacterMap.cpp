#include "CharacterMap.h"

#include "CharacterText.h"

#include <algorithm>
#include <fstream>
#include <vector>

namespace glyphkiln {

namespace {

const char* const whiteSpace = " \t\r\f\v";

// The white-space-separated fields of a line.
std::vector<std::string> fieldsOf(const std::string& line)
{
    std::vector<std::string> fields;
    for (size_t start = line.find_first_not_of(whiteSpace); start != std::string::npos;) {
        const size_t end = line.find_first_of(whiteSpace, start);
        fields.push_back(line.substr(start, end - start));
        start = end == std::string::npos ? end : line.find_first_not_of(whiteSpace, end);
    }
    return fields;
}

bool startsWithHexPrefix(const std::string& text)
{
    return text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
}

// Any number above this is too large for a code and for a code point alike.
const uint32_t tooLarge = 0x1000000;

// The digits of `text` in `base` (10 or 16) as a number, `tooLarge` for any
// number above it; false when there are no digits or any other character.
bool parseNumber(const std::string& digits, int base, uint32_t& value)
{
    const std::string allowed = base == 16 ? "0123456789abcdefABCDEF" : "0123456789";
    if (digits.empty() || digits.find_first_not_of(allowed) != std::string::npos)
        return false;
    value = 0;
    for (char digit : digits) {
        const uint32_t digitValue = digit <= '9' ? uint32_t(digit - '0') : uint32_t((digit | 0x20) - 'a' + 10);
        value = std::min(value * uint32_t(base) + digitValue, tooLarge);
    }
    return true;
}

// A code: "0x" and hexadecimal digits, or decimal digits.
bool parseCode(const std::string& field, uint32_t& code)
{
    return startsWithHexPrefix(field) ? parseNumber(field.substr(2), 16, code) : parseNumber(field, 10, code);
}

// The character of an entry: "U+XXXX" or "0xXXXX", or one character in UTF-8.
// False with `problem` set when it is none of them.
bool parseCharacter(const std::string& field, uint32_t& codePoint, std::string& problem)
{
    // The whole line was found to be UTF-8 already.
    std::vector<uint32_t> characters;
    fromUtf8(field, characters);
    // A single character is itself, even a digit or "U".
    if (characters.size() == 1) {
        codePoint = characters[0];
        return true;
    }
    const bool unicodeName = field.size() > 1 && (field[0] == 'U' || field[0] == 'u') && field[1] == '+';
    if (!unicodeName && !startsWithHexPrefix(field)) {
        problem = "\"" + field + "\" is not one character, U+XXXX or 0xXXXX";
        return false;
    }
    uint32_t value = 0;
    if (!parseNumber(field.substr(2), 16, value) || !isCodePoint(value)) {
        problem = "\"" + field + "\" is not a Unicode code point (0 to 10FFFF, without surrogates)";
        return false;
    }
    codePoint = value;
    return true;
}

} // namespace

std::unique_ptr<CharacterMap> CharacterMap::read(const std::string& path, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    std::string text;
    // A directory opens, but reading it fails: the stream catches that and goes bad.
    char buffer[4096];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
        text.append(buffer, size_t(in.gcount()));
    if (!in.is_open() || in.bad()) {
        error = "Error: Unable to read the character map \"" + path + "\".";
        return nullptr;
    }
    return parse(text, path, error);
}

std::unique_ptr<CharacterMap> CharacterMap::parse(const std::string& text, const std::string& fileName,
                                                  std::string& error)
{
    std::unique_ptr<CharacterMap> map(new CharacterMap());
    map->fileName = fileName;
    // A byte-order mark, which some editors put at the start of UTF-8 text.
    const std::string byteOrderMark = "\xEF\xBB\xBF";
    size_t start = text.compare(0, byteOrderMark.size(), byteOrderMark) == 0 ? byteOrderMark.size() : 0;
    for (size_t lineNumber = 1; start <= text.size(); ++lineNumber) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string problem;
        if (!map->parseLine(text.substr(start, end - start), lineNumber, problem)) {
            error = "Error: " + fileName + ", line " + std::to_string(lineNumber) + ": " + problem + ".";
            return nullptr;
        }
        start = end + 1;
    }
    return map;
}

bool CharacterMap::parseLine(const std::string& line, size_t lineNumber, std::string& problem)
{
    std::vector<uint32_t> ignored;
    if (!fromUtf8(line, ignored)) {
        problem = "the line is not valid UTF-8";
        return false;
    }
    const std::vector<std::string> fields = fieldsOf(line.substr(0, line.find('#')));
    if (fields.empty())
        return true;
    uint32_t code = 0;
    if (!parseCode(fields[0], code)) {
        problem = "\"" + fields[0] + "\" is not a code (decimal, or hexadecimal after 0x)";
        return false;
    }
    if (code > 255) {
        problem = "code " + fields[0] + " lies outside 0 to 255";
        return false;
    }
    if (fields.size() != 2) {
        problem = fields.size() == 1 ? "code " + fields[0] + " has no character after it"
                                     : "more than a code and a character";
        return false;
    }
    uint32_t codePoint = 0;
    if (!parseCharacter(fields[1], codePoint, problem))
        return false;
    if (lines[code] != 0) {
        problem = "code " + fields[0] + " is placed already on line " + std::to_string(lines[code]);
        return false;
    }
    codePoints[code] = codePoint;
    lines[code] = lineNumber;
    return true;
}

uint32_t CharacterMap::codePoint(int32_t code) const
{
    if (code < 0 || code > 255)
        return unplaced;
    return codePoints[size_t(code)];
}

} // namespace glyphkiln
