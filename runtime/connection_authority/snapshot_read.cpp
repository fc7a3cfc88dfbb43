/*
 * Builds the connection-authority snapshot that a reader receives and stamps it with a revision
 * that moves when the content digest changes. Scoped reads pass one scope check, which leads
 * either to the full build or to an unavailable snapshot. The full build starts from the runtime's
 * base snapshot, adds the derived parts, hashes the result and advances the shared stamp state
 * under a second lock. The state lock must be held shared throughout, either taken here or by the
 * caller. Assignment actions are withdrawn last, once the stamp is known.
 */
#include "runtime/connection_authority/snapshot_read.h"

#include <limits>
#include <variant>

#include "runtime/connection_authority_derivation/binding_resolution.h"
#include "runtime/connection_authority_derivation/identity_digest.h"
#include "runtime/connection_authority_derivation/readiness.h"
#include "runtime/connection_authority_derivation/receipts.h"
#include "runtime/connection_authority_derivation/refresh_permission.h"

namespace {

// The highest revision still yields a current stamp, but it has no successor: the next changed
// digest leaves the stamp without a revision.
constexpr std::uint64_t kLastRevision = std::numeric_limits<std::uint64_t>::max();

ConnectionSnapshotStamp unavailable_stamp(ConnectionSnapshotUnavailableReason reason) {
    return {ConnectionSnapshotStamp::Unavailable{reason}};
}

ConnectionAssignmentReceipt unavailable_receipt(const ConnectionAssignmentReceiptQuery& query) {
    return {query, {ConnectionAssignmentReceiptOutcome::Unavailable{}}, std::nullopt};
}

void withdraw(ConnectionSemanticAction& action) {
    action.enabled = false;
    action.assignment_control.reset();
}

bool is_assignment_action(const ConnectionSemanticAction& action) {
    return action.kind == ConnectionSemanticActionKind::assign_endpoint ||
           action.kind == ConnectionSemanticActionKind::clear_assignment;
}

// The full build; the caller holds the state lock shared.
ConnectionAuthoritySnapshot publish_locked(const ConnectionAuthorityRuntime& runtime) {
    // A fixed snapshot is answered as it stands: nothing is derived, the stamp state does not move
    // and no action is withdrawn.
    if (runtime.fixed_snapshot) return *runtime.fixed_snapshot;
    ConnectionAuthoritySnapshot snapshot;
    {
        // Shared holders of the state lock can build at the same time, yet each build reads and
        // then writes the one stamp state. Holding this lock across derivation, digest and advance
        // makes those builds take turns, so two of them cannot both step from the same revision.
        std::lock_guard stamp_hold(runtime.stamp_lock);
        snapshot = runtime.base_snapshot;
        snapshot.manual_discovery_refresh_allowed = discovery_refresh_allowed(runtime, snapshot);
        snapshot.unassigned_connections = derive_unassigned_connections(runtime, snapshot);
        if (runtime.connection_configuration) {
            const auto resolutions = resolve_saved_roles(runtime);
            // One copy of the registry serves all three derivations below, so they agree on which
            // consumers are active.
            const ConnectionConsumerActivityMaps registry = copy_consumer_activity_registry(runtime);
            snapshot.other_configured_connections = derive_other_configured_connections(snapshot, runtime, registry);
            update_role_user_presentations(snapshot.roles, runtime.role_presentation_sets, resolutions, registry);
            // Readiness is handed the whole snapshot, so it runs after the role presentations
            // above have been updated in it.
            snapshot.readiness =
                derive_connection_readiness(snapshot, runtime.readiness_presentation_ids, resolutions, registry);
        }
        auto& state = runtime.stamp_state;
        // The digest has to follow every derivation above, because content filled in after it
        // could change without moving the revision. The withdrawal further down comes later and is
        // therefore not part of the digest.
        const auto advance = advance_snapshot_stamp(state.publication_revision, state.last_snapshot_digest,
                                                    compute_snapshot_publication_digest(snapshot));
        state.publication_revision = advance.publication_revision;
        state.last_snapshot_digest = advance.last_snapshot_digest;
        snapshot.publication_stamp = connection_snapshot_stamp(state);
    }
    // Actions are withdrawn both when the stamp is unavailable and when it sits at the last
    // revision. In the second case the stamp itself stays current, but any further change of
    // content could no longer be given a revision of its own.
    const auto* current = std::get_if<ConnectionSnapshotStamp::Current>(&snapshot.publication_stamp.value);
    if (current == nullptr || current->revision.value == kLastRevision) withdraw_assignment_actions(snapshot);
    return snapshot;
}

ConnectionAuthoritySnapshot for_scope_locked(const ConnectionAuthorityRuntime& runtime,
                                             const ConnectionAuthorityScope& scope) {
    // A foreign scope gets the unavailable snapshot without a build, so such a read leaves the
    // stamp state untouched.
    if (scope == runtime.base_snapshot.scope) return publish_locked(runtime);
    return build_unavailable_connection_authority_snapshot(scope, ConnectionAuthorityAvailability::scope_unavailable,
                                                           ConnectionSnapshotUnavailableReason::scope_mismatch);
}

}  // namespace

