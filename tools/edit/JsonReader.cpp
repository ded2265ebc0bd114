/*
 * A recursive-descent JSON reader that fills a JsonValue tree in one pass over the text.
 * parseValue dispatches on the first character to the object, array, string, number or word
 * parser. These recurse through parseValue with a depth count. Each parser moves the shared cursor
 * `at` and returns false on the first problem. fail keeps only that first message, with its line
 * and column, and parse hands it back.
 */
#include "JsonReader.h"

#include "charset/CharacterText.h"

#include <cstring>

namespace glyphkiln {

namespace {

// Deeper nesting than any package document needs; the limit keeps a hostile
// document from exhausting the stack.
const int maximumDepth = 64;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

bool JsonReader::parse(const std::string& text, JsonValue& value, std::string& error)
{
    JsonReader reader(text);
    // The value is reset so nothing from the caller's earlier value survives. On failure it may
    // hold a partial tree.
    value = JsonValue();
    bool parsed = reader.parseValue(value, 0);
    if (parsed) {
        reader.skipSpace();
        // Only whitespace may follow the top value, so "{} x" fails here.
        if (reader.at < text.size())
            parsed = reader.fail("unexpected text after the document");
    }
    error = parsed ? std::string() : reader.message;
    return parsed;
}

std::string JsonReader::position() const
{
    size_t line = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i < at && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(at - lineStart + 1);
}

bool JsonReader::fail(const std::string& what)
{
    // Outer parsers only pass false upward, so keeping the first message names the innermost
    // failing spot. At the end of the text the message is prefixed with "the document ends early".
    if (message.empty())
        message = position() + ": " + (at >= text.size() ? "the document ends early; " + what : what);
    return false;
}

void JsonReader::skipSpace()
{
    // strchr also matches the terminating NUL, so the extra test stops a zero byte in the text
    // from counting as space.
    while (at < text.size() && std::strchr(" \t\r\n", text[at]) != nullptr && text[at] != '\0')
        ++at;
}

bool JsonReader::expect(char c)
{
    skipSpace();
    if (at < text.size() && text[at] == c) {
        ++at;
        return true;
    }
    return fail(std::string("expected '") + c + "'");
}

bool JsonReader::parseValue(JsonValue& value, int depth)
{
    // A value enclosed by more than 64 arrays or objects fails here, before its first character is
    // read. This bounds the recursion.
    if (depth > maximumDepth)
        return fail("nested deeper than " + std::to_string(maximumDepth) + " levels");
    skipSpace();
    if (at >= text.size())
        return fail("expected a value");
    const char c = text[at];
    if (c == '{')
        return parseObject(value, depth);
    if (c == '[')
        return parseArray(value, depth);
    if (c == '"') {
        value.type = JsonValue::Type::string;
        return parseString(value.text);
    }
    // A leading '-' goes to parseNumber, so "-Infinity" is read there. "Infinity", "NaN" and the
    // literals go to parseWord.
    if (c == '-' || isDigit(c))
        return parseNumber(value);
    return parseWord(value);
}

bool JsonReader::parseObject(JsonValue& value, int depth)
{
    value.type = JsonValue::Type::object;
    ++at;
    skipSpace();
    // Entered with `at` on the '{'.
    if (at < text.size() && text[at] == '}') {
        ++at;
        return true;
    }
    for (;;) {
        skipSpace();
        // This test also rejects a trailing comma: {"a":1,} fails here.
        if (at >= text.size() || text[at] != '"')
            return fail("expected a member name in double quotes");
        JsonMember member;
        if (!parseString(member.key) || !expect(':') || !parseValue(member.value, depth + 1))
            return false;
        // Duplicate keys are all kept, in document order.
        value.members.push_back(std::move(member));
        skipSpace();
        if (at < text.size() && text[at] == ',') {
            ++at;
            continue;
        }
        if (at < text.size() && text[at] == '}') {
            ++at;
            return true;
        }
        return fail("expected ',' or '}' after a member");
    }
}

bool JsonReader::parseArray(JsonValue& value, int depth)
{
    value.type = JsonValue::Type::array;
    ++at;
    skipSpace();
    if (at < text.size() && text[at] == ']') {
        ++at;
        return true;
    }
    for (;;) {
        JsonValue item;
        // A trailing comma, as in [1,], reaches parseValue at the ']' and fails with "expected a
        // value".
        if (!parseValue(item, depth + 1))
            return false;
        value.items.push_back(std::move(item));
        skipSpace();
        if (at < text.size() && text[at] == ',') {
            ++at;
            continue;
        }
        if (at < text.size() && text[at] == ']') {
            ++at;
            return true;
        }
        return fail("expected ',' or ']' after an element");
    }
}

bool JsonReader::parseString(std::string& bytes)
{
    ++at; // the opening quote
    while (at < text.size()) {
        // Bytes from 0x80 up are copied as they are; no UTF-8 check is made.
        const unsigned char c = static_cast<unsigned char>(text[at]);
        if (c == '"') {
            ++at;
            return true;
        }
        // Only bytes below 0x20 are rejected; 0x7F passes.
        if (c < 0x20)
            return fail("control character in a string; write it as an escape");
        if (c == '\\') {
            if (!parseEscape(bytes))
                return false;
            continue;
        }
        bytes += char(c);
        ++at;
    }
    return fail("expected '\"' to close the string");
}

bool JsonReader::parseEscape(std::string& bytes)
{
    ++at; // the backslash
    if (at >= text.size())
        return fail("expected an escape");
    const char c = text[at];
    const char* const simple = "\"\\/bfnrt";
    const char* const meaning = "\"\\/\b\f\n\r\t";
    // The c != '\0' test is needed because strchr also matches the terminating NUL.
    if (const char* found = std::strchr(simple, c); found != nullptr && c != '\0') {
        bytes += meaning[found - simple];
        ++at;
        return true;
    }
    if (c != 'u')
        return fail(std::string("unknown escape '\\") + c + "'");
    ++at;
    uint32_t unit = 0;
    if (!parseHex(unit))
        return false;
    if (unit <= 0xFF) {
        bytes += char(unit);
        return true;
    }
    if (unit >= 0xDC00 && unit <= 0xDFFF)
        return fail("a low surrogate without a high one");
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        uint32_t low = 0;
        if (text.compare(at, 2, "\\u") != 0)
            return fail("a high surrogate without a low one");
        at += 2;
        if (!parseHex(low))
            return false;
        if (low < 0xDC00 || low > 0xDFFF)
            return fail("a high surrogate without a low one");
        unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    }
    bytes += toUtf8(unit);
    return true;
}

bool JsonReader::parseHex(uint32_t& unit)
{
    unit = 0;
    // Exactly four digits are read. On a bad digit `at` stays on it, so the reported position
    // points at that character.
    for (int i = 0; i < 4; ++i, ++at) {
        if (at >= text.size())
            return fail("expected four hexadecimal digits");
        const char c = text[at];
        uint32_t digit;
        if (isDigit(c))
            digit = uint32_t(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = uint32_t(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = uint32_t(c - 'A' + 10);
        else
            return fail("expected four hexadecimal digits");
        unit = unit * 16 + digit;
    }
    return true;
}

bool JsonReader::parseNumber(JsonValue& value)
{
    const size_t start = at;
    // parseValue guarantees that `at` is on a '-' or a digit.
    if (text[at] == '-')
        ++at;
    // After '-', only the full word "Infinity" is accepted, so "-NaN" fails with "expected a
    // digit".
    if (text.compare(at, 8, "Infinity") == 0) {
        at += 8;
    } else {
        if (at >= text.size() || !isDigit(text[at]))
            return fail("expected a digit");
        // A leading zero ends the integer part: "012" reads as 0 and leaves "12" for the caller to
        // reject.
        if (text[at] == '0')
            ++at;
        else
            while (at < text.size() && isDigit(text[at]))
                ++at;
        if (at < text.size() && text[at] == '.') {
            ++at;
            if (at >= text.size() || !isDigit(text[at]))
                return fail("expected a digit after '.'");
            while (at < text.size() && isDigit(text[at]))
                ++at;
        }
        if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
            ++at;
            if (at < text.size() && (text[at] == '+' || text[at] == '-'))
                ++at;
            if (at >= text.size() || !isDigit(text[at]))
                return fail("expected a digit in the exponent");
            while (at < text.size() && isDigit(text[at]))
                ++at;
        }
    }
    value.type = JsonValue::Type::number;
    value.text = text.substr(start, at - start);
    return true;
}

bool JsonReader::parseWord(JsonValue& value)
{
    struct Word {
        const char* text;
        JsonValue::Type type;
        bool boolean;
    };
    const Word words[] = {{"null", JsonValue::Type::null, false},
                          {"true", JsonValue::Type::boolean, true},
                          {"false", JsonValue::Type::boolean, false},
                          {"NaN", JsonValue::Type::number, false},
                          {"Infinity", JsonValue::Type::number, false}};
    for (const Word& word : words) {
        const size_t length = std::strlen(word.text);
        // Words are matched as prefixes: "nullx" reads as null and leaves "x" for the caller to
        // reject.
        if (text.compare(at, length, word.text) == 0) {
            value.type = word.type;
            value.boolean = word.boolean;
            // NaN and Infinity become numbers that hold their own text, so a field reader can
            // reject them with the token in its message.
            if (word.type == JsonValue::Type::number)
                value.text = word.text;
            at += length;
            return true;
        }
    }
    return fail("expected a value");
}

} // namespace glyphkiln
