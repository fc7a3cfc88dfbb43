// Objects of the JSON value builder filled member by member: key order and
// replacement, what a failing writer leaves behind, the text, revision and
// JSON-text members, and the raw-value form, which only the text writers and
// the revision under the marker key get past.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "protocol/codec/value_object.h"
#include "protocol/common/operation_kind.h"
#include "protocol/connection_authority/assignment.h"
#include "protocol/connection_authority/discovery_trust.h"
#include "protocol/connection_authority/snapshot_revision.h"
#include "protocol/envelope/command_envelope.h"
#include "protocol/envelope/panel_controls.h"
#include "protocol/replay/sample_stream_dumps.h"
#include "protocol/sample_stream/descriptor.h"

namespace {

using codec::kRawValueMarkerKey;
using codec::ValueObject;
using Write = std::function<codec::Result<void>(ValueObject&)>;

// The form a case starts from.  Both hold something already, so that a
// writer which fails can be seen to leave it alone.
enum class Start { normal, raw };

// Each call builds a new object, so one case cannot affect the next. Untouched, the two forms read
// as `{"status":"before"}` and `raw "held"` in state_of, and these are the texts to expect after a
// writer fails.
ValueObject start(Start form) {
    if (form == Start::normal) {
        ValueObject object;
        // The key `status` serves two ends: cases overwrite it to show replacement or a failed
        // replacement, and it sorts after keys such as `checksum`, so members added later must
        // still come out before it.
        object.insert("status", codec::JsonValue("before"));
        return object;
    }
    ValueObject object = ValueObject::raw_value_form();
    // The value is set directly, without going through a writer and its check of the key, so the
    // starting state does not depend on the code under test.
    object.hold_raw_value(codec::JsonValue("held"));
    return object;
}

// Members of the normal form as compact text; "raw " and the held value
// for the raw-value form.
std::string state_of(const ValueObject& object) {
    // The form is asked first, because only the normal form is described by its members.
    if (!object.in_raw_value_form()) return codec::to_json_text(codec::JsonValue(object.members()));
    // The held value is printed as JSON, so a held string keeps its quotes: `raw "held"` is a
    // string, while `raw 42` is a number. "none" would mean that the raw-value form holds nothing.
    return "raw " + (object.raw_value() ? codec::to_json_text(*object.raw_value()) : std::string("none"));
}

// A depth of 3 gives `[[[]]]`. The cases use 127, the deepest that is read, and 128, which fails
// at column 128, the bracket that goes one level too far.
std::string nested_arrays(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// Builds the variant that carries data, written as `{"satisfied":{"assignment_id":"x"}}` for "x".
// The raw-form cases use it as their sample of a record.
ConnectionRequirementSatisfaction satisfied(std::string assignment_id) {
    return {ConnectionRequirementSatisfaction::Satisfied{std::move(assignment_id)}};
}

// Stands in for a value writer that fails. Its error text differs from "expected value", so a case
// can tell whether the writer's failure or the refusal of the raw-value form came first.
codec::Result<codec::JsonValue> failing_record_writer() { return codec::fail("record writer failed"); }

// One row of the table: the starting form, the writes to do on it, and what must be seen
// afterwards. Rows are filled by position, so the order of the fields matters.
struct MemberCase {
    const char* name;
    Start form;
    // May write several members. It returns the first failure, so the outcome of a row is that of
    // the first write that went wrong.
    Write write;
    std::string outcome;  // "ok" or the error text, position included
    std::string after;    // state_of the object afterwards
};

// Being at namespace scope, it can be used in the lambdas below without a capture. One case drops
// its first byte to show that the key must match as a whole.
const std::string kMarker(kRawValueMarkerKey);

// Kept whole: a table of cases; its rows read best side by side.
TEST(ValueObjectMembers, EveryWriterInBothForms) {
    // JSON has no number for NaN or the infinities, so the writer has to give null for them. These
    // locals are captured by reference, which holds because the lambdas run before the test
    // returns.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const MemberCase cases[] = {
        // Normal form: order, replacement, conversion.
        {"keys come out in byte order", Start::normal,
         [](ValueObject& o) { return codec::insert_string_value_field(o, "checksum", "c"); }, "ok",
         R"({"checksum":"c","status":"before"})"},
        {"underscore sorts before letters", Start::normal,
         [](ValueObject& o) {
             // The keys are inserted out of order on purpose. An underscore is byte 0x5F and `s`
             // is 0x73, so `detail_keys` must come out before `details`.
             for (const char* key : {"details", "detail_values", "detail_keys", "detail_presentations"})
                 if (auto r = codec::insert_string_value_field(o, key, key); !r) return r;
             // The loop returns only on failure, so reaching this point means that all four keys
             // were written, and an empty result reports success.
             return codec::Result<void>{};
         },
         "ok",
         R"({"detail_keys":"detail_keys","detail_presentations":"detail_presentations",)"
         R"("detail_values":"detail_values","details":"details","status":"before"})"},
        {"a key written again keeps the second value", Start::normal,
         [](ValueObject& o) { return codec::insert_string_value_field(o, "status", "after"); }, "ok",
         R"({"status":"after"})"},
        {"empty text is the empty string", Start::normal,
         [](ValueObject& o) { return codec::insert_string_value_field(o, "t", ""); }, "ok",
         R"({"status":"before","t":""})"},
        {"text is stored unchanged", Start::normal,
         [](ValueObject& o) { return codec::insert_string_value_field(o, "t", std::string("\"\\\n\0", 4)); }, "ok",
         R"({"status":"before","t":"\"\\\n\u0000"})"},
        {"raw sample NaN is null", Start::normal,
         [&](ValueObject& o) { return codec::insert_member_value(o, "raw_value", ProtocolSampleStreamRawValue{nan}); },
         "ok", R"({"raw_value":null,"status":"before"})"},
        {"raw sample infinities are null", Start::normal,
         [&](ValueObject& o) {
             if (auto r = codec::insert_member_value(o, "a", ProtocolSampleStreamRawValue{inf}); !r) return r;
             // The negative infinity gets its own key, so that both signs can be seen to become
             // null.
             return codec::insert_member_value(o, "b", ProtocolSampleStreamRawValue{-inf});
         },
         "ok", R"({"a":null,"b":null,"status":"before"})"},
        {"raw sample integer and no value", Start::normal,
         [](ValueObject& o) {
             if (auto r = codec::insert_member_value(o, "a", ProtocolSampleStreamRawValue{std::int64_t{-5}}); !r)
                 return r;
             // A sample without a value is still written as a null member. The key is not left
             // out.
             return codec::insert_member_value(o, "b", ProtocolSampleStreamRawValue{});
         },
         "ok", R"({"a":-5,"b":null,"status":"before"})"},
        {"single-name enumerations", Start::normal,
         [](ValueObject& o) {
             if (auto r = codec::insert_member_value(o, "kind", ProtocolPanelControlKind{}); !r) return r;
             // Written second but printed last: `unit` sorts after `status`, which was there from
             // the start, while `kind` sorts before it.
             return codec::insert_member_value(o, "unit", ProtocolSampleStreamProjectedTimeUnit{});
         },
         "ok", R"({"kind":"button","status":"before","unit":"us"})"},
        {"tagged union, data and bare variants", Start::normal,
         [](ValueObject& o) {
             if (auto r = codec::insert_member_value(o, "a", satisfied("x")); !r) return r;
             // A variant without data becomes a plain string, whereas the one with data above
             // becomes an object with the variant's name as its single key.
             return codec::insert_member_value(
                 o, "b", ConnectionRequirementSatisfaction{ConnectionRequirementSatisfaction::UnsatisfiedOptional{}});
         },
         "ok", R"({"a":{"satisfied":{"assignment_id":"x"}},"b":"unsatisfied_optional","status":"before"})"},
        {"a failing value writer leaves the object", Start::normal,
         [](ValueObject& o) { return codec::insert_converted_member(o, "status", failing_record_writer); },
         "record writer failed", R"({"status":"before"})"},
        {"revision 0", Start::normal,
         [](ValueObject& o) { return write_decimal_revision_field_value(o, "revision", 0); }, "ok",
         R"({"revision":"0","status":"before"})"},
        {"largest revision is a string of 20 digits", Start::normal,
         [](ValueObject& o) {
             // This is 2^64 - 1, which a reader that keeps numbers as doubles could not hold
             // exactly. As a string all 20 digits survive.
             return write_decimal_revision_field_value(o, "revision", std::numeric_limits<std::uint64_t>::max());
         },
         "ok", R"({"revision":"18446744073709551615","status":"before"})"},
        {"JSON text around white space", Start::normal,
         [](ValueObject& o) { return codec::insert_json_value_field(o, "schema", " \n {\"a\": 1}\r\n\t"); }, "ok",
         R"({"schema":{"a":1},"status":"before"})"},
        {"JSON text objects are sorted", Start::normal,
         [](ValueObject& o) {
             // `type` comes first in the text but last in the result: the text is read into a
             // value whose objects are ordered by key, so the source order is lost.
             return codec::insert_json_value_field(o, "schema", R"({"type":"object","properties":{}})");
         },
         "ok", R"({"schema":{"properties":{},"type":"object"},"status":"before"})"},
        {"JSON text repeated key keeps the last", Start::normal,
         [](ValueObject& o) { return codec::insert_json_value_field(o, "schema", R"({"a":1,"a":2})"); }, "ok",
         R"({"schema":{"a":2},"status":"before"})"},
        {"JSON text of two values", Start::normal,
         [](ValueObject& o) { return codec::insert_json_value_field(o, "status", "1 2"); },
         "trailing characters at line 1 column 3", R"({"status":"before"})"},
        {"empty JSON text", Start::normal,
         [](ValueObject& o) { return codec::insert_json_value_field(o, "status", ""); },
         "EOF while parsing a value at line 1 column 0", R"({"status":"before"})"},
        {"JSON text nested 127 deep", Start::normal,
         [](ValueObject& o) { return codec::insert_json_value_field(o, "deep", nested_arrays(127)); }, "ok",
         R"({"deep":)" + nested_arrays(127) + R"(,"status":"before"})"},
        {"JSON text nested 128 deep", Start::normal,
         [](ValueObject& o) { return codec::insert_json_value_field(o, "deep", nested_arrays(128)); },
         "recursion limit exceeded at line 1 column 128", R"({"status":"before"})"},
        {"absent optional JSON text is null", Start::normal,
         [](ValueObject& o) { return codec::write_debug_session_tooling_field_value(o, "last_stop", std::nullopt); },
         "ok", R"({"last_stop":null,"status":"before"})"},
        {"present optional JSON text", Start::normal,
         [](ValueObject& o) { return codec::write_debug_session_tooling_field_value(o, "tooling", "[true]"); }, "ok",
         R"({"status":"before","tooling":[true]})"},
        {"empty list of JSON texts", Start::normal,
         [](ValueObject& o) { return codec::write_json_text_list_field_value(o, "results", {}); }, "ok",
         R"({"results":[],"status":"before"})"},
        {"list of JSON texts in order", Start::normal,
         [](ValueObject& o) {
             // The list keeps its order, with 2 first, while the keys inside its second element
             // are sorted.
             const std::vector<std::string> texts{"2", "{\"b\":1,\"a\":0}"};
             return codec::write_json_text_list_field_value(o, "results", texts);
         },
         "ok", R"({"results":[2,{"a":0,"b":1}],"status":"before"})"},
        {"list whose second text fails", Start::normal,
         [](ValueObject& o) {
             // The position counts within the failing text, not across the list: `[` ends at its
             // own column 1. The first text has been read by then, yet `status` is still "before",
             // so the member is replaced only once the whole list has been read.
             const std::vector<std::string> texts{"1", "[", "2"};
             return codec::write_json_text_list_field_value(o, "status", texts);
         },
         "EOF while parsing a list at line 1 column 1", R"({"status":"before"})"},
        {"list of lists of text", Start::normal,
         [](ValueObject& o) {
             if (auto r = codec::insert_member_value(o, "empty", std::vector<std::vector<std::string>>{}); !r) return r;
             // The inner braces make one empty list, not none, so the result is `[[]]` beside the
             // `[]` of the line above.
             return codec::insert_member_value(o, "one_empty", std::vector<std::vector<std::string>>{{}});
         },
         "ok", R"({"empty":[],"one_empty":[[]],"status":"before"})"},

        // Raw-value form: every member type but text, JSON text and the
        // revision is refused under every key; the held value stays.
        {"raw form refuses a record", Start::raw,
         [](ValueObject& o) { return codec::insert_member_value(o, "status", satisfied("x")); }, "expected value",
         "raw \"held\""},
        {"raw form refuses a record under the marker", Start::raw,
         [](ValueObject& o) { return codec::insert_member_value(o, kMarker, satisfied("x")); }, "expected value",
         "raw \"held\""},
        {"raw form refuses a unit enumeration under the marker", Start::raw,
         [](ValueObject& o) { return codec::insert_member_value(o, kMarker, ConnectionSessionSemantics::none); },
         "expected value", "raw \"held\""},
        {"raw form refuses an operation kind under the marker", Start::raw,
         [](ValueObject& o) { return codec::insert_member_value(o, kMarker, ProtocolOperationKind::debug); },
         "expected value", "raw \"held\""},
        {"raw form refuses a raw sample value", Start::raw,
         [](ValueObject& o) {
             // The marker key alone is not enough. An integer sample is refused here although the
             // revision, also a number, is accepted under the same key: what counts is the writer
             // for the type.
             return codec::insert_member_value(o, kMarker, ProtocolSampleStreamRawValue{std::int64_t{1}});
         },
         "expected value", "raw \"held\""},
        {"raw form refuses a list of lists of text", Start::raw,
         [](ValueObject& o) { return codec::insert_member_value(o, kMarker, std::vector<std::vector<std::string>>{}); },
         "expected value", "raw \"held\""},
        {"raw form refuses even a failing writer first", Start::raw,
         [](ValueObject& o) { return codec::insert_converted_member(o, kMarker, failing_record_writer); },
         "expected value", "raw \"held\""},

        // Text under the marker is read as one document.
        {"raw text under another key", Start::raw,
         [](ValueObject& o) { return codec::insert_string_value_field(o, "status", "1"); }, "expected value",
         "raw \"held\""},
        {"raw text under a key one byte short of the marker", Start::raw,
         [](ValueObject& o) { return codec::insert_string_value_field(o, kMarker.substr(1), "1"); }, "expected value",
         "raw \"held\""},
        {"raw text array with white space around it", Start::raw,
         [](ValueObject& o) { return codec::insert_string_value_field(o, kMarker, " \n[1, {\"b\":2,\"a\":1}]\t "); },
         "ok", R"(raw [1,{"a":1,"b":2}])"},
        {"raw text of two numbers", Start::raw,
         [](ValueObject& o) { return codec::insert_string_value_field(o, kMarker, "1 2"); },
         "trailing characters at line 1 column 3", "raw \"held\""},
        {"raw text blank", Start::raw,
         [](ValueObject& o) { return codec::insert_string_value_field(o, kMarker, "  "); },
         "EOF while parsing a value at line 1 column 2", "raw \"held\""},
        {"raw text nested 127 deep", Start::raw,
         [](ValueObject& o) { return codec::insert_string_value_field(o, kMarker, nested_arrays(127)); }, "ok",
         "raw " + nested_arrays(127)},
        {"raw text nested 128 deep", Start::raw,
         [](ValueObject& o) { return codec::insert_string_value_field(o, kMarker, nested_arrays(128)); },
         "recursion limit exceeded at line 1 column 128", "raw \"held\""},
        {"second raw text replaces the first", Start::raw,
         [](ValueObject& o) {
             if (auto r = codec::insert_string_value_field(o, kMarker, "1"); !r) return r;
             // The first write has already replaced "held" with 1. Having been filled does not
             // close the form, so the last successful write is the one that stays.
             return codec::insert_string_value_field(o, kMarker, "{\"x\":null}");
         },
         "ok", R"(raw {"x":null})"},

        // The revision becomes the number its digits spell.
        {"raw revision 42", Start::raw,
         [](ValueObject& o) { return write_decimal_revision_field_value(o, kMarker, 42); }, "ok", "raw 42"},
        {"raw largest revision", Start::raw,
         [](ValueObject& o) {
             // The value is above the largest signed 64-bit integer, so it must be kept as an
             // unsigned one. Through a double it would round to 2^64 and the last digits would
             // change.
             return write_decimal_revision_field_value(o, kMarker, std::numeric_limits<std::uint64_t>::max());
         },
         "ok", "raw 18446744073709551615"},
        {"raw revision under another key", Start::raw,
         [](ValueObject& o) { return write_decimal_revision_field_value(o, "revision", 42); }, "expected value",
         "raw \"held\""},

        // A JSON text under the marker must be a string holding the document.
        {"raw JSON text holding a string", Start::raw,
         [](ValueObject& o) { return codec::insert_json_value_field(o, kMarker, R"(" [true] ")"); }, "ok",
         "raw [true]"},
        {"raw JSON text that is no string", Start::raw,
         [](ValueObject& o) { return codec::insert_json_value_field(o, kMarker, "[true]"); }, "expected value",
         "raw \"held\""},
        {"raw JSON text whose string does not read", Start::raw,
         [](ValueObject& o) { return codec::insert_json_value_field(o, kMarker, R"("1 2")"); },
         "trailing characters at line 1 column 3", "raw \"held\""},
        {"raw JSON text that does not read", Start::raw,
         [](ValueObject& o) { return codec::insert_json_value_field(o, kMarker, "{"); },
         "EOF while parsing an object at line 1 column 1", "raw \"held\""},
        {"raw JSON text under another key is not read", Start::raw,
         [](ValueObject& o) { return codec::insert_json_value_field(o, "schema", "{"); }, "expected value",
         "raw \"held\""},
        {"raw optional JSON text absent", Start::raw,
         [](ValueObject& o) { return codec::write_debug_session_tooling_field_value(o, kMarker, std::nullopt); },
         "expected value", "raw \"held\""},
        {"raw optional JSON text present", Start::raw,
         [](ValueObject& o) { return codec::write_debug_session_tooling_field_value(o, kMarker, "\"1\""); },
         "expected value", "raw \"held\""},
        {"raw optional JSON text that does not read", Start::raw,
         [](ValueObject& o) { return codec::write_debug_session_tooling_field_value(o, kMarker, "1 2"); },
         "trailing characters at line 1 column 3", "raw \"held\""},
        {"raw list of JSON texts", Start::raw,
         [](ValueObject& o) {
             // Both texts are valid JSON, so nothing fails while they are read. The refusal comes
             // from the list itself, which is not a string holding a document.
             const std::vector<std::string> texts{"1", "\"2\""};
             return codec::write_json_text_list_field_value(o, kMarker, texts);
         },
         "expected value", "raw \"held\""},
        {"raw list whose second text fails", Start::raw,
         [](ValueObject& o) {
             // Under the marker the texts are read before the list is refused, so the empty second
             // text is what gets reported, at column 0. The third text would fail too but is not
             // reached.
             const std::vector<std::string> texts{"1", "", "x"};
             return codec::write_json_text_list_field_value(o, kMarker, texts);
         },
         "EOF while parsing a value at line 1 column 0", "raw \"held\""},
        {"raw list under another key", Start::raw,
         [](ValueObject& o) {
             // The same empty text under another key gives "expected value" instead: here the key
             // is refused first and the texts are not read.
             const std::vector<std::string> texts{""};
             return codec::write_json_text_list_field_value(o, "results", texts);
         },
         "expected value", "raw \"held\""},
    };
    for (const auto& c : cases) {
        // All rows share the checks below, so a failure needs the row's name to show where it
        // belongs.
        SCOPED_TRACE(c.name);
        ValueObject object = start(c.form);
        const auto r = c.write(object);
        // Success and failure are brought to one string, so a row that should fail but passes
        // shows up as "ok" against the expected error.
        EXPECT_EQ(r ? std::string("ok") : r.error().to_string(), c.outcome);
        // Checked after failures as well as successes, since a writer that fails must leave the
        // earlier contents in place.
        EXPECT_EQ(state_of(object), c.after);
        // No write may turn one form into the other, whether it succeeds or not.
        EXPECT_EQ(object.in_raw_value_form(), c.form == Start::raw);
    }
}

