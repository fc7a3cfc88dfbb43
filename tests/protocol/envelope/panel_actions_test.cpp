// The actions a panel control event carries: setup, control authority,
// workflow (with its flash assignment, missing assignments and settings
// choice) and project creation, with their vocabularies.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/envelope/project_creation_action.h"
#include "protocol/envelope/panel_setup_actions.h"
#include "protocol/envelope/panel_workflow_action.h"
#include "tests/support/codec_cases.h"

namespace {

using test_support::run_text_and_value;

// The extension kind is omitted on purpose: it may be missing on input, but the writer spells it
// as null. Expected outputs therefore use a longer form and not this constant.
const std::string kCommand = R"({"category":"inspection","intent":"i"})";
// Keys are in the order the text writer uses, so this serves both as input and as expected text.
const std::string kTarget = R"({"object_type":"runtime_instance","object_id":"o"})";
// The same reference as the value form prints it, with keys sorted: object_id comes before
// object_type.
const std::string kSortedTarget = R"({"object_id":"o","object_type":"runtime_instance"})";
// All five members are present in the writer's order, so this can be read as input and also
// compared with written text.
const std::string kEndpoint =
    R"({"identity_domain_id":"d","subject_id":"s","generation_id":"g","assurance":"self_asserted",)"
    R"("assertion_source_id":"a"})";

// Array input may stop after the four required members, and the two trailing kinds may also be
// null or missing in an object.
TEST(PanelSetupAction, ReadFromTextAndValue) {
    // The array is left open so that rows can close it at four members or add more.
    const std::string four = R"(["a","t",)" + kCommand + "," + kTarget;
    // A row gives a label, the input and the expected outcome; a fourth entry holds the value
    // form's outcome where it differs from the text form's. The pointers from c_str() belong to
    // temporaries that end with this call, so a table keeping those pointers cannot be moved into
    // a variable. In the blank state row the empty objects go unreported because the read stops at
    // the second element.
    run_text_and_value<ProtocolPanelSetupAction>({
        {"array of four", (four + "]").c_str(), "ok"},
        {"array of six", (four + R"(,"other","hardware_facing"])").c_str(), "ok"},
        {"array of three", R"(["a","t",{"category":"inspection","intent":"i"}])",
         "invalid length 3, expected struct ProtocolPanelSetupAction with 6 elements"},
        {"array of seven", (four + R"(,null,null,1])").c_str(), "trailing characters",
         "invalid length 7, expected fewer elements in array"},
        {"null kind",
         (R"({"action_id":"a","setup_state_id":"t","command_kind":)" + kCommand + R"(,"correlation_target":)" +
          kTarget + R"(,"action_kind":null,"x":[1]})")
             .c_str(),
         "ok"},
        {"kind with a capital", (four + R"(,"Other"])").c_str(),
         "unknown variant `Other`, expected one of `refresh_readiness`, `select_existing_host_tool_root`, "
         "`initialize_setup`, `request_first_workflow_run`, `other`"},
        {"kind as one-key object", (four + R"(,{"initialize_setup":null}])").c_str(), "ok"},
        {"blank state", R"(["a"," ",{},{}])", "ordering_token: must not be empty"},
        {"key twice", R"({"action_id":"a","action_id":"a"})", "duplicate field `action_id`", ""},
    });
    // Reading just four elements must leave both trailing members unset.
    auto read = test_support::read_ok<ProtocolPanelSetupAction>(four + "]");
    EXPECT_EQ(read.action_kind, std::nullopt);
    EXPECT_EQ(read.mutation_boundary, std::nullopt);
    // The object is left open here too, and shows the null extension kind that the writer adds to
    // the shorter input command.
    const std::string three = R"({"action_id":"a","setup_state_id":"t","command_kind":{"category":"inspection",)"
                              R"("intent":"i","target_family_extension_kind":null},"correlation_target":)" +
                              kTarget;
    // Closing the object directly after the target proves that the two unset kinds leave no keys
    // at all.
    EXPECT_EQ(codec::write_json_text(read), three + "}");
    // Setting both members on the same object shows that they come last, after the correlation
    // target.
    read.action_kind = ProtocolPanelSetupActionKind::other;
    read.mutation_boundary = ProtocolPanelSetupActionMutationBoundary::hardware_facing;
    EXPECT_EQ(codec::write_json_text(read), three + R"(,"action_kind":"other","mutation_boundary":"hardware_facing"})");
    test_support::expect_round_trip(read);
}

// An enumerator is accepted as a plain name or as an object with that name as its one key and null
// as its value. Holding 1 instead of null is refused, and names are matched with their case.
TEST(ControlAuthorityAction, ReadFromTextAndValue) {
    run_text_and_value<ProtocolControlAuthorityAction>({
        {"name", R"({"action_id":"a","transition":"operator_takeover_to_direct_control"})", "ok"},
        {"one-key object", R"(["a",{"operator_takeover_to_direct_control":null}])", "ok"},
        {"object holding a value", R"(["a",{"operator_takeover_to_direct_control":1}])",
         "invalid type: integer `1`, expected unit"},
        {"capital", R"(["a","Operator_takeover_to_direct_control"])",
         "unknown variant `Operator_takeover_to_direct_control`, expected one of `operator_handoff_to_assistant`, "
         "`agent_surrender_to_direct_control`, `operator_takeover_to_direct_control`"},
        {"array of one", R"(["a"])",
         "invalid length 1, expected struct ProtocolControlAuthorityAction with 2 elements"},
        {"a number", "1", "invalid type: integer `1`, expected struct ProtocolControlAuthorityAction"},
    });
    // The first text is the text form and the second the value form. They are equal here because
    // action_id already sorts before transition.
    test_support::expect_written(
        ProtocolControlAuthorityAction{"a", ProtocolControlAuthorityTransitionKind::agent_surrender_to_direct_control},
        R"({"action_id":"a","transition":"agent_surrender_to_direct_control"})",
        R"({"action_id":"a","transition":"agent_surrender_to_direct_control"})");
    test_support::expect_written(ProtocolControlAuthorityState{ProtocolControlAuthority::assistant},
                                 R"({"authority":"assistant"})", R"({"authority":"assistant"})");
}

// The optional flash assignment comes first in the array, which shapes the length errors. An empty
// array reports length 1 and not 0, since the missing flash passes and the action id at index 1 is
// the first member that cannot be absent.
TEST(PanelWorkflowAction, ReadFromTextAndValue) {
    // These are the required members without brackets and without the flash slot, so each row must
    // put null or an assignment in front.
    const std::string three = R"("a",)" + kCommand + "," + kTarget;
    // The revision is the largest unsigned 64-bit number, which must be read without loss of
    // range. The undeclared x is ignored here, whereas the endpoint inside refuses undeclared
    // keys. The label may be missing in this object form, but an array of four is refused for
    // lacking it.
    const std::string flash =
        R"({"requirement_id":"q","assignment_id":"n","revision":18446744073709551615,"endpoint":)" + kEndpoint +
        R"(,"x":1})";
    // The list of missing assignments may be left out but may not be null or an object. Revisions
    // must be whole and unsigned, so -1 and 1.0 both fail, the latter even though its value is
    // whole. In a settings choice a blank field is refused while empty guidance is accepted.
    run_text_and_value<ProtocolPanelWorkflowAction>({
        {"empty array", "[]", "invalid length 1, expected struct ProtocolPanelWorkflowAction with 7 elements"},
        {"array of one", "[null]", "invalid length 1, expected struct ProtocolPanelWorkflowAction with 7 elements"},
        {"array of three", ("[null,\"a\"," + kCommand + "]").c_str(),
         "invalid length 3, expected struct ProtocolPanelWorkflowAction with 7 elements"},
        {"null then the three", ("[null," + three + "]").c_str(), "ok"},
        {"all seven", ("[" + flash + "," + three + R"(,"p",[["q","go"]],["f",""]])").c_str(), "ok"},
        {"missing assignments null", ("[null," + three + ",null,null]").c_str(),
         "invalid type: null, expected a sequence"},
        {"missing assignments object",
         (R"({"action_id":"a","command_kind":)" + kCommand + R"(,"correlation_target":)" + kTarget +
          R"(,"missing_connection_assignments":{}})")
             .c_str(),
         "invalid type: map, expected a sequence"},
        {"blank requirement", ("[null," + three + R"(,null,[{"requirement_id":" ","guidance":""}]])").c_str(),
         "identifier: must not be empty"},
        {"blank settings field", ("[null," + three + R"(,null,[],["  ","g"]])").c_str(),
         "identifier: must not be empty"},
        {"settings choice too short", ("[null," + three + R"(,null,[],["f"]])").c_str(),
         "invalid length 1, expected struct ProtocolPanelRequiredSettingsChoice with 2 elements"},
        {"revision minus one",
         (R"([{"requirement_id":"q","assignment_id":"n","revision":-1,"endpoint":)" + kEndpoint + "}," + three + "]")
             .c_str(),
         "invalid value: integer `-1`, expected u64"},
        {"revision one point zero",
         (R"([{"requirement_id":"q","assignment_id":"n","revision":1.0,"endpoint":)" + kEndpoint + "}," + three + "]")
             .c_str(),
         "invalid type: floating point `1.0`, expected u64"},
        {"flash of four", ("[[\"q\",\"n\",1," + kEndpoint + "]," + three + "]").c_str(),
         "invalid length 4, expected struct ProtocolPanelFlashAssignment with 5 elements"},
        {"endpoint with an undeclared key",
         (R"([{"requirement_id":"q","assignment_id":"n","revision":1,"endpoint":{"extra":1}},)" + three + "]").c_str(),
         "unknown field `extra`, expected one of `identity_domain_id`, `subject_id`, `generation_id`, `assurance`, "
         "`assertion_source_id`"},
        {"without command kind", R"({"action_id":"a"})", "missing field `command_kind`"},
    });
}

TEST(PanelWorkflowAction, WritesOnlyWhatItHolds) {
    auto action = test_support::read_ok<ProtocolPanelWorkflowAction>(R"({"action_id":"a","command_kind":)" + kCommand +
                                                                     R"(,"correlation_target":)" + kTarget + "}");
    // Leaving the key out yields an empty list, and the output below shows that an empty list is
    // in turn not written.
    EXPECT_TRUE(action.missing_connection_assignments.empty());
    const std::string command = R"({"category":"inspection","intent":"i","target_family_extension_kind":null})";
    EXPECT_EQ(codec::write_json_text(action),
              R"({"action_id":"a","command_kind":)" + command + R"(,"correlation_target":)" + kTarget + "}");
    // The fifth element has to be given even as null, since the array form of this record does not
    // read with four.
    action.flash_assignment =
        test_support::read_ok<ProtocolPanelFlashAssignment>(R"(["q","n",7,)" + kEndpoint + ",null]");
    action.required_settings_choice = ProtocolPanelRequiredSettingsChoice{"f", ""};
    action.missing_connection_assignments.push_back({"q", "plug it in"});
    // The flash assignment is written first although it was set after the read, as order follows
    // the record and not the assignments. Its unset label stays as null, while the action's plan
    // member, also unset, leaves no key.
    EXPECT_EQ(codec::write_json_text(action),
              R"({"flash_assignment":{"requirement_id":"q","assignment_id":"n","revision":7,"endpoint":)" + kEndpoint +
                  R"(,"label":null},"action_id":"a","command_kind":)" + command + R"(,"correlation_target":)" +
                  kTarget +
                  R"(,"missing_connection_assignments":[{"requirement_id":"q","guidance":"plug it in"}],)"
                  R"("required_settings_choice":{"field_id":"f","guidance":""}})");
    test_support::expect_round_trip(action);
}

// Three optional members lie in the middle of this record, so an array must hold all seven
// elements, with null for the ones not wanted.
TEST(ProjectCreationAction, ReadFromTextAndValue) {
    // This tail closes the object, so the heads in the rows below stay open and end with a value,
    // without a comma.
    const std::string tail = R"(,"requested_effect_ids":[],"correlation_target":)" + kTarget + "}";
    // The array of two reports length 5: the missing elements at 2, 3 and 4 are optional, and the
    // effect list at index 5 is the first required one. That list may be empty but not absent, and
    // a blank id inside it is refused.
    run_text_and_value<ProtocolProjectCreationAction>({
        {"empty effect list", (R"({"action_id":"a","action_kind":"cancel","target_root_ref":null)" + tail).c_str(),
         "ok"},
        {"blank effect id",
         (R"({"action_id":"a","action_kind":"cancel","requested_effect_ids":[" "],"correlation_target":)" + kTarget +
          "}")
             .c_str(),
         "identifier: must not be empty"},
        {"without effects and target", R"({"action_id":"a","action_kind":"cancel"})",
         "missing field `requested_effect_ids`"},
        {"array of two", R"(["a","cancel"])",
         "invalid length 5, expected struct ProtocolProjectCreationAction with 7 elements"},
        {"array of seven", (R"(["a","adopt_existing","p",)" + kTarget + R"(,"f",["e"],)" + kTarget + "]").c_str(),
         "ok"},
        {"array of eight", (R"(["a","cancel",null,null,null,[],)" + kTarget + ",1]").c_str(), "trailing characters",
         "invalid length 8, expected fewer elements in array"},
        {"kind with a capital", (R"({"action_id":"a","action_kind":"Cancel")" + tail).c_str(),
         "unknown variant `Cancel`, expected one of `create_here`, `choose_target_folder`, "
         "`create_at_selected_folder`, "
         "`adopt_existing`, `create_migrated_copy`, `open_existing_workspace`, `repair_runtime_location`, `cancel`"},
        {"key twice", R"({"action_id":"a","action_id":"b"})", "duplicate field `action_id`", ""},
        {"undeclared key", (R"({"action_id":"a","action_kind":"cancel","x":{"y":[1]})" + tail).c_str(), "ok"},
    });
    // The input spells the target root as null, which must read the same as a missing key.
    auto action = test_support::read_ok<ProtocolProjectCreationAction>(
        R"({"action_id":"a","action_kind":"create_here","target_root_ref":null)" + tail);
    EXPECT_EQ(action.target_root_ref, std::nullopt);
    // The null from the input is not written back, but the empty effect list is. The two texts
    // differ in key order: the text form follows the record, while the value form sorts, putting
    // correlation_target ahead of requested_effect_ids.
    test_support::expect_written(
        action,
        R"({"action_id":"a","action_kind":"create_here","requested_effect_ids":[],"correlation_target":)" + kTarget +
            "}",
        R"({"action_id":"a","action_kind":"create_here","correlation_target":)" + kSortedTarget +
            R"(,"requested_effect_ids":[]})");
    // The three optional members are now filled, so the round trip and the sorted output cover the
    // record with nothing absent.
    action.source_project_id = Identifier("p");
    action.file_plan_id = Identifier("f");
    action.target_root_ref = ObjectReference{ObjectType::runtime_instance, "t"};
    test_support::expect_round_trip(action);
    // Sorting applies at every depth: the nested target root also has object_id before
    // object_type.
    EXPECT_EQ(codec::to_json_text(codec::write_json_value(action)),
              R"({"action_id":"a","action_kind":"create_here","correlation_target":)" + kSortedTarget +
                  R"(,"file_plan_id":"f","requested_effect_ids":[],"source_project_id":"p",)"
                  R"("target_root_ref":{"object_id":"t","object_type":"runtime_instance"}})");
}

// Payload and error are optional trailing members. The status is not checked against them, so a
// completed result that carries an error still reads.
TEST(ProjectCreationEffectResult, ReadFromTextAndValue) {
    // Text made just of spaces is refused with the same message as empty text. The status spelling
    // is exact: cancelled reads and canceled does not. A nested error needs its code and message,
    // so an array of one fails at index 1.
    run_text_and_value<ProtocolProjectCreationEffectResult>({
        {"array of five", R"(["e","s","r","a","failed"])", "ok"},
        {"array of four", R"(["e","s","r","a"])",
         "invalid length 4, expected struct ProtocolProjectCreationEffectResult with 7 elements"},
        {"completed with an error", R"(["e","s","r","a","completed",null,{"code":"","message":""}])", "ok"},
        {"blank revision", R"(["e","s","  ","a","failed"])", "ordering_token: must not be empty"},
        {"empty revision", R"(["e","s","","a","failed"])", "ordering_token: must not be empty"},
        {"blank request id", R"([" ","s","r","a","failed"])", "identifier: must not be empty"},
        {"number payload", R"(["e","s","r","a","failed",1])", "invalid type: integer `1`, expected a string"},
        {"one l", R"(["e","s","r","a","canceled"])",
         "unknown variant `canceled`, expected one of `completed`, `cancelled`, `failed`"},
        {"one-key status", R"(["e","s","r","a",{"cancelled":null}])", "ok"},
        {"one-key status holding 1", R"(["e","s","r","a",{"cancelled":1}])",
         "invalid type: integer `1`, expected unit"},
        {"error of one", R"(["e","s","r","a","failed",null,["c"]])",
         "invalid length 1, expected struct ProtocolProjectCreationClientEffectError with 3 elements"},
        {"error of four", R"(["e","s","r","a","failed",null,["c","m",null,1]])", "trailing characters",
         "invalid length 4, expected fewer elements in array"},
    });
    // An empty payload is different from a missing one, and null details are the same as missing
    // details; the checks below rely on both.
    auto result = test_support::read_ok<ProtocolProjectCreationEffectResult>(
        R"(["e","s","r","a","failed","",{"code":"","message":"","details":null}])");
    EXPECT_EQ(result.payload, std::string());
    // The assertion stops the test before the next line reaches through an unset error.
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->details, std::nullopt);
    // The held empty payload keeps its key in both forms, while the unset details leave none
    // inside the error.
    test_support::expect_written(
        result,
        R"({"effect_request_id":"e","surface_id":"s","surface_revision":"r","action_attempt_id":"a","status":"failed",)"
        R"("payload":"","error":{"code":"","message":""}})",
        R"({"action_attempt_id":"a","effect_request_id":"e","error":{"code":"","message":""},"payload":"",)"
        R"("status":"failed","surface_id":"s","surface_revision":"r"})");
    test_support::expect_round_trip(result);
}

