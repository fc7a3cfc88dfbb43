#include "protocol/stored/artifact_manifest.h"

#include "protocol/codec/declare.h"
#include "protocol/common/declare_enum.h"

PLORIMETH_STORED_ENUM(RuntimeStreamArtifactKind, "EventStream", "SampleStream", "ObservationArtifact",
            "DerivedJson");
PLORIMETH_STORED_ENUM(RuntimeStreamArtifactRetentionClass, "Temporary", "PromoteOnComplete", "RawRetained",
            "Pinned");
PLORIMETH_STORED_ENUM(RuntimeStreamArtifactCorrelationRelationKind, "ParentCapture", "DerivedFrom",
            "CorrelatesWithBySession", "CorrelatesWithByTimebase", "Annotates");
PLORIMETH_STORED_ENUM(RuntimeStreamArtifactCorrelationTargetKind, "WorkflowRun", "Capture", "StreamArtifact",
            "ObservationArtifact", "DerivedArtifact", "EventStreamSession", "SampleStreamSession",
            "AppendTransaction");

#define STORED_EMPTY_BODY(T)                                   \
    template <> struct codec::RecordSpec<T> {                  \
        static constexpr auto fields = codec::fields();        \
    };
#define STORED_BODY(T, key)                                                        \
    template <> struct codec::RecordSpec<T> {                                      \
        static constexpr auto fields = codec::fields(codec::required(#key, &T::key)); \
    };
STORED_EMPTY_BODY(RuntimeStreamArtifactPublicationStateTemporary)
STORED_EMPTY_BODY(RuntimeStreamArtifactPublicationStateFinalized)
STORED_BODY(RuntimeStreamArtifactPublicationStatePendingCleanup, reason)
STORED_BODY(RuntimeStreamArtifactPublicationStateCleaned, reason)
STORED_BODY(RuntimeStreamArtifactPublicationStateAborted, reason)
STORED_BODY(RuntimeStreamArtifactPublicationStateRejected, reason)
STORED_EMPTY_BODY(RuntimeStreamArtifactIntegrityStatusNotChecked)
STORED_BODY(RuntimeStreamArtifactIntegrityStatusChecksumPresent, checksum_count)
STORED_BODY(RuntimeStreamArtifactIntegrityStatusChecksumVerified, checksum_count)
STORED_EMPTY_BODY(RuntimeStreamArtifactIntegrityStatusChecksumMismatch)
STORED_EMPTY_BODY(RuntimeStreamArtifactIntegrityStatusTruncated)
STORED_EMPTY_BODY(RuntimeStreamArtifactIntegrityStatusDescriptorInvalid)
STORED_EMPTY_BODY(RuntimeStreamArtifactIntegrityStatusPayloadUnitInvalid)
#undef STORED_EMPTY_BODY
#undef STORED_BODY

template <> struct codec::UnionSpec<RuntimeStreamArtifactPublicationState> {
    static constexpr std::string_view type_name = "RuntimeStreamArtifactPublicationState";
    static constexpr auto variants = codec::variants(
        codec::bare("Temporary", "Temporary"), codec::bare("Finalized", "Finalized"),
        codec::fields_variant("PendingCleanup", "PendingCleanup"),
        codec::fields_variant("Cleaned", "Cleaned"), codec::fields_variant("Aborted", "Aborted"),
        codec::fields_variant("Rejected", "Rejected"));
};

template <> struct codec::UnionSpec<RuntimeStreamArtifactIntegrityStatus> {
    static constexpr std::string_view type_name = "RuntimeStreamArtifactIntegrityStatus";
    static constexpr auto variants = codec::variants(
        codec::bare("NotChecked", "NotChecked"),
        codec::fields_variant("ChecksumPresent", "ChecksumPresent"),
        codec::fields_variant("ChecksumVerified", "ChecksumVerified"),
        codec::bare("ChecksumMismatch", "ChecksumMismatch"), codec::bare("Truncated", "Truncated"),
        codec::bare("DescriptorInvalid", "DescriptorInvalid"),
        codec::bare("PayloadUnitInvalid", "PayloadUnitInvalid"));
};

template <> struct codec::RecordSpec<RuntimeStreamArtifactPayloadSummary> {
    using T = RuntimeStreamArtifactPayloadSummary;
    static constexpr std::string_view type_name = "RuntimeStreamArtifactPayloadSummary";
    static constexpr auto fields = codec::fields(
        codec::required("unit_vocabulary", &T::unit_vocabulary),
        codec::required("unit_count", &T::unit_count), codec::required("byte_count", &T::byte_count),
        codec::optional("first_timestamp", &T::first_timestamp),
        codec::optional("last_timestamp", &T::last_timestamp),
        codec::required("derived_json_sidecar_stored", &T::derived_json_sidecar_stored));
};

template <> struct codec::RecordSpec<RuntimeStreamArtifactDiagnostic> {
    using T = RuntimeStreamArtifactDiagnostic;
    static constexpr std::string_view type_name = "RuntimeStreamArtifactDiagnostic";
    static constexpr auto fields = codec::fields(
        codec::required("code", &T::code), codec::required("message", &T::message),
        codec::required("storage_pressure", &T::storage_pressure),
        codec::required("writer_failure", &T::writer_failure));
};

template <> struct codec::RecordSpec<RuntimeStreamArtifactCorrelationReference> {
    using T = RuntimeStreamArtifactCorrelationReference;
    static constexpr std::string_view type_name = "RuntimeStreamArtifactCorrelationReference";
    static constexpr auto fields = codec::fields(
        codec::required("relation_kind", &T::relation_kind),
        codec::required("target_kind", &T::target_kind), codec::required("target_id", &T::target_id),
        codec::optional("target_uri", &T::target_uri));
};

template <> struct codec::RecordSpec<RuntimeStreamArtifactDescriptorRef> {
    using T = RuntimeStreamArtifactDescriptorRef;
    static constexpr std::string_view type_name = "RuntimeStreamArtifactDescriptorRef";
    static constexpr auto fields = codec::fields(
        codec::required("descriptor_summary", &T::descriptor_summary),
        codec::optional("descriptor_byte_len", &T::descriptor_byte_len),
        codec::optional("descriptor_uri", &T::descriptor_uri));
};

template <> struct codec::RecordSpec<RuntimeStreamArtifactManifest> {
    using T = RuntimeStreamArtifactManifest;
    static constexpr std::string_view type_name = "RuntimeStreamArtifactManifest";
    static constexpr auto fields = codec::fields(
        codec::defaulted("retained_model", &T::retained_model),
        codec::required("artifact_id", &T::artifact_id),
        codec::required("capture_id", &T::capture_id),
        codec::optional("artifact_uri", &T::artifact_uri),
        codec::required("artifact_kind", &T::artifact_kind),
        codec::required("format_id", &T::format_id),
        codec::required("format_version", &T::format_version),
        codec::required("descriptor_ref", &T::descriptor_ref),
        codec::required("payload_summary", &T::payload_summary),
        codec::defaulted("display_time_origin_us", &T::display_time_origin_us),
        codec::required("publication_state", &T::publication_state),
        codec::required("retention_class", &T::retention_class),
        codec::required("integrity_status", &T::integrity_status),
        codec::required("diagnostics", &T::diagnostics),
        codec::required("correlation_refs", &T::correlation_refs));
};

template struct codec::Codec<RuntimeStreamArtifactPublicationState>;
template struct codec::Codec<RuntimeStreamArtifactIntegrityStatus>;
template struct codec::Codec<RuntimeStreamArtifactPayloadSummary>;
template struct codec::Codec<RuntimeStreamArtifactDiagnostic>;
template struct codec::Codec<RuntimeStreamArtifactCorrelationReference>;
template struct codec::Codec<RuntimeStreamArtifactDescriptorRef>;
template struct codec::Codec<RuntimeStreamArtifactManifest>;
