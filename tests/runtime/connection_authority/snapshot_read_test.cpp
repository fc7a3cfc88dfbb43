/*
 * Pins down how a snapshot gets its publication stamp and what a read returns with it. A publish
 * works on a copy of the base, compares its digest with the one kept from the last publish and
 * raises the revision when they differ. The stamp state carries both values onward, so the order
 * of changes and publishes matters. At the end of the revision range, or without an owner,
 * assignment actions are withdrawn from the copy. Other tests cover foreign scopes, fixed
 * snapshots, the pure stamp step, the digest and receipts.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/connection_authority/snapshot.h"
#include "runtime/connection_authority_derivation/runtime_state.h"
#include "runtime/connection_authority/snapshot_read.h"
#include "runtime/connection_authority_derivation/identity_digest.h"

namespace {

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

ConnectionAuthorityScope project_scope() { return {Identifier("project-1"), std::nullopt}; }

// The smallest snapshot: nothing optional present, every list empty (2012
// bytes of compact text).
ConnectionAuthoritySnapshot empty_snapshot() {
    ConnectionAuthoritySnapshot s;
    // With an unavailable stamp in the base, a current one in a published snapshot must have been
    // put there by the build.
    s.publication_stamp = {
        ConnectionSnapshotStamp::Unavailable{ConnectionSnapshotUnavailableReason::owner_unavailable}};
    s.schema_version = 27;
    s.scope = project_scope();
    return s;
}

ConnectionSemanticAction action(ConnectionSemanticActionKind kind, std::string id) {
    ConnectionSemanticAction a;
    a.action_id = std::move(id);
    a.kind = kind;
    a.enabled = true;
    // Control id and fence follow from the action id, so each action gets its own: "assign" gives
    // "control-assign".
    a.control_id = "control-" + a.action_id;
    ConnectionAuthorityAssignmentControl control;
    control.effect_fence = {project_scope(),         0, Identifier("catalog-1"), 0, Identifier(a.action_id),
                            Identifier(a.control_id)};
    a.assignment_control = control;
    return a;
}

// A role holding one action of each place step 11 looks at, plus one it
// must leave alone.
ConnectionRoleProjection role_with_actions() {
    ConnectionRoleProjection role;
    role.role.role_id = "role-1";
    ConnectionSavedSelection::Selected selected;
    selected.assignment_id = "assignment-1";
    selected.clear_action = action(ConnectionSemanticActionKind::clear_assignment, "clear-saved");
    role.saved_selection = {selected};
    ConnectionEndpointRelationship relationship;
    relationship.actions = {action(ConnectionSemanticActionKind::assign_endpoint, "assign"),
                            action(ConnectionSemanticActionKind::clear_assignment, "clear"),
                            action(ConnectionSemanticActionKind::open_endpoint, "open")};
    role.relationships.push_back(relationship);
    ConnectionEndpointChoice choice;
    choice.select_action = action(ConnectionSemanticActionKind::assign_endpoint, "select");
    role.choices.push_back(choice);
    return role;
}

// The pointers lead into the snapshot passed in, so it has to outlive their use. Index 2 of the
// relationship's actions is left out, as open_endpoint is no assignment action.
std::vector<const ConnectionSemanticAction*> assignment_actions(const ConnectionAuthoritySnapshot& s) {
    const auto& role = s.roles.at(0);
    const auto& selected = std::get<ConnectionSavedSelection::Selected>(role.saved_selection.value);
    const auto& actions = role.relationships.at(0).actions;
    return {&*selected.clear_action, &actions[0], &actions[1], &role.choices.at(0).select_action};
}

// Needs all four actions both disabled and without a control. This is not the opposite of offered:
// a snapshot with only some actions changed fails both.
bool withdrawn(const ConnectionAuthoritySnapshot& s) {
    for (const auto* a : assignment_actions(s))
        if (a->enabled || a->assignment_control) return false;
    return true;
}

bool offered(const ConnectionAuthoritySnapshot& s) {
    for (const auto* a : assignment_actions(s))
        if (!a->enabled || !a->assignment_control) return false;
    return true;
}

std::string stamp_text(const ConnectionAuthoritySnapshot& s) { return codec::write_json_text(s.publication_stamp); }

// Replaces the whole base snapshot, so a test has to add its roles after this call.
void make_owned(ConnectionAuthorityRuntime& runtime, std::optional<std::uint64_t> revision = 0) {
    runtime.base_snapshot = empty_snapshot();
    runtime.stamp_state.owner_instance_id = "owner-1";
    runtime.stamp_state.publication_revision = revision;
}

void change_content(ConnectionAuthorityRuntime& runtime) {
    runtime.update([](ConnectionAuthorityRuntime& r) { ++r.base_snapshot.authority_revision; });
}

TEST(ConnectionAuthoritySnapshotStamp, FixedBaseDigestAndRevisions) {
    ConnectionAuthorityRuntime runtime;
    make_owned(runtime);

    // No digest is kept yet, so this counts as new content and revision 0 becomes 1.
    const auto first = publish_connection_authority_snapshot(runtime);
    EXPECT_TRUE(first.manual_discovery_refresh_allowed);
    ASSERT_TRUE(runtime.stamp_state.last_snapshot_digest);
    // Pins the exact encoding behind the digest. A change to that encoding, or to a field's
    // default, shows up here even when the revisions still come out right.
    EXPECT_EQ(connection_digest_text(*runtime.stamp_state.last_snapshot_digest),
              "af29c87c6bafb1063f7b2e0dae8986381e38c73b83afdbc20e74770638b64a00");
    EXPECT_EQ(stamp_text(first), R"({"kind":"current","owner_instance_id":"owner-1","revision":"1"})");
    // The base itself is never touched by a build.
    EXPECT_EQ(runtime.base_snapshot, empty_snapshot());

    // Nothing changed in between, so the digest is equal and the revision stays at 1.
    EXPECT_EQ(stamp_text(publish_connection_authority_snapshot(runtime)),
              R"({"kind":"current","owner_instance_id":"owner-1","revision":"1"})");

    change_content(runtime);
    EXPECT_EQ(stamp_text(publish_connection_authority_snapshot(runtime)),
              R"({"kind":"current","owner_instance_id":"owner-1","revision":"2"})");
}

TEST(ConnectionAuthoritySnapshotStamp, LastRevisionWithdrawsActionsThenExhaustsForGood) {
    ConnectionAuthorityRuntime runtime;
    // Leaves room for one ordinary publish: max - 2 becomes max - 1, the next change reaches max,
    // and the one after that has no number left.
    make_owned(runtime, kMax - 2);
    runtime.base_snapshot.roles.push_back(role_with_actions());

    const auto ordinary = publish_connection_authority_snapshot(runtime);
    EXPECT_EQ(stamp_text(ordinary),
              R"({"kind":"current","owner_instance_id":"owner-1","revision":"18446744073709551614"})");
    EXPECT_TRUE(offered(ordinary));
    EXPECT_EQ(ordinary.roles[0].relationships[0].actions[2].enabled, true) << "other kinds are never withdrawn";

    change_content(runtime);
    const auto last = publish_connection_authority_snapshot(runtime);
    EXPECT_EQ(stamp_text(last),
              R"({"kind":"current","owner_instance_id":"owner-1","revision":"18446744073709551615"})");
    // The top value is still a valid stamp, but the assignment actions are withdrawn with it, one
    // step before the stamp runs out.
    EXPECT_TRUE(withdrawn(last));
    EXPECT_TRUE(last.roles[0].relationships[0].actions[2].enabled);
    EXPECT_TRUE(offered(runtime.base_snapshot)) << "withdrawal works on the copy";

    change_content(runtime);
    const auto exhausted = publish_connection_authority_snapshot(runtime);
    EXPECT_EQ(stamp_text(exhausted), R"({"kind":"unavailable","reason":"revision_exhausted"})");
    EXPECT_TRUE(withdrawn(exhausted));

    // A further change must not start the count again: once absent, the revision stays absent.
    change_content(runtime);
    EXPECT_EQ(stamp_text(publish_connection_authority_snapshot(runtime)),
              R"({"kind":"unavailable","reason":"revision_exhausted"})");
    EXPECT_EQ(runtime.stamp_state.publication_revision, std::nullopt);
}

TEST(ConnectionAuthoritySnapshotStamp, WithoutOwnerEveryStampIsOwnerUnavailable) {
    ConnectionAuthorityRuntime runtime;
    make_owned(runtime, 5);
    // Revision 5 is still there, so the missing owner id alone makes the stamp unavailable and
    // withdraws the actions.
    runtime.stamp_state.owner_instance_id.reset();
    runtime.base_snapshot.roles.push_back(role_with_actions());
    const auto s = publish_connection_authority_snapshot(runtime);
    EXPECT_EQ(stamp_text(s), R"({"kind":"unavailable","reason":"owner_unavailable"})");
    EXPECT_TRUE(withdrawn(s));
}

TEST(ConnectionAuthoritySnapshotStamp, ForeignScopeAndFixedSnapshotLeaveTheStampAlone) {
    ConnectionAuthorityRuntime runtime;
    make_owned(runtime, 7);
    // Holds the kept digest as well as the revision, so the comparisons below catch a change in
    // either.
    const ConnectionSnapshotStampState before = runtime.stamp_state;

    // A null selector matches only a null selector.
    const ConnectionAuthorityScope with_selector{Identifier("project-1"), Identifier("bench")};
    const ConnectionAuthorityScope other_project{Identifier("project-2"), std::nullopt};
    // One scope differs only in the selector, the other only in the project, so each part is shown
    // to count by itself.
    for (const auto& scope : {with_selector, other_project}) {
        const auto s = build_connection_authority_snapshot_for_scope(runtime, scope);
        EXPECT_EQ(s.scope, scope);
        EXPECT_EQ(s.availability, ConnectionAuthorityAvailability::scope_unavailable);
        EXPECT_EQ(stamp_text(s), R"({"kind":"unavailable","reason":"scope_mismatch"})");
        EXPECT_EQ(runtime.stamp_state, before);
    }

    ConnectionAuthoritySnapshot fixed = empty_snapshot();
    fixed.catalog_revision_id = "fixed";
    // From here the matching scope gets this snapshot back unchanged, its unavailable stamp
    // included, while a foreign scope still gets scope_mismatch.
    runtime.fixed_snapshot = fixed;
    EXPECT_EQ(build_connection_authority_snapshot_for_scope(runtime, project_scope()), fixed);
    EXPECT_EQ(build_connection_authority_snapshot_for_scope(runtime, other_project).publication_stamp,
              (ConnectionSnapshotStamp{
                  ConnectionSnapshotStamp::Unavailable{ConnectionSnapshotUnavailableReason::scope_mismatch}}));
    EXPECT_EQ(runtime.stamp_state, before);
}

TEST(ConnectionAuthoritySnapshotStamp, PureUpdate) {
    ConnectionSnapshotDigest a{};
    ConnectionSnapshotDigest b{};
    // The two digests differ in the last byte only, so a comparison that stopped early would take
    // them for equal.
    b[31] = 1;
    using R = std::optional<std::uint64_t>;
    using D = std::optional<ConnectionSnapshotDigest>;
    struct Case {
        const char* name;
        // The state before the step is revision and kept; digest is what the new content gave.
        R revision;
        D kept;
        D digest;
        ConnectionStampAdvance expected;
    };
    // The revision moves for a present digest that differs from the kept one: 4 with a kept and b
    // new gives 5 and keeps b. An absent digest cannot be compared, so after a kept one it ends
    // the count, while with none kept it leaves 4 alone. On overflow the new digest is kept
    // although the revision is gone.
    const Case cases[] = {
        {"first digest moves the revision", 0, std::nullopt, a, {1, a}},
        {"same digest keeps everything", 4, a, a, {4, a}},
        {"new digest moves the revision", 4, a, b, {5, b}},
        {"last value is still reached", kMax - 1, a, b, {kMax, b}},
        {"overflow exhausts", kMax, a, b, {std::nullopt, b}},
        {"exhausted stays exhausted", std::nullopt, a, b, {std::nullopt, b}},
        {"absent digest after a kept one exhausts", 4, a, std::nullopt, {std::nullopt, std::nullopt}},
        {"absent digest with none kept changes nothing", 4, std::nullopt, std::nullopt, {4, std::nullopt}},
    };
    for (const auto& c : cases) EXPECT_EQ(advance_snapshot_stamp(c.revision, c.kept, c.digest), c.expected) << c.name;
}

TEST(ConnectionAuthoritySnapshotStamp, DigestIgnoresTheStampAndTakesAnyByte) {
    ConnectionAuthoritySnapshot s = empty_snapshot();
    const auto plain = compute_snapshot_publication_digest(s);
    // If the stamp were part of the digest, each new revision would change the digest and
    // unchanged content would look new at the next publish.
    s.publication_stamp = {ConnectionSnapshotStamp::Current{"owner-9", {42}}};
    EXPECT_EQ(compute_snapshot_publication_digest(s), plain);

    // The byte FF cannot occur in valid UTF-8. The digest must still exist and differ, or a change
    // to such a value would go unnoticed.
    s.catalog_revision_id = std::string("rev-\xFF", 5);
    const auto odd = compute_snapshot_publication_digest(s);
    ASSERT_TRUE(odd);
    EXPECT_NE(odd, plain);
}

TEST(ConnectionAuthoritySnapshotRead, ReceiptsAndTheStateLessRead) {
    ConnectionAssignmentReceiptQuery query;
    query.command_id = Identifier("command-1");
    query.control.effect_fence.scope = {Identifier("project-2"), std::nullopt};

    // Even with no runtime a query gets an answer: a receipt that repeats it with the outcome
    // Unavailable. Without a query there is no receipt at all.
    const auto bare = read_connection_authority_snapshot_without_runtime(project_scope(), query);
    ASSERT_TRUE(bare.assignment_receipt);
    EXPECT_EQ(bare.assignment_receipt->query, query);
    EXPECT_TRUE(std::holds_alternative<ConnectionAssignmentReceiptOutcome::Unavailable>(
        bare.assignment_receipt->outcome.value));
    EXPECT_EQ(bare.snapshot.availability, ConnectionAuthorityAvailability::unavailable);
    EXPECT_EQ(bare.snapshot.next_evidence_sequence, 1u);
    EXPECT_EQ(bare.snapshot.disclosure_revision, 1u);
    EXPECT_EQ(bare.snapshot.schema_version, 27u);
    EXPECT_EQ(bare.snapshot.session_lease.health, ConnectionSessionLeaseHealth::unavailable);
    EXPECT_EQ(stamp_text(bare.snapshot), R"({"kind":"unavailable","reason":"owner_unavailable"})");
    EXPECT_FALSE(read_connection_authority_snapshot_without_runtime(project_scope(), std::nullopt).assignment_receipt);

    ConnectionAuthorityRuntime runtime;
    make_owned(runtime);
    // A stored result for the same command must not be consulted when the
    // fence names another scope.
    ConnectionStoredAssignmentControlResult stored;
    stored.command_id = "command-1";
    // Command id and control now equal the query's, so a lookup by those two would find this
    // entry; the fence's project-2 is what rules it out.
    stored.control = query.control;
    runtime.assignment_control_results.emplace(0, stored);
    const auto read = read_connection_authority_snapshot(runtime, project_scope(), query);
    ASSERT_TRUE(read.assignment_receipt);
    EXPECT_TRUE(std::holds_alternative<ConnectionAssignmentReceiptOutcome::Unavailable>(
        read.assignment_receipt->outcome.value));
    // The unavailable receipt does not hold back the snapshot, which is for the runtime's own
    // scope and is published as revision 1.
    EXPECT_EQ(stamp_text(read.snapshot), R"({"kind":"current","owner_instance_id":"owner-1","revision":"1"})");
}

}  // namespace
