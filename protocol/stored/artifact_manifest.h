/*
 * Holds one artifact's manifest as nested value types that compare member by member. Publication
 * and integrity are each a struct around a std::variant, whose active alternative is the state and
 * whose contents are the data belonging to that state. The manifest combines these two with
 * identity, format, payload and descriptor data, and refers to its capture and related targets by
 * text id. Capture records reuse the artifact kind and the diagnostic type, so a change to either
 * reaches them as well.
 */
#pragma once
// The manifest of one stored artifact, as the catalog, the import journal and
// a recording package hold it, with its parts (payload summary, diagnostics,
// correlation references, descriptor reference) and the storage enumerations.
// Storage enumerations keep their CamelCase stored names.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/sample_stream/observation_model.h"
#include "protocol/common/validated_text_rules.h"

// The enumerators are the only spelling given, and they serve as the stored names, so renaming one
// changes the file format and not just the code.
PLORIMETH_ENUM(RuntimeStreamArtifactKind, EventStream, SampleStream, ObservationArtifact, DerivedJson);
// Temporary is what a default-built manifest starts with; the other classes have to be set
// explicitly.
PLORIMETH_ENUM(RuntimeStreamArtifactRetentionClass, Temporary, PromoteOnComplete, RawRetained, Pinned);
// Relation and target kind are two independent enumerations, so any relation can be paired with
// any target kind as far as these types go.
PLORIMETH_ENUM(RuntimeStreamArtifactCorrelationRelationKind, ParentCapture, DerivedFrom, CorrelatesWithBySession,
               CorrelatesWithByTimebase, Annotates);
PLORIMETH_ENUM(RuntimeStreamArtifactCorrelationTargetKind, WorkflowRun, Capture, StreamArtifact, ObservationArtifact,
               DerivedArtifact, EventStreamSession, SampleStreamSession, AppendTransaction);

// Publication states; the last four carry the reason the artifact left publication.
struct RuntimeStreamArtifactPublicationStateTemporary {
    // With no members to compare, two values of this state are equal; the variant around them
    // tells one state from another.
    friend bool operator==(const RuntimeStreamArtifactPublicationStateTemporary&,
                           const RuntimeStreamArtifactPublicationStateTemporary&) = default;
};
struct RuntimeStreamArtifactPublicationStateFinalized {
    friend bool operator==(const RuntimeStreamArtifactPublicationStateFinalized&,
                           const RuntimeStreamArtifactPublicationStateFinalized&) = default;
};
// Name is pasted onto the common prefix, so Cleaned and Aborted become separate types although
// both hold just a reason. The variant relies on that difference to tell them apart.
#define STORED_REASON_STATE(Name)                                                             \
    struct RuntimeStreamArtifactPublicationState##Name {                                      \
        std::string reason;                                                                   \
        friend bool operator==(const RuntimeStreamArtifactPublicationState##Name&,            \
                               const RuntimeStreamArtifactPublicationState##Name&) = default; \
    };
STORED_REASON_STATE(PendingCleanup)
STORED_REASON_STATE(Cleaned)
STORED_REASON_STATE(Aborted)
STORED_REASON_STATE(Rejected)
#undef STORED_REASON_STATE

struct RuntimeStreamArtifactPublicationState {
    // A default-built state holds the first alternative, Temporary. Moving another type to the
    // front would silently change the state a new manifest starts in.
    std::variant<RuntimeStreamArtifactPublicationStateTemporary, RuntimeStreamArtifactPublicationStateFinalized,
                 RuntimeStreamArtifactPublicationStatePendingCleanup, RuntimeStreamArtifactPublicationStateCleaned,
                 RuntimeStreamArtifactPublicationStateAborted, RuntimeStreamArtifactPublicationStateRejected>
        value;
    // Variant equality looks at the active alternative before the contents: Cleaned with reason
    // "full" differs from Aborted with reason "full", and two Cleaned values are equal only if
    // their reasons match.
    friend bool operator==(const RuntimeStreamArtifactPublicationState&,
                           const RuntimeStreamArtifactPublicationState&) = default;
    PLORIMETH_CODEC_TYPE(RuntimeStreamArtifactPublicationState);
};

// Integrity states; the two checksum states carry how many checksums were seen.
#define STORED_UNIT_STATE(Name)                                                              \
    struct RuntimeStreamArtifactIntegrityStatus##Name {                                      \
        friend bool operator==(const RuntimeStreamArtifactIntegrityStatus##Name&,            \
                               const RuntimeStreamArtifactIntegrityStatus##Name&) = default; \
    };
// The count starts at zero, so selecting ChecksumVerified does not by itself record how many
// checksums there were; the code that selects the state has to set it.
#define STORED_COUNT_STATE(Name)                                                             \
    struct RuntimeStreamArtifactIntegrityStatus##Name {                                      \
        std::uint64_t checksum_count = 0;                                                    \
        friend bool operator==(const RuntimeStreamArtifactIntegrityStatus##Name&,            \
                               const RuntimeStreamArtifactIntegrityStatus##Name&) = default; \
    };
STORED_UNIT_STATE(NotChecked)
STORED_COUNT_STATE(ChecksumPresent)
STORED_COUNT_STATE(ChecksumVerified)
STORED_UNIT_STATE(ChecksumMismatch)
STORED_UNIT_STATE(Truncated)
STORED_UNIT_STATE(DescriptorInvalid)
STORED_UNIT_STATE(PayloadUnitInvalid)
#undef STORED_UNIT_STATE
#undef STORED_COUNT_STATE

