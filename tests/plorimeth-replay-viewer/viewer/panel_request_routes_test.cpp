// The panel, approval, terminal and presentation-host operations through the
// router with a recording open: a well-formed body is read in full and then
// answered as unsupported; a malformed one is refused with the reader's text
// and position, before the operation is judged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/plorimeth-replay-viewer/test_folder.h"
#include "tests/support/panel_request_bodies.h"
#include "unserved_operations.h"

namespace {

using viewer_test::expect_unsupported_then_refused;
using viewer_test::unsupported_failure;

struct Operation {
    // Serves twice: as the key that looks up the well-formed body, and as the envelope key that
    // routes both posts.
    const char* name;
    const char* camel;      // as the unsupported failure names it
    const char* malformed;  // a body that breaks one rule of its record
    // Columns count from the opening brace of the envelope, so renaming an operation shifts them.
    // For `get_presentation_result` the wrapper `{"get_presentation_result":` takes 27 characters
    // and the body `["r"]` 5, so the closing bracket, where the short array is noticed, is column
    // 32.
    const char* error;      // the reader's text, with its position in the posted envelope
};

// Bodies come as objects with named fields or as arrays in field order, and the rows break both
// forms. Rules covered include unknown and missing fields, arrays that are too short, unknown
// variants, and numbers outside their type: 4294967296 is one more than a u32 holds. An identifier
// of one space counts as empty. Reading stops at the first fault, so `["s","r","c"]` for
// `issue_panel_control_approval` is refused at "s", in column 36, before its length matters.
const Operation kOperations[] = {
    {"publish_presentation_host", "PublishPresentationHost",
     R"({"host_incarnation":"h","catalog_revision":"c","actions":[],"x":1})",
     "unknown field `x`, expected one of `host_incarnation`, `document_incarnation`, `catalog_revision`, `actions` at "
     "line 1 column 92"},
    {"read_applied_presentation", "ReadAppliedPresentation", R"({"presentation_request_id":" "})",
     "identifier: must not be empty at line 1 column 60"},
    {"submit_presentation_action", "SubmitPresentationAction", R"({"presentation_request_id":"p"})",
     "missing field `target` at line 1 column 61"},
    {"get_presentation_result", "GetPresentationResult", R"(["r"])",
     "invalid length 1, expected struct ProtocolGetPresentationResult with 2 elements at line 1 column 32"},
    {"report_presentation_result", "ReportPresentationResult", R"({"outcome":"done"})",
     "unknown variant `done`, expected one of `pending`, `applied`, `observed`, `refused`, `superseded`, "
     "`unavailable`, `unknown` at line 1 column 47"},
    {"answer_interaction", "AnswerInteraction", R"({"answer":["i"]})",
     "invalid length 1, expected struct InteractionAnswer with 2 elements at line 1 column 37"},
    {"inspect_presentation_catalog", "InspectPresentationCatalog", R"({"catalog_id":""})",
     "identifier: must not be empty at line 1 column 49"},
    {"issue_panel_control_delegation", "IssuePanelControlDelegation", R"({"surface_id":"s","surface_revision":"r"})",
     "missing field `control_id` at line 1 column 75"},
    {"request_panel_control_approval", "RequestPanelControlApproval", R"(["s","r","c",""])",
     "identifier: must not be empty at line 1 column 50"},
    {"cancel_panel_control_approval_request", "CancelPanelControlApprovalRequest", R"(["q"])",
     "invalid length 1, expected struct ProtocolCancelPanelControlApprovalRequest with 4 elements at line 1 column 46"},
    {"issue_panel_control_approval", "IssuePanelControlApproval", R"(["s","r","c"])",
     "unknown variant `s`, expected `once` or `until_disconnect` at line 1 column 36"},
    {"submit_panel_control_event", "SubmitPanelControlEvent", R"(["s","r","c","submit_setup_action"])",
     "invalid length 4, expected struct ProtocolPanelControlEvent with 7 elements at line 1 column 65"},
    {"submit_panel_settings_edit", "SubmitPanelSettingsEdit", R"({"value":{"number":1.5}})",
     "invalid type: floating point `1.5`, expected i64 at line 1 column 52"},
    {"submit_panel_stage_adapter_selection", "SubmitPanelStageAdapterSelection",
     R"({"handle":["h","s","r"],"adapter_id":"a"})",
     "invalid length 3, expected struct ProtocolPanelStageAdapterSelectionHandle with 6 elements at line 1 column 63"},
    {"open_panel_stream", "OpenPanelStream", R"({"requested_panel_contract_version":4294967296})",
     "invalid value: integer `4294967296`, expected u32 at line 1 column 67"},
    {"ack_panel_stream_sequence", "AckPanelStreamSequence", R"({"stream_session_id":"k"})",
     "missing field `through_stream_sequence` at line 1 column 54"},
    {"read_observation_terminal", "ReadObservationTerminal", R"([null])",
     "invalid length 1, expected struct ProtocolReadObservationTerminal with 2 elements at line 1 column 35"},
    {"read_observation_approval_status", "ReadObservationApprovalStatus", R"({"approval_request_id":"q","x":1})",
     "unknown field `x`, expected `approval_request_id` at line 1 column 66"},
    {"submit_observation_terminal_input", "SubmitObservationTerminalInput", R"({"input_sequence":-1})",
     "invalid value: integer `-1`, expected u64 at line 1 column 57"},
};

// The body goes in as raw JSON text, without quoting or escaping, which keeps the malformed bodies
// exactly as the table spells them and the expected columns valid.
std::string envelope(std::string_view name, std::string_view body) {
    return "{\"" + std::string(name) + "\":" + std::string(body) + "}";
}

TEST(PanelRequestRoutes, WellFormedBodiesAreReadAndAnsweredAsUnsupported) {
    std::vector<std::string> bodies;
    for (const Operation& op : kOperations) {
        auto body = test_support::panel_request_body(op.name);
        // Stops the test before the dereference below when an operation has no sample body, and
        // names the operation that lacks one.
        ASSERT_TRUE(body) << op.name;
        // Each operation adds two neighbouring bodies, the well-formed one first; the checking
        // loop relies on that order when it steps through the answers by two.
        bodies.push_back(envelope(op.name, *body));
        bodies.push_back(envelope(op.name, op.malformed));
    }
    // A cursor of four nulls: the limit may be left off the array.
    bodies.push_back(R"({"poll_events":{"cursor":[null,null,null,null]}})");
    bodies.push_back(R"({"query_events":{"cursor":[null,null,null,null]}})");
    // One null fewer is too short: only the last of the five elements may be absent. The array
    // closes at column 42 of this envelope, the position expected at the end of the test.
    bodies.push_back(R"({"query_events":{"cursor":[null,null,null]}})");

    const viewer_test::TestFolder root;
    const auto answers = viewer_test::serve_after_fixture_open(root / "Plorimeth Replay" / "Library", bodies);
    // Answers are matched to bodies by index alone, so a missing one must end the test here,
    // before anything is indexed.
    ASSERT_EQ(answers.size(), bodies.size());
    std::size_t i = 0;
    for (const Operation& op : kOperations) {
        SCOPED_TRACE(op.name);
        expect_unsupported_then_refused(answers[i], answers[i + 1], op.camel, op.error);
        i += 2;
    }
    // The 19 operations used answers 0 to 37, so `i` is now 38 and the three cursor bodies follow
    // in the order they were pushed.
    EXPECT_EQ(answers[i].status, 200);
    EXPECT_EQ(answers[i++].body, unsupported_failure("PollEvents"));
    EXPECT_EQ(answers[i].status, 200);
    EXPECT_EQ(answers[i++].body, unsupported_failure("QueryEvents"));
    // The short cursor fails while being read, so it gets a 400 with the reader's plain text,
    // whereas an unsupported operation is a 200 carrying a failure.
    EXPECT_EQ(answers[i].status, 400);
    EXPECT_EQ(answers[i].body,
              "invalid length 3, expected struct ProtocolEventCursor with 5 elements at line 1 column 42");
}

}  // namespace
