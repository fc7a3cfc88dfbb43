#pragma once
// Snapshot reads of the connection-authority runtime and the publication
// stamp that moves whenever the published content changes.

#include <optional>

#include "protocol/observation/connection_authority_answer.h"
#include "runtime/connection_authority_derivation/runtime_state.h"

// SHA-256 of the compact snapshot text with the stamp replaced by
// "owner_unavailable", so that the stamp never feeds its own digest.
std::optional<ConnectionSnapshotDigest> compute_snapshot_publication_digest(
    const ConnectionAuthoritySnapshot& snapshot);

struct ConnectionStampAdvance {
    std::optional<std::uint64_t> publication_revision;
    std::optional<ConnectionSnapshotDigest> last_snapshot_digest;
    friend bool operator==(const ConnectionStampAdvance&, const ConnectionStampAdvance&) = default;
};

// The stamp bookkeeping after a build whose content digest is `digest`.
// Pure, so that every transition can be pinned without a runtime.
ConnectionStampAdvance advance_snapshot_stamp(std::optional<std::uint64_t> publication_revision,
                                              const std::optional<ConnectionSnapshotDigest>& last_snapshot_digest,
                                              const std::optional<ConnectionSnapshotDigest>& digest);

ConnectionSnapshotStamp connection_snapshot_stamp(const ConnectionSnapshotStampState& state);

// Disables every assign and clear action of the snapshot and drops their
// controls: used when the stamp cannot vouch for a later fence.
void withdraw_assignment_actions(ConnectionAuthoritySnapshot& snapshot);

// The snapshot answered when no state can speak for `scope`.
ConnectionAuthoritySnapshot build_unavailable_connection_authority_snapshot(
    const ConnectionAuthorityScope& scope, ConnectionAuthorityAvailability availability,
    ConnectionSnapshotUnavailableReason reason);

// The stamped snapshot of the runtime's own scope.
ConnectionAuthoritySnapshot publish_connection_authority_snapshot(const ConnectionAuthorityRuntime& runtime);

// The full snapshot when `scope` is the runtime's, else the fallback.
ConnectionAuthoritySnapshot build_connection_authority_snapshot_for_scope(const ConnectionAuthorityRuntime& runtime,
                                                                          const ConnectionAuthorityScope& scope);

// The same for a caller that already holds `runtime.state_lock` shared (the
// lock is not re-entrant: a second shared hold can wait behind the owner).
ConnectionAuthoritySnapshot build_connection_authority_snapshot_for_scope_locked(
    const ConnectionAuthorityRuntime& runtime, const ConnectionAuthorityScope& scope);

ProtocolConnectionAuthoritySnapshotAnswer read_connection_authority_snapshot(
    const ConnectionAuthorityRuntime& runtime, const ConnectionAuthorityScope& scope,
    const std::optional<ConnectionAssignmentReceiptQuery>& assignment_receipt_query);

ProtocolConnectionAuthoritySnapshotAnswer read_connection_authority_snapshot_without_runtime(
    const ConnectionAuthorityScope& scope,
    const std::optional<ConnectionAssignmentReceiptQuery>& assignment_receipt_query);
