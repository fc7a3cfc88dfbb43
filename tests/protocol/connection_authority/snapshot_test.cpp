/*
 * Pins the JSON written for connection-authority snapshots, answers and control responses, and the
 * error texts given when request records are read. Small key builders nest into one another and
 * feed empty_snapshot and rich_snapshot, which return fresh values, so the tests share no mutable
 * state and need no order. Two output paths are checked: codec::write_json_text keeps members in
 * record order, while codec::write_json_value gives a tree whose text comes out sorted by key.
 * Three tests rely on kEmptySnapshot, two of them inside an outer record, so a change to the empty
 * text shows in all three.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "protocol/connection_authority/assignment.h"
#include "protocol/connection_authority/roles.h"
#include "protocol/connection_authority/snapshot.h"
#include "protocol/envelope/resident_answers.h"
#include "protocol/observation/connection_authority_answer.h"

namespace {

// The empty second list is still written, as "substitutions":[], so the expected pieces for these
// references carry that key.
ConnectionPresentationReference ref(std::string id) { return {std::move(id), {}}; }

// The absent selector is expected as "selector":null; it is not left out.
ConnectionAuthorityScope scope() { return {Identifier("project-1"), std::nullopt}; }

ConnectionAuthorityOwnerKey owner() { return {scope(), "authority-1", "incarnation-1"}; }

// Keys nest: the session key holds the whole owner key, which holds the scope, and the lease key
// below holds the session key. Changing a string in scope() or owner() therefore changes the text
// of records at several depths.
ConnectionSessionKey session_key() { return {owner(), "session-1", 1}; }

ConnectionLeaseKey lease_key() { return {"consumer-1", session_key(), "op-1"}; }

// The smallest snapshot: nothing optional present, every list empty.
ConnectionAuthoritySnapshot empty_snapshot() {
    // Members not set here keep their defaults, and kEmptySnapshot spells those defaults out:
    // counters 0, flags false, health "available", disclosure "hidden".
    ConnectionAuthoritySnapshot s;
    s.publication_stamp = {
        ConnectionSnapshotStamp::Unavailable{ConnectionSnapshotUnavailableReason::owner_unavailable}};
    // Must stay equal to the "schema_version":27 in kEmptySnapshot, or the tests that compare with
    // that text fail.
    s.schema_version = 27;
    s.scope = scope();
    return s;
}

// Adjacent raw literals are joined into one string without spaces or line breaks, as the compact
// writer must produce it. Absent optionals at this level stand as null and empty lists as []. The
// last two braces close session_lease and then the snapshot itself.
const char* const kEmptySnapshot =
    R"({"manual_discovery_refresh_allowed":false,"other_configured_connections":null,)"
    R"("unassigned_connections":null,"publication_stamp":{"kind":"unavailable","reason":"owner_unavailable"},)"
    R"("schema_version":27,"scope":{"project_id":"project-1","selector":null},"authority_revision":0,)"
    R"("catalog_revision_id":null,"next_assignment_control_sequence":0,)"
    R"("assignment_control_retry_retention_floor_sequence":0,"maximum_retained_assignment_control_results":0,)"
    R"("availability":"available","disclosure":"hidden","disclosure_revision":0,"readiness":null,)"
    R"("assignment_recovery":null,"discovery_health":"available","discovery_sources":[],"discovery_issues":[],)"
    R"("discovery_degradations":[],"non_actionable_observation_groups":[],"trust_health":"available",)"
    R"("trust_sources":[],"trust_source_statuses":[],"trust_issues":[],"capabilities":[],"roles":[],)"
    R"("evidence_history":[],"history_truncated":false,"next_evidence_sequence":0,"session_lease":{)"
    R"("owner_key":null,"ownership_revision":0,"accepted_authority_tick":0,"owner_mode":null,)"
    R"("health":"available","health_presentation":null,"sessions":[],"leases":[],"contenders":[],)"
    R"("logical_channels":[],"logical_channel_operations":[],"shared_read_streams":[],)"
    R"("shared_request_schedulers":[],"maximum_active_multiplexed_channels_per_carrier_cohort":0,)"
    R"("maximum_active_operations_per_logical_channel":0,"maximum_retained_shared_read_observations_per_stream":0,)"
    R"("maximum_shared_read_payload_bytes_per_observation":0,"maximum_retained_shared_read_payload_bytes_per_stream":0,)"
    R"("maximum_shared_read_batch_observations":0,"maximum_shared_request_records_per_requester":0,)"
    R"("maximum_in_flight_shared_requests_per_scheduler":0,"maximum_shared_request_payload_bytes_per_message":0,)"
    R"("maximum_retained_shared_request_payload_bytes_per_requester":0,"conflicts":[],"close_barriers":[],)"
    R"("retention_floor_ownership_revision":0,"retry_retention_floor_revision":0,)"
    R"("contender_retention_floor_revision":0,"issues":[],"queue_truncated":false,"retention_truncated":false,)"
    R"("retry_truncated":false,"contender_retention_truncated":false}})";

TEST(ConnectionAuthoritySnapshot, EmptySnapshotKeepsEveryKeyInDeclarationOrder) {
    // Comparing the whole text catches a renamed, missing, added or moved key, which the searches
    // for single pieces in later tests cannot do.
    EXPECT_EQ(codec::write_json_text(empty_snapshot()), kEmptySnapshot);
}

TEST(ConnectionAuthoritySnapshot, WideCountersAreWrittenDigitForDigit) {
    auto s = empty_snapshot();
    // The largest values reveal both truncation and a detour through floating point: as a double,
    // 18446744073709551615 would round to 18446744073709551616.
    s.schema_version = std::numeric_limits<std::uint32_t>::max();
    s.authority_revision = std::numeric_limits<std::uint64_t>::max();
    s.publication_stamp = {ConnectionSnapshotStamp::Current{"owner-1", {std::numeric_limits<std::uint64_t>::max()}}};
    const std::string text = codec::write_json_text(s);
    // The comma at the end of the searched piece ends the number, so further digits after
    // 4294967295 would not match.
    EXPECT_NE(text.find(R"("schema_version":4294967295,)"), std::string::npos);
    EXPECT_NE(text.find(R"("authority_revision":18446744073709551615,)"), std::string::npos);
    // The stamp's revision is the one counter written as a string.
    EXPECT_NE(text.find(R"("publication_stamp":{"kind":"current","owner_instance_id":"owner-1",)"
                        R"("revision":"18446744073709551615"})"),
              std::string::npos);
}

// A snapshot touching every union style and every member left out or kept.
ConnectionAuthoritySnapshot rich_snapshot() {
    auto s = empty_snapshot();
    // An ordinary literal is needed to hold the raw bytes: two quotes, one backslash, a slash,
    // 0x7F and 0x01. The matching piece in the next test shows which of them come out escaped.
    s.catalog_revision_id = "catalog-\"7\"\\/\x7f\x01";
    // Brace initialisation fills members in declaration order. The leading nullopt leaves
    // primary_is_ordinary_idle unset, so the text must begin with the guidance list, and the last
    // {} of the guidance entry becomes "candidates":[].
    s.readiness =
        ConnectionAuthorityReadiness{std::nullopt,
                                     {ConnectionStageSelectionGuidance{"req-1", "role-1", "p", ref("device"), {}}},
                                     {ConnectionAuthorityConfigurationState::incomplete, 1, 0, 0, 0},
                                     {ConnectionAuthorityDemandState::blocked, 1, 1, 0, 0},
                                     ref("primary")};

    // Shared by the peer and the endpoint; its generation "gen-1" is also the one the assign
    // operation below names.
    ConnectionStableIdentity identity{"domain", "subject", "gen-1", ConnectionIdentityAssurance::authority_verified,
                                      "source"};
    ConnectionPeer peer{"peer-1", identity, ref("peer")};
    ConnectionEndpoint endpoint{"ep-1",   "peer-1",
                                identity, ConnectionIdentityPersistence::current_only,
                                {"cap"},  {ConnectionAccessProfile{"acc", "proto", "usb", std::nullopt, ref("last")}},
                                ref("ep")};
    // The fence repeats the ids of the action that carries it, "action-1" and "control-1". Its 3
    // comes out as authority_revision and its 4 as expected_next_assignment_control_sequence.
    ConnectionAuthorityAssignmentControl control{{scope(), 3, "catalog-7", 4, "action-1", "control-1"},
                                                 {ConnectionAuthorityAssignmentControlOperation::AssignEndpoint{
                                                     "as-1", 1, "role-1", {"req-1"}, "ep-1", "gen-1"}}};
    // The two nullopts are blocker_presentation and confirmation, both expected as null just
    // before "control_id":"control-1".
    ConnectionSemanticAction select{"action-1",
                                    ConnectionSemanticActionKind::assign_endpoint,
                                    {ConnectionActionSubject::EndpointChoice{"role-1", "ep-1"}},
                                    ref("select"),
                                    true,
                                    std::nullopt,
                                    std::nullopt,
                                    "control-1",
                                    control};
    // Default construction leaves board_serial_comparison unset. That member is dropped when
    // absent, not written as null, so the choice must begin with its peer.
    ConnectionEndpointChoice choice;
    choice.peer = peer;
    choice.endpoint = endpoint;
    choice.observation = {ConnectionEndpointObservationState::Observed{
        {ConnectionObservedPath{"src", "g", {"path-1", "ep-1", "acc", "/dev/x"}, std::nullopt}}}};
    choice.trust.endpoint.decision.state = ConnectionTrustDecisionState::trusted;
    // The two blockers cover a tagged union with and without fields. AuthenticationRejected has no
    // credential kind but a reference "cred", giving one null and one string; TrustRejected gives
    // just {"kind":"trust_rejected"}.
    choice.requirement_trust_readiness = {ConnectionRequirementTrustReadiness{
        "req-1",
        false,
        {ConnectionRequirementTrustBlocker{
             {ConnectionTrustReadinessBlocker::AuthenticationRejected{std::nullopt, "cred"}}, {"blocked", {}}},
         ConnectionRequirementTrustBlocker{{ConnectionTrustReadinessBlocker::TrustRejected{}}, {"rejected", {}}}}}};
    choice.select_action = select;

    ConnectionRoleProjection role;
    role.saved_selection = {ConnectionSavedSelection::Unresolved{}};
    role.role = {"role-1", "role", {}};
    // Satisfied becomes an object whose single key is the name of the alternative,
    // {"satisfied":{"assignment_id":"as-1"}}, while the saved selection above is told apart by a
    // "kind" member.
    role.requirements = {ConnectionRequirementProjection{
        {}, {ConnectionRequirementSatisfaction::Satisfied{"as-1"}}, ConnectionRequirementDemandState::active}};
    // The choice has to be complete by now, because the list takes its own copy and later changes
    // to the local would not reach the role.
    role.choices = {choice};
    s.roles = {role};

    ConnectionLogicalChannelOperation operation;
    operation.key = {{lease_key(), 2}, "chan-op", 1};
    // Both levels use the key "reason": the outer one holds the tagged object
    // parent_channel_reclaimed, whose own "reason" is the plain string owner_loss.
    operation.state = {ConnectionLogicalChannelOperationState::Terminal{
        {ConnectionLogicalChannelOperationTerminalReason::ParentChannelReclaimed{
            ConnectionLogicalChannelTerminalReason::owner_loss}}}};
    operation.fence_status = {ConnectionLogicalChannelOperationFenceStatus::Unusable{}};
    s.session_lease.logical_channel_operations = {operation};
    s.session_lease.owner_mode = {ConnectionAuthorityOwnerMode::ColdStart{}};
    return s;
}

TEST(ConnectionAuthoritySnapshot, UnionStylesAndLeftOutMembers) {
    // Each piece is searched for by itself, so the list checks keys, values and order inside a
    // piece, but not the order of the pieces among themselves.
    const std::string text = codec::write_json_text(rich_snapshot());
    const std::vector<const char*> pieces = {
        // Readiness without `primary_is_ordinary_idle` begins with its guidance.
        R"("readiness":{"stage_selection_guidance":[{"requirement_id":"req-1","role_id":"role-1",)"
        R"("presentation_id":"p","device_presentation":{"presentation_id":"device","substitutions":[]},)"
        R"("candidates":[]}],"configuration":{"state":"incomplete",)",
        // Escaping: quote and backslash escaped, "/" and 0x7F raw, control bytes as \u00xx.
        R"("catalog_revision_id":"catalog-\"7\"\\/)"
        "\x7f"
        R"(\u0001")",
        // Role definition without substitutions leaves the key out.
        R"("role":{"role_id":"role-1","presentation_id":"role"},)",
        R"("saved_selection":{"kind":"unresolved"})",
        R"("satisfaction":{"satisfied":{"assignment_id":"as-1"}},"demand":"active")",
        // An endpoint choice without a board serial begins with `peer`.
        R"("choices":[{"peer":{"peer_id":"peer-1",)",
        R"("access_profiles":[{"access_id":"acc","protocol_id":"proto","medium_id":"usb","presentation":null,)"
        R"("last_known_presentation":{"presentation_id":"last","substitutions":[]}}])",
        R"("observation":{"observed":{"paths":[{"source_id":"src","generation_id":"g","path":{"path_id":"path-1",)",
        R"("blocker":{"kind":"authentication_rejected","credential_kind_id":null,"credential_reference_id":"cred"})",
        R"("blocker":{"kind":"trust_rejected"})",
        R"("subject":{"endpoint_choice":{"role_id":"role-1","endpoint_id":"ep-1"}})",
        R"("blocker_presentation":null,"confirmation":null,"control_id":"control-1","assignment_control":{)"
        R"("effect_fence":{"scope":{"project_id":"project-1","selector":null},"authority_revision":3,)",
        R"("operation":{"kind":"assign_endpoint","assignment_id":"as-1","next_assignment_revision":1,)"
        R"("role_id":"role-1","requirement_ids":["req-1"],)",
        R"("state":{"kind":"terminal","reason":{"kind":"parent_channel_reclaimed","reason":"owner_loss"}},)"
        R"("fence_status":{"kind":"unusable"})",
        R"("owner_mode":{"kind":"cold_start"})",
    };
    // EXPECT with the piece as its message reports each missing piece in one run instead of
    // stopping at the first.
    for (const char* p : pieces) EXPECT_NE(text.find(p), std::string::npos) << p;

    // The value form holds the same members and values; only its order differs.
    auto parsed = codec::parse_json(text);
    // ASSERT and not EXPECT, because *parsed is read next and needs a parsed value.
    ASSERT_TRUE(parsed) << parsed.error().to_string();
    EXPECT_EQ(codec::write_json_value(rich_snapshot()), *parsed);
    // In sorted order "assignment_control_..." comes first and "assignment_recovery" next, since c
    // sorts before r. The text form starts with manual_discovery_refresh_allowed instead.
    EXPECT_TRUE(codec::to_json_text(*parsed).starts_with(
        R"({"assignment_control_retry_retention_floor_sequence":0,"assignment_recovery":null,)"));
}

TEST(ConnectionAuthoritySnapshot, ObservationStatesAndOptionalMembers) {
    using Obs = ConnectionEndpointObservationState;
    // In this union an alternative without fields is a bare JSON string and one with fields is an
    // object under its name. Observed without paths stays an object with an empty list, so it
    // cannot be confused with NotObserved.
    EXPECT_EQ(codec::write_json_text(Obs{Obs::NotObserved{}}), R"("not_observed")");
    EXPECT_EQ(codec::write_json_text(Obs{Obs::Observed{}}), R"({"observed":{"paths":[]}})");
    EXPECT_EQ(codec::write_json_text(
                  ConnectionRequirementSatisfaction{ConnectionRequirementSatisfaction::UnsatisfiedOptional{}}),
              R"("unsatisfied_optional")");

    ConnectionEndpointChoice with_serial;
    with_serial.board_serial_comparison = ConnectionBoardSerialComparison{"A1", "B2"};
    EXPECT_TRUE(
        codec::write_json_text(with_serial)
            .starts_with(R"({"board_serial_comparison":{"saved_serial":"A1","candidate_serial":"B2"},"peer":)"));

    ConnectionAuthorityReadiness readiness;
    // A default readiness drops both the idle flag and the empty guidance list, which puts
    // configuration first.
    EXPECT_TRUE(codec::write_json_text(readiness).starts_with(R"({"configuration":{"state":)"));
    // A set optional holding false is present, so its key must appear; the guidance list is still
    // empty and stays out.
    readiness.primary_is_ordinary_idle = false;
    EXPECT_TRUE(codec::write_json_text(readiness).starts_with(R"({"primary_is_ordinary_idle":false,"configuration":)"));

    using Admission = ConnectionLogicalChannelOperationAdmissionState;
    // This union carries a "kind" member in both forms, unlike the observation states above. A
    // remaining capacity of 0 is still written as Available with 0 and does not turn into
    // Saturated.
    EXPECT_EQ(codec::write_json_text(Admission{Admission::Available{0}}),
              R"({"kind":"available","remaining_capacity":0})");
    EXPECT_EQ(codec::write_json_text(Admission{Admission::Saturated{}}), R"({"kind":"saturated"})");

    ConnectionTrustDecisionProjection decision;
    // Not all empty members are dropped: here the empty source list stays as [] and the absent
    // presentation as null.
    EXPECT_EQ(codec::write_json_text(decision), R"({"state":"unknown","source_ids":[],"presentation":null})");
}

TEST(ConnectionAuthoritySnapshotAnswer, ReceiptIsLeftOutWhenAbsent) {
    ProtocolConnectionAuthoritySnapshotAnswer answer{empty_snapshot(), std::nullopt};
    EXPECT_EQ(codec::write_json_text(answer), std::string(R"({"snapshot":)") + kEmptySnapshot + "}");
    const codec::JsonValue value = codec::write_json_value(answer);
    ASSERT_TRUE(value.as_object());
    // A size of 1 shows that the tree drops the absent receipt as well; a null entry would make it
    // 2.
    EXPECT_EQ(value.as_object()->size(), 1u);

    ConnectionAssignmentReceiptQuery query{
        "command-1",
        {{scope(), 3, "catalog-7", 4, "action-1", "control-1"},
         {ConnectionAuthorityAssignmentControlOperation::RecoverAssignmentAuthority{"rec-1", "digest"}}}};
    // The same answer is reused, so the added receipt is the sole difference from the case above.
    answer.assignment_receipt =
        ConnectionAssignmentReceipt{query, {ConnectionAssignmentReceiptOutcome::Disputed{}}, std::nullopt};
    const std::string text = codec::write_json_text(answer);
    // The leading brace and comma show that the snapshot object closes directly before the receipt
    // key.
    EXPECT_NE(text.find(R"(},"assignment_receipt":{"query":{"command_id":"command-1","control":{)"), std::string::npos);
    // The absent outcome_presentation is kept as null inside the receipt, and the last two braces
    // close the receipt and then the answer.
    EXPECT_TRUE(text.ends_with(R"("outcome":{"kind":"disputed"},"outcome_presentation":null}})"));
    // The value form keeps its members by key: the receipt before the snapshot.
    EXPECT_TRUE(codec::to_json_text(codec::write_json_value(answer)).starts_with(R"({"assignment_receipt":{)"));
}

TEST(ConnectionAuthorityAssignmentControlOutcome, AppliedCarriesTheControlResult) {
    using Outcome = ProtocolConnectionAuthorityAssignmentControlOutcome;
    // The result is itself a tagged union, so two "kind" members appear, "applied" outside and
    // "existing_cleared" inside. The 2 comes out as cleared_revision.
    Outcome applied{Outcome::Applied{{ConnectionAuthorityAssignmentControlResult::ExistingCleared{"as-1", 2}}}};
    EXPECT_EQ(codec::write_json_text(applied),
              R"({"kind":"applied","result":{"kind":"existing_cleared","assignment_id":"as-1","cleared_revision":2}})");
}

TEST(ConnectionAuthorityAssignmentControlResponse, AbsentPresentationIsNullBetweenOutcomeAndSnapshot) {
    using Outcome = ProtocolConnectionAuthorityAssignmentControlOutcome;
    const ProtocolConnectionAuthorityAssignmentControlResponse rejected{Outcome{Outcome::Rejected{"stale_fence"}},
                                                                        std::nullopt, empty_snapshot()};
    const std::string text = codec::write_json_text(rejected);
    // The absent presentation is written as null here, in contrast to the receipt of the snapshot
    // answer, which vanishes when absent.
    EXPECT_EQ(text, std::string(R"({"outcome":{"kind":"rejected","code":"stale_fence"},"outcome_presentation":null,)"
                                R"("snapshot":)") +
                        kEmptySnapshot + "}");
    // Sorting moves code ahead of kind inside the outcome; the three outer keys are already in
    // alphabetical order.
    EXPECT_EQ(codec::to_json_text(codec::write_json_value(rejected)),
              R"({"outcome":{"code":"stale_fence","kind":"rejected"},"outcome_presentation":null,"snapshot":)" +
                  codec::to_json_text(codec::write_json_value(empty_snapshot())) + "}");
}

// The scope, the identity and the assignment control are read from requests.
TEST(ConnectionAuthorityRequestRecords, ReadersRefuseUndeclaredKeys) {
    // Gives the record written back on success and the error text on failure, so one string
    // comparison covers both results.
    auto read_identity = [](const std::string& text) {
        auto r = codec::read_json_text<ConnectionStableIdentity>(text);
        return r ? codec::write_json_text(*r) : r.error().to_string();
    };
    const std::string identity =
        R"({"identity_domain_id":"d","subject_id":"s","generation_id":"g","assurance":"self_asserted",)"
        R"("assertion_source_id":"a"})";
    // The input is compact and in record order, which is why the rewritten text can equal it byte
    // for byte.
    EXPECT_EQ(read_identity(identity), identity);
    // Column 33 is the closing quote of "extra": 26 characters up to the comma, then 7 for the
    // quoted key. The unknown key is reported even though required fields are missing too.
    EXPECT_EQ(read_identity(R"({"identity_domain_id":"d","extra":1})"),
              "unknown field `extra`, expected one of `identity_domain_id`, `subject_id`, `generation_id`, "
              "`assurance`, `assertion_source_id` at line 1 column 33");
    // The assurance may not carry a value even when its name is used as an object key; column 98
    // is the digit 1 itself.
    EXPECT_EQ(read_identity(R"({"identity_domain_id":"d","subject_id":"s","generation_id":"g",)"
                            R"("assurance":{"authority_verified":1},"assertion_source_id":"a"})"),
              "invalid type: integer `1`, expected unit at line 1 column 98");

    auto read_control = [](const std::string& text) {
        auto r = codec::read_json_text<ConnectionAuthorityAssignmentControl>(text);
        return r ? codec::write_json_text(*r) : r.error().to_string();
    };
    // This fence is 172 characters long, and the columns 258 and 300 expected below include that
    // length.
    const std::string fence =
        R"({"scope":{"project_id":"p","selector":null},"authority_revision":1,"catalog_revision_id":"c",)"
        R"("expected_next_assignment_control_sequence":2,"action_id":"a","control_id":"k"})";
    const std::string control =
        R"({"effect_fence":)" + fence +
        R"(,"operation":{"kind":"clear_assignment","assignment_id":"as","expected_assignment_revision":3,)"
        R"("role_id":"r","endpoint_id":"e"}})";
    EXPECT_EQ(read_control(control), control);
    // Key names are matched by case, so "Scope" is unknown; column 24 is its closing quote.
    EXPECT_EQ(read_control(R"({"effect_fence":{"Scope":1}})"),
              "unknown field `Scope`, expected one of `scope`, `authority_revision`, `catalog_revision_id`, "
              "`expected_next_assignment_control_sequence`, `action_id`, `control_id` at line 1 column 24");
    // The position is the last character of the text and not the place of "note": 16 characters
    // before the fence, 172 in it and 70 after it make 258. The listed fields are those of
    // assign_endpoint, so the kind has been applied before the keys are checked.
    EXPECT_EQ(read_control(R"({"effect_fence":)" + fence +
                           R"(,"operation":{"kind":"assign_endpoint","assignment_id":"as","note":1}})"),
              "unknown field `note`, expected one of `assignment_id`, `next_assignment_revision`, `role_id`, "
              "`requirement_ids`, `endpoint_id`, `endpoint_identity_generation_id` at line 1 column 258");
    // A recovery id of one space counts as empty. The position is again the last character: 16 +
    // 172 + 112 = 300.
    EXPECT_EQ(read_control(R"({"effect_fence":)" + fence +
                           R"(,"operation":{"kind":"recover_assignment_authority","recovery_id":" ",)"
                           R"("canonical_incident_identity_digest":"d"}})"),
              "identifier: must not be empty at line 1 column 300");
}

}  // namespace
