#include "protocol/replay/stream_artifact.h"

#include "protocol/codec/declare.h"

using codec::WriteRule;

template <> struct codec::RecordSpec<ProtocolStreamArtifactIdentity> {
    using T = ProtocolStreamArtifactIdentity;
    static constexpr std::string_view type_name = "ProtocolStreamArtifactIdentity";
    static constexpr auto fields = codec::fields(
        codec::defaulted("artifact_uri", &T::artifact_uri),
        codec::defaulted("artifact_id", &T::artifact_id),
        codec::defaulted("substrate_kind", &T::substrate_kind));
};

template <> struct codec::RecordSpec<ProtocolStreamArtifactMaintenancePolicy> {
    using T = ProtocolStreamArtifactMaintenancePolicy;
    static constexpr std::string_view type_name = "ProtocolStreamArtifactMaintenancePolicy";
    static constexpr auto fields = codec::fields(
        codec::defaulted("max_finalized_artifact_count", &T::max_finalized_artifact_count),
        codec::defaulted("max_finalized_payload_bytes", &T::max_finalized_payload_bytes),
        codec::required("cleanup_stale_temporary", &T::cleanup_stale_temporary),
        codec::required("health_check_depth", &T::health_check_depth));
};

template <> struct codec::RecordSpec<ProtocolStreamArtifactMaintenanceRequest> {
    using T = ProtocolStreamArtifactMaintenanceRequest;
    static constexpr std::string_view type_name = "ProtocolStreamArtifactMaintenanceRequest";
    static constexpr auto fields = codec::fields(
        codec::required("policy", &T::policy),
        codec::defaulted("client_reason_label", &T::client_reason_label),
        codec::defaulted("max_entries", &T::max_entries));
};

template <> struct codec::RecordSpec<ProtocolStreamArtifactMaintenanceSummary> {
    using T = ProtocolStreamArtifactMaintenanceSummary;
    static constexpr std::string_view type_name = "ProtocolStreamArtifactMaintenanceSummary";
    static constexpr auto fields = codec::fields(
        codec::required("catalog_record_count", &T::catalog_record_count),
        codec::required("health_checked_count", &T::health_checked_count),
        codec::required("unhealthy_marked_count", &T::unhealthy_marked_count),
        codec::required("selected_for_cleanup_count", &T::selected_for_cleanup_count),
        codec::required("cleanup_completed_count", &T::cleanup_completed_count),
        codec::required("cleanup_failed_count", &T::cleanup_failed_count),
        codec::required("evicted_finalized_count", &T::evicted_finalized_count),
        codec::required("cleaned_temporary_count", &T::cleaned_temporary_count),
        codec::required("cascaded_derived_cache_count", &T::cascaded_derived_cache_count));
};

template <> struct codec::RecordSpec<ProtocolStreamArtifactMaintenanceEntry> {
    using T = ProtocolStreamArtifactMaintenanceEntry;
    static constexpr std::string_view type_name = "ProtocolStreamArtifactMaintenanceEntry";
    static constexpr auto fields = codec::fields(
        codec::required("artifact_id", &T::artifact_id),
        codec::optional("artifact_uri", &T::artifact_uri, WriteRule::omit_absent),
        codec::required("artifact_kind", &T::artifact_kind),
        codec::required("action_kind", &T::action_kind),
        codec::required("status", &T::status),
        codec::required("reason", &T::reason),
        codec::optional("diagnostic", &T::diagnostic, WriteRule::omit_absent),
        codec::required("before_publication_state", &T::before_publication_state),
        codec::optional("after_publication_state", &T::after_publication_state, WriteRule::omit_absent),
        codec::required("before_integrity_status", &T::before_integrity_status),
        codec::optional("after_integrity_status", &T::after_integrity_status, WriteRule::omit_absent));
};

template <> struct codec::RecordSpec<ProtocolStreamArtifactMaintenance> {
    using T = ProtocolStreamArtifactMaintenance;
    static constexpr std::string_view type_name = "ProtocolStreamArtifactMaintenance";
    static constexpr auto fields = codec::fields(
        codec::required("summary", &T::summary),
        codec::required("entries", &T::entries),
        codec::required("entries_truncated", &T::entries_truncated),
        codec::required("diagnostics", &T::diagnostics),
        codec::optional("failure", &T::failure, WriteRule::omit_absent));
};

template struct codec::Codec<ProtocolStreamArtifactIdentity>;
template struct codec::Codec<ProtocolStreamArtifactMaintenancePolicy>;
template struct codec::Codec<ProtocolStreamArtifactMaintenanceRequest>;
template struct codec::Codec<ProtocolStreamArtifactMaintenanceSummary>;
template struct codec::Codec<ProtocolStreamArtifactMaintenanceEntry>;
template struct codec::Codec<ProtocolStreamArtifactMaintenance>;