// Each record's array form at every length from empty to one past its
// members: where a short array fails, which lengths read, and the surplus
// refusal.  `reads` lists the lengths that read; any other length up to the
// member count fails at `fail_at[n]`.
struct ArrayLengths {
    // Spliced into the expected message after "expected struct", so it must match the name the
    // reader reports.
    const char* record;
    // One valid JSON text for each member, in array order. The size of this list is taken as the
    // member count.
    std::vector<std::string> elements;
    std::vector<std::size_t> reads;
    // Indexed directly by the length tried, so the entries must run without gaps from length 0 up
    // to the longest one that fails.
    std::vector<std::size_t> fail_at;  // by length, for the lengths that do not read
    // A plain function pointer lets records of different types share one table.
    std::string (*outcome)(std::string_view);
};

// Instantiating this gives a function whose address fits the outcome member, with the record type
// fixed by the template argument.
template <class T> std::string value_read(std::string_view json) { return test_support::value_outcome<T>(json); }

TEST(PanelActionArrays, EveryLengthFromEmptyToSurplus) {
    // All five elements are present because this record has no shorter array form.
    const std::string flash = R"(["req","asg",0,)" + kEndpoint + ",null]";
    // CommandKind reads at length 3 alone: its extension kind may be missing from an object but
    // not from an array. The workflow action starts with two 1 entries because lengths 0 and 1
    // both fail at the action id, the flash slot before it being optional.
    const ArrayLengths records[] = {
        {"ProtocolPanelWorkflowAction",
         {flash, R"("a")", kCommand, kTarget, R"("plan")", R"([["req","plug it in"]])", R"(["f",""])"},
         {4, 5, 6, 7},
         {1, 1, 2, 3},
         &value_read<ProtocolPanelWorkflowAction>},
        {"ProtocolProjectCreationAction",
         {R"("a")", R"("cancel")", "null", kTarget, R"("plan")", R"(["e"])", kTarget},
         {7},
         {0, 1, 5, 5, 5, 5, 6},
         &value_read<ProtocolProjectCreationAction>},
        {"ProtocolProjectCreationEffectResult",
         {R"("e")", R"("s")", R"("r")", R"("a")", R"("failed")", R"("{}")", R"(["c","m"])"},
         {5, 6, 7},
         {0, 1, 2, 3, 4},
         &value_read<ProtocolProjectCreationEffectResult>},
        {"ProtocolPanelSetupAction",
         {R"("a")", R"("t")", kCommand, kTarget, R"("other")", R"("read_only")"},
         {4, 5, 6},
         {0, 1, 2, 3},
         &value_read<ProtocolPanelSetupAction>},
        {"CommandKind", {R"("execution")", R"("")", "null"}, {3}, {0, 1, 2}, &value_read<CommandKind>},
    };
    for (const auto& r : records) {
        const std::size_t n_members = r.elements.size();
        // The bound runs one past the member count so that the surplus refusal is tried for each
        // record.
        for (std::size_t n = 0; n <= n_members + 1; ++n) {
            std::string json = "[";
            // A comma goes before all elements but the first. The one surplus element has no entry
            // in the list, so null stands there.
            for (std::size_t i = 0; i < n; ++i) json += (i ? "," : "") + (i < n_members ? r.elements[i] : "null");
            json += "]";
            std::string expected;
            if (n > n_members) {
                // Surplus is tested first because fail_at has no entry for such a length. This
                // message names the length given, unlike the one for short arrays.
                expected = "invalid length " + std::to_string(n) + ", expected fewer elements in array";
            } else if (std::find(r.reads.begin(), r.reads.end(), n) != r.reads.end()) {
                expected = "ok";
            } else {
                // A short array is reported by the index of the first required member it lacks,
                // not by its own length. A project creation of 3 elements has fail_at[3] = 5, so
                // the message says length 5.
                expected = "invalid length " + std::to_string(r.fail_at[n]) + ", expected struct " + r.record +
                           " with " + std::to_string(n_members) + " elements";
            }
            // The record, length and input are added to a failure because all combinations share
            // this one check.
            EXPECT_EQ(r.outcome(json), expected) << r.record << " of " << n << ": " << json;
        }
    }
}

}  // namespace
