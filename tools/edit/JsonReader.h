#pragma once

#include "JsonValue.h"

#include <cstdint>
#include <string>

namespace glyphkiln {

/// Reads a JSON document (RFC 8259) whole. Beyond the standard it takes the
/// number tokens NaN, Infinity and -Infinity that many JSON writers emit, so
/// that a field holding one is reported as a field problem. A "\u00XX" escape
/// stands for the byte XX, as the inspector writes name bytes; higher code
/// points become UTF-8.
class JsonReader {
public:
    /// Parses `text`; on failure `error` says where, as "line L, column C: what".
    static bool parse(const std::string& text, JsonValue& value, std::string& error);

private:
    explicit JsonReader(const std::string& text) : text(text) {}

    bool parseValue(JsonValue& value, int depth);
    bool parseObject(JsonValue& value, int depth);
    bool parseArray(JsonValue& value, int depth);
    bool parseString(std::string& bytes);
    bool parseEscape(std::string& bytes);
    bool parseHex(uint32_t& unit);
    bool parseNumber(JsonValue& value);
    bool parseWord(JsonValue& value);
    bool expect(char c);
    void skipSpace();
    bool fail(const std::string& what);
    std::string position() const;

    const std::string& text;
    size_t at = 0;
    std::string message;
};

} // namespace glyphkiln
