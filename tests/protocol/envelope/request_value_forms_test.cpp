// Requests read from an already parsed value (no positions in the errors):
// the array lengths and element rules of the panel action, adapter,
// hardware-access, terminal, scene, raster, model and producer-descriptor
// records, and a sweep showing that no operation reads an arbitrary value.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "protocol/envelope/request_payload.h"

namespace {

// The control event that carries a workflow action as its value.
std::string workflow_event(const std::string& action) {
    // The action is pasted in as raw JSON text, so a caller passes one complete object or array
    // with its own brackets. The closing "}}" ends the inner value object and then the event. The
    // surface, control and event fields around it are fixed and readable, so an error in these
    // cases comes from the action. The operation name is not part of this text; the test adds it
    // as the envelope key.
    return R"({"surface_id":"s","surface_revision":"r","control_id":"c","event_kind":"submit_workflow_action",)"
           R"("value":{"workflow_action":)" +
           action + "}}";
}
// A complete object with no trailing comma, so it fits both behind a "command_kind" key and as the
// third element of an action array.
const std::string kKind = R"({"category":"execution","intent":"flash"})";
// Fits behind the "correlation_target" key or as the fourth element of an action array. It is the
// last element an action array must supply: four elements read, and the remaining three take
// defaults.
const std::string kTarget = R"({"object_type":"workflow_run","object_id":"w"})";
// Kept as one valid object so the flash cases can vary the revision or the array length alone. It
// is the value of "endpoint" in the object form and the fourth element in the array form.
const std::string kEndpoint =
    R"({"identity_domain_id":"d","subject_id":"s","generation_id":"g","assurance":"self_asserted",)"
    R"("assertion_source_id":"x"})";
// The revision is spliced in without quotes, so it reaches the parser as a number token. That is
// how "-1" and "1.5" fail as a bad integer and a floating point value, not as strings, while "0"
// is accepted.
std::string flash(const std::string& revision) {
    // No label is given here, and the object form reads without it. The array form is stricter: it
    // needs a fifth element, even if that is null. The final "}}" closes the flash assignment and
    // the action; workflow_event closes the rest.
    return workflow_event(R"({"action_id":"a","command_kind":)" + kKind + R"(,"correlation_target":)" + kTarget +
                          R"(,"flash_assignment":{"requirement_id":"q","assignment_id":"n","revision":)" + revision +
                          R"(,"endpoint":)" + kEndpoint + "}}");
}
// Takes a bare comma-separated list without brackets, so a case can change the number of elements
// by adding or dropping one.
std::string flash_array(const std::string& elements) {
    // The flash assignment is element 0 of the action array. An action without one therefore has
    // to start with null; if "a" comes first, it is read as the assignment and refused as a
    // string.
    return workflow_event("[[" + elements + "],\"a\"," + kKind + "," + kTarget + "]");
}
// The choice may be an object or an array, and the cases pass both. In the array form both
// elements are required, although the guidance may be empty; the field id may not be.
std::string settings_choice(const std::string& choice) {
    // The choice is the seventh and last element of the action, so every earlier place must be
    // filled. The sixth is an empty list and not null. One more element would make eight, which is
    // refused as too long.
    return workflow_event("[null,\"a\"," + kKind + "," + kTarget + ",null,[]," + choice + "]");
}

// Shared first element of the raster prefix array and of the sample-frame-at-cursor arrays.
const std::string kReplay = R"({"replay_id":"r"})";
// A raster prefix read as an array; the last element is `max_payload_bytes`.
std::string raster_prefix(const std::string& max_payload_bytes) {
    // Builds eight elements. The limit is passed as digits in a string so that a number too large
    // for the field can still be written: 4294967295 is the largest u32 and reads, while
    // 4294967296 parses as JSON and is refused only when the field is read.
    return "[" + kReplay + R"(,0,"e","v",0,0,null,)" + max_payload_bytes + "]";
}

// A sample-stream producer descriptor in its array form, holding one view
// whose pose mapping and model descriptor are given.
std::string sample_descriptor(const std::string& channel_ids, const std::string& model,
                              const std::string& timing = "null,1000") {
    // The view has nine elements, with the pose mapping third and the model last. The mapping is
    // itself an array of three, and the channel ids are its middle element. They must number
    // exactly four: three ids give "invalid length 3, expected an array of length 4".
    const std::string view =
        R"(["v","pose",["quat_xyzw",)" + channel_ids + R"(,"body"],null,null,[],null,[],)" + model + "]";
    // `timing` must supply exactly two elements, the timebase and then dt_us, because the
    // descriptor array has ten places: eight are written here and two come from it. The default
    // "null,1000" means no timebase and a dt_us of 1000. Only the descriptor under "sample_stream"
    // is an array; the layers around it are objects.
    return R"({"ingestion_session_id":"i","descriptor":{"sample_stream":[[)" + view +
           R"(],"sample-stream",2,null,"t0",)" + timing + ",null,0,[]]}}";
}
// The one length the pose mapping accepts. The descriptor cases that are about the model or the
// timing use it so that the mapping does not fail first.
const std::string kFourIds = R"(["a","b","c","d"])";
// The model path is carried as given: nothing opens it.
const std::string kModel = R"(["m","Model","glb","../../outside.glb",0,"",null])";

// A run of members with no enclosing braces and no leading or trailing comma. scene_views puts the
// comma in front and the closing braces behind, so this text is not valid JSON by itself.
const std::string kEventDescriptorTail =
    R"("format_id":"event-stream","format_version":1,"producer_id":"p",)"
    R"("timebase":{"timestamp_unit":"us","origin":"session_start"},"event_kinds":[],"sources":[],"event_flags":[])";
// Takes one complete view and makes it the only element of "scene_views". A view array of seven
// elements reads, and one of eight is refused as too long.
std::string scene_views(const std::string& view) {
    // The three closing braces end the event stream, the descriptor and the body, in that order.
    return R"({"ingestion_session_id":"i","descriptor":{"event_stream":{"scene_views":[)" + view + "]," +
           kEventDescriptorTail + "}}}";
}

// A subject in array form. Wrapped in one more pair of brackets it is a whole trust override,
// whose override_trust is then absent; the object form may also give that member as null.
const std::string kSubject = R"(["backend","adapter","prov"])";

// One row of the table: a body for one operation and the exact outcome of reading it. Adding a row
// is enough to have it run.
struct Case {
    // Says which rule the row holds in place, and is printed as the trace when the row fails.
    const char* pins;
    // Used twice: as the envelope key that selects the reader, and as the name the resulting
    // payload must map back to.
    const char* operation;
    // Must be well-formed JSON even in rows that expect an error, because the text is parsed
    // before the reader under test sees it.
    std::string body;
    // Compared in full, not as a prefix. For a short array the number is the index of the first
    // element that is missing and has no default: "[]" as a workflow action gives 1, since element
    // 0 defaults, while "[]" as an interaction answer gives 0. For a long array it is the whole
    // length, such as 8 for an action with seven places.
    std::string error;  // "" when the body reads
};

// Kept whole: a table of cases; its rows read best side by side.
const std::vector<Case>& cases() {
    // Built once, on the first call, when the strings above are already initialised. Many rows
    // separate an absent member from a null one. Leaving out "trust_overrides" or the invoke
    // "payload" reads, but null for either is refused, whereas a null "adapter_session_id" reads.
    // Rows that accept undeclared keys show that such keys are skipped along with whatever is
    // nested in them.
    static const std::vector<Case> all = {
        // Workflow actions and what they nest.
        {"workflow action object with its three required keys", "submit_panel_control_event",
         workflow_event(R"({"action_id":"a","command_kind":)" + kKind + R"(,"correlation_target":)" + kTarget + "}"),
         ""},
        {"workflow action array of four with a leading null", "submit_panel_control_event",
         workflow_event("[null,\"a\"," + kKind + "," + kTarget + "]"), ""},
        {"workflow action array without the leading null", "submit_panel_control_event",
         workflow_event("[\"a\"," + kKind + "," + kTarget + "]"),
         "invalid type: string \"a\", expected struct ProtocolPanelFlashAssignment"},
        {"empty workflow action array fails at its first element without a default", "submit_panel_control_event",
         workflow_event("[]"), "invalid length 1, expected struct ProtocolPanelWorkflowAction with 7 elements"},
        {"workflow action array of eight", "submit_panel_control_event",
         workflow_event("[null,\"a\"," + kKind + "," + kTarget + ",null,[],null,1]"),
         "invalid length 8, expected fewer elements in array"},
        {"null correlation target", "submit_panel_control_event",
         workflow_event(R"({"action_id":"a","command_kind":)" + kKind + R"(,"correlation_target":null})"),
         "invalid type: null, expected struct ObjectReference"},
        {"missing correlation target", "submit_panel_control_event",
         workflow_event(R"({"action_id":"a","command_kind":)" + kKind + "}"), "missing field `correlation_target`"},
        {"null missing connection assignments", "submit_panel_control_event",
         workflow_event(R"({"action_id":"a","command_kind":)" + kKind + R"(,"correlation_target":)" + kTarget +
                        R"(,"missing_connection_assignments":null})"),
         "invalid type: null, expected a sequence"},
        {"flash revision 0", "submit_panel_control_event", flash("0"), ""},
        {"undeclared keys in the action, its flash assignment and its settings choice", "submit_panel_control_event",
         workflow_event(R"({"action_id":"a","command_kind":)" + kKind + R"(,"correlation_target":)" + kTarget +
                        R"(,"x":null,"flash_assignment":{"requirement_id":"q","assignment_id":"n","revision":0,)"
                        R"("endpoint":)" +
                        kEndpoint +
                        R"(,"y":[]},"required_settings_choice":{"field_id":"f",)"
                        R"("guidance":"","z":{}}})"),
         ""},

        {"flash revision -1", "submit_panel_control_event", flash("-1"), "invalid value: integer `-1`, expected u64"},
        {"flash revision 1.5", "submit_panel_control_event", flash("1.5"),
         "invalid type: floating point `1.5`, expected u64"},
        {"flash array of five with a null label", "submit_panel_control_event",
         flash_array(R"("q","n",0,)" + kEndpoint + ",null"), ""},
        {"flash array of four", "submit_panel_control_event", flash_array(R"("q","n",0,)" + kEndpoint),
         "invalid length 4, expected struct ProtocolPanelFlashAssignment with 5 elements"},
        {"settings choice with empty guidance", "submit_panel_control_event", settings_choice(R"(["f",""])"), ""},
        {"settings choice with an empty field id", "submit_panel_control_event",
         settings_choice(R"({"field_id":"","guidance":"g"})"), "identifier: must not be empty"},
        {"settings choice array of one", "submit_panel_control_event", settings_choice(R"(["f"])"),
         "invalid length 1, expected struct ProtocolPanelRequiredSettingsChoice with 2 elements"},
        {"interaction answer array of one, undeclared key skipped inside", "answer_interaction",
         R"([{"interaction_id":"i","response_id":"r","note":[[{}]]}])", ""},
        {"interaction answer empty array", "answer_interaction", "[]",
         "invalid length 0, expected struct ProtocolInteractionAnswer with 1 element"},
        {"interaction answer array of two", "answer_interaction", R"([["i","r"],1])",
         "invalid length 2, expected fewer elements in array"},

        // Adapter selection, hardware access and terminal.
        {"invoke with action and policy only", "invoke_observation_adapter_action",
         R"({"action_id":"a","actor_policy":"assistant"})", ""},
        {"invoke with a null payload", "invoke_observation_adapter_action",
         R"({"action_id":"a","actor_policy":"assistant","payload":null})",
         "invalid type: null, expected internally tagged enum ProtocolObservationAdapterActionPayload"},
        {"invoke array of three", "invoke_observation_adapter_action", R"([null,"a","assistant"])", ""},
        {"invoke empty array fails at its second element", "invoke_observation_adapter_action", "[]",
         "invalid length 1, expected struct ProtocolInvokeObservationAdapterAction with 5 elements"},
        {"policy update from an empty array", "update_observation_adapter_hardware_policy", "[]", ""},
        {"policy update with an override of the subject alone", "update_observation_adapter_hardware_policy",
         R"({"trust_overrides":[[)" + kSubject + "]]}", ""},
        {"policy update with null enforcement and a null override", "update_observation_adapter_hardware_policy",
         R"({"enforcement":null,"trust_overrides":[{"subject":)" + kSubject + R"(,"override_trust":null}]})", ""},
        {"invoke with null session and acknowledgment", "invoke_observation_adapter_action",
         R"({"adapter_session_id":null,"action_id":"a","actor_policy":"user_mediated",)"
         R"("hardware_confirmation_acknowledgment":null})",
         ""},
        {"policy update with null overrides", "update_observation_adapter_hardware_policy",
         R"({"trust_overrides":null})", "invalid type: null, expected a sequence"},
        {"stage adapter selection array of three", "submit_panel_stage_adapter_selection",
         R"([["h","s","r","st","",""],"a",1])", "invalid length 3, expected fewer elements in array"},
        {"revoke with generation -1", "revoke_observation_hardware_access",
         R"({"adapter_session_id":"s","interaction_generation":-1})", "invalid value: integer `-1`, expected u64"},
        {"revoke with generation 1.5", "revoke_observation_hardware_access",
         R"({"adapter_session_id":"s","interaction_generation":1.5})",
         "invalid type: floating point `1.5`, expected u64"},
        {"revoke with a blank session", "revoke_observation_hardware_access",
         R"({"adapter_session_id":"  ","interaction_generation":0})", "identifier: must not be empty"},
        {"policy inspection object with any members", "inspect_observation_adapter_hardware_policy",
         R"({"anything":[1,{"x":null}]})", ""},
        {"policy inspection array of one", "inspect_observation_adapter_hardware_policy", "[1]",
         "invalid length 1, expected fewer elements in array"},
        {"catalog projection array of one", "project_observation_adapter_catalog", "[{}]",
         "invalid length 1, expected fewer elements in array"},
        {"terminal read array of two nulls", "read_observation_terminal", "[null,null]", ""},
        {"terminal read object", "read_observation_terminal", R"({"adapter_session_id":"s","after_sequence":3})", ""},
        {"terminal read empty object, undeclared key skipped", "read_observation_terminal", R"({"note":[{}]})", ""},
        {"terminal read array of one", "read_observation_terminal", "[null]",
         "invalid length 1, expected struct ProtocolReadObservationTerminal with 2 elements"},
        {"terminal read object with a negative sequence", "read_observation_terminal", R"({"after_sequence":-1})",
         "invalid value: integer `-1`, expected u64"},
        // The text is carried as given, control characters and all.
        {"terminal input array of six", "submit_observation_terminal_input", R"(["s","t",0,0,"\u0003rm -rf /\n",null])",
         ""},
        {"terminal input array of five", "submit_observation_terminal_input", R"(["s","t",0,0,""])",
         "invalid length 5, expected struct ProtocolSubmitObservationTerminalInput with 6 elements"},

        // Scene, raster, model and the producer's sample descriptor.
        {"scene view array of eight", "submit_observation_producer_descriptor",
         scene_views(R"(["v","Scene","timed_scene",1,1,"k",[],null])"),
         "invalid length 8, expected fewer elements in array"},
        {"scene base of two texts, the second empty", "submit_observation_producer_descriptor",
         scene_views(R"(["v","Scene","timed_scene",1,1,"k",[["b",""]]])"), ""},
        {"raster prefix with the largest u32 payload", "read_observation_replay_raster_prefix",
         raster_prefix("4294967295"), ""},
        {"raster prefix with a payload past u32", "read_observation_replay_raster_prefix", raster_prefix("4294967296"),
         "invalid value: integer `4294967296`, expected u32"},
        {"live scene frame array of four", "read_observation_live_scene_frame", R"(["l","i","v",0])", ""},
        {"live scene frame array of three", "read_observation_live_scene_frame", R"(["l","i","v"])",
         "invalid length 3, expected struct ProtocolReadObservationLiveSceneFrame with 4 elements"},
        {"live raster packets array of six, null sequence", "read_observation_live_raster_packets",
         R"(["l","i","v",0,null,4294967295])", ""},
        {"live raster packets array of five", "read_observation_live_raster_packets", R"(["l","i","v",0,null])",
         "invalid length 5, expected struct ProtocolReadObservationLiveRasterPackets with 6 elements"},
        {"sample frame at cursor array of three, null artifact", "read_observation_replay_sample_frame_at_cursor",
         "[" + kReplay + ",null,0]", ""},
        {"sample frame at cursor array of four", "read_observation_replay_sample_frame_at_cursor",
         "[" + kReplay + R"(,"s",0,["c"]])", ""},
        {"sample frame at cursor array of two", "read_observation_replay_sample_frame_at_cursor",
         "[" + kReplay + ",null]",
         "invalid length 2, expected struct ProtocolReadObservationReplaySampleFrameAtCursor with 4 elements"},
        {"descriptor with a seven-element model", "submit_observation_producer_descriptor",
         sample_descriptor(kFourIds, kModel), ""},
        {"descriptor with a six-element model", "submit_observation_producer_descriptor",
         sample_descriptor(kFourIds, R"(["m","Model","glb","p",0,""])"), ""},
        {"descriptor with a five-element model", "submit_observation_producer_descriptor",
         sample_descriptor(kFourIds, R"(["m","Model","glb","p",0])"),
         "invalid length 5, expected struct ProtocolObservationModelDescriptor with 7 elements"},
        {"pose mapping with three channel ids", "submit_observation_producer_descriptor",
         sample_descriptor(R"(["a","b","c"])", kModel), "invalid length 3, expected an array of length 4"},
        // A present timebase wins whatever it and dt_us hold; nothing divides by either here.
        {"descriptor with a zero timebase and dt_us 0", "submit_observation_producer_descriptor",
         sample_descriptor(kFourIds, kModel, R"({"samples_per_second":{"numerator":0,"denominator":0}},0)"), ""},
        {"descriptor array that stops early", "submit_observation_producer_descriptor",
         R"({"ingestion_session_id":"i","descriptor":{"sample_stream":[[],"sample-stream"]}})",
         "invalid length 2, expected struct WireDescriptor with 10 elements"},
    };
    return all;
}

TEST(RequestValueForms, ArrayLengthsAndElementRules) {
    for (const Case& c : cases()) {
        // All rows run inside one test, so without the trace a failed expectation would not say
        // which row it belongs to.
        SCOPED_TRACE(c.pins);
        auto body = codec::parse_json(c.body);
        // An ASSERT leaves the whole test, so a malformed body also stops the rows after it. The
        // message prints the row's text, since there is no parsed value to show.
        ASSERT_TRUE(body) << c.body;
        codec::JsonObject envelope;
        // The envelope is an object with a single member, the operation name mapped to its body.
        // The parsed body is moved into it and must not be used afterwards.
        envelope.emplace(c.operation, std::move(*body));
        auto request = read_protocol_request_payload_from_value(std::move(envelope));
        if (c.error.empty()) {
            // Has to be an ASSERT, because the next line dereferences the request.
            ASSERT_TRUE(request) << request.error().to_string();
            // Reading without an error is not enough: the payload must also be the kind that
            // belongs to the operation named in the envelope.
            EXPECT_EQ(protocol_operation_kind_wire_name(operation_kind_of_request_payload(*request)), c.operation);
        } else {
            // Stops here if the body was read after all, since the lines below ask for an error
            // that would not exist.
            ASSERT_FALSE(request);
            EXPECT_EQ(request.error().to_string(), c.error);
            // The reader was given a value and no source text, so it has no place in a text to
            // report.
            EXPECT_FALSE(request.error().has_position);
        }
    }
}

// A body held as an untyped value would read anything; every operation that
// carries a body must refuse a bare number, from text and from a value alike.
TEST(RequestValueForms, NoOperationReadsAnArbitraryValue) {
    for (std::string_view name : kProtocolRequestOperationNames) {
        // These names are left out because the sweep covers operations that carry a body. An
        // operation whose body is an object with nothing required in it still belongs in the
        // sweep, since it has to refuse a number too.
        if (name == "inspect_resident_access_catalog" || name == "inspect_runtime_health" || name == "close_session")
            continue;
        SCOPED_TRACE(name);
        // Gives, for example, {"answer_interaction":7}. The name is a string_view, so it is
        // converted to a string before it is joined.
        const std::string text = "{\"" + std::string(name) + "\":7}";
        auto from_text = parse_protocol_request_body(text);
        ASSERT_FALSE(from_text);
        // Only the start is compared, because what follows "expected" depends on the operation.
        // The start still proves that the 7 was refused for its type and not for some other
        // reason, such as an unknown name.
        EXPECT_TRUE(from_text.error().message.starts_with("invalid type: integer `7`, expected "))
            << from_text.error().message;
        // The same text is parsed again as a plain value, so both readers are tried on identical
        // input.
        auto parsed = codec::parse_json(text);
        ASSERT_TRUE(parsed);
        // The text is always an object, so as_object() has one to return here. That object is
        // already a complete envelope and is moved out of the parsed value, with no need to build
        // one as the table test does.
        auto from_value = read_protocol_request_payload_from_value(std::move(*parsed->as_object()));
        ASSERT_FALSE(from_value);
        // The value reader names no struct variant in this error, so only
        // the refusal itself is compared.
        EXPECT_TRUE(from_value.error().message.starts_with("invalid type: integer `7`, expected "))
            << from_value.error().message;
    }
}

}  // namespace
