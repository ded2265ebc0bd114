#pragma once

#include <string>
#include <vector>

namespace glyphkiln {

struct JsonMember;

/// One value of a JSON document. Numbers keep the text they were written as, so
/// that each field can be read at its own precision and range; strings hold
/// bytes (see `JsonReader`).
struct JsonValue {
    enum class Type { null, boolean, number, string, array, object };

    Type type = Type::null;
    bool boolean = false;             ///< a boolean's value
    std::string text;                 ///< a string's bytes, or a number as written
    std::vector<JsonValue> items;     ///< an array's elements
    std::vector<JsonMember> members;  ///< an object's members in document order, duplicates kept

    /// The first member named `key` of an object; null when there is none.
    const JsonValue* member(const std::string& key) const;
    /// "null", "a boolean", "a number", "a string", "an array" or "an object".
    const char* typeName() const;
};

/// One "key": value pair of an object.
struct JsonMember {
    std::string key;
    JsonValue value;
};

} // namespace glyphkiln