// Closing gives the object of the normal form, or the one value of the
// raw-value form; a raw-value form that was never filled has no value.
TEST(ValueObjectMembers, ClosingEachForm) {
    ValueObject normal;
    // `b` goes in before `a`, so the closed object shows the order of the keys and not that of the
    // calls.
    ASSERT_TRUE(codec::insert_string_value_field(normal, "b", "2"));
    ASSERT_TRUE(codec::insert_string_value_field(normal, "a", "1"));
    // Closing takes the object as an rvalue, so `normal` is given up here and is not used again.
    auto object = std::move(normal).close();
    ASSERT_TRUE(object);
    EXPECT_EQ(codec::to_json_text(*object), R"({"a":"1","b":"2"})");

    // The temporary can be closed without std::move. Unlike the objects from start(), it holds
    // nothing yet, and that makes closing fail.
    auto empty = ValueObject::raw_value_form().close();
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.error().to_string(), "expected value");

    // The text is read into a value and not kept as written: the outer spaces go, the keys are
    // sorted, and 1.50 comes back as 1.5.
    auto converted = codec::raw_json_text_to_value(" {\"z\":[1.50],\"a\":\"s\"} ");
    ASSERT_TRUE(converted);
    EXPECT_EQ(codec::to_json_text(*converted), R"({"a":"s","z":[1.5]})");
    auto refused = codec::raw_json_text_to_value("[1,]");
    ASSERT_FALSE(refused);
    // Column 4 of `[1,]` is the closing bracket, where another element was due.
    EXPECT_EQ(refused.error().to_string(), "trailing comma at line 1 column 4");
}

