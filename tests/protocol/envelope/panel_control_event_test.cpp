// Panel control events: the control triple, the kind, the prepared value of
// each of its six variants, and the explicit delegation and approval, read
// from text and from a parsed value; the interaction answer both ways.
#include "protocol/envelope/panel_control_event.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/codec_cases.h"

namespace {

using test_support::FlavourCase;
using test_support::run_text_and_value;

// Puts control events together from JSON fragments, reads each as text and as a parsed value, and
// checks either the message or the resulting record. The table in the first test covers the
// event's own members and their failures; the second goes through the value's variants and
// requires both ways of reading to give equal events. The rest deals with writing a value and a
// kind, and with the interaction answer by itself. This fragment has no braces, so that further
// members can follow it within one object.
const std::string kTriple = R"("surface_id":"s","surface_revision":"r","control_id":"c")";
const std::string kCommand = R"({"category":"inspection","intent":"i"})";
const std::string kTarget = R"({"object_type":"runtime_instance","object_id":"o"})";

// `rest` has to bring its own leading comma, as in `,"event_kind":null`, because none is put after
// the triple.
std::string event(const std::string& rest) { return "{" + kTriple + rest + "}"; }

TEST(PanelControlEvent, ReadFromTextAndValue) {
    const std::string answer = R"({"interaction_answer":{"answer":{"interaction_id":"i","response_id":"r"}}})";
    // Starts with a comma for `event`, and more members can be added behind it.
    const std::string kind = R"(,"event_kind":"submit_setup_action")";
    // The array form, with the delegation's identity before the triple. It serves both as a member
    // of an object and as an element of the seven-element array.
    const std::string delegation = R"(["d","s","r","c"])";
    // The message lists the names in this order, so adding or moving an event kind changes the
    // expected text.
    const std::string six_names =
        "`answer_interaction`, `submit_workflow_action`, `submit_setup_action`, `submit_project_creation_action`, "
        "`submit_project_creation_effect_result`, `submit_control_authority_action`";
    // The columns are a name, the input, the outcome from text and the outcome from a parsed
    // value. An empty last column means the same outcome as from text, and `-` means the input is
    // not tried as a value. A setup action kind with an interaction answer reads as `ok`, so a
    // successful read does not show that value and kind belong together. An object may omit
    // `value`, but an array needs at least null in its place: four elements fail and five pass,
    // with delegation and approval left off.
    const std::string cases_text[][4] = {
        {"triple and kind only", event(kind), "ok", ""},
        {"optional members null",
         event(kind + R"(,"value":null,"explicit_user_delegation":null,)"
                      R"("explicit_user_approval":null)"),
         "ok", ""},
        {"value not paired with the kind", event(kind + R"(,"value":)" + answer), "ok", ""},
        {"control_id and event_kind missing", R"({"surface_id":"s","surface_revision":"r"})",
         "missing field `control_id`", ""},
        {"blank surface",
         R"({"surface_id":"  ","surface_revision":"r","control_id":"c","event_kind":"answer_interaction"})",
         "identifier: must not be empty", ""},
        {"blank revision",
         R"({"surface_id":"s","surface_revision":" ","control_id":"c","event_kind":"answer_interaction"})",
         "ordering_token: must not be empty", ""},
        {"empty revision",
         R"({"surface_id":"s","surface_revision":"","control_id":"c","event_kind":"answer_interaction"})",
         "ordering_token: must not be empty", ""},
        {"blank control",
         R"({"surface_id":"s","surface_revision":"r","control_id":"   ","event_kind":"answer_interaction"})",
         "identifier: must not be empty", ""},
        {"revision as a number",
         R"({"surface_id":"s","surface_revision":5,"control_id":"c","event_kind":"answer_interaction"})",
         "invalid type: integer `5`, expected a string", ""},
        {"null kind", event(R"(,"event_kind":null)"), "expected value", "invalid type: null, expected string or map"},
        {"kind as one-key object", event(R"(,"event_kind":{"submit_workflow_action":null})"), "ok", ""},
        {"kind with a capital", event(R"(,"event_kind":"Submit_workflow_action")"),
         "unknown variant `Submit_workflow_action`, expected one of " + six_names, ""},
        {"array of five", R"(["s","r","c","submit_setup_action",null])", "ok", ""},
        {"array of four", R"(["s","r","c","submit_setup_action"])",
         "invalid length 4, expected struct ProtocolPanelControlEvent with 7 elements", ""},
        {"array of seven", R"(["s","r","c","answer_interaction",null,)" + delegation + R"(,["a","s","r","c"]])", "ok",
         ""},
        {"array of eight", R"(["s","r","c","answer_interaction",null,null,null,1])", "trailing characters",
         "invalid length 8, expected fewer elements in array"},
        {"bare value name", event(kind + R"(,"value":"workflow_action")"),
         "invalid type: unit variant, expected newtype variant", ""},
        {"unknown value name", event(kind + R"(,"value":{"flash":{}})"),
         "unknown variant `flash`, expected one of `interaction_answer`, `workflow_action`, `setup_action`, "
         "`project_creation_action`, `project_creation_effect_result`, `control_authority_action`",
         ""},
        {"delegation as an array", event(kind + R"(,"explicit_user_delegation":)" + delegation), "ok", ""},
        {"delegation without its id",
         event(kind + R"(,"explicit_user_delegation":{"surface_id":"s","surface_revision":"r","control_id":"c"})"),
         "missing field `delegation_id`", ""},
        {"approval too short", event(kind + R"(,"explicit_user_approval":["a","s","r"])"),
         "invalid length 3, expected struct ProtocolPanelControlApproval with 4 elements", ""},
        {"undeclared key holding an array", event(kind + R"(,"extra":[1,{"a":[]}])"), "ok", ""},
        {"second surface_id", event(kind + R"(,"surface_id":"t")"), "duplicate field `surface_id`", "-"},
        {"a string", R"("event")", "invalid type: string \"event\", expected struct ProtocolPanelControlEvent", ""},
        {"true", "true", "invalid type: boolean `true`, expected struct ProtocolPanelControlEvent", ""},
    };
    for (const auto& c : cases_text) {
        // Adds the case name to a failure, since all cases share the two checks below.
        SCOPED_TRACE(c[0]);
        EXPECT_EQ(test_support::message<ProtocolPanelControlEvent>(c[1]), c[2]) << c[1];
        if (c[3] == "-") continue;  // a parsed object holds each key once
        // For the null kind the last column is filled and replaces the text message; for `array of
        // four` it is empty, so the message from column three has to come from the value as well.
        EXPECT_EQ(test_support::value_outcome<ProtocolPanelControlEvent>(c[1]), c[3].empty() ? c[2] : c[3]) << c[1];
    }
}

// One kind is used for all six variants, which works because the reader does not compare the two.
TEST(PanelControlEvent, EachValueVariantCarriesItsRecord) {
    const std::string kind = R"(,"event_kind":"answer_interaction","value":)";
    // The order has to be that of the variant's alternatives, because the position in this list is
    // compared with `index()` below. Some records are given as objects and some as arrays, so both
    // forms are tried inside a variant.
    const std::string values[] = {
        R"({"interaction_answer":{"answer":["i","r"]}})",
        R"({"workflow_action":{"action_id":"a","command_kind":)" + kCommand + R"(,"correlation_target":)" + kTarget +
            "}}",
        R"({"setup_action":["a","t",)" + kCommand + "," + kTarget + "]}",
        R"({"project_creation_action":{"action_id":"a","action_kind":"cancel","requested_effect_ids":[],)"
        R"("correlation_target":)" +
            kTarget + "}}",
        R"({"project_creation_effect_result":["e","s","r","a","cancelled"]})",
        R"({"control_authority_action":{"action_id":"a","transition":"operator_handoff_to_assistant"}})",
    };
    for (std::size_t i = 0; i < std::size(values); ++i) {
        SCOPED_TRACE(values[i]);
        auto text = codec::read_json_text<ProtocolPanelControlEvent>(event(kind + values[i]));
        // Stops the test here if reading failed, with the error shown, since the lines below reach
        // into the event and its optional value.
        ASSERT_TRUE(text) << text.error().to_string();
        ASSERT_TRUE(text->value);
        // Shows that the key chose the right alternative: `setup_action` stands third and so must
        // give index 2.
        EXPECT_EQ(text->value->value.index(), i);
        auto tree = codec::parse_json(event(kind + values[i]));
        // The tree is handed over by move and not used again; the next check compares the two
        // events that were read.
        auto value = codec::read_json_value<ProtocolPanelControlEvent>(std::move(*tree));
        ASSERT_TRUE(value) << value.error().message;
        EXPECT_EQ(*value, *text);
        // Only the value makes the round trip, not the event around it.
        test_support::expect_round_trip(*text->value);
    }
    // A failure inside the variant's record is the whole event's.
    EXPECT_EQ(test_support::message<ProtocolPanelControlEvent>(
                  event(kind + R"({"workflow_action":{"action_id":"a","command_kind":)" + kCommand + "}}")),
              "missing field `correlation_target`");
    // Two variant names in one object. The second holds an empty record, yet no missing field is
    // reported: the text reader fails because of the extra key itself, with the short `expected
    // value`.
    EXPECT_EQ(test_support::message<ProtocolPanelControlEvent>(
                  event(kind + R"({"interaction_answer":{"answer":["i","r"]},"setup_action":{}})")),
              "expected value");
    // The same input as a parsed value gets a clearer message, which says that a single key was
    // expected.
    EXPECT_EQ(test_support::value_outcome<ProtocolPanelControlEvent>(
                  event(kind + R"({"interaction_answer":{"answer":["i","r"]},"setup_action":{}})")),
              "invalid value: map, expected map with a single key");
}

TEST(PanelControlEventValue, WrittenAsOneKeyObjectAroundItsRecord) {
    ProtocolPanelControlEventValue v{ProtocolInteractionAnswer{InteractionAnswer{"i", "r"}}};
    // Three levels: the variant's name, the record's `answer` member and the pair of identities.
    // Both texts are equal here because `interaction_id` and `response_id` are already in
    // alphabetical order.
    test_support::expect_written(v, R"({"interaction_answer":{"answer":{"interaction_id":"i","response_id":"r"}}})",
                                 R"({"interaction_answer":{"answer":{"interaction_id":"i","response_id":"r"}}})");
    // A kind is written as a plain string, although the reader also takes it as an object with one
    // key and null.
    EXPECT_EQ(codec::write_json_text(ProtocolPanelControlEventKind::submit_control_authority_action),
              R"("submit_control_authority_action")");
}

TEST(InteractionAnswer, ReadFromTextAndValue) {
    // The outer record has one member and the inner one two, so the shortest array form is
    // `[["i","r"]]`. Undeclared keys are passed over at both levels. With both inner members
    // missing, the first declared one is named. A repeated `response_id` is reported although
    // `interaction_id` is missing too, because missing members are looked for only after the keys
    // have been read.
    run_text_and_value<ProtocolInteractionAnswer>({
        {"object", R"({"answer":{"interaction_id":"i","response_id":"r","extra":1}})", "ok"},
        {"array of one", R"([["i","r"]])", "ok"},
        {"empty array", "[]", "invalid length 0, expected struct ProtocolInteractionAnswer with 1 element"},
        {"missing answer", R"({"x":1})", "missing field `answer`"},
        {"answer twice", R"({"answer":["i","r"],"answer":["i","r"]})", "duplicate field `answer`", ""},
        {"blank response", R"({"answer":{"interaction_id":"i","response_id":"  "}})", "identifier: must not be empty"},
        {"answer missing response", R"({"answer":{"interaction_id":"i"}})", "missing field `response_id`"},
        {"answer missing both", R"({"answer":{}})", "missing field `interaction_id`"},
        {"answer of one", R"({"answer":["i"]})", "invalid length 1, expected struct InteractionAnswer with 2 elements"},
        {"answer of three", R"({"answer":["i","r","x"]})", "trailing characters",
         "invalid length 3, expected fewer elements in array"},
        {"answer twice inside", R"({"answer":{"response_id":"r","response_id":"r"}})", "duplicate field `response_id`",
         ""},
    });
    // Written as objects at both levels, even though arrays can be read.
    test_support::expect_written(ProtocolInteractionAnswer{InteractionAnswer{"i", "r"}},
                                 R"({"answer":{"interaction_id":"i","response_id":"r"}})",
                                 R"({"answer":{"interaction_id":"i","response_id":"r"}})");
}

}  // namespace