std::optional<ConnectionSnapshotDigest> compute_snapshot_publication_digest(
    const ConnectionAuthoritySnapshot& snapshot) {
    ConnectionAuthoritySnapshot copy = snapshot;
    copy.publication_stamp = unavailable_stamp(ConnectionSnapshotUnavailableReason::owner_unavailable);
    std::string text;
    text.reserve(128);
    // The writer cannot fail, so the digest is always present; it stays
    // optional because an absent digest is a defined state of the stamp.
    write_connection_authority_snapshot(copy, text);
    return sha256_digest(text);
}

// A changed digest steps the revision and an equal one keeps it: from revision 4, new content
// gives 5 and the same content stays at 4. At the highest value a new digest gives an empty
// revision instead of wrapping to 0. No transition here turns an empty revision back into a
// number, so exhaustion lasts.
ConnectionStampAdvance advance_snapshot_stamp(std::optional<std::uint64_t> publication_revision,
                                              const std::optional<ConnectionSnapshotDigest>& last_snapshot_digest,
                                              const std::optional<ConnectionSnapshotDigest>& digest) {
    if (digest) {
        if (last_snapshot_digest == digest) return {publication_revision, last_snapshot_digest};
        std::optional<std::uint64_t> next;
        if (publication_revision && *publication_revision < kLastRevision) next = *publication_revision + 1;
        return {next, digest};
    }
    // Losing a digest that was known drops the revision as well. With no digest before or after,
    // the revision is carried over unchanged.
    if (last_snapshot_digest) return {std::nullopt, std::nullopt};
    return {publication_revision, std::nullopt};
}

ConnectionSnapshotStamp connection_snapshot_stamp(const ConnectionSnapshotStampState& state) {
    // The missing owner is tested first, so a state that lacks both owner and revision reports
    // owner_unavailable, not revision_exhausted.
    if (!state.owner_instance_id) return unavailable_stamp(ConnectionSnapshotUnavailableReason::owner_unavailable);
    if (!state.publication_revision) return unavailable_stamp(ConnectionSnapshotUnavailableReason::revision_exhausted);
    return {ConnectionSnapshotStamp::Current{*state.owner_instance_id, {*state.publication_revision}}};
}

// Assignment actions sit in three places of a role: the clear action of a saved selection, the
// relationship actions and the choices. A new place that can carry one has to be added here too.
// The last two hold mixed kinds, so they are filtered and other actions stay enabled.
void withdraw_assignment_actions(ConnectionAuthoritySnapshot& snapshot) {
    for (auto& role : snapshot.roles) {
        if (auto* selected = std::get_if<ConnectionSavedSelection::Selected>(&role.saved_selection.value);
            selected && selected->clear_action)
            withdraw(*selected->clear_action);
        for (auto& relationship : role.relationships)
            for (auto& action : relationship.actions)
                if (is_assignment_action(action)) withdraw(action);
        for (auto& choice : role.choices)
            if (is_assignment_action(choice.select_action)) withdraw(choice.select_action);
    }
}

