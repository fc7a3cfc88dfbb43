/*
 * Maps an artifact manifest and its nested parts to stored objects. Small body specs for the state
 * structs come first, then two unions that choose among those bodies by name, then the records,
 * ending with the manifest that embeds the others. The struct definitions live in the header, so a
 * member or state added there also needs its entry here.
 */
#include "protocol/stored/artifact_manifest.h"

#include "protocol/codec/declare.h"

// An empty fields() gives a state without data a body with no keys. The specialization must be
// declared before anything instantiates RecordSpec for that type, which is why the bodies stand
// ahead of the unions.
#define STORED_EMPTY_BODY(T) \
    template <> struct codec::RecordSpec<T> { static constexpr auto fields = codec::fields(); };
// The member name is also turned into the stored key: passing reason yields required("reason",
// &T::reason). Renaming such a member therefore renames the key in stored data.
#define STORED_BODY(T, key)                                                           \
    template <> struct codec::RecordSpec<T> {                                         \
        static constexpr auto fields = codec::fields(codec::required(#key, &T::key)); \
    };
// Each line must match the struct's shape: states holding reason or checksum_count name that
// member, the others use the empty form.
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

PLORIMETH_UNION(RuntimeStreamArtifactPublicationState, "", bare("Temporary", "Temporary"),
                bare("Finalized", "Finalized"), fields_variant("PendingCleanup", "PendingCleanup"),
                fields_variant("Cleaned", "Cleaned"), fields_variant("Aborted", "Aborted"),
                fields_variant("Rejected", "Rejected"));

// The two states that carry checksum_count use fields_variant and the memberless ones use bare.
// Entries follow the order of the alternatives in the header's variant.
PLORIMETH_UNION(RuntimeStreamArtifactIntegrityStatus, "", bare("NotChecked", "NotChecked"),
                fields_variant("ChecksumPresent", "ChecksumPresent"),
                fields_variant("ChecksumVerified", "ChecksumVerified"), bare("ChecksumMismatch", "ChecksumMismatch"),
                bare("Truncated", "Truncated"), bare("DescriptorInvalid", "DescriptorInvalid"),
                bare("PayloadUnitInvalid", "PayloadUnitInvalid"));

// The timestamps are optional while the counts are required, so a payload without timestamps still
// has to state its sizes.
PLORIMETH_RECORD(RuntimeStreamArtifactPayloadSummary, required("unit_vocabulary", &T::unit_vocabulary),
                 required("unit_count", &T::unit_count), required("byte_count", &T::byte_count),
                 optional("first_timestamp", &T::first_timestamp), optional("last_timestamp", &T::last_timestamp),
                 required("derived_json_sidecar_stored", &T::derived_json_sidecar_stored));

PLORIMETH_RECORD(RuntimeStreamArtifactDiagnostic, required("code", &T::code), required("message", &T::message),
                 required("storage_pressure", &T::storage_pressure), required("writer_failure", &T::writer_failure));

PLORIMETH_RECORD(RuntimeStreamArtifactCorrelationReference, required("relation_kind", &T::relation_kind),
                 required("target_kind", &T::target_kind), required("target_id", &T::target_id),
                 optional("target_uri", &T::target_uri));

PLORIMETH_RECORD(RuntimeStreamArtifactDescriptorRef, required("descriptor_summary", &T::descriptor_summary),
                 optional("descriptor_byte_len", &T::descriptor_byte_len),
                 optional("descriptor_uri", &T::descriptor_uri));

// retained_model and display_time_origin_us are defaulted, so a manifest lacking those keys reads
// with both left empty. The diagnostics and correlation lists are required even when they hold
// nothing.
PLORIMETH_RECORD(RuntimeStreamArtifactManifest, defaulted("retained_model", &T::retained_model),
                 required("artifact_id", &T::artifact_id), required("capture_id", &T::capture_id),
                 optional("artifact_uri", &T::artifact_uri), required("artifact_kind", &T::artifact_kind),
                 required("format_id", &T::format_id), required("format_version", &T::format_version),
                 required("descriptor_ref", &T::descriptor_ref), required("payload_summary", &T::payload_summary),
                 defaulted("display_time_origin_us", &T::display_time_origin_us),
                 required("publication_state", &T::publication_state), required("retention_class", &T::retention_class),
                 required("integrity_status", &T::integrity_status), required("diagnostics", &T::diagnostics),
                 required("correlation_refs", &T::correlation_refs));
