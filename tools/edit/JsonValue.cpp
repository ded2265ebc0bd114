/*
 * Lookup and naming helpers for JsonValue.
 */
#include "JsonValue.h"

namespace glyphkiln {

const JsonValue* JsonValue::member(const std::string& key) const
{
    // A linear scan that returns the first match, so later duplicates are never returned.
    for (const JsonMember& m : members)
        if (m.key == key)
            return &m.value;
    return nullptr;
}

const char* JsonValue::typeName() const
{
    switch (type) {
    case Type::null: return "null";
    case Type::boolean: return "a boolean";
    case Type::number: return "a number";
    case Type::string: return "a string";
    case Type::array: return "an array";
    case Type::object: return "an object";
    }
    // Reached only for a Type value outside the enumerators.
    return "a value";
}

} // namespace glyphkiln
