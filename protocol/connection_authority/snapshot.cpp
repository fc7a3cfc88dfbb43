#include "protocol/connection_authority/snapshot.h"

#include "protocol/codec/declare.h"

template <> struct codec::EnumSpec<ConnectionSnapshotUnavailableReason> {
    static constexpr std::string_view type_name = "ConnectionSnapshotUnavailableReason";
    static constexpr auto names = std::to_array<std::string_view>({"owner_unavailable", "scope_mismatch", "revision_exhausted"});
};
template <> struct codec::RecordSpec<ConnectionSnapshotStampCurrent> {
    using T = ConnectionSnapshotStampCurrent;
    static constexpr auto fields = codec::fields(
        codec::required("owner_instance_id", &T::owner_instance_id),
        codec::required("revision", &T::revision));
};
template <> struct codec::RecordSpec<ConnectionSnapshotStampUnavailable> {
    using T = ConnectionSnapshotStampUnavailable;
    static constexpr auto fields = codec::fields(
        codec::required("reason", &T::reason));
};
template <> struct codec::UnionSpec<ConnectionSnapshotStamp> {
    static constexpr std::string_view type_name = "ConnectionSnapshotStamp";
    static constexpr std::string_view tag = "kind";
    static constexpr auto variants = codec::variants(
        codec::fields_variant("current", "Current"),
        codec::fields_variant("unavailable", "Unavailable"));
};
template <> struct codec::RecordSpec<ConnectionAuthoritySnapshot> {
    using T = ConnectionAuthoritySnapshot;
    static constexpr std::string_view type_name = "ConnectionAuthoritySnapshot";
    static constexpr auto fields = codec::fields(
        codec::required("manual_discovery_refresh_allowed", &T::manual_discovery_refresh_allowed),
        codec::optional("other_configured_connections", &T::other_configured_connections),
        codec::optional("unassigned_connections", &T::unassigned_connections),
        codec::required("publication_stamp", &T::publication_stamp),
        codec::required("schema_version", &T::schema_version),
        codec::required("scope", &T::scope),
        codec::required("authority_revision", &T::authority_revision),
        codec::optional("catalog_revision_id", &T::catalog_revision_id),
        codec::required("next_assignment_control_sequence", &T::next_assignment_control_sequence),
        codec::required("assignment_control_retry_retention_floor_sequence", &T::assignment_control_retry_retention_floor_sequence),
        codec::required("maximum_retained_assignment_control_results", &T::maximum_retained_assignment_control_results),
        codec::required("availability", &T::availability),
        codec::required("disclosure", &T::disclosure),
        codec::required("disclosure_revision", &T::disclosure_revision),
        codec::optional("readiness", &T::readiness),
        codec::optional("assignment_recovery", &T::assignment_recovery),
        codec::required("discovery_health", &T::discovery_health),
        codec::required("discovery_sources", &T::discovery_sources),
        codec::required("discovery_issues", &T::discovery_issues),
        codec::required("discovery_degradations", &T::discovery_degradations),
        codec::required("non_actionable_observation_groups", &T::non_actionable_observation_groups),
        codec::required("trust_health", &T::trust_health),
        codec::required("trust_sources", &T::trust_sources),
        codec::required("trust_source_statuses", &T::trust_source_statuses),
        codec::required("trust_issues", &T::trust_issues),
        codec::required("capabilities", &T::capabilities),
        codec::required("roles", &T::roles),
        codec::required("evidence_history", &T::evidence_history),
        codec::required("history_truncated", &T::history_truncated),
        codec::required("next_evidence_sequence", &T::next_evidence_sequence),
        codec::required("session_lease", &T::session_lease));
};

template struct codec::Codec<ConnectionSnapshotUnavailableReason>;
template struct codec::Codec<ConnectionSnapshotStamp>;
template struct codec::Codec<ConnectionAuthoritySnapshot>;

void write_connection_authority_snapshot(const ConnectionAuthoritySnapshot& snapshot, std::string& out) {
    codec::write_json_text(snapshot, out);
}