struct RuntimeStreamArtifactIntegrityStatus {
    // NotChecked comes first and is therefore the default, so a new manifest makes no claim about
    // integrity until a state is assigned.
    std::variant<RuntimeStreamArtifactIntegrityStatusNotChecked, RuntimeStreamArtifactIntegrityStatusChecksumPresent,
                 RuntimeStreamArtifactIntegrityStatusChecksumVerified,
                 RuntimeStreamArtifactIntegrityStatusChecksumMismatch, RuntimeStreamArtifactIntegrityStatusTruncated,
                 RuntimeStreamArtifactIntegrityStatusDescriptorInvalid,
                 RuntimeStreamArtifactIntegrityStatusPayloadUnitInvalid>
        value;
    friend bool operator==(const RuntimeStreamArtifactIntegrityStatus&,
                           const RuntimeStreamArtifactIntegrityStatus&) = default;
    PLORIMETH_CODEC_TYPE(RuntimeStreamArtifactIntegrityStatus);
};

struct RuntimeStreamArtifactPayloadSummary {
    std::string unit_vocabulary;
    std::uint64_t unit_count = 0;
    std::uint64_t byte_count = 0;
    // An absent timestamp stays distinct from a timestamp of zero. The two ends are separate
    // optionals, so test each one before using it.
    std::optional<std::uint64_t> first_timestamp;
    std::optional<std::uint64_t> last_timestamp;
    bool derived_json_sidecar_stored = false;
    friend bool operator==(const RuntimeStreamArtifactPayloadSummary&,
                           const RuntimeStreamArtifactPayloadSummary&) = default;
    PLORIMETH_CODEC_TYPE(RuntimeStreamArtifactPayloadSummary);
};

struct RuntimeStreamArtifactDiagnostic {
    std::string code;
    std::string message;
    // The two flags are independent of each other and of the code text: a diagnostic may set both,
    // one or neither.
    bool storage_pressure = false;
    bool writer_failure = false;
    friend bool operator==(const RuntimeStreamArtifactDiagnostic&, const RuntimeStreamArtifactDiagnostic&) = default;
    PLORIMETH_CODEC_TYPE(RuntimeStreamArtifactDiagnostic);
};

struct RuntimeStreamArtifactCorrelationReference {
    // These initial values only give a default-built reference a defined content. When one is
    // read, both kinds are required and replace them.
    RuntimeStreamArtifactCorrelationRelationKind relation_kind =
        RuntimeStreamArtifactCorrelationRelationKind::ParentCapture;
    RuntimeStreamArtifactCorrelationTargetKind target_kind = RuntimeStreamArtifactCorrelationTargetKind::WorkflowRun;
    // The target is named by id and not held by pointer, so a reference neither keeps its target
    // alive nor shows that it exists.
    std::string target_id;
    std::optional<std::string> target_uri;
    friend bool operator==(const RuntimeStreamArtifactCorrelationReference&,
                           const RuntimeStreamArtifactCorrelationReference&) = default;
    PLORIMETH_CODEC_TYPE(RuntimeStreamArtifactCorrelationReference);
};

struct RuntimeStreamArtifactDescriptorRef {
    std::string descriptor_summary;
    // Absent means the length is not stated, which is different from a descriptor of zero bytes.
    std::optional<std::uint64_t> descriptor_byte_len;
    std::optional<std::string> descriptor_uri;
    friend bool operator==(const RuntimeStreamArtifactDescriptorRef&,
                           const RuntimeStreamArtifactDescriptorRef&) = default;
    PLORIMETH_CODEC_TYPE(RuntimeStreamArtifactDescriptorRef);
};

struct RuntimeStreamArtifactManifest {
    // Equality takes this optional into account: a manifest with a retained model differs from an
    // otherwise identical one without it.
    std::optional<ProtocolObservationModelDescriptor> retained_model;
    std::string artifact_id;
    // The link to the capture is by text because the capture record's header includes this one;
    // naming that type here would make the includes circular.
    std::string capture_id;
    std::optional<std::string> artifact_uri;
    RuntimeStreamArtifactKind artifact_kind = RuntimeStreamArtifactKind::EventStream;
    std::string format_id;
    std::uint16_t format_version = 0;
    RuntimeStreamArtifactDescriptorRef descriptor_ref;
    RuntimeStreamArtifactPayloadSummary payload_summary;
    // Zero is a valid origin, so check for presence and do not treat zero as unset.
    std::optional<std::uint64_t> display_time_origin_us;
    RuntimeStreamArtifactPublicationState publication_state;
    // Retention class and publication state both have a Temporary value but are separate members;
    // changing one leaves the other as it was.
    RuntimeStreamArtifactRetentionClass retention_class = RuntimeStreamArtifactRetentionClass::Temporary;
    RuntimeStreamArtifactIntegrityStatus integrity_status;
    // Order counts in both lists: the same diagnostics in another sequence make two manifests
    // unequal.
    std::vector<RuntimeStreamArtifactDiagnostic> diagnostics;
    std::vector<RuntimeStreamArtifactCorrelationReference> correlation_refs;
    friend bool operator==(const RuntimeStreamArtifactManifest&, const RuntimeStreamArtifactManifest&) = default;
    PLORIMETH_CODEC_TYPE(RuntimeStreamArtifactManifest);
};
