// Approvals and delegations of panel controls: the four requests, the status
// question that refuses undeclared keys, the issued approval and delegation
// read and written, and the pending approval request written.
#include "protocol/envelope/panel_control_approvals.h"

#include <gtest/gtest.h>

#include "tests/support/codec_cases.h"

namespace {

using test_support::run_text_and_value;

// Feeds JSON to the approval and delegation readers both as text and as a parsed value, and
// compares each outcome, `ok` or the exact message, with its case. These records read from an
// object or from an array in member order, so moving a member changes which arrays are understood.
// Where the two ways differ, a case has a fourth entry for the value: for `["s","r","c","d"]` the
// text reader takes three elements and meets trailing characters, while the value reader reports
// length 4. The later tests also write the issued records and a pending request.
TEST(PanelControlApprovals, RequestsReadFromTextAndValue) {
    run_text_and_value<ProtocolIssuePanelControlDelegation>({
        {"triple and an undeclared key", R"({"surface_id":"s","surface_revision":"r","control_id":"c","x":{"y":[]}})",
         "ok"},
        {"without control", R"({"surface_id":"s","surface_revision":"r"})", "missing field `control_id`"},
        {"array of three", R"(["s","r","c"])", "ok"},
        {"array of two", R"(["s","r"])",
         "invalid length 2, expected struct ProtocolIssuePanelControlDelegation with 3 elements"},
        {"array of four", R"(["s","r","c","d"])", "trailing characters",
         "invalid length 4, expected fewer elements in array"},
        {"blank revision", R"(["s"," ","c"])", "ordering_token: must not be empty"},
        {"blank control", R"(["s","r","\t"])", "identifier: must not be empty"},
    });
    // The idempotency key is read as an identifier, so an empty one is refused with the
    // identifier's own message. The message for a short array gives the length found, 3, and the
    // full number of members, 4.
    run_text_and_value<ProtocolRequestPanelControlApproval>({
        {"object", R"({"surface_id":"s","surface_revision":"r","control_id":"c","submission_idempotency_key":"k"})",
         "ok"},
        {"empty idempotency key", R"(["s","r","c",""])", "identifier: must not be empty"},
        {"array of three", R"(["s","r","c"])",
         "invalid length 3, expected struct ProtocolRequestPanelControlApproval with 4 elements"},
        {"a string", R"("s")", "invalid type: string \"s\", expected struct ProtocolRequestPanelControlApproval"},
    });
    // The request identity comes before the control triple in the array form. The object with the
    // key twice also lacks the other three members, but the repeat is reported first, because it
    // is met while the keys are still being read. Only text can show a repeat.
    run_text_and_value<ProtocolCancelPanelControlApprovalRequest>({
        {"array of four", R"(["q","s","r","c"])", "ok"},
        {"without request id", R"({"surface_id":"s","surface_revision":"r","control_id":"c"})",
         "missing field `approval_request_id`"},
        {"array of one", R"(["q"])",
         "invalid length 1, expected struct ProtocolCancelPanelControlApprovalRequest with 4 elements"},
        {"key twice", R"({"approval_request_id":"q","approval_request_id":"q"})",
         "duplicate field `approval_request_id`", ""},
    });
    // The same kind of undeclared key that the requests above pass over is an error here, and the
    // message lists the one key allowed. The array form is still open to this record. With a
    // single member the length message says `element`, not `elements`.
    run_text_and_value<ProtocolReadObservationApprovalStatus>({
        {"its one key", R"({"approval_request_id":"q"})", "ok"},
        {"a second key", R"({"approval_request_id":"q","x":1})", "unknown field `x`, expected `approval_request_id`"},
        {"array of one", R"(["q"])", "ok"},
        {"empty array", "[]", "invalid length 0, expected struct ProtocolReadObservationApprovalStatus with 1 element"},
        {"blank id", R"({"approval_request_id":" "})", "identifier: must not be empty"},
        {"true", "true", "invalid type: boolean `true`, expected struct ProtocolReadObservationApprovalStatus"},
    });
}

TEST(PanelControlApprovals, IssuedApprovalTakesItsScopeFirst) {
    // The scope and the request identity may be absent, but in an array the scope still holds the
    // first place. For `[]` the missing scope is let through and the missing surface after it
    // fails, hence length 1 and not 0. `[null,"s","r"]` fails at the control, with length 3. The
    // request identity comes last, so an array may simply end before it.
    run_text_and_value<ProtocolIssuePanelControlApproval>({
        {"object without the optional keys", R"({"surface_id":"s","surface_revision":"r","control_id":"c"})", "ok"},
        {"scope until disconnect",
         R"({"observation_scope":"until_disconnect","surface_id":"s","surface_revision":"r","control_id":"c"})", "ok"},
        {"scope as one-key object",
         R"({"observation_scope":{"once":null},"surface_id":"s","surface_revision":"r","control_id":"c"})", "ok"},
        {"scope not a name",
         R"({"observation_scope":"forever","surface_id":"s","surface_revision":"r","control_id":"c"})",
         "unknown variant `forever`, expected `once` or `until_disconnect`"},
        {"null then the triple", R"([null,"s","r","c"])", "ok"},
        {"all five", R"(["once","s","r","c","q"])", "ok"},
        {"null and two more", R"([null,"s","r"])",
         "invalid length 3, expected struct ProtocolIssuePanelControlApproval with 5 elements"},
        {"empty array", "[]", "invalid length 1, expected struct ProtocolIssuePanelControlApproval with 5 elements"},
        // The first element is always the scope: the bare triple does not read.
        {"the triple alone", R"(["s","r","c"])", "unknown variant `s`, expected `once` or `until_disconnect`"},
        {"six elements", R"([null,"s","r","c",null,1])", "trailing characters",
         "invalid length 6, expected fewer elements in array"},
        {"blank request id", R"([null,"s","r","c"," "])", "identifier: must not be empty"},
    });
    // Success alone would not tell how the gaps were filled. A null scope and a fifth element that
    // is not there both have to end up as empty optionals.
    auto read = codec::read_json_text<ProtocolIssuePanelControlApproval>(R"([null,"s","r","c"])");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->observation_scope, std::nullopt);
    EXPECT_EQ(read->approval_request_id, std::nullopt);
    // With all five elements present, both optional members have to hold what was sent, each from
    // its own end of the array.
    auto scoped = codec::read_json_text<ProtocolIssuePanelControlApproval>(R"(["until_disconnect","s","r","c","q"])");
    ASSERT_TRUE(scoped);
    EXPECT_EQ(scoped->observation_scope, ProtocolObservationApprovalScope::until_disconnect);
    EXPECT_EQ(scoped->approval_request_id, Identifier("q"));
}

