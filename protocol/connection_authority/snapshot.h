#pragma once
// The whole published state of the connection authority for one project
// scope.  Only written; every one of its members is written, an absent one
// as null and an empty list as [], so that the compact text is fixed by the
// content alone (the publication stamp's digest is taken over it).

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/common/validated_text.h"
#include "protocol/connection_authority/presentation.h"
#include "protocol/connection_authority/discovery_trust.h"
#include "protocol/connection_authority/session_lease.h"
#include "protocol/connection_authority/assignment.h"
#include "protocol/connection_authority/roles.h"
#include "protocol/connection_authority/snapshot_revision.h"

PLORIMETH_ENUM(ConnectionSnapshotUnavailableReason, owner_unavailable, scope_mismatch, revision_exhausted);

struct ConnectionSnapshotStampCurrent {
    std::string owner_instance_id;
    ConnectionSnapshotRevision revision;
    friend bool operator==(const ConnectionSnapshotStampCurrent&, const ConnectionSnapshotStampCurrent&) = default;
};
struct ConnectionSnapshotStampUnavailable {
    ConnectionSnapshotUnavailableReason reason{};
    friend bool operator==(const ConnectionSnapshotStampUnavailable&,
                           const ConnectionSnapshotStampUnavailable&) = default;
};
struct ConnectionSnapshotStamp {
    using Current = ConnectionSnapshotStampCurrent;
    using Unavailable = ConnectionSnapshotStampUnavailable;
    std::variant<Current, Unavailable> value;
    friend bool operator==(const ConnectionSnapshotStamp&, const ConnectionSnapshotStamp&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionSnapshotStamp);
};

struct ConnectionAuthoritySnapshot {
    bool manual_discovery_refresh_allowed = false;
    std::optional<ConnectionOtherConfiguredConnections> other_configured_connections;
    std::optional<ConnectionUnassignedConnections> unassigned_connections;
    ConnectionSnapshotStamp publication_stamp;
    std::uint32_t schema_version = 0;
    ConnectionAuthorityScope scope;
    std::uint64_t authority_revision = 0;
    std::optional<std::string> catalog_revision_id;
    std::uint64_t next_assignment_control_sequence = 0;
    std::uint64_t assignment_control_retry_retention_floor_sequence = 0;
    std::uint64_t maximum_retained_assignment_control_results = 0;
    ConnectionAuthorityAvailability availability{};
    ConnectionAuthorityDisclosure disclosure{};
    std::uint64_t disclosure_revision = 0;
    std::optional<ConnectionAuthorityReadiness> readiness;
    std::optional<ConnectionAssignmentRecovery> assignment_recovery;
    ConnectionDiscoveryHealth discovery_health{};
    std::vector<ConnectionDiscoverySource> discovery_sources;
    std::vector<ConnectionDiscoveryIssue> discovery_issues;
    std::vector<ConnectionDiscoveryDegradation> discovery_degradations;
    std::vector<ConnectionNonActionableObservationGroup> non_actionable_observation_groups;
    ConnectionTrustHealth trust_health{};
    std::vector<ConnectionTrustSource> trust_sources;
    std::vector<ConnectionTrustSourceStatus> trust_source_statuses;
    std::vector<ConnectionTrustIssue> trust_issues;
    std::vector<ConnectionCapabilityPresentation> capabilities;
    std::vector<ConnectionRoleProjection> roles;
    std::vector<ConnectionEvidenceProjection> evidence_history;
    bool history_truncated = false;
    std::uint64_t next_evidence_sequence = 0;
    ConnectionSessionLeaseSnapshot session_lease;
    friend bool operator==(const ConnectionAuthoritySnapshot&, const ConnectionAuthoritySnapshot&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionAuthoritySnapshot);
};

// Appends the compact text of `snapshot` to `out`: the codec that writes the
// snapshot answer, under the name the publication digest is taken with, so
// that the digest covers exactly the bytes a client receives.  It cannot fail: texts are
// copied byte for byte (escaping only the quote, the backslash and the
// control bytes), so no content can leave a snapshot without a digest.
void write_connection_authority_snapshot(const ConnectionAuthoritySnapshot& snapshot, std::string& out);
