// The resident-session requests: required keys, identifier checks, the two
// action vocabularies and the array form.
#include "protocol/envelope/resident_requests.h"

#include <gtest/gtest.h>

#include "tests/support/codec_cases.h"

using test_support::read_ok;
using test_support::run_read_cases;

namespace {

// The array form matches elements to members by position, so a new or moved member changes what
// the array cases mean.
TEST(ResidentSessionRequests, ReadWithTheirChecks) {
    // An empty root is accepted because this member is plain text, unlike the session id, which
    // must not be blank.
    EXPECT_EQ(read_ok<ProtocolOpenResidentSession>(R"({"workspace_state_root":""})").workspace_state_root, "");
    EXPECT_EQ(read_ok<ProtocolRunAbortRequest>(
                  R"({"runtime_session_id":"rs","workflow_run_id":"w","dialog_id":"d","action":"stop_after_stage"})")
                  .action,
              ProtocolRunAbortAction::stop_after_stage);
    // An action without data may be a bare name or, as here, an object with that name as its one
    // key and null under it.
    const auto submission = read_ok<ProtocolControlSubmissionRequest>(R"(["rs","k",{"cancel":null}])");
    EXPECT_EQ(submission.submission_key, "k");
    EXPECT_EQ(submission.action, ProtocolControlSubmissionAction::cancel);
    // Undeclared keys are skipped, whatever they hold.
    EXPECT_EQ(
        read_ok<ProtocolCloseResidentSession>(R"({"note":[{"a":[]}],"runtime_session_id":"rs"})").runtime_session_id,
        "rs");

    // The escaped tab and the space decode to blank text, which counts as empty. That error is
    // placed at the closing brace, column 28, after the string has ended at 27, while null is
    // refused at its own last character, 26.
    run_read_cases<ProtocolResidentSessionHeartbeatRequest>({
        {"tab and space", "{\"runtime_session_id\":\"\\t \"}", "identifier: must not be empty at line 1 column 28"},
        {"null", R"({"runtime_session_id":null})", "invalid type: null, expected a string at line 1 column 26"},
    });
    // A bad action is placed at its closing quote, column 21. A missing key is known only when the
    // object ends, so column 65 is the closing brace.
    run_read_cases<ProtocolRunAbortRequest>({
        {"unknown action", R"(["rs","w","d","abort"])",
         "unknown variant `abort`, expected one of `open`, `inspect`, `continue`, `stop_after_stage`, `interrupt` at "
         "line 1 column 21"},
        {"no dialog", R"({"runtime_session_id":"rs","workflow_run_id":"w","action":"open"})",
         "missing field `dialog_id` at line 1 column 65"},
    });
    // Too few elements are reported at the closing bracket, column 10, with the full count of
    // three.
    run_read_cases<ProtocolControlSubmissionRequest>({
        {"two elements", R"(["rs","k"])",
         "invalid length 2, expected struct ProtocolControlSubmissionRequest with 3 elements at line 1 column 10"},
    });
    run_read_cases<ProtocolShutdownResidentSession>({
        {"missing id", "{}", "missing field `runtime_session_id` at line 1 column 2"},
    });
    run_read_cases<ProtocolOpenResidentSession>({
        {"root not text", R"({"workspace_state_root":1})",
         "invalid type: integer `1`, expected a string at line 1 column 25"},
    });
}

}  // namespace