TEST(PanelControlApprovals, IssuedRecordsReadAndWritten) {
    // The approval's own identity leads the array, so the bare triple is one element short. An
    // undeclared key is passed over, even with a null value.
    run_text_and_value<ProtocolPanelControlApproval>({
        {"array of four", R"(["a","s","r","c"])", "ok"},
        {"array of three", R"(["a","s","r"])",
         "invalid length 3, expected struct ProtocolPanelControlApproval with 4 elements"},
        {"undeclared key", R"({"approval_id":"a","surface_id":"s","surface_revision":"r","control_id":"c","z":null})",
         "ok"},
    });
    // A revision has to be a JSON string; the number 3 is not turned into text.
    run_text_and_value<ProtocolPanelControlDelegation>({
        {"array of four", R"(["d","s","r","c"])", "ok"},
        {"without delegation id", R"({"surface_id":"s","surface_revision":"r","control_id":"c"})",
         "missing field `delegation_id`"},
        {"number revision", R"(["d","s",3,"c"])", "invalid type: integer `3`, expected a string"},
    });
    const ProtocolPanelControlApproval approval{"a", "s", "r", "c"};
    // The first text has the keys in declaration order, the second the same members in
    // alphabetical order: `control_id` moves from last to second place.
    test_support::expect_written(approval,
                                 R"({"approval_id":"a","surface_id":"s","surface_revision":"r","control_id":"c"})",
                                 R"({"approval_id":"a","control_id":"c","surface_id":"s","surface_revision":"r"})");
    test_support::expect_round_trip(approval);
    const ProtocolPanelControlDelegation delegation{"d", "s", "r", "c"};
    // In the alphabetical text `control_id` comes even before the delegation's own identity.
    test_support::expect_written(delegation,
                                 R"({"delegation_id":"d","surface_id":"s","surface_revision":"r","control_id":"c"})",
                                 R"({"control_id":"c","delegation_id":"d","surface_id":"s","surface_revision":"r"})");
    test_support::expect_round_trip(delegation);
}

TEST(PanelControlApprovals, PendingRequestWritesTheDisconnectLabelOnlyWhenOffered) {
    // Eleven members by position, nearly all of them texts, so an exchange would show only in the
    // output. The last is the label for approval until disconnect, not offered at first.
    ProtocolPanelControlApprovalRequest request{
        "q",         "s",      "r",      "c",       ProtocolPanelApprovalSubmissionKind::observation_grant,
        "k",         "Flash?", "Erases", "Approve", "Cancel",
        std::nullopt};
    // The closing brace is left off so that the same ten keys can either be closed as they are or
    // be followed by an eleventh.
    const std::string ten =
        R"({"approval_request_id":"q","surface_id":"s","surface_revision":"r","control_id":"c",)"
        R"("submission_kind":"observation_grant","submission_idempotency_key":"k","headline":"Flash?",)"
        R"("consequence":"Erases","approve_label":"Approve","cancel_label":"Cancel")";
    test_support::expect_written(
        request, ten + "}",
        R"({"approval_request_id":"q","approve_label":"Approve","cancel_label":"Cancel","consequence":"Erases",)"
        R"("control_id":"c","headline":"Flash?","submission_idempotency_key":"k","submission_kind":"observation_grant",)"
        R"("surface_id":"s","surface_revision":"r"})");
    // Once set, the label is added after the cancel label and nothing before it changes.
    request.approve_until_disconnect_label = "Always";
    EXPECT_EQ(codec::write_json_text(request), ten + R"(,"approve_until_disconnect_label":"Always"})");
}

}  // namespace
