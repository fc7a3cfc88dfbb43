// Panel controls, interactions and the presentation catalog as written:
// which absent members are null and which are left out, in declaration order;
// and a control read back from a parsed value.
#include "protocol/envelope/panel_controls.h"

#include <gtest/gtest.h>

#include "tests/support/codec_cases.h"
#include "tests/support/write_only_cases.h"

using test_support::expect_compact;

namespace {

// Pins down the JSON text of panel controls, interactions and the presentation catalog, and the
// exact outcome of reading controls and their event values back. The write tests build a value in
// code and compare its whole text, so key order, nulls and left-out keys all count. The read tests
// go from JSON text through a parsed value to either "ok" or one exact error message. Test data is
// built by small helpers such as this one, which dereferences the result of `make` unchecked and
// so must be given text that `make` accepts.
Identifier id(const char* text) { return *Identifier::make(text); }

// Ten of the sixteen keys appear for a control with just an id and a label. `emphasis` and `value`
// are absent yet written as null, while the other six absent members leave no key at all; moving a
// member from one group to the other changes the wire text.
TEST(PanelControl, BareControlWritesTenKeysWithNullEmphasisAndValue) {
    // `kind` and `event_kind` are never assigned in this test, so "button" and
    // "answer_interaction" in the expected text come from the defaults of the struct.
    ProtocolPanelControl control;
    control.control_id = id("run");
    control.label = "Run";
    expect_compact(control, R"({"control_id":"run","label":"Run","emphasis":null,"kind":"button","enabled":false,)"
                            R"("hidden":false,"delegation_eligible":false,"approval_required":false,)"
                            R"("event_kind":"answer_interaction","value":null})");

    // A label presentation without an attached item sits right after `label`;
    // the four booleans keep their keys whatever they hold.
    control.label_presentation = ProtocolPresentationPayload{};
    // `enabled` is false already, so of the four booleans just `hidden` differs from the text
    // above.
    control.enabled = false;
    control.hidden = true;
    // A label presentation that is present but holds nothing is written as `{}`; being present is
    // what counts, not having content.
    expect_compact(control,
                   R"({"control_id":"run","label":"Run","label_presentation":{},"emphasis":null,"kind":"button",)"
                   R"("enabled":false,"hidden":true,"delegation_eligible":false,"approval_required":false,)"
                   R"("event_kind":"answer_interaction","value":null})");
}

// All sixteen keys in one text. The assignments follow the wire order, but it is the codec's order
// that the comparison checks.
TEST(PanelControl, FullControlInDeclarationOrder) {
    ProtocolPanelControl control;
    control.control_id = id("answer");
    control.attached_workflow_item_id = id("item");
    // An empty label is still a label: the key stays and holds "".
    control.label = "";
    control.label_presentation = ProtocolPresentationPayload{};
    control.emphasis = InteractionResponseEmphasis::danger;
    // `hidden` is the one boolean left alone here, so the expected text mixes true and false and
    // would show two booleans that had been swapped.
    control.enabled = true;
    control.delegation_eligible = true;
    control.approval_required = true;
    control.approval_consequence = "erases flash";
    control.pending_state = ActionPendingState::resolving;
    control.reason_or_blocker = "busy";
    control.risk_safety_classification = RiskSafetyClassification::read_only_inspect;
    control.event_kind = ProtocolPanelControlEventKind::answer_interaction;
    // Three layers show up in the text: the variant's wire name `interaction_answer`, then the
    // record's own `answer` key, then the two ids. The wire name is not the event kind's name,
    // `answer_interaction`.
    control.value = ProtocolPanelControlEventValue{ProtocolInteractionAnswer{InteractionAnswer{id("i"), id("yes")}}};
    expect_compact(control,
                   R"({"control_id":"answer","attached_workflow_item_id":"item","label":"","label_presentation":{},)"
                   R"("emphasis":"danger","kind":"button","enabled":true,"hidden":false,"delegation_eligible":true,)"
                   R"("approval_required":true,"approval_consequence":"erases flash","pending_state":"resolving",)"
                   R"("reason_or_blocker":"busy","risk_safety_classification":"read_only_inspect",)"
                   R"("event_kind":"answer_interaction",)"
                   R"("value":{"interaction_answer":{"answer":{"interaction_id":"i","response_id":"yes"}}}})");
}

// An interaction writes the same ten keys whether its members are filled or not, unlike a control,
// which drops some of its absent ones.
TEST(PanelInteraction, AbsentTextsAreNullAndListsAreAlwaysThere) {
    // The initializer is positional. The empty braces after the prompt stand for four absent texts
    // and then two empty lists, which is why the same `{}` turns into null in some places and into
    // `[]` in others.
    ProtocolPanelInteraction bare{id("q"), id("run1"), {}, "Ready?", {}, {}, {}, {}, {}, {}};
    expect_compact(bare, R"({"interaction_id":"q","workflow_run_id":"run1","stage_id":null,"prompt":"Ready?",)"
                         R"("title":null,"headline":null,"status_label":null,"expected_observation":null,)"
                         R"("helper_lines":[],"allowed_responses":[]})");

    // The nested response ends in two absent members, and its expected text has no keys for them.
    // The rule of writing null belongs to the interaction itself and does not reach into its
    // responses.
    ProtocolPanelInteraction full{id("q"),
                                  id("run1"),
                                  "flash",
                                  "Ready?",
                                  "T",
                                  "H",
                                  "S",
                                  "LED blinks",
                                  {"one", "two"},
                                  {InteractionResponse{"yes", "Yes", InteractionResponseEmphasis::primary, {}, {}}}};
    expect_compact(full, R"({"interaction_id":"q","workflow_run_id":"run1","stage_id":"flash","prompt":"Ready?",)"
                         R"("title":"T","headline":"H","status_label":"S","expected_observation":"LED blinks",)"
                         R"("helper_lines":["one","two"],"allowed_responses":[{"response_id":"yes","label":"Yes",)"
                         R"("emphasis":"primary"}]})");
}

// An empty catalog keeps its `objects` key with an empty list.
TEST(PresentationCatalog, EmptyAndOneObject) {
    expect_compact(ProtocolPresentationCatalog{}, R"({"objects":[]})");
    ProtocolPresentationObject object;
    object.presentation_id = id("p");
    object.purpose = id("label");
    object.text = "Hi";
    // The expected text is built from the codec's own output for the object, so this checks the
    // catalog's wrapping and not how an object is written.
    expect_compact(ProtocolPresentationCatalog{{object}}, R"({"objects":[)" + codec::write_json_text(object) + "]}");
}

// Sixteen elements of a control, each position filled.
const std::vector<std::string> kControlElements = {
    R"("run")",
    R"("item")",
    R"("Run")",
    R"({})",
    R"("primary")",
    R"("button")",
    "true",
    "false",
    "false",
    "true",
    R"("erases")",
    R"("pending")",
    R"("busy")",
    R"("fault_injection")",
    R"("submit_control_authority_action")",
    R"({"control_authority_action":["a","operator_handoff_to_assistant"]})"};

// Builds an array holding the first `n` control elements, with null for positions past the
// sixteenth: 0 gives `[]`, 2 gives `["run","item"]`, and 17 gives all sixteen followed by a null.
std::string control_array(std::size_t n) {
    std::string out = "[";
    for (std::size_t i = 0; i < n; ++i)
        out += (i ? "," : "") + (i < kControlElements.size() ? kControlElements[i] : "null");
    return out + "]";
}

// A control may also be read from an array, where position stands for the key. When the array runs
// out, defaulted positions are skipped and the error names the first position that cannot be. With
// one element, position 1 is defaulted and position 2, the label, is not, so the message says
// length 2 and not 1.
TEST(PanelControl, ArrayFormFailsAtTheFirstPositionThatIsNotDefaulted) {
    const std::string with16 = "expected struct ProtocolPanelControl with 16 elements";
    // Positions 1, 3 and 10 to 13 are defaulted; 4 and 15 are optional and keep their places.
    const struct {
        // Both ends are included, and the rows join up without gaps, so each length from 0 to 17
        // is tried once.
        std::size_t from, to;
        std::string expected;
    } lengths[] = {
        {0, 0, "invalid length 0, " + with16},
        {1, 2, "invalid length 2, " + with16},
        {3, 4, "invalid length 4, " + with16},
        {5, 9, ""},  // fails at its own length
        {10, 14, "invalid length 14, " + with16},
        {15, 15, "invalid length 15, " + with16},
        {16, 16, "ok"},
        {17, 17, "invalid length 17, expected fewer elements in array"},
    };
    for (const auto& row : lengths) {
        for (std::size_t n = row.from; n <= row.to; ++n) {
            // An empty expectation stands for a message that names the array's own length: for n =
            // 7 it becomes "invalid length 7, " followed by the shared ending.
            const std::string expected =
                row.expected.empty() ? "invalid length " + std::to_string(n) + ", " + with16 : row.expected;
            EXPECT_EQ(test_support::value_outcome<ProtocolPanelControl>(control_array(n)), expected) << n;
        }
    }
    // Acceptance alone would not show that elements landed in the right members, so the complete
    // array is read again and some of them are checked by value.
    auto full = codec::read_json_value<ProtocolPanelControl>(*codec::parse_json(control_array(16)));
    // Must stop the test on failure, because the lines below dereference the result.
    ASSERT_TRUE(full) << full.error().message;
    EXPECT_EQ(full->risk_safety_classification, RiskSafetyClassification::fault_injection);
    EXPECT_EQ(full->pending_state, ActionPendingState::pending);
    ASSERT_TRUE(full->value);
    // The index counts from zero, so 5 is the sixth alternative, `control_authority_action`,
    // matching its place in the list of names that the event value's error message gives.
    EXPECT_EQ(full->value->value.index(), 5u);
}

// Reads controls in object form, apart from one array and one string: first that absent and null
// members mean the same, then a table of single deviations from a valid control.
TEST(PanelControl, ReadFromAParsedValue) {
    // The required members other than the id, with no comma at either end; the two lambdas below
    // supply the commas and braces.
    const std::string rest =
        R"("label":"","kind":"button","enabled":true,"hidden":false,)"
        R"("delegation_eligible":false,"approval_required":true,"event_kind":"answer_interaction")";
    // Takes raw JSON and not a plain string, so that a case can put a number where the id belongs.
    // Text ids must bring their own quotes.
    auto with_id = [&](const std::string& control_id) { return R"({"control_id":)" + control_id + "," + rest + "}"; };
    // `extra` has to start with its own comma. It may repeat a key from `rest`: with
    // `,"enabled":1` the object holds `enabled` twice, and the error about `1` shows that the
    // later one is what the reader meets.
    auto object = [&](const std::string& extra) { return R"({"control_id":"run",)" + rest + extra + "}"; };
    // Names the eight members that may be null. Two of them, `emphasis` and `value`, are the ones
    // the writer itself emits as null.
    const std::string nulls =
        R"(,"attached_workflow_item_id":null,"label_presentation":null,"emphasis":null,"approval_consequence":null,)"
        R"("pending_state":null,"reason_or_blocker":null,"risk_safety_classification":null,"value":null)";
    auto bare = codec::read_json_value<ProtocolPanelControl>(*codec::parse_json(object("")));
    ASSERT_TRUE(bare) << bare.error().message;
    auto with_nulls = codec::read_json_value<ProtocolPanelControl>(*codec::parse_json(object(nulls)));
    ASSERT_TRUE(with_nulls) << with_nulls.error().message;
    // Leaving all eight keys out and giving each of them as null must read as equal controls.
    EXPECT_EQ(*bare, *with_nulls);
    // Equality would also hold if both controls had picked up the same unwanted default, so some
    // of the members are checked to be really absent.
    EXPECT_FALSE(bare->emphasis || bare->value || bare->label_presentation || bare->pending_state);

    // In an array a null keeps the place of an absent member; dropping it would shift each later
    // element into the wrong member.
    const std::string nulled_array = R"(["run",null,"Run",null,null,"button",true,false,false,false,)"
                                     R"(null,null,null,null,"answer_interaction",null])";
    // Failures inside a member come through with their own wording and no added path. With both
    // `label` and `kind` missing, the one declared first is reported. A blank id of two spaces
    // counts as empty, unknown keys are ignored whatever they hold, and a `workflow_action` value
    // is accepted beside the `answer_interaction` event kind, since the reader does not compare
    // the two.
    const struct {
        const char* name;
        std::string json;
        std::string expected;
    } cases[] = {
        {"array with null in every nullable position", nulled_array, "ok"},
        {"blank control id", with_id(R"("  ")"), "identifier: must not be empty"},
        {"control id a number", with_id("1"), "invalid type: integer `1`, expected a string"},
        {"enabled a number", object(R"(,"enabled":1)"), "invalid type: integer `1`, expected a boolean"},
        {"undeclared key holding an object", object(R"(,"extra":{"a":[{}]})"), "ok"},
        {"kind as one-key object", object(R"(,"kind":{"button":null})"), "ok"},
        {"kind object with a number", object(R"(,"kind":{"button":1})"), "invalid type: integer `1`, expected unit"},
        {"kind unknown", object(R"(,"kind":"toggle")"), "unknown variant `toggle`, expected `button`"},
        {"pending state in the wrong case", object(R"(,"pending_state":"Pending")"),
         "unknown variant `Pending`, expected one of `not_pending`, `pending`, `resolving`"},
        {"label and kind missing",
         R"({"control_id":"run","enabled":true,"hidden":false,"delegation_eligible":false,)"
         R"("approval_required":true,"event_kind":"answer_interaction"})",
         "missing field `label`"},
        {"value not tied to the event kind",
         object(R"(,"value":{"workflow_action":[null,"a",)"
                R"({"category":"inspection","intent":""},)"
                R"({"object_type":"stage","object_id":"s"}]})"),
         "ok"},
        {"label presentation passes its failure", object(R"(,"label_presentation":{"reference":["id"]})"),
         "invalid length 1, expected struct ProtocolPresentationRef with 5 elements"},
        {"emphasis danger", object(R"(,"emphasis":"danger")"), "ok"},
        {"risk class unknown", object(R"(,"risk_safety_classification":"safe")"),
         "unknown variant `safe`, expected one of `read_only_inspect`, `local_metadata_write`, "
         "`project_configuration_write`, `generated_source_or_build_file_write`, `build_only_execution`, "
         "`external_tool_execution`, `hardware_detection`, `non_destructive_device_communication`, "
         "`flashing_programming`, `erase_destructive_hardware_action`, `debug_probe_attach`, "
         "`release_signing_package_operation`, `simulation_test_only_operation`, `fault_injection`, "
         "`administrative_maintenance`"},
        {"a string", R"("run")", "invalid type: string \"run\", expected struct ProtocolPanelControl"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(test_support::value_outcome<ProtocolPanelControl>(c.json), c.expected) << c.name << ": " << c.json;
}

// An event value is an object with exactly one key, the variant's name, whose value is the record.
// A bare name is refused because each variant needs its record.
TEST(PanelControlEventValue, ReadFromAParsedValue) {
    const std::string six =
        "expected one of `interaction_answer`, `workflow_action`, `setup_action`, "
        "`project_creation_action`, `project_creation_effect_result`, `control_authority_action`";
    // The number of keys is checked before their names: `flash` beside `workflow_action` gives the
    // single-key message and not "unknown variant". In the array form the outer brackets are the
    // record and the inner ones its `answer`, hence `[["i","r"]]`.
    const struct {
        const char* name;
        const char* json;
        std::string expected;
    } cases[] = {
        {"answer as an object", R"({"interaction_answer":{"answer":{"interaction_id":"i","response_id":"r"}}})", "ok"},
        {"answer as an array", R"({"interaction_answer":[["i","r"]]})", "ok"},
        {"bare variant name", R"("interaction_answer")", "invalid type: unit variant, expected newtype variant"},
        {"event kind name", R"("answer_interaction")", "unknown variant `answer_interaction`, " + six},
        {"empty object", "{}", "invalid value: map, expected map with a single key"},
        {"two wire names", R"({"setup_action":{},"workflow_action":{}})",
         "invalid value: map, expected map with a single key"},
        {"one unknown key of two", R"({"flash":{},"workflow_action":{}})",
         "invalid value: map, expected map with a single key"},
        {"null record", R"({"interaction_answer":null})",
         "invalid type: null, expected struct ProtocolInteractionAnswer"},
        {"null workflow action", R"({"workflow_action":null})",
         "invalid type: null, expected struct ProtocolPanelWorkflowAction"},
        {"null", "null", "invalid type: null, expected string or map"},
        {"an array", R"([["i","r"]])", "invalid type: sequence, expected string or map"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(test_support::value_outcome<ProtocolPanelControlEventValue>(c.json), c.expected)
            << c.name << ": " << c.json;
}

}  // namespace
