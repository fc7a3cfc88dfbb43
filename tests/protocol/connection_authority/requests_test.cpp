// The snapshot and assignment-control requests: defaults, the flag that takes
// no null, array lengths, and the keys they refuse.
#include "protocol/connection_authority/requests.h"

#include <gtest/gtest.h>

#include "tests/support/codec_cases.h"

using test_support::read_ok;
using test_support::run_read_cases;

namespace {

// Spliced into larger requests and also compared with written output, so it must stay exactly as
// the writer gives it: compact, in declared key order, and with the null selector spelled out.
const std::string kControl =
    R"({"effect_fence":{"scope":{"project_id":"p","selector":null},"authority_revision":1,)"
    R"("catalog_revision_id":"c","expected_next_assignment_control_sequence":2,"action_id":"a","control_id":"k"},)"
    R"("operation":{"kind":"recover_assignment_authority","recovery_id":"i","canonical_incident_identity_digest":"d"}})";

// The object form may leave out the flag and the receipt query, but not the scope. The array form
// goes by position: flag, scope, query.
TEST(ReadConnectionAuthoritySnapshot, DefaultsAndForms) {
    const auto bare = read_ok<ProtocolReadConnectionAuthoritySnapshot>(R"({"scope":{"project_id":"p"}})");
    EXPECT_FALSE(bare.observe_serial_presence);
    EXPECT_EQ(bare.scope.project_id, "p");
    EXPECT_FALSE(bare.scope.selector);
    EXPECT_FALSE(bare.assignment_receipt_query);
    // A null receipt query must read the same as one left out.
    EXPECT_EQ(read_ok<ProtocolReadConnectionAuthoritySnapshot>(
                  R"({"scope":{"project_id":"p"},"assignment_receipt_query":null})"),
              bare);

    // Two elements are enough, because the trailing query may be missing.
    const auto flagged = read_ok<ProtocolReadConnectionAuthoritySnapshot>(R"([true,{"project_id":"p"}])");
    EXPECT_TRUE(flagged.observe_serial_presence);
    EXPECT_FALSE(flagged.assignment_receipt_query);

    // The scope is itself in array form here, project first and selector second, nested in the
    // outer array.
    const auto queried = read_ok<ProtocolReadConnectionAuthoritySnapshot>(
        R"([false,["p","s"],{"command_id":"cmd","control":)" + kControl + "}]");
    // Must stop the test on failure, since the query is dereferenced below.
    ASSERT_TRUE(queried.assignment_receipt_query);
    EXPECT_EQ(queried.scope.selector, "s");
    EXPECT_EQ(codec::write_json_text(*queried.assignment_receipt_query),
              R"({"command_id":"cmd","control":)" + kControl + "}");

    // Null is refused for the flag though it is accepted for the query. [true] fails for want of a
    // scope, and its message speaks of 3 elements although two suffice. With four elements, column
    // 31 is where the fourth one stands.
    run_read_cases<ProtocolReadConnectionAuthoritySnapshot>({
        {"flag null", R"({"scope":{"project_id":"p"},"observe_serial_presence":null})",
         "invalid type: null, expected a boolean at line 1 column 58"},
        {"flag alone", "[true]",
         "invalid length 1, expected struct ProtocolReadConnectionAuthoritySnapshot with 3 elements at line 1 "
         "column 6"},
        {"four elements", R"([true,{"project_id":"p"},null,1])", "trailing characters at line 1 column 31",
         "invalid length 4, expected fewer elements in array"},
        {"selector outside the scope", R"({"selector":"x"})",
         "unknown field `selector`, expected one of `observe_serial_presence`, `scope`, "
         "`assignment_receipt_query` at line 1 column 11"},
        {"no scope", R"({"observe_serial_presence":true})", "missing field `scope` at line 1 column 32"},
    });
}

TEST(ExecuteConnectionAuthorityAssignmentControl, BothKeysRequired) {
    const auto read = read_ok<ProtocolExecuteConnectionAuthorityAssignmentControl>(R"({"command_id":"cmd","control":)" +
                                                                                   kControl + "}");
    EXPECT_EQ(read.command_id, "cmd");
    // The array form, command first and control second, must give an equal request.
    EXPECT_EQ(read_ok<ProtocolExecuteConnectionAuthorityAssignmentControl>(R"(["cmd",)" + kControl + "]"), read);

    // A blank command is refused before the missing control is noticed, as the second row shows.
    // The column depends on what follows the string: 16 is the closing quote when a comma comes
    // next, 20 the closing brace when the object ends there. An undeclared key is reported at the
    // end of its name, column 27, before its value is read.
    run_read_cases<ProtocolExecuteConnectionAuthorityAssignmentControl>({
        {"empty command", R"({"command_id":"","control":)" + kControl + "}",
         "identifier: must not be empty at line 1 column 16"},
        {"blank command", R"({"command_id":"   "})", "identifier: must not be empty at line 1 column 20"},
        {"no control", R"({"command_id":"cmd"})", "missing field `control` at line 1 column 20"},
        {"one element", R"(["cmd"])",
         "invalid length 1, expected struct ProtocolExecuteConnectionAuthorityAssignmentControl with 2 elements at "
         "line 1 column 7"},
        {"undeclared key", R"({"command_id":"cmd","extra":null})",
         "unknown field `extra`, expected `command_id` or `control` at line 1 column 27"},
    });
}

}  // namespace
