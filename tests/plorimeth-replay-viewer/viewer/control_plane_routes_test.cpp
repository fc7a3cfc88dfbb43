// Control-plane requests posted to the replay read route with a recording
// open: a well-formed body is read in full and answered as unsupported, a
// malformed one is refused with the reader's exact text, placed in the
// request text only where the reader still stood in it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/plorimeth-replay-viewer/test_folder.h"
#include "unserved_operations.h"

namespace {

using viewer_test::unsupported_failure;

// Every operation in the table has one row whose body reads and at least one row that breaks a
// rule. The malformed rows prove the order in the test's name: were the operation refused before
// its body was read, they too would get the 200 unsupported answer instead of the reader's 400.
TEST(ControlPlaneRoutes, BodiesAreReadBeforeTheOperationIsRefused) {
    struct Case {
        const char* name;
        std::string body;
        // An unsupported operation still answers 200, with the failure in its body; 400 is kept
        // for a body the reader refuses. The expected content type is derived from this value too.
        int status;
        // Compared whole, so a changed word, field order or column in the reader's text fails the
        // row.
        std::string answer;
    };
    // Only the row expecting 200 splices this in, so it has to stay a complete record: a field
    // dropped here would turn that row into a 400. The braces added after it close the effect
    // record and then the request.
    const std::string artifact = R"({"artifact_id":"a","label":"","path":"","sha256":"","media_type":""})";
    // Columns count from 1 and name the last character the reader had consumed. In the row missing
    // `message`, the update's own brace closes at column 104 and the record's at 105, and the
    // error carries 105. For the undeclared key `label`, column 55 is the key's closing quote.
    // Editing a body ahead of its fault therefore means recounting the column.
    const std::vector<Case> cases = {
        {"preparation report",
         R"({"report_preparation":{"runtime_session_id":"r","project_id":"p","update":{"kind":"begin","reporter":"","message":""}}})",
         200, unsupported_failure("ReportPreparation")},
        // The record reads its update from a capture and places the
        // update's failure where the record stands.
        {"preparation update body",
         R"({"report_preparation":{"runtime_session_id":"r","project_id":"p","update":{"kind":"begin","reporter":""}}})",
         400, "missing field `message` at line 1 column 105"},
        {"preparation undeclared key", R"({"report_preparation":{"runtime_session_id":"r","label":1}})", 400,
         "unknown field `label`, expected one of `runtime_session_id`, `project_id`, `update` at line 1 column 55"},
        {"preparation not a record", R"({"report_preparation":7})", 400,
         "invalid type: integer `7`, expected struct ProtocolReportPreparation at line 1 column 23"},

        {"target action", R"({"target_action":{"op":"inspect","invocation_id":"i"}})", 200,
         unsupported_failure("TargetAction")},
        // The whole request has been read when its variant is; nothing places it.
        {"target action body", R"({"target_action":{"op":"execute","invocation_id":"i","action_id":"a"}})", 400,
         "unknown field `action_id`, expected `invocation_id`"},
        {"target action array long", R"({"target_action":["inspect","i","j"]})", 400,
         "invalid length 2, expected 1 element in sequence"},
        {"target action tag", R"({"target_action":{"op":"run"}})", 400,
         "unknown variant `run`, expected one of `prepare`, `inspect`, `execute` at line 1 column 28"},

        {"debug", R"({"debug":{"op":"attach","session_id":"s","adapter_id":"a","options":{"b":1,"a":2}}})", 200,
         unsupported_failure("Debug")},
        {"debug options", R"({"debug":{"op":"attach","session_id":"s","adapter_id":"a","options":null}})", 400,
         "options must be an object"},
        {"debug nested position tag", R"({"debug":{"op":"inspect","session_id":"s","queries":[{"kind":5}]}})", 400,
         "invalid value: integer `5`, expected variant index 0 <= i < 5"},
        {"debug capabilities with a key", R"({"debug":{"op":"capabilities","session_id":"s"}})", 400,
         "unknown field `session_id`, there are no fields"},
        {"debug op a number", R"({"debug":{"op":8,"session_id":"s"}})", 400,
         "invalid type: integer `8`, expected variant identifier at line 1 column 16"},

        {"procedure", R"({"procedure":{"op":"run","invocation_id":"i","target":{"kind":"new"}}})", 200,
         unsupported_failure("Procedure")},
        {"procedure run target position", R"({"procedure":{"op":"run","invocation_id":"i","target":{"kind":2}}})", 400,
         "invalid value: integer `2`, expected variant index 0 <= i < 2"},
        {"procedure op", R"({"procedure":{"op":"Start"}})", 400,
         "unknown variant `Start`, expected one of `inspect`, `run`, `start`, `act`, `stop` at line 1 column 26"},

        {"procedure effect",
         R"({"procedure_effect":{"operation_id":"o","invocation_id":"i","effect_id":"e","capability":"","method":"m","input":)" +
             artifact + "}}",
         200, unsupported_failure("ProcedureEffect")},
        {"procedure effect input null",
         R"({"procedure_effect":{"operation_id":"o","invocation_id":"i","effect_id":"e","capability":"","method":"m","input":null}})",
         400, "invalid type: null, expected struct ProtocolProcedureArtifact at line 1 column 117"},
    };

    const viewer_test::TestFolder root;
    std::vector<std::string> bodies;
    // Answers carry no case name, so a body's place in this list is what ties its answer back to
    // its row.
    for (const auto& c : cases) bodies.push_back(c.body);
    const auto answers = viewer_test::serve_after_fixture_open(root / "Plorimeth Replay" / "Library", bodies);
    // Stops the test on a mismatch, because the loop below indexes the answers by case number and
    // would run past the end of a shorter list.
    ASSERT_EQ(answers.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& answer = answers[i];
        // These checks don't stop the loop, so one run reports every failing row, each under its
        // name.
        EXPECT_EQ(answer.status, cases[i].status) << cases[i].name;
        EXPECT_EQ(answer.body, cases[i].answer) << cases[i].name;
        // Taken from the expected status, not the received one, so an answer with the wrong status
        // can't bring its own matching type along.
        const std::string type = cases[i].status == 200 ? "application/json" : "text/plain";
        EXPECT_EQ(viewer_test::content_type(answer), type) << cases[i].name;
    }
}

}  // namespace