ConnectionAuthoritySnapshot build_unavailable_connection_authority_snapshot(
    const ConnectionAuthorityScope& scope, ConnectionAuthorityAvailability availability,
    ConnectionSnapshotUnavailableReason reason) {
    // Value-initialised members already give false, null, 0, empty lists and
    // the first variant of every enumeration; only the rest is set here.
    ConnectionAuthoritySnapshot snapshot;
    snapshot.scope = scope;
    snapshot.schema_version = 27;
    snapshot.disclosure_revision = 1;
    snapshot.next_evidence_sequence = 1;
    snapshot.availability = availability;
    snapshot.disclosure = ConnectionAuthorityDisclosure::hidden;
    snapshot.discovery_health = ConnectionDiscoveryHealth::unavailable;
    snapshot.trust_health = ConnectionTrustHealth::unavailable;
    snapshot.session_lease = ConnectionSessionLeaseSnapshot{};
    snapshot.session_lease.health = ConnectionSessionLeaseHealth::unavailable;
    snapshot.publication_stamp = unavailable_stamp(reason);
    return snapshot;
}

ConnectionAuthoritySnapshot publish_connection_authority_snapshot(const ConnectionAuthorityRuntime& runtime) {
    std::shared_lock hold(runtime.state_lock);
    return publish_locked(runtime);
}

ConnectionAuthoritySnapshot build_connection_authority_snapshot_for_scope(const ConnectionAuthorityRuntime& runtime,
                                                                          const ConnectionAuthorityScope& scope) {
    std::shared_lock hold(runtime.state_lock);
    return for_scope_locked(runtime, scope);
}

ConnectionAuthoritySnapshot build_connection_authority_snapshot_for_scope_locked(
    const ConnectionAuthorityRuntime& runtime, const ConnectionAuthorityScope& scope) {
    return for_scope_locked(runtime, scope);
}

ProtocolConnectionAuthoritySnapshotAnswer read_connection_authority_snapshot(
    const ConnectionAuthorityRuntime& runtime, const ConnectionAuthorityScope& scope,
    const std::optional<ConnectionAssignmentReceiptQuery>& assignment_receipt_query) {
    // One hold covers both the receipt and the snapshot, so no exclusive holder can change the
    // state between them. That is why the locked helper is called below: the public function would
    // take the lock a second time.
    std::shared_lock hold(runtime.state_lock);
    ProtocolConnectionAuthoritySnapshotAnswer answer;
    if (assignment_receipt_query) {
        // The query carries its own scope inside the fence. If that differs from the scope being
        // read, the runtime is not consulted and the receipt comes back unavailable with the query
        // echoed.
        answer.assignment_receipt = assignment_receipt_query->control.effect_fence.scope == scope
                                        ? evaluate_connection_receipt_query(runtime, *assignment_receipt_query)
                                        : unavailable_receipt(*assignment_receipt_query);
    }
    answer.snapshot = for_scope_locked(runtime, scope);
    return answer;
}

// Answers in the same shape as a normal read, with a receipt only if one was asked for, so a
// caller without a runtime needs no separate handling.
ProtocolConnectionAuthoritySnapshotAnswer read_connection_authority_snapshot_without_runtime(
    const ConnectionAuthorityScope& scope,
    const std::optional<ConnectionAssignmentReceiptQuery>& assignment_receipt_query) {
    ProtocolConnectionAuthoritySnapshotAnswer answer;
    if (assignment_receipt_query) answer.assignment_receipt = unavailable_receipt(*assignment_receipt_query);
    answer.snapshot = build_unavailable_connection_authority_snapshot(
        scope, ConnectionAuthorityAvailability::unavailable, ConnectionSnapshotUnavailableReason::owner_unavailable);
    return answer;
}
