// Presentation records and the presentation host exchange.
#include "protocol/device_binding/link_roles.h"
#include "protocol/replay/presentation_host.h"
#include "protocol/presentation/presentation_records.h"

#include <gtest/gtest.h>

#include "tests/protocol/replay/replay_test_support.h"

using replay_test::id;
using test_support::expect_written;
using test_support::read_ok;
using test_support::run_read_cases;

namespace {

TEST(PresentationRecords, AbsentMembersAreLeftOutNeverNull) {
    ProtocolPresentationObject object;
    // The owner is never assigned, so provider in the expected text is the default. Provenance is
    // an exception to leaving out: with nothing set it still appears as an empty object.
    object.presentation_id = id("p");
    object.purpose = id("status");
    object.text = "Ready";
    EXPECT_EQ(codec::write_json_text(object),
              R"({"presentation_id":"p","owner":"provider","purpose":"status","text":"Ready","provenance":{}})");
    object.substitutions.push_back({"n", ProtocolPresentationSubstitutionKind::identifier, "x"});
    object.severity = ProtocolPresentationSeverity::attention;
    object.tone = ProtocolPresentationTone::informational;
    object.safety_classification = ProtocolPresentationSafetyClassification::requires_confirmation;
    EXPECT_EQ(
        codec::write_json_text(object),
        R"({"presentation_id":"p","owner":"provider","purpose":"status","text":"Ready","substitutions":[{"key":"n","kind":"identifier","value":"x"}],"severity":"attention","tone":"informational","safety_classification":"requires_confirmation","provenance":{}})");

    // expect_written takes two texts: here the first follows the record's member order and the
    // second has the same members with their keys sorted by name.
    ProtocolPresentationRef ref{id("p"), ProtocolPresentationOwner::backend, id("cat"), "3", "fallback"};
    expect_written(
        ref,
        R"({"presentation_id":"p","owner":"backend","catalog_id":"cat","catalog_revision":"3","fallback_text":"fallback"})",
        R"({"catalog_id":"cat","catalog_revision":"3","fallback_text":"fallback","owner":"backend","presentation_id":"p"})");

    expect_written(ProtocolPresentationPayload{}, "{}", "{}");
    ProtocolPresentationPayload both{object, ProtocolPresentationRef{id("q"), {}, {}, {}, {}}};
    const std::string both_text = codec::write_json_text(both);
    EXPECT_LT(both_text.find("\"embedded\""), both_text.find("\"reference\""));

    // An assessment with nothing but a fingerprint still writes its state as unknown and all four
    // context strings as empty; these members are not left out.
    ProtocolCompatibilityAssessment assessment;
    assessment.assessment.fingerprint = "f";
    EXPECT_EQ(
        codec::write_json_text(assessment),
        R"({"assessment":{"state":"unknown","context":{"adapter_identity":"","declaration_revision":"","reference_identity":"","snapshot_fingerprint":""},"fingerprint":"f"}})");
}

// Carries three of the target's four members; document_incarnation is missing, which the object
// form allows. Its 80 characters count towards the column in the missing payload case below, so
// changing it moves that number.
const std::string kTarget = R"({"runtime_session_id":"rs","frontend_connection_id":"fc","host_incarnation":"h"})";

TEST(PresentationHostRequests, RefuseUndeclaredKeysAndKeepGenericValues) {
    // Columns point at where reading stopped. The extra key is refused at column 60, the closing
    // quote of x, before its value is read; the blank id is reported at column 27, the brace after
    // the value, and two spaces count as empty.
    run_read_cases<ProtocolGetPresentationResult>({
        {"both ids", R"({"runtime_session_id":"rs","presentation_request_id":"p"})", "ok"},
        {"extra key", R"({"runtime_session_id":"rs","presentation_request_id":"p","x":1})",
         "unknown field `x`, expected `runtime_session_id` or `presentation_request_id` at line 1 column 60"},
        {"blank id", R"({"runtime_session_id":"  "})", "identifier: must not be empty at line 1 column 27"},
    });
    // A null source is accepted, yet payload has to be present. Its absence is only known at the
    // closing brace: 40 characters before the target, 80 in it and 31 after give column 151.
    run_read_cases<ProtocolSubmitPresentationAction>({
        {"null source",
         R"({"presentation_request_id":"p","target":)" + kTarget +
             R"(,"source":null,"action_id":"a","payload":{"b":1,"a":[]}})",
         "ok"},
        {"no payload", R"({"presentation_request_id":"p","target":)" + kTarget + R"(,"source":null,"action_id":"a"})",
         "missing field `payload` at line 1 column 151"},
    });
    // An outcome may also be spelled as an object with the name as key and null as value. The key
    // parts is refused at column 8, so its array is never looked at.
    run_read_cases<ProtocolReportPresentationResult>({
        {"outcome as object",
         R"({"presentation_request_id":"p","target":)" + kTarget + R"(,"outcome":{"applied":null},"reason":null})",
         "ok"},
        {"undeclared parts", R"({"parts":["Graph"]})",
         "unknown field `parts`, expected one of `presentation_request_id`, `target`, `outcome`, `reason`, `snapshot` "
         "at line 1 column 8"},
    });
    // This request does declare parts, so the same text gets further and fails on the value: names
    // are matched with case, and column 17 is the closing quote of Graph.
    run_read_cases<ProtocolReadAppliedPresentation>({
        {"part other case", R"({"parts":["Graph"]})",
         "unknown variant `Graph`, expected one of `graph`, `navigation`, `terminal`, `spatial`, `raster`, `scene`, "
         "`chrome`, `device_control`, `artifact` at line 1 column 17"},
    });
    // The schema is a free JSON value, so its spacing is dropped and its keys come back sorted, a
    // before z, while the record around it keeps its own member order.
    const auto action = read_ok<ProtocolPresentationAction>(
        R"({"action_id":"a","parameter_schema":{ "z" : 1, "a" : [true] },"available":true,"unavailable_reason":null,"affected_parts":[]})");
    EXPECT_EQ(
        codec::write_json_text(action),
        R"({"action_id":"a","parameter_schema":{"a":[true],"z":1},"available":true,"unavailable_reason":null,"affected_parts":[]})");
}

// The array form holds every field, optional ones included.
TEST(PresentationHostRequests, ArrayFormNeedsEveryPosition) {
    // Position stands in for the name: the null in second place is stored as a JSON null in the
    // schema, the one in fourth place becomes an absent reason.
    const auto action = read_ok<ProtocolPresentationAction>(R"(["a",null,true,null,[]])");
    EXPECT_TRUE(action.parameter_schema.is_null());
    EXPECT_FALSE(action.unavailable_reason);
    run_read_cases<ProtocolPresentationAction>({
        {"parts null", R"(["a",null,true,null,null])", "invalid type: null, expected a sequence at line 1 column 24"},
    });
    // The object form may omit document_incarnation, as kTarget does; the array form has to hold
    // its place with null, as the nested target in the unknown outcome case does.
    run_read_cases<ProtocolPresentationTarget>({
        {"three elements", R"(["rs","fc","h"])",
         "invalid length 3, expected struct ProtocolPresentationTarget with 4 elements at line 1 column 15"},
    });
    run_read_cases<ProtocolGetPresentationResult>({
        {"three elements", R"(["rs","p","x"])", "trailing characters at line 1 column 11",
         "invalid length 3, expected fewer elements in array"},
    });
    run_read_cases<ProtocolReportPresentationResult>({
        {"unknown outcome", R"(["p",["rs","fc","h",null],"done",null,null])",
         "unknown variant `done`, expected one of `pending`, `applied`, `observed`, `refused`, `superseded`, "
         "`unavailable`, `unknown` at line 1 column 32"},
    });
}

TEST(PresentationHostAnswers, NullRuleAndConflictCases) {
    // Unlike the presentation records, this answer writes absent members as null: the target read
    // without document_incarnation gains that key, and reason and snapshot appear too. The outcome
    // defaults to pending.
    ProtocolPresentationResult result;
    result.target = read_ok<ProtocolPresentationTarget>(kTarget);
    EXPECT_EQ(
        codec::write_json_text(result),
        R"({"runtime_session_id":"","presentation_request_id":"","target":{"runtime_session_id":"rs","frontend_connection_id":"fc","host_incarnation":"h","document_incarnation":null},"outcome":"pending","reason":null,"snapshot":null})");

    // Each conflict is an object whose single key names its kind. In the sorted text only the
    // second one changes, since adapter_id already precedes role_ids in the first.
    LinkRoleCompositionFailure failure;
    failure.conflicts.push_back({LinkRoleConflictMissingConsumerIdentity{"ad", {"r1", "r2"}}});
    failure.conflicts.push_back({LinkRoleConflictUnknownRoleDefinition{{"c", "ad", "r"}}});
    expect_written(
        failure,
        R"({"conflicts":[{"missing_consumer_identity":{"adapter_id":"ad","role_ids":["r1","r2"]}},{"unknown_role_definition":{"consumer_id":"c","adapter_id":"ad","role_id":"r"}}]})",
        R"({"conflicts":[{"missing_consumer_identity":{"adapter_id":"ad","role_ids":["r1","r2"]}},{"unknown_role_definition":{"adapter_id":"ad","consumer_id":"c","role_id":"r"}}]})");
}

}  // namespace
