// Device-binding, connection-authority, resident-session and presentation-host
// requests posted to `replay/read/<token>` after a real open: a body that
// reads is answered 200 with the unsupported-operation failure naming its
// operation, and a malformed one 400 with the reader's own text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/plorimeth-replay-viewer/test_folder.h"
#include "unserved_operations.h"

namespace {

using viewer_test::unsupported_failure;

// One open serves the whole table, so a refused body must not disturb the requests behind it. A
// good body gets status 200 although the operation fails: that failure is inside the JSON, and 400
// is kept for bodies the reader cannot take.
TEST(ResidentRequestReads, BodiesAreReadBeforeTheOperationIsRefused) {
    struct Case {
        std::string body;
        int status;
        std::string answer;
    };
    // A bare member without outer braces or commas at its ends: the bodies that splice it in
    // supply the comma before it and the one after. Adding either here would make those bodies
    // malformed and turn their 200 into 400.
    const std::string target =
        R"("target":{"runtime_session_id":"rs","frontend_connection_id":"f","host_incarnation":"h"})";
    // A complete object, unlike `target`. The adjacent raw literals join into one text, and the
    // case that uses it adds only `}}` to close the command and the body.
    const std::string control =
        R"({"effect_fence":{"scope":{"project_id":"p"},"authority_revision":0,"catalog_revision_id":"c",)"
        R"("expected_next_assignment_control_sequence":0,"action_id":"a","control_id":"k"},)"
        R"("operation":{"kind":"recover_assignment_authority","recovery_id":"i","canonical_incident_identity_digest":"d"}})";
    // Columns count the characters of a body from 1. In the `selector` body 39 characters run up
    // to the inner brace and the quoted key fills 40 to 49, hence column 49. A `null` of the wrong
    // type is placed at its own last letter: it fills 93 to 96, so 96. The blank identifier counts
    // as empty and is placed at the closing brace of its object, column 56. Changing a key or
    // value in these bodies moves the expected column.
    const std::vector<Case> cases = {
        {R"({"read_connection_authority_snapshot":{"scope":{"project_id":"p"}}})", 200,
         unsupported_failure("ReadConnectionAuthoritySnapshot")},
        {R"({"execute_connection_authority_assignment_control":{"command_id":"c","control":)" + control + "}}", 200,
         unsupported_failure("ExecuteConnectionAuthorityAssignmentControl")},
        {R"({"update_device_binding_state":{"project_state":{"state":{"state_version":1,"bindings":[]}}}})", 200,
         unsupported_failure("UpdateDeviceBindingState")},
        {R"({"clear_device_binding_state":{}})", 200, unsupported_failure("ClearDeviceBindingState")},
        {R"({"create_device_binding":["probe",null,null]})", 200, unsupported_failure("CreateDeviceBinding")},
        {R"({"open_resident_session":{"workspace_state_root":""}})", 200, unsupported_failure("OpenResidentSession")},
        {R"({"heartbeat_resident_session":{"runtime_session_id":"rs"}})", 200,
         unsupported_failure("HeartbeatResidentSession")},
        {R"({"control_submission":{"runtime_session_id":"rs","submission_key":"k","action":"bind"}})", 200,
         unsupported_failure("ControlSubmission")},
        {R"({"run_abort":{"runtime_session_id":"rs","workflow_run_id":"w","dialog_id":"d","action":"open"}})", 200,
         unsupported_failure("RunAbort")},
        {R"({"close_resident_session":{"runtime_session_id":"rs"}})", 200, unsupported_failure("CloseResidentSession")},
        {R"({"shutdown_resident_session":{"runtime_session_id":"rs"}})", 200,
         unsupported_failure("ShutdownResidentSession")},
        {R"({"publish_presentation_host":{"host_incarnation":"h","catalog_revision":"c","actions":[]}})", 200,
         unsupported_failure("PublishPresentationHost")},
        {R"({"read_applied_presentation":{"presentation_request_id":"p",)" + target + R"(,"parts":[]}})", 200,
         unsupported_failure("ReadAppliedPresentation")},
        {R"({"submit_presentation_action":{"presentation_request_id":"p",)" + target +
             R"(,"source":null,"action_id":"a","payload":{}}})",
         200, unsupported_failure("SubmitPresentationAction")},
        {R"({"get_presentation_result":{"runtime_session_id":"rs","presentation_request_id":"p"}})", 200,
         unsupported_failure("GetPresentationResult")},
        {R"({"report_presentation_result":{"presentation_request_id":"p",)" + target + R"(,"outcome":"applied"}})", 200,
         unsupported_failure("ReportPresentationResult")},

        {R"({"read_connection_authority_snapshot":{"selector":"x"}})", 400,
         "unknown field `selector`, expected one of `observe_serial_presence`, `scope`, `assignment_receipt_query` "
         "at line 1 column 49"},
        {R"({"read_connection_authority_snapshot":{"scope":{"project_id":"p"},"observe_serial_presence":null}})", 400,
         "invalid type: null, expected a boolean at line 1 column 96"},
        {R"({"update_device_binding_state":{"project_state":{"state":{"state_version":1,"bindings":[]}},)"
         R"("replaceCurrent":true}})",
         400,
         "unknown field `replaceCurrent`, expected one of `project_state`, `expected_revision`, `replace_current` "
         "at line 1 column 108"},
        {R"({"get_presentation_result":{"note":1}})", 400,
         "unknown field `note`, expected `runtime_session_id` or `presentation_request_id` at line 1 column 34"},
        {R"({"create_device_binding":["probe"]})", 400,
         "invalid length 2, expected struct ProtocolCreateDeviceBinding with 4 elements at line 1 column 34"},
        {R"({"heartbeat_resident_session":{"runtime_session_id":" "}})", 400,
         "identifier: must not be empty at line 1 column 56"},
    };

    const viewer_test::TestFolder root;
    std::vector<std::string> bodies;
    // Keeps the order of `cases`, since answers are matched to cases by index alone.
    for (const Case& c : cases) bodies.push_back(c.body);
    const auto answers = viewer_test::serve_after_fixture_open(root / "Plorimeth Replay" / "Library", bodies);
    // The helper returns an empty list when the recording cannot be built or nothing is answered.
    // Stopping here keeps the loop from indexing past the end of `answers`.
    ASSERT_EQ(answers.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(answers[i].status, cases[i].status) << cases[i].body;
        // The whole text is compared, so the order of the names in an `expected one of` list
        // counts as well as the column.
        EXPECT_EQ(answers[i].body, cases[i].answer) << cases[i].body;
        EXPECT_EQ(viewer_test::content_type(answers[i]), cases[i].status == 200 ? "application/json" : "text/plain");
    }
}

}  // namespace