// The raw-value twins: the revision's is a number where its value writer
// gives a string; the conversions of types that never stand where raw JSON
// is expected refuse every value, with no position.
TEST(ValueObjectMembers, RawValueTwins) {
    EXPECT_EQ(serialize_decimal_revision_to_value(42), codec::JsonValue("42"));
    auto raw = serialize_connection_snapshot_revision_to_raw_value(42);
    ASSERT_TRUE(raw);
    // The explicit unsigned type makes this a comparison with a number. The string "42" expected
    // from the value writer above would not be equal to it.
    EXPECT_EQ(*raw, codec::JsonValue(std::uint64_t{42}));

    // Compares the whole error with one built from the message alone. The result is tested first,
    // so the error is asked for only when there is one.
    const auto refused = [](const codec::Result<codec::JsonValue>& r) {
        return !r && r.error() == codec::Error{"expected value"};
    };
    // Walks the kinds by casting each index, which relies on their values running from 0 without
    // gaps. The index is printed because the message would otherwise not tell which kind was
    // accepted.
    for (std::size_t i = 0; i < kProtocolOperationKindCount; ++i)
        EXPECT_TRUE(refused(serialize_protocol_operation_kind_to_raw_value(static_cast<ProtocolOperationKind>(i))))
            << i;
    // The table of names supplies both the number of surfaces and the label for a failure, so name
    // i has to belong to the enumerator with value i.
    const auto& surfaces = codec::EnumSpec<BoundedExtensionSurface>::names;
    for (std::size_t i = 0; i < surfaces.size(); ++i)
        EXPECT_TRUE(refused(serialize_bounded_extension_surface_to_raw_value(static_cast<BoundedExtensionSurface>(i))))
            << surfaces[i];

    // An absent text is refused here, whereas the value writer checked at the end of this test
    // turns the same input into null.
    EXPECT_TRUE(refused(codec::serialize_optional_json_text_to_raw_value(std::nullopt)));
    const std::vector<std::string> none;
    // Even a list with no text to read is refused, so the refusal does not depend on the contents.
    EXPECT_TRUE(refused(codec::serialize_json_text_list_to_raw_value(none)));
    EXPECT_EQ(codec::serialize_optional_json_text_to_value(std::nullopt), codec::JsonValue(nullptr));
}

}  // namespace
