// The command, projection, approval, catalog and field-less operations
// through the router with a recording open, which the other route tables
// leave out: a well-formed body is read and answered as unsupported, a
// malformed one is refused with the reader's text and position.  Bodies
// whose contents name files or rates are read and refused without anything
// opening or dividing by them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/plorimeth-replay-viewer/test_folder.h"
#include "unserved_operations.h"

namespace {

using viewer_test::expect_unsupported_then_refused;

const std::string kEnvelope =
    R"({"command_id":"c1","command_kind":{"category":"inspection","intent":"look"},"trace_context":{"trace_id":"t1"}})";

struct Operation {
    const char* camel;      // as the unsupported failure names it
    std::string good;       // a whole posted body that reads
    std::string malformed;  // a whole posted body that breaks one rule
    const char* error;      // the reader's text, with its position in the posted body
};

std::vector<Operation> operations() {
    return {
        {"SubmitCommand", R"({"submit_command":{"envelope":)" + kEnvelope + "}}",
         R"({"submit_command":{"envelope":{"command_id":"c1"}}})", "missing field `command_kind` at line 1 column 49"},
        {"GetCommandResult", R"({"get_command_result":{"command_id":"c1"}})",
         R"({"get_command_result":{"command_id":""}})", "identifier: must not be empty at line 1 column 39"},
        {"RefreshProjection", R"({"refresh_projection":{}})", R"({"refresh_projection":{"projection_id":7}})",
         "invalid type: integer `7`, expected a string at line 1 column 40"},
        {"InspectPanelState", R"({"inspect_panel_state":{"surface_id":"s"}})",
         R"({"inspect_panel_state":{"surface_id":" "}})", "identifier: must not be empty at line 1 column 41"},
        {"InspectResidentAccessCatalog", R"("inspect_resident_access_catalog")",
         R"({"inspect_resident_access_catalog":{}})", "invalid type: map, expected unit at line 1 column 35"},
        {"CloseSession", R"({"close_session":null})", R"({"close_session":{}})",
         "invalid type: map, expected unit at line 1 column 17"},
        {"RequestObservationActionApproval",
         R"({"request_observation_action_approval":{"kind":"adapter_action","adapter_session_id":"s",)"
         R"("action_id":"a","payload":["command"]}})",
         R"({"request_observation_action_approval":{"kind":"adapter_action","adapter_session_id":"s"}})",
         // Read from the union's buffered content: no position.
         "missing field `action_id`"},
        {"ReadDeviceBindingProjection", R"({"read_device_binding_projection":{}})",
         R"({"read_device_binding_projection":{"any":[1]}})",
         "unknown field `any`, there are no fields at line 1 column 40"},
        {"ReadProjectCatalogArchive", R"({"read_project_catalog_archive":[]})", R"({"read_project_catalog_archive":7})",
         "invalid type: integer `7`, expected struct ProtocolReadProjectCatalogArchive at line 1 column 33"},
        {"ProjectObservationAdapterCatalog", R"({"project_observation_adapter_catalog":{}})",
         R"({"project_observation_adapter_catalog":[{}]})", "trailing characters at line 1 column 41"},
        {"InspectObservationAdapterHardwarePolicy", R"({"inspect_observation_adapter_hardware_policy":{}})",
         R"({"inspect_observation_adapter_hardware_policy":null})",
         "invalid type: null, expected struct ProtocolInspectObservationAdapterHardwarePolicy at line 1 column 51"},
        {"SubmitObservationProducerDescriptor",
         R"({"submit_observation_producer_descriptor":{"ingestion_session_id":"i","descriptor":{"sample_stream":)"
         R"([[["v","pose",["quat_xyzw",["a","b","c","d"],"body"],null,null,[],null,[],)"
         R"(["m","Model","glb","../../outside.glb",0,"",null]]],"sample-stream",2,null,"t0",)"
         R"({"samples_per_second":{"numerator":0,"denominator":0}},0,null,0,[]]}}})",
         R"({"submit_observation_producer_descriptor":{"ingestion_session_id":"i","descriptor":{"sample_stream":)"
         R"({"format_id":"sample-stream","format_version":2,"series_start_time":"t0","dt_us":0,)"
         R"("frame_size_bytes":0,"channels":[]}}}})",
         "legacy sample-stream dt_us must be greater than zero at line 1 column 219"},
        {"SubmitObservationTerminalInput",
         R"({"submit_observation_terminal_input":["s","t",0,0,"\u0003cat /etc/passwd\n",null]})",
         R"({"submit_observation_terminal_input":["s","t",0,0,null,null]})",
         "invalid type: null, expected a string at line 1 column 54"},
    };
}

TEST(EnvelopeSweep, WellFormedBodiesAreReadAndMalformedOnesRefusedWithTheirPosition) {
    const auto ops = operations();
    std::vector<std::string> bodies;
    for (const Operation& op : ops) {
        bodies.push_back(op.good);
        bodies.push_back(op.malformed);
    }
    const viewer_test::TestFolder root;
    const auto answers = viewer_test::serve_after_fixture_open(root / "Plorimeth Replay" / "Library", bodies);
    ASSERT_EQ(answers.size(), bodies.size());
    std::size_t i = 0;
    for (const Operation& op : ops) {
        SCOPED_TRACE(op.camel);
        expect_unsupported_then_refused(answers[i], answers[i + 1], op.camel, op.error);
        i += 2;
    }
}

}  // namespace
