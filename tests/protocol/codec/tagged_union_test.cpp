// Internally tagged unions: the tag anywhere, missing and repeated tags,
// the array form, bare and field-less variants, numeric tags in buffered
// content, nested unions, and which errors carry a position.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/codec/codec.h"
#include "tests/protocol/codec/fixtures.h"

namespace {

using namespace codec_fixture;

// Each row holds a JSON text and three expected outcomes, one for each way of reading it. Only the
// first column has positions. The second lets a repeated key pass, since a JSON value keeps one
// entry per key, and the third also takes a number as the tag. A dash stands where the text does
// not parse, so the other two ways have nothing to read.
TEST(TaggedUnions, TagAndBody) {
    // The tag is not among the names listed: it is taken out before the body is matched against
    // its own fields. The text serves all three columns, because this failure has no position even
    // when read from text.
    const std::string begin_keys = "unknown field `x`, expected one of `reporter`, `message`, `detail`";
    // Ending shared by the rows whose input is neither an object nor an array. They fail before
    // any tag is looked for, so the error names the whole union and, from text, the end of the
    // scalar: `null` stops at column 4.
    const std::string expected_union = ", expected internally tagged enum ProtocolPreparationUpdate";
    // Tag errors point at the spot where reading stopped. In the repeated-tag row the second key
    // ends at column 22, so it is refused before its value is read. In the nesting row 20
    // characters come before the arrays and the object itself takes one level, so the 127th
    // bracket is level 128 and fails at column 20 + 127 = 147.
    expect_sources<PreparationUpdate>({
        {"tag last", "{\"reporter\":\"r\",\"message\":\"m\",\"kind\":\"begin\"}", "ok", "ok", "ok"},
        {"tag first, optional given", "{\"kind\":\"begin\",\"reporter\":\"r\",\"message\":\"m\",\"detail\":\"d\"}",
         "ok", "ok", "ok"},
        {"no tag", "{\"reporter\":\"r\",\"message\":\"m\"}", "missing field `kind` at line 1 column 30",
         "missing field `kind`", "missing field `kind`"},
        {"tag twice", "{\"kind\":\"begin\",\"kind\":\"begin\",\"reporter\":\"r\",\"message\":\"m\"}",
         "duplicate field `kind` at line 1 column 22", "ok", "duplicate field `kind`"},
        {"tag is a number", "{\"kind\":1,\"reporter\":\"r\",\"state\":\"working\"}",
         "invalid type: integer `1`, expected variant identifier at line 1 column 9",
         "invalid type: integer `1`, expected variant identifier", "ok"},
        {"tag is null", "{\"kind\":null}", "invalid type: null, expected variant identifier at line 1 column 12",
         "invalid type: null, expected variant identifier", "invalid type: null, expected variant identifier"},
        {"undeclared tag", "{\"kind\":\"start\",\"reporter\":\"r\"}",
         "unknown variant `start`, expected `begin` or `update` at line 1 column 15",
         "unknown variant `start`, expected `begin` or `update`",
         "unknown variant `start`, expected `begin` or `update`"},
        // The tag is refused at once, before the rest of the object is read.
        {"undeclared tag, then malformed text", "{\"kind\":\"start\",\"reporter\":[1,",
         "unknown variant `start`, expected `begin` or `update` at line 1 column 15", "-", "-"},
        // The body is read from the capture: its failures have no position here.
        {"body misses a key", "{\"kind\":\"begin\",\"reporter\":\"r\"}", "missing field `message`",
         "missing field `message`", "missing field `message`"},
        {"body has an undeclared key", "{\"kind\":\"begin\",\"reporter\":\"r\",\"message\":\"m\",\"x\":1}", begin_keys,
         begin_keys, begin_keys},
        {"body repeats a key", "{\"kind\":\"begin\",\"reporter\":\"r\",\"reporter\":\"s\",\"message\":\"m\"}",
         "duplicate field `reporter`", "ok", "duplicate field `reporter`"},
        {"body member of the wrong kind",
         "{\"kind\":\"update\",\"reporter\":\"r\",\"state\":\"working\",\"percent\":-1}",
         "invalid value: integer `-1`, expected u32", "invalid value: integer `-1`, expected u32",
         "invalid value: integer `-1`, expected u32"},
        // Syntax errors inside the object do carry a position.
        {"syntax error inside", "{\"kind\":\"begin\",\"reporter\":\"r\",}", "trailing comma at line 1 column ?", "-",
         "-"},
        {"nesting inside counts", "{\"kind\":\"begin\",\"x\":" + std::string(127, '[') + std::string(127, ']') + "}",
         "recursion limit exceeded at line 1 column 147", "-", "-"},
        // Buffered content takes an empty object where the bare enumeration wants null.
        {"nested enumeration, empty object", "{\"kind\":\"update\",\"reporter\":\"r\",\"state\":{\"working\":{}}}",
         "ok", "ok", "ok"},
        {"nested enumeration, object with a member",
         "{\"kind\":\"update\",\"reporter\":\"r\",\"state\":{\"working\":{\"a\":1}}}",
         "invalid type: map, expected unit", "invalid type: map, expected unit", "invalid type: map, expected unit"},
        {"string", "\"begin\"", "invalid type: string \"begin\"" + expected_union + " at line 1 column 7",
         "invalid type: string \"begin\"" + expected_union, "invalid type: string \"begin\"" + expected_union},
        {"number", "5", "invalid type: integer `5`" + expected_union + " at line 1 column 1",
         "invalid type: integer `5`" + expected_union, "invalid type: integer `5`" + expected_union},
        {"null", "null", "invalid type: null" + expected_union + " at line 1 column 4",
         "invalid type: null" + expected_union, "invalid type: null" + expected_union},
    });
    // With the tag last, both body members arrive before the variant is known, so they have to be
    // kept until `kind` is seen and then read into that variant.
    auto begin = codec::read_json_text<PreparationUpdate>("{\"reporter\":\"r\",\"message\":\"m\",\"kind\":\"begin\"}");
    ASSERT_TRUE(begin);
    // The index has to be settled by an ASSERT, as std::get on the wrong alternative throws
    // instead of reporting a mismatch.
    ASSERT_EQ(begin->value.index(), 0u);
    EXPECT_EQ(std::get<0>(begin->value).reporter, "r");
    // An optional key that is left out reads as an empty optional. The array form is stricter and
    // wants an element in its place.
    EXPECT_FALSE(std::get<0>(begin->value).detail.has_value());
    // Numeric tags count from zero in the order of the names, so 1 selects `update`, the second
    // one. The read has to go through Content: the same kind of input read from text or from a
    // JSON value is refused with "expected variant identifier".
    auto numbered = codec::read_json_content<PreparationUpdate>(
        codec::Content::from_value(*codec::parse_json("{\"kind\":1,\"reporter\":\"r\",\"state\":\"failed\"}")));
    ASSERT_TRUE(numbered);
    ASSERT_EQ(numbered->value.index(), 1u);
    EXPECT_EQ(std::get<1>(numbered->value).state, PreparationState::failed);
}

// In the array form the first element is the tag and the rest are the body's fields in order. The
// lengths in the errors leave the tag out: `["begin","r","m"]` has three elements but reports
// length 2 against the 3 fields of the variant. An optional field therefore needs an explicit
// null.
TEST(TaggedUnions, ArrayForm) {
    // Failures of the tag keep their position, as with objects: the empty array is found to lack
    // one at its closing bracket, column 2. Length failures come from reading the captured body
    // and have none. The number 0 as tag passes in the third column only, where it selects
    // `begin`.
    expect_sources<PreparationUpdate>({
        {"all elements", "[\"begin\",\"r\",\"m\",null]", "ok", "ok", "ok"},
        {"optional element left out", "[\"begin\",\"r\",\"m\"]",
         "invalid length 2, expected struct variant ProtocolPreparationUpdate::Begin with 3 elements",
         "invalid length 2, expected struct variant ProtocolPreparationUpdate::Begin with 3 elements",
         "invalid length 2, expected struct variant ProtocolPreparationUpdate::Begin with 3 elements"},
        {"one element too many", "[\"begin\",\"r\",\"m\",null,5]", "invalid length 4, expected 3 elements in sequence",
         "invalid length 4, expected 3 elements in sequence", "invalid length 4, expected 3 elements in sequence"},
        {"empty", "[]", "missing field `kind` at line 1 column 2", "missing field `kind`", "missing field `kind`"},
        {"tag is a number", "[0,\"r\",\"m\",null]",
         "invalid type: integer `0`, expected variant identifier at line 1 column 2",
         "invalid type: integer `0`, expected variant identifier", "ok"},
    });
}

// Three ways of treating extra members meet here. A bare variant drops them, the `text` body skips
// those it does not declare, and a field-less variant refuses them by name. In the array form the
// bare and the field-less variant both refuse an extra element.
TEST(TaggedUnions, BareAndFieldlessVariants) {
    // The order of these names is also the order of the numeric tags: `command` is 1, and 4 is the
    // last number that selects a variant.
    const std::string payload_names = "expected one of `text`, `command`, `toggle`, `select`, `numeric`";
    // In the third column 5 is an integer that can be an index but lies outside 0 to 4, so it gets
    // the range error. A negative number is never taken as an index and gets the type error
    // instead. Names are matched by exact case, so `Command` is unknown.
    expect_sources<ActionPayload>({
        {"bare drops the other members", "{\"payload_kind\":\"command\",\"x\":1,\"y\":[{\"z\":null}]}", "ok", "ok",
         "ok"},
        {"body skips undeclared members", "{\"payload_kind\":\"text\",\"value\":\"a\",\"z\":1}", "ok", "ok", "ok"},
        {"bare in array form", "[\"command\"]", "ok", "ok", "ok"},
        {"bare in array form with an element", "[\"command\",1]", "invalid length 1, expected 0 elements in sequence",
         "invalid length 1, expected 0 elements in sequence", "invalid length 1, expected 0 elements in sequence"},
        {"one-field body, one element too many", "[\"text\",\"a\",\"b\"]",
         "invalid length 2, expected 1 element in sequence", "invalid length 2, expected 1 element in sequence",
         "invalid length 2, expected 1 element in sequence"},
        {"tag by number", "{\"payload_kind\":1}",
         "invalid type: integer `1`, expected variant identifier at line 1 column 17",
         "invalid type: integer `1`, expected variant identifier", "ok"},
        {"tag number out of range", "{\"payload_kind\":5}",
         "invalid type: integer `5`, expected variant identifier at line 1 column 17",
         "invalid type: integer `5`, expected variant identifier",
         "invalid value: integer `5`, expected variant index 0 <= i < 5"},
        {"negative tag number", "{\"payload_kind\":-1}",
         "invalid type: integer `-1`, expected variant identifier at line 1 column 18",
         "invalid type: integer `-1`, expected variant identifier",
         "invalid type: integer `-1`, expected variant identifier"},
        {"tag with wrong case", "{\"payload_kind\":\"Command\"}",
         "unknown variant `Command`, " + payload_names + " at line 1 column 25",
         "unknown variant `Command`, " + payload_names, "unknown variant `Command`, " + payload_names},
    });
    auto command =
        codec::read_json_content<ActionPayload>(codec::Content::from_value(*codec::parse_json("{\"payload_kind\":1}")));
    ASSERT_TRUE(command);
    // The outcome "ok" in the table does not tell which variant was chosen, so the index is
    // checked here.
    EXPECT_EQ(command->value.index(), 1u);

    // A field-less variant differs from a bare one in the object form: `capabilities` with an
    // extra `x` fails, while `command` above accepts the same member.
    expect_sources<DebugRequest>({
        {"field-less variant", "{\"op\":\"capabilities\"}", "ok", "ok", "ok"},
        {"field-less variant with a member", "{\"op\":\"capabilities\",\"x\":1}",
         "unknown field `x`, there are no fields", "unknown field `x`, there are no fields",
         "unknown field `x`, there are no fields"},
        {"field-less variant in array form", "[\"capabilities\"]", "ok", "ok", "ok"},
        {"field-less variant with an element", "[\"capabilities\",1]",
         "invalid length 1, expected 0 elements in sequence", "invalid length 1, expected 0 elements in sequence",
         "invalid length 1, expected 0 elements in sequence"},
    });
}

// The outer union captures its body before reading it, so the inner union is read from buffered
// content whichever source the document came from. That is why an inner numeric tag passes in all
// three columns, while an outer one passes in the third alone.
TEST(TaggedUnions, NestedUnionsReadFromContentTakeNumericTags) {
    // The two range errors show the two sizes: the inner union takes tags 0 to 6, the outer one 0
    // and 1. Inner failures have no position even from text, because they arise in the captured
    // body, whereas the outer tag is refused while the text is being read, at column 7.
    expect_sources<DebugRequest>({
        {"nested tag by number", "{\"op\":\"control\",\"session_id\":\"s\",\"control\":{\"kind\":0}}", "ok", "ok",
         "ok"},
        {"nested tag by name",
         "{\"op\":\"control\",\"session_id\":\"s\",\"control\":{\"kind\":\"set_value\",\"name\":\"n\",\"value\":\"v\"}"
         "}",
         "ok", "ok", "ok"},
        {"nested tag number out of range", "{\"op\":\"control\",\"session_id\":\"s\",\"control\":{\"kind\":7}}",
         "invalid value: integer `7`, expected variant index 0 <= i < 7",
         "invalid value: integer `7`, expected variant index 0 <= i < 7",
         "invalid value: integer `7`, expected variant index 0 <= i < 7"},
        {"outer tag by number", "{\"op\":7}",
         "invalid type: integer `7`, expected variant identifier at line 1 column 7",
         "invalid type: integer `7`, expected variant identifier",
         "invalid value: integer `7`, expected variant index 0 <= i < 2"},
        {"nested body too short", "{\"op\":\"control\",\"session_id\":\"s\",\"control\":[\"set_value\",\"n\"]}",
         "invalid length 1, expected struct variant ProtocolDebugControl::SetValue with 2 elements",
         "invalid length 1, expected struct variant ProtocolDebugControl::SetValue with 2 elements",
         "invalid length 1, expected struct variant ProtocolDebugControl::SetValue with 2 elements"},
        {"nested field-less body with a member",
         "{\"op\":\"control\",\"session_id\":\"s\",\"control\":{\"kind\":\"halt\",\"x\":1}}",
         "unknown field `x`, there are no fields", "unknown field `x`, there are no fields",
         "unknown field `x`, there are no fields"},
        {"nested union missing", "{\"op\":\"control\",\"session_id\":\"s\"}", "missing field `control`",
         "missing field `control`", "missing field `control`"},
    });
    auto halt =
        codec::read_json_text<DebugRequest>("{\"op\":\"control\",\"session_id\":\"s\",\"control\":{\"kind\":0}}");
    ASSERT_TRUE(halt);
    ASSERT_EQ(halt->value.index(), 1u);
    // Two tags were resolved on the way here: the outer by name to index 1, and the inner by its
    // number to index 0, although the document came in as text.
    EXPECT_EQ(std::get<1>(halt->value).control.value.index(), 0u);
}

TEST(TaggedUnions, BodyFailuresInsideARecordTakeItsPosition) {
    // Read as a member, the capture's failure is placed where the record stopped.
    const std::string prefix = "{\"runtime_session_id\":\"s\",\"project_id\":\"p\",\"update\":";
    // The body has a valid tag but lacks `message`, so it fails only after the whole object has
    // been captured.
    const std::string body = "{\"kind\":\"begin\",\"reporter\":\"r\"}";
    // The prefix is 52 characters and the body 31, so the error stands at column 84, the record's
    // own closing brace.
    EXPECT_EQ(through_text<ReportPreparation>(prefix + body + "}"),
              "missing field `message` at line 1 column " + std::to_string(prefix.size() + body.size() + 1));
    // A missing tag is noticed at the end of the union's object, not of the record. That object is
    // 16 characters long, which gives column 52 + 16 = 68.
    EXPECT_EQ(through_text<ReportPreparation>(prefix + "{\"reporter\":\"r\"}}"),
              "missing field `kind` at line 1 column " + std::to_string(prefix.size() + 16));
    // Read from a JSON value there is no text to point into, so the enclosing record adds no
    // position either.
    EXPECT_EQ(through_value<ReportPreparation>(prefix + body + "}"), "missing field `message`");
}

}  // namespace
