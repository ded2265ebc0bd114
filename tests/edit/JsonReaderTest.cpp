/*
 * Checks JsonReader::parse on one document that uses every value kind and string escape, and on a
 * table of broken documents whose error text must match exactly. Values are read through the
 * JsonValue fields type, members, items, text and boolean, and the member() lookup.
 */
#include "JsonReader.h"

#include <gtest/gtest.h>

namespace glyphkiln {
namespace {

TEST(JsonReaderTest, ReadsEveryKindOfValue)
{
    JsonValue value;
    std::string error;
    // The document ends and begins with spaces, so leading and trailing whitespace must be
    // skipped. The key "a" appears twice.
    ASSERT_TRUE(JsonReader::parse(" {\"a\": [1, -2.5e-3, true, false, null, NaN, -Infinity],\n"
                                  " \"b\": \"q\\\"\\\\\\/\\n\\u0041\\u00e9\\u20ac\\ud83d\\ude00\", \"a\": {}} ",
                                  value, error))
        << error;
    ASSERT_EQ(value.type, JsonValue::Type::object);
    // The order of members is kept, so members[0] is the first "a" and members[2] is the empty
    // object.
    ASSERT_EQ(value.members.size(), 3u) << "duplicate keys are kept for the caller to report";
    const JsonValue& list = value.members[0].value;
    ASSERT_EQ(list.items.size(), 7u);
    EXPECT_EQ(list.items[0].text, "1");
    EXPECT_EQ(list.items[1].text, "-2.5e-3") << "numbers keep their text";
    EXPECT_TRUE(list.items[2].boolean);
    EXPECT_EQ(list.items[3].type, JsonValue::Type::boolean);
    EXPECT_EQ(list.items[4].type, JsonValue::Type::null);
    // NaN and -Infinity parse as numbers and keep their text, as item 6 shows.
    EXPECT_EQ(list.items[5].type, JsonValue::Type::number);
    EXPECT_EQ(list.items[6].text, "-Infinity");
    // \u00XX is the byte XX, as the inspector writes name bytes; higher code points are UTF-8.
    EXPECT_EQ(value.member("b")->text, "q\"\\/\nA\xE9\xE2\x82\xAC\xF0\x9F\x98\x80");
    // With a duplicate key, member() returns the first occurrence.
    EXPECT_EQ(value.member("a"), &value.members[0].value);
}

TEST(JsonReaderTest, NamesTheLineAndColumnOfTheFirstFault)
{
    // Columns are 1-based, and on an early end they point one past the last character: "[1, 2" has
    // 5 characters and reports column 6. In "[01]" the number ends after the 0, so the 1 at column
    // 3 is read as a missing separator. The run of 100 brackets fails at column 66, before the
    // end, so the reader gives up partway through.
    const std::pair<std::string, std::string> cases[] = {
        {"", "line 1, column 1: the document ends early; expected a value"},
        {"{\"a\": 1,}", "line 1, column 9: expected a member name in double quotes"},
        {"{\"a\": 1\n \"b\": 2}", "line 2, column 2: expected ',' or '}' after a member"},
        {"[1, 2", "line 1, column 6: the document ends early; expected ',' or ']' after an element"},
        {"{\"a\": \"open", "line 1, column 12: the document ends early; expected '\"' to close the string"},
        {"[01]", "line 1, column 3: expected ',' or ']' after an element"},
        {"[1.]", "line 1, column 4: expected a digit after '.'"},
        {"[\"\\x\"]", "line 1, column 4: unknown escape '\\x'"},
        {"[\"\\ud800\"]", "line 1, column 9: a high surrogate without a low one"},
        {"[\"a\tb\"]", "line 1, column 4: control character in a string; write it as an escape"},
        {"[nul]", "line 1, column 2: expected a value"},
        {"{} {}", "line 1, column 4: unexpected text after the document"},
        {std::string(100, '['), "line 1, column 66: nested deeper than 64 levels"},
    };
    for (const auto& [text, expected] : cases) {
        JsonValue value;
        std::string error;
        EXPECT_FALSE(JsonReader::parse(text, value, error)) << text;
        EXPECT_EQ(error, expected) << text;
    }
}

} // namespace
} // namespace glyphkiln
