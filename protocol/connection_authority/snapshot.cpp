#include "protocol/connection_authority/snapshot.h"

#include "protocol/codec/declare.h"

PLORIMETH_VARIANT_RECORD(ConnectionSnapshotStampCurrent, required("owner_instance_id", &T::owner_instance_id),
                         required("revision", &T::revision));
PLORIMETH_VARIANT_RECORD(ConnectionSnapshotStampUnavailable, required("reason", &T::reason));
PLORIMETH_UNION(ConnectionSnapshotStamp, "kind", fields_variant("current", "Current"),
                fields_variant("unavailable", "Unavailable"));
PLORIMETH_RECORD(
    ConnectionAuthoritySnapshot, required("manual_discovery_refresh_allowed", &T::manual_discovery_refresh_allowed),
    optional("other_configured_connections", &T::other_configured_connections),
    optional("unassigned_connections", &T::unassigned_connections),
    required("publication_stamp", &T::publication_stamp), required("schema_version", &T::schema_version),
    required("scope", &T::scope), required("authority_revision", &T::authority_revision),
    optional("catalog_revision_id", &T::catalog_revision_id),
    required("next_assignment_control_sequence", &T::next_assignment_control_sequence),
    required("assignment_control_retry_retention_floor_sequence",
             &T::assignment_control_retry_retention_floor_sequence),
    required("maximum_retained_assignment_control_results", &T::maximum_retained_assignment_control_results),
    required("availability", &T::availability), required("disclosure", &T::disclosure),
    required("disclosure_revision", &T::disclosure_revision), optional("readiness", &T::readiness),
    optional("assignment_recovery", &T::assignment_recovery), required("discovery_health", &T::discovery_health),
    required("discovery_sources", &T::discovery_sources), required("discovery_issues", &T::discovery_issues),
    required("discovery_degradations", &T::discovery_degradations),
    required("non_actionable_observation_groups", &T::non_actionable_observation_groups),
    required("trust_health", &T::trust_health), required("trust_sources", &T::trust_sources),
    required("trust_source_statuses", &T::trust_source_statuses), required("trust_issues", &T::trust_issues),
    required("capabilities", &T::capabilities), required("roles", &T::roles),
    required("evidence_history", &T::evidence_history), required("history_truncated", &T::history_truncated),
    required("next_evidence_sequence", &T::next_evidence_sequence), required("session_lease", &T::session_lease));

void write_connection_authority_snapshot(const ConnectionAuthoritySnapshot& snapshot, std::string& out) {
    codec::write_json_text(snapshot, out);
}
