/*
 * Checks how approval scopes and targets are read, and how states and statuses are written. Small
 * helpers turn each read into a single string, either the value written back as compact JSON or
 * the error text, so one table can hold successes and failures side by side. Scopes and targets
 * are read both from text and from an already parsed value, whose errors carry no position. For
 * targets one expected string serves both routes, with the position removed for the second. The
 * writing tests compare exact text, so they also fix the order of the members.
 */
#include "protocol/observation/approval.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writing the value back normalizes it: a scope given as { "once" : null } comes out as "once", so
// equal results mean equal values whatever the spelling.
std::string from_text(const std::string& text) {
    auto r = codec::read_json_text<ProtocolObservationApprovalScope>(text);
    if (!r) return r.error().to_string();
    return codec::write_json_text(*r);
}

// Takes the value by copy and moves it into the reader, so callers can build one in place. Nothing
// is parsed here, so the errors have no line or column.
std::string from_value(codec::JsonValue value) {
    auto r = codec::read_json_value<ProtocolObservationApprovalScope>(std::move(value));
    if (!r) return r.error().to_string();
    return codec::write_json_text(*r);
}

TEST(ObservationApprovalScope, ReadFromText) {
    struct Case {
        const char* input;
        const char* expected;
    };
    // The column is where the reader had got to when it failed. In {"once":true} the value ends at
    // column 12, and in {"ONCE":null} the key closes at column 7, before the null is looked at. A
    // number or null is not a possible start for this type, so both fail at column 1 with
    // "expected value".
    const std::vector<Case> cases = {
        {R"("once")", R"("once")"},
        {R"( { "once" : null } )", R"("once")"},
        {R"("until_disconnect")", R"("until_disconnect")"},
        {R"({"once":true})", "invalid type: boolean `true`, expected unit at line 1 column 12"},
        {R"("ONCE")", "unknown variant `ONCE`, expected `once` or `until_disconnect` at line 1 column 6"},
        {R"({"ONCE":null})", "unknown variant `ONCE`, expected `once` or `until_disconnect` at line 1 column 7"},
        {"1", "expected value at line 1 column 1"},
        {"null", "expected value at line 1 column 1"},
    };
    for (const auto& c : cases) EXPECT_EQ(from_text(c.input), c.expected) << c.input;
}

// The same rules with other wording: null is an "invalid type" here, not the "expected value" that
// text gives. An object must have exactly one key, so both the empty one and the one with two
// valid names are refused, and the name is never reached.
TEST(ObservationApprovalScope, ReadFromParsedValue) {
    using codec::JsonObject;
    using codec::JsonValue;
    EXPECT_EQ(from_value(JsonValue("until_disconnect")), R"("until_disconnect")");
    EXPECT_EQ(from_value(JsonValue(JsonObject{{"once", JsonValue()}})), R"("once")");
    EXPECT_EQ(from_value(JsonValue(JsonObject{{"once", JsonValue(true)}})),
              "invalid type: boolean `true`, expected unit");
    EXPECT_EQ(from_value(JsonValue(JsonObject{})), "invalid value: map, expected map with a single key");
    EXPECT_EQ(from_value(JsonValue(JsonObject{{"once", JsonValue()}, {"until_disconnect", JsonValue()}})),
              "invalid value: map, expected map with a single key");
    EXPECT_EQ(from_value(JsonValue(codec::JsonArray{})), "invalid type: sequence, expected string or map");
    EXPECT_EQ(from_value(JsonValue()), "invalid type: null, expected string or map");
    EXPECT_EQ(from_value(JsonValue("Once")), "unknown variant `Once`, expected `once` or `until_disconnect`");
}

// The state is written only, never read, in this test. The cast from the index needs the names in
// declaration order, starting with "pending" at 0 and ending with "not_found" at 5.
TEST(ObservationApprovalState, WrittenAsItsName) {
    const std::vector<std::string> names = {"pending", "issued", "canceled", "consumed", "invalidated", "not_found"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto state = static_cast<ProtocolObservationApprovalState>(i);
        EXPECT_EQ(codec::write_json_text(state), "\"" + names[i] + "\"");
        EXPECT_EQ(codec::write_json_value(state), codec::JsonValue(names[i]));
    }
}

