// The JSON text reader's syntax: messages and positions of malformed text,
// strings and their escapes, the nesting budget, and the generic value parser.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "protocol/codec/codec.h"
#include "tests/protocol/codec/fixtures.h"

namespace {

using namespace codec_fixture;

// One input with the outcome it must give. The outcome may have a question mark in place of the
// column, where the exact column is left open.
struct SyntaxCase {
    const char* name;
    // This is a std::string and not a C string because one input contains a NUL byte, which would
    // cut a C string short.
    std::string input;
    std::string outcome;  // "ok" or the error text
};

// Reduces a parse to one string, so that success and failure can be compared in the same way.
std::string parse_outcome(std::string_view text) {
    auto r = codec::parse_json(text);
    return r ? std::string("ok") : r.error().to_string();
}

// Columns count from 1, and an unexpected byte is reported at its own column: the bracket in [1,]
// is at 4. When the text ends too early, the column is that of the last byte, so [1 gives 2 and an
// empty text gives 0. A line feed starts a new line; a carriage return alone does not.
TEST(JsonSyntax, MessagesAndPositions) {
    // Some literals are split in two because a C++ hex escape takes every hex digit that follows:
    // "\xBF1" would be read as one escape. The NUL row passes its length, 3, since the byte would
    // otherwise end the string. Numbers that are too large are an error, while 1e-400 is too small
    // and becomes zero. A literal cut off by the end of the text gives an EOF error, and one with
    // a wrong byte gives "expected ident".
    const SyntaxCase cases[] = {
        {"empty text", "", "EOF while parsing a value at line 1 column 0"},
        {"only white space", " \t\r ", "EOF while parsing a value at line 1 column 4"},
        {"white space around a value", " \t\r\n[1] \n", "ok"},
        {"trailing comma in array", "[1,]", "trailing comma at line 1 column 4"},
        {"trailing comma in object", "{\"a\":1,}", "trailing comma at line 1 column 8"},
        {"missing comma in array", "[1 2]", "expected `,` or `]` at line 1 column 4"},
        {"missing comma in object", "{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 8"},
        {"missing colon", "{\"a\" 1}", "expected `:` at line 1 column 6"},
        {"key not a string", "{1:2}", "key must be a string at line 1 column 2"},
        {"key after comma not a string", "{\"a\":1,2:3}", "key must be a string at line 1 column 8"},
        {"text ends in array", "[1", "EOF while parsing a list at line 1 column 2"},
        {"text ends after array comma", "[1,", "EOF while parsing a value at line 1 column 3"},
        {"text ends after bracket", "[", "EOF while parsing a list at line 1 column 1"},
        {"text ends after brace", "{", "EOF while parsing an object at line 1 column 1"},
        {"text ends after key", "{\"a\"", "EOF while parsing an object at line 1 column 4"},
        {"text ends after colon", "{\"a\":", "EOF while parsing a value at line 1 column 5"},
        {"text ends in string", "\"abc", "EOF while parsing a string at line 1 column 4"},
        {"text ends in literal", "nul", "EOF while parsing a value at line 1 column 3"},
        {"misspelt null", "nul}", "expected ident at line 1 column 4"},
        {"misspelt true", "trux", "expected ident at line 1 column 4"},
        {"misspelt false", "fals3", "expected ident at line 1 column 5"},
        {"no value", "x", "expected value at line 1 column 1"},
        {"stray closing bracket", "]", "expected value at line 1 column 1"},
        {"byte order mark",
         "\xEF\xBB\xBF"
         "1",
         "expected value at line 1 column 1"},
        {"second value", "1 2", "trailing characters at line 1 column 3"},
        {"form feed after the value", "[]\f", "trailing characters at line 1 column 3"},
        {"nul byte after the value", std::string("{}\0", 3), "trailing characters at line 1 column 3"},
        {"line counting", "[1,\n2,\n  x]", "expected value at line 3 column 3"},
        {"leading zero", "01", "invalid number at line 1 column 2"},
        {"minus alone", "-", "EOF while parsing a value at line 1 column 1"},
        {"minus then letter", "-a", "invalid number at line 1 column ?"},
        {"point then end", "1.", "EOF while parsing a value at line 1 column 2"},
        {"point then letter", "1.a", "invalid number at line 1 column ?"},
        {"exponent then end", "1e", "EOF while parsing a value at line 1 column 2"},
        {"exponent sign then end", "1e+", "EOF while parsing a value at line 1 column 3"},
        {"exponent then letter", "1ex", "invalid number at line 1 column ?"},
        {"float overflow", "1e400", "number out of range at line 1 column ?"},
        {"negative float overflow", "[-1.5e309]", "number out of range at line 1 column ?"},
        {"float underflow is zero", "1e-400", "ok"},
        {"bad escape", "\"\\x\"", "invalid escape at line 1 column ?"},
        {"non-hex digit in escape", "\"\\u12x4\"", "invalid escape at line 1 column ?"},
        {"text ends in hex escape", "\"\\u12", "EOF while parsing a string at line 1 column ?"},
        {"lone trailing surrogate", "\"\\uDC00\"", "lone leading surrogate in hex escape at line 1 column ?"},
        {"leading surrogate then quote", "\"\\uD800\"", "unexpected end of hex escape at line 1 column ?"},
        {"leading surrogate then letter", "\"\\uD800x\"", "unexpected end of hex escape at line 1 column ?"},
        {"leading surrogate then other escape", "\"\\uD800\\n\"", "unexpected end of hex escape at line 1 column ?"},
        {"surrogate pair of a non-surrogate", "\"\\uD800\\u0041\"",
         "lone leading surrogate in hex escape at line 1 column ?"},
        {"valid surrogate pair", "\"\\uD83D\\uDE00\"", "ok"},
        {"raw tab in string", "\"a\tb\"",
         "control character (\\u0000-\\u001F) found while parsing a string at line 1 column ?"},
        {"raw line feed in string", "\"a\nb\"",
         "control character (\\u0000-\\u001F) found while parsing a string at line 2 column ?"},
        {"raw DEL is allowed",
         "\"a\x7f"
         "b\"",
         "ok"},
        {"invalid UTF-8 byte", "\"\xC3\x28\"", "invalid unicode code point at line 1 column ?"},
        {"overlong UTF-8", "\"\xC0\xAF\"", "invalid unicode code point at line 1 column ?"},
        {"UTF-8 encoded surrogate", "\"\xED\xA0\x80\"", "invalid unicode code point at line 1 column ?"},
        {"UTF-8 above U+10FFFF", "\"\xF4\x90\x80\x80\"", "invalid unicode code point at line 1 column ?"},
        {"truncated UTF-8", "\"\xE2\x82\"", "invalid unicode code point at line 1 column ?"},
        {"invalid UTF-8 in a key", "{\"\xFF\":1}", "invalid unicode code point at line 1 column ?"},
        {"valid multi-byte UTF-8", "\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\"", "ok"},
    };
    // All rows run even if some fail, and the row's name in the message tells which one did.
    for (const auto& c : cases) {
        EXPECT_PRED2(same_outcome, parse_outcome(c.input), c.outcome) << c.name;
    }
}

// Skipped and captured values do not end up in a typed string member, so a reader could easily
// pass over their bytes unchecked. Both paths must refuse the byte 0xFF, which cannot occur in
// UTF-8.
TEST(JsonSyntax, InvalidUtf8IsRefusedInSkippedAndCapturedValues) {
    // A skipped member's text still has to be sound: nothing invalid passes.
    EXPECT_PRED2(same_outcome, through_text<ObjectRef>("{\"x\":\"\xFF\",\"object_type\":\"t\",\"object_id\":\"i\"}"),
                 "invalid unicode code point at line 1 column ?");
    EXPECT_PRED2(same_outcome, through_text<ActionPayload>("{\"payload_kind\":\"command\",\"x\":\"\xFF\"}"),
                 "invalid unicode code point at line 1 column ?");
}

TEST(JsonSyntax, EscapesAreDecoded) {
    auto v = codec::parse_json("\"\\\"\\\\\\/\\b\\f\\n\\r\\t\\u0041\\u00e9\\u20AC\\uD83D\\uDE00\"");
    ASSERT_TRUE(v) << v.error().to_string();
    // The code points come out as UTF-8 of one to four bytes. The last one is a surrogate pair:
    // 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600, written as F0 9F 98 80.
    EXPECT_EQ(*v->as_string(), "\"\\/\b\f\n\r\tA\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
}

// Builds `levels` nested arrays around nothing.
std::string nested_arrays(std::size_t levels) { return std::string(levels, '[') + std::string(levels, ']'); }

// Takes the zero-based offset of the bracket or brace that goes one level too deep and gives its
// column, which is one more. The line is fixed at 1, so the text must not contain a line feed.
std::string recursion_at(std::size_t offset) {
    return "recursion limit exceeded at line 1 column " + std::to_string(offset + 1);
}

// Arrays and objects draw on the same budget, and an empty container costs a level like any other.
TEST(JsonSyntax, NestingBudgetIs127Levels) {
    EXPECT_EQ(parse_outcome(nested_arrays(127)), "ok");
    // The 128th bracket is the first one refused, and it stands at offset 127.
    EXPECT_EQ(parse_outcome(nested_arrays(128)), recursion_at(127));
    std::string objects;
    for (int i = 0; i < 127; ++i) objects += "{\"a\":";
    EXPECT_EQ(parse_outcome(objects + "1" + std::string(127, '}')), "ok");
    // Each opening {"a": is five bytes, so the extra brace stands at offset 635. A scalar in the
    // same place takes no level, as the check before this one shows.
    EXPECT_EQ(parse_outcome(objects + "{}" + std::string(127, '}')), recursion_at(objects.size()));
}

// Skipping must count levels just as reading does; otherwise a deeply nested value under an
// undeclared key would escape the limit.
TEST(JsonSyntax, NestingBudgetCountsSkippedValues) {
    // The record takes one level, so a skipped member may nest 126 more.
    const std::string prefix = "{\"object_type\":\"t\",\"object_id\":\"i\",\"x\":";
    EXPECT_EQ(through_text<ObjectRef>(prefix + nested_arrays(126) + "}"), "ok");
    // With the record as level 1, the bracket at index 126 of the nested arrays is level 128, so
    // its offset is the prefix length plus 126.
    EXPECT_EQ(through_text<ObjectRef>(prefix + nested_arrays(127) + "}"), recursion_at(prefix.size() + 126));
    // The same through a record that skips every key.
    EXPECT_EQ(through_text<NoFieldsSkipping>("{\"x\":" + nested_arrays(126) + "}"), "ok");
}

// A value that is captured for later reading is held to the same limit while it is being captured,
// with the same arithmetic as for skipped values.
TEST(JsonSyntax, NestingBudgetCountsCapturedValues) {
    const std::string prefix = "{\"payload_kind\":\"command\",\"x\":";
    EXPECT_EQ(through_text<ActionPayload>(prefix + nested_arrays(126) + "}"), "ok");
    EXPECT_EQ(through_text<ActionPayload>(prefix + nested_arrays(127) + "}"), recursion_at(prefix.size() + 126));
}

// A member that holds a generic value continues the record's count and does not start a new one,
// so it too has 126 levels left.
TEST(JsonSyntax, NestingBudgetCountsGenericMembers) {
    const std::string prefix = "{\"payload\":";
    EXPECT_EQ(through_text<HostRecord>(prefix + nested_arrays(126) + "}"), "ok");
    EXPECT_EQ(through_text<HostRecord>(prefix + nested_arrays(127) + "}"), recursion_at(prefix.size() + 126));
}

// `levels` trees in array form around a leaf; each tree takes two levels
// (its own array and its children list).
std::string tree_chain(int levels, const std::string& leaf) {
    // Each tree is an array of its children list and a null. For two levels around a leaf L the
    // result is [[[[L],null]],null].
    std::string s;
    for (int i = 0; i < levels; ++i) s += "[[";
    s += leaf;
    for (int i = 0; i < levels; ++i) s += "],null]";
    return s;
}

// An enumeration may be written as a name or as an object with that name as its key. The second
// form opens a brace, which must be counted even though the value is only a name.
TEST(JsonSyntax, NestingBudgetCountsTheObjectFormOfAnEnumeration) {
    // The leaf record's brace and the enumeration's brace are levels too.
    const std::string object_leaf = "{\"severity\":{\"info\":null}}";
    const std::string string_leaf = "{\"severity\":\"info\"}";
    // 62 trees = 124 levels, the list 1, the leaf 1: the enumeration's brace is the 127th.
    EXPECT_EQ(through_text<std::vector<Tree>>("[" + tree_chain(62, object_leaf) + "]"), "ok");
    // 63 trees = 126 levels, the leaf 1: the enumeration's brace is the 128th.
    const std::string deep = tree_chain(63, object_leaf);
    // The text {"info" occurs once, so the search finds the enumeration's brace: 126 brackets and
    // the 12 bytes of {"severity": put it at offset 138.
    EXPECT_EQ(through_text<Tree>(deep), recursion_at(deep.find("{\"info\"")));
    // At the same depth the string form opens no brace, so the leaf stays the 127th level and the
    // text is read.
    EXPECT_EQ(through_text<Tree>(tree_chain(63, string_leaf)), "ok");
}

// A repeated key is not an error for the generic parser: the later value replaces the earlier one,
// so b ends as 3.
TEST(JsonValueParser, ObjectsAreSortedAndKeepTheLastRepeat) {
    auto v = codec::parse_json("{\"b\": 2, \"a\": [1, 2.50, null], \"b\": 3}");
    ASSERT_TRUE(v) << v.error().to_string();
    // Numbers are written from their value and not from their spelling, so 2.50 becomes 2.5.
    EXPECT_EQ(codec::to_json_text(*v), "{\"a\":[1,2.5,null],\"b\":3}");
    // Bytes compare unsigned; a prefix sorts first.
    auto w = codec::parse_json("{\"\xC3\xA9\":1,\"z\":2,\"ab\":3,\"a\":4,\"a_b\":5,\"aB\":6}");
    ASSERT_TRUE(w) << w.error().to_string();
    // The byte 0xC3 must sort after 'z' (0x7A); compared as signed chars it would come first. The
    // underscore, 0x5F, falls between 'B' (0x42) and 'b' (0x62), which gives aB, a_b, ab.
    EXPECT_EQ(codec::to_json_text(*w), "{\"a\":4,\"aB\":6,\"a_b\":5,\"ab\":3,\"z\":2,\"\xC3\xA9\":1}");
}

// A whole number is kept as u64 when it is not negative and as i64 when it is, as long as it fits;
// beyond those ranges it becomes a double. A point or an exponent makes it a double whatever its
// value, so 1.0 is not an integer. The rows stand at each limit and one step past it.
TEST(JsonValueParser, NumberClasses) {
    struct NumberCase {
        const char* text;
        int kind;  // variant index: 2 u64, 3 i64, 4 double
        // Compared only for rows whose kind is 4.
        double as_double;
    };
    const NumberCase cases[] = {
        {"0", 2, 0},
        {"18446744073709551615", 2, 18446744073709551615.0},
        {"18446744073709551616", 4, 18446744073709551616.0},
        {"-1", 3, -1},
        {"-9223372036854775808", 3, -9223372036854775808.0},
        {"-9223372036854775809", 4, -9223372036854775809.0},
        {"-0", 4, -0.0},
        {"1.0", 4, 1.0},
        {"1e3", 4, 1000.0},
        {"1E-2", 4, 0.01},
        {"1e-400", 4, 0.0},
    };
    for (const auto& c : cases) {
        auto v = codec::parse_json(c.text);
        ASSERT_TRUE(v) << c.text;
        // The kind is compared as well as the value, because 1 and 1.0 are equal as numbers and
        // differ only in how they are stored.
        EXPECT_EQ(static_cast<int>(v->data.index()), c.kind) << c.text;
        if (c.kind == 4) {
            EXPECT_EQ(std::get<double>(v->data), c.as_double) << c.text;
        }
    }
    // -0.0 compares equal to 0.0, so the table cannot see a lost sign; signbit can. An integer
    // could not hold the sign, which is why -0 must be a double.
    auto negative_zero = codec::parse_json("-0");
    ASSERT_TRUE(negative_zero);
    EXPECT_TRUE(std::signbit(std::get<double>(negative_zero->data)));
    // The integer limits are checked exactly here, since the table does not compare the values of
    // its integer rows.
    EXPECT_EQ(std::get<std::uint64_t>(codec::parse_json("18446744073709551615")->data), 18446744073709551615ull);
    EXPECT_EQ(std::get<std::int64_t>(codec::parse_json("-9223372036854775808")->data), INT64_MIN);
}

// The input has a space around every token, and none of them may survive in the compact form.
TEST(JsonValueParser, RendersCompactAndPretty) {
    auto v = codec::parse_json("{ \"list\" : [ 1 , -2 , 0.5 , \"x\" , true , false , null , { } , [ ] ] }");
    ASSERT_TRUE(v);
    EXPECT_EQ(codec::to_json_text(*v), "{\"list\":[1,-2,0.5,\"x\",true,false,null,{},[]]}");
    // The pretty form indents by two spaces per level, keeps empty objects and arrays on one line
    // and ends without a line feed.
    EXPECT_EQ(codec::to_json_pretty(*v),
              "{\n  \"list\": [\n    1,\n    -2,\n    0.5,\n    \"x\",\n    true,\n    false,\n    null,\n"
              "    {},\n    []\n  ]\n}");
}

}  // namespace
