// Target-action requests: three strict variants under "op".  Read whole,
// their bodies' failures carry no position.
#include "protocol/control_plane/target_action.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/write_only_cases.h"
#include "tests/protocol/codec/fixtures.h"

namespace {

using codec_fixture::expect_sources;

// Each row holds a name, a JSON input and the outcome expected from three sources in turn. The
// first adds a position when the tag or the outer shape is wrong, the second accepts a repeated
// `op`, and the third accepts an integer as the tag; in the other rows the three outcomes agree.
// Objects and arrays are both read. In an array the tag comes first and is not counted, so
// `["inspect","i","j"]` fails with length 2 where 1 is expected, and `["prepare","i","a"]` with
// length 2 where 3 are.
TEST(TargetActionRequest, ReadFromEachSource) {
    // Shared tail of the unknown-tag message. Only the first source appends a position to it: in
    // `{"op":"run"` the closing quote of `run` is column 11.
    const std::string ops = "expected one of `prepare`, `inspect`, `execute`";
    // These are the keys of `prepare` without the tag, in the order its array form takes them. A
    // variant with a single key is reported without "one of", as the `execute` row shows.
    const std::string prepare_keys = "expected one of `invocation_id`, `action_id`, `arguments_json`";
    // Blank text is judged by field: an identifier of "" or " " is refused, while an empty or
    // malformed `arguments_json` is accepted. In the row with `op` twice, column 20 is the end of
    // the second key, so the repeat is reported on the key and not on its value.
    expect_sources<ProtocolTargetActionRequest>({
        {"prepare", R"({"op":"prepare","invocation_id":"i","action_id":"a","arguments_json":"{not json"})", "ok", "ok",
         "ok"},
        {"prepare with empty arguments", R"(["prepare","i","a",""])", "ok", "ok", "ok"},
        {"inspect, tag last", R"({"invocation_id":"i","op":"inspect"})", "ok", "ok", "ok"},
        {"execute array", R"(["execute","i"])", "ok", "ok", "ok"},
        {"prepare array with an empty object text", R"(["prepare","i","a","{}"])", "ok", "ok", "ok"},
        {"undeclared key in prepare",
         R"({"op":"prepare","invocation_id":"i","action_id":"a","arguments_json":"","label":"x"})",
         "unknown field `label`, " + prepare_keys, "unknown field `label`, " + prepare_keys,
         "unknown field `label`, " + prepare_keys},
        {"action in execute", R"({"op":"execute","invocation_id":"i","action_id":"a"})",
         "unknown field `action_id`, expected `invocation_id`", "unknown field `action_id`, expected `invocation_id`",
         "unknown field `action_id`, expected `invocation_id`"},
        {"blank invocation", R"({"op":"inspect","invocation_id":" "})", "identifier: must not be empty",
         "identifier: must not be empty", "identifier: must not be empty"},
        {"blank action", R"(["prepare","i","",""])", "identifier: must not be empty", "identifier: must not be empty",
         "identifier: must not be empty"},
        {"inspect array too long", R"(["inspect","i","j"])", "invalid length 2, expected 1 element in sequence",
         "invalid length 2, expected 1 element in sequence", "invalid length 2, expected 1 element in sequence"},
        {"inspect array empty body", R"(["inspect"])",
         "invalid length 0, expected struct variant ProtocolTargetActionRequest::Inspect with 1 element",
         "invalid length 0, expected struct variant ProtocolTargetActionRequest::Inspect with 1 element",
         "invalid length 0, expected struct variant ProtocolTargetActionRequest::Inspect with 1 element"},
        {"prepare array too short", R"(["prepare","i","a"])",
         "invalid length 2, expected struct variant ProtocolTargetActionRequest::Prepare with 3 elements",
         "invalid length 2, expected struct variant ProtocolTargetActionRequest::Prepare with 3 elements",
         "invalid length 2, expected struct variant ProtocolTargetActionRequest::Prepare with 3 elements"},
        {"missing invocation", R"({"op":"execute"})", "missing field `invocation_id`", "missing field `invocation_id`",
         "missing field `invocation_id`"},
        {"unknown op", R"({"op":"run","invocation_id":"i"})", "unknown variant `run`, " + ops + " at line 1 column 11",
         "unknown variant `run`, " + ops, "unknown variant `run`, " + ops},
        {"op not a string", R"({"op":2,"invocation_id":"i"})",
         "invalid type: integer `2`, expected variant identifier at line 1 column 7",
         "invalid type: integer `2`, expected variant identifier", "ok"},
        {"op twice", R"({"op":"inspect","op":"inspect","invocation_id":"i"})",
         "duplicate field `op` at line 1 column 20", "ok", "duplicate field `op`"},
        {"not tagged", R"("inspect")",
         "invalid type: string \"inspect\", expected internally tagged enum ProtocolTargetActionRequest at line 1 "
         "column 9",
         "invalid type: string \"inspect\", expected internally tagged enum ProtocolTargetActionRequest",
         "invalid type: string \"inspect\", expected internally tagged enum ProtocolTargetActionRequest"},
    });
}

// The tag stands last here, after the three body keys, so the reader has to keep them until it
// knows which variant they belong to. The argument text must come through that detour unchanged.
TEST(TargetActionRequest, HoldsArgumentsUnread) {
    auto read = codec::read_json_text<ProtocolTargetActionRequest>(
        R"({"arguments_json":" [1, ","action_id":"a","invocation_id":"i","op":"prepare"})");
    // A failed read ends the test here, which keeps the dereference below from running without a
    // value.
    ASSERT_TRUE(read) << read.error().to_string();
    // The leading and trailing spaces of " [1, " must survive, so trimming would fail here as
    // surely as parsing. The parentheses around the expected value are needed because the macro
    // would otherwise split its arguments at the commas inside the braces.
    EXPECT_EQ(*read, (ProtocolTargetActionRequest{ProtocolTargetActionRequest::Prepare{"i", "a", " [1, "}}));
}

// The offered action carries its arguments as the text held, never parsed;
// a status without a reason writes it as null.
TEST(TargetActionAnswers, WrittenAsHeld) {
    // The arguments go out as a JSON string with escaped quotes, not as a nested object, so a
    // receiver has to decode them a second time.
    test_support::expect_compact(ProtocolAvailableTargetAction{*Identifier::make("reset"), R"({"hard":true})", "Reset"},
                                 R"({"action_id":"reset","arguments_json":"{\"hard\":true}","label":"Reset"})");
    // Malformed arguments do not stop the write. The empty label is written as "", in contrast to
    // the absent reason below, which becomes null.
    test_support::expect_compact(ProtocolAvailableTargetAction{*Identifier::make("reset"), "{not json", ""},
                                 R"({"action_id":"reset","arguments_json":"{not json","label":""})");
    // Empty braces leave the reason without a value; the key is still written, so the object has
    // the same three keys with or without a reason.
    test_support::expect_compact(ProtocolTargetActionStatus{*Identifier::make("i1"), "prepared", {}},
                                 R"({"invocation_id":"i1","state":"prepared","reason":null})");
    test_support::expect_compact(ProtocolTargetActionStatus{*Identifier::make("i1"), "refused", "busy"},
                                 R"({"invocation_id":"i1","state":"refused","reason":"busy"})");
}

}  // namespace