// The target read from text, and from the same text parsed first (whose
// errors carry no position), each written back compactly or as the error.
std::string target_from_text(const std::string& text) {
    auto r = codec::read_json_text<ProtocolObservationApprovalTarget>(text);
    if (!r) return r.error().to_string();
    return codec::write_json_text(*r);
}
std::string target_from_value(const std::string& text) {
    auto parsed = codec::parse_json(text);
    // A broken input returns this fixed text and not the parser's error, so it cannot be mistaken
    // for an error from reading the target.
    if (!parsed) return "unparsable fixture";
    auto r = codec::read_json_value<ProtocolObservationApprovalTarget>(std::move(*parsed));
    if (!r) return r.error().to_string();
    return codec::write_json_text(*r);
}

std::string without_position(std::string s) {
    const auto at = s.rfind(" at line ");
    if (at != std::string::npos) s.erase(at);
    return s;
}

// Runs each input through both routes against one expected string. Position shows how far a read
// got: errors about the kind carry one, while those about the other members do not, even when
// reading from text.
TEST(ObservationApprovalTarget, ReadFromTextAndValue) {
    const std::string adapter_action =
        R"({"kind":"adapter_action","adapter_session_id":"s1","action_id":"go","payload":{"payload_kind":"command"}})";
    // Holds edge values that must survive unchanged: the largest unsigned 64-bit generation, a
    // sequence of zero and an empty text. An empty text is valid, although a blank terminal id is
    // not.
    const std::string terminal_input = R"({"kind":"terminal_input","adapter_session_id":"s1","terminal_id":"t1",)"
                                       R"("interaction_generation":18446744073709551615,"input_sequence":0,"text":""})";
    struct Case {
        const char* name;
        std::string input;
        std::string expected;
    };
    // Array lengths leave out the kind: ["adapter_action","s1","go"] has three elements but
    // reports length 2 of 3. The kind may also come last in an object. The target refuses
    // undeclared members, yet its payload ignores them. A payload kind may be given by position: 4
    // selects numeric, which writes 1 back as 1.0, and 5 is outside 0 to 4.
    const std::vector<Case> cases = {
        {"adapter action", adapter_action, adapter_action},
        {"tag last", R"({"adapter_session_id":"s1","action_id":"go","payload":["command"],"kind":"adapter_action"})",
         adapter_action},
        {"adapter action array", R"(["adapter_action","s1","go",{"payload_kind":"command"}])", adapter_action},
        {"terminal input with empty text", terminal_input, terminal_input},
        {"payload keeps its own leniency",
         R"({"kind":"adapter_action","adapter_session_id":"s1","action_id":"go",)"
         R"("payload":{"payload_kind":"command","extra":[{"a":1}]}})",
         adapter_action},
        {"payload tag by position",
         R"({"kind":"adapter_action","adapter_session_id":"s1","action_id":"go","payload":{"payload_kind":4,"value":1}})",
         R"({"kind":"adapter_action","adapter_session_id":"s1","action_id":"go","payload":{"payload_kind":"numeric","value":1.0}})"},
        {"payload tag position out of range",
         R"({"kind":"adapter_action","adapter_session_id":"s1","action_id":"go","payload":{"payload_kind":5,"value":1}})",
         "invalid value: integer `5`, expected variant index 0 <= i < 5"},
        {"adapter action array without payload", R"(["adapter_action","s1","go"])",
         "invalid length 2, expected struct variant ProtocolObservationApprovalTarget::AdapterAction with 3 elements"},
        {"terminal input array too short", R"(["terminal_input","s1","t1",1,2])",
         "invalid length 4, expected struct variant ProtocolObservationApprovalTarget::TerminalInput with 5 elements"},
        {"array too long", R"(["adapter_action","s1","go",["command"],1])",
         "invalid length 4, expected 3 elements in sequence"},
        {"extra member refused",
         R"({"kind":"terminal_input","adapter_session_id":"s1","terminal_id":"t1","interaction_generation":1,)"
         R"("input_sequence":2,"text":"x","echo":true})",
         "unknown field `echo`, expected one of `adapter_session_id`, `terminal_id`, `interaction_generation`, "
         "`input_sequence`, `text`"},
        {"blank terminal id",
         R"({"kind":"terminal_input","adapter_session_id":"s1","terminal_id":"  ","interaction_generation":1,)"
         R"("input_sequence":2,"text":"x"})",
         "identifier: must not be empty"},
        {"negative sequence",
         R"({"kind":"terminal_input","adapter_session_id":"s1","terminal_id":"t1","interaction_generation":1,)"
         R"("input_sequence":-1,"text":"x"})",
         "invalid value: integer `-1`, expected u64"},
        {"fractional sequence",
         R"({"kind":"terminal_input","adapter_session_id":"s1","terminal_id":"t1","interaction_generation":1,)"
         R"("input_sequence":1.5,"text":"x"})",
         "invalid type: floating point `1.5`, expected u64"},
        {"first missing member", R"({"kind":"terminal_input","adapter_session_id":"s1","text":"x"})",
         "missing field `terminal_id`"},
        {"kind in other case", R"({"kind":"Adapter_Action"})",
         "unknown variant `Adapter_Action`, expected `adapter_action` or `terminal_input` at line 1 column 24"},
        {"kind not a string", R"({"kind":1})",
         "invalid type: integer `1`, expected variant identifier at line 1 column 9"},
        {"no kind", R"({"adapter_session_id":"s1"})", "missing field `kind` at line 1 column 27"},
        {"empty array", "[]", "missing field `kind` at line 1 column 2"},
        {"not an object", "true",
         "invalid type: boolean `true`, expected internally tagged enum ProtocolObservationApprovalTarget at line 1 "
         "column 4"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(target_from_text(c.input), c.expected) << c.name;
        // The parsed route must agree with the text route in everything but the position, so a
        // case needs no second expected string.
        EXPECT_EQ(target_from_value(c.input), without_position(c.expected)) << c.name;
    }
}

// Uses only the text route. A repeated kind is reported with its position, column 31 being the end
// of the second key. A repeated action_id is reported without one, and ahead of the missing
// session and payload, so repeats are found before completeness is checked.
TEST(ObservationApprovalTarget, RepeatsSeenOnlyInText) {
    EXPECT_EQ(target_from_text(R"({"kind":"terminal_input","kind":"terminal_input"})"),
              "duplicate field `kind` at line 1 column 31");
    EXPECT_EQ(target_from_text(R"({"kind":"adapter_action","action_id":"a","action_id":"a"})"),
              "duplicate field `action_id`");
}

// Writes with the indented form and reads the result back, comparing values and not text, so the
// layout itself is left open.
TEST(ObservationApprovalTarget, PrettyWriteReadsBack) {
    using Target = ProtocolObservationApprovalTarget;
    // The second target carries the values most easily damaged on the way: the largest 64-bit
    // generation, and quotes and a line break that must be escaped when written and restored when
    // read.
    const std::vector<Target> targets = {
        Target{Target::AdapterAction{
            "s1", "go",
            ProtocolObservationAdapterActionPayload{ProtocolObservationAdapterActionPayload::Select{"fast"}}}},
        Target{Target::TerminalInput{"s1", "t1", 18446744073709551615ull, 7, "echo \"hi\"\n"}},
    };
    for (const auto& t : targets) {
        auto back = codec::read_json_text<Target>(codec::write_json_pretty(t));
        ASSERT_TRUE(back) << back.error().to_string();
        EXPECT_EQ(*back, t);
    }
}

// Unlike the adapter catalog records, which drop most absent members, a status writes an unset
// target and reason as null, so the same five keys are present in both the empty and the filled
// form.
TEST(ObservationApprovalStatus, WritesEveryMember) {
    ProtocolObservationApprovalStatus status;
    status.approval_request_id = "req-1";
    status.state = ProtocolObservationApprovalState::not_found;
    EXPECT_EQ(codec::write_json_text(status),
              R"({"approval_request_id":"req-1","target":null,"state":"not_found","usable":false,"reason":null})");

    // Fills the same object in place, so the second comparison also shows that the target and the
    // reason replace their nulls without moving any key.
    status.target =
        ProtocolObservationApprovalTarget{ProtocolObservationApprovalTarget::TerminalInput{"s1", "t1", 3, 4, "ls"}};
    status.state = ProtocolObservationApprovalState::issued;
    status.usable = true;
    status.reason = "operator";
    const std::string text =
        R"({"approval_request_id":"req-1","target":{"kind":"terminal_input","adapter_session_id":"s1",)"
        R"("terminal_id":"t1","interaction_generation":3,"input_sequence":4,"text":"ls"},"state":"issued",)"
        R"("usable":true,"reason":"operator"})";
    EXPECT_EQ(codec::write_json_text(status), text);
    // Going through a JSON value changes the order of the keys: they come out sorted by name, in
    // the target too, so kind moves from first to fourth place. The members and values are the
    // same as in the direct text, but the two strings must not be compared with each other.
    EXPECT_EQ(
        codec::to_json_text(codec::write_json_value(status)),
        R"({"approval_request_id":"req-1","reason":"operator","state":"issued","target":{"adapter_session_id":"s1",)"
        R"("input_sequence":4,"interaction_generation":3,"kind":"terminal_input","terminal_id":"t1","text":"ls"},)"
        R"("usable":true})");
}

}  // namespace
