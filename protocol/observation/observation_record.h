#pragma once
// Observation records: one published fact about an observation session (a
// lifecycle change, a channel declaration, a marker, a provider record, a
// quality statement or an artifact reference) inside its envelope.
//
// The same declarations serve every place a record travels: the publication
// store (`observation-publications/records.json`), the `publications` of a
// recording package, the replay dispatcher's readers and the answers that
// carry artifact references.  Records are read from an object or from an
// array of their members in declaration order; every record here skips keys
// it does not declare, and every optional member is written, as null when
// absent, so that a stored document reads back exactly as it was written.
//
// Reading keeps `record_kind` and the payload's variant side by side without
// comparing them, and does not compare session identifiers or ordering
// tokens: the publication store judges those when it takes records in, and a
// record that breaks them must still be readable to be reported or repaired.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/common/validated_text.h"
#include "protocol/presentation/vocabularies.h"

// Enumerations.  Declaration order is the wire order: the index of a value is
// its position among the wire names, and unknown-name errors list them so.

PLORIMETH_ENUM(ProtocolObservationRecordKind, lifecycle, channel_declared, marker, provider_record, quality,
               artifact_reference);

PLORIMETH_ENUM(ProtocolObservationLifecycleState, configured, starting, running, stopping, completed, failed, canceled);

PLORIMETH_ENUM(ProtocolObservationTerminalReason, manual_stop, duration_reached, sample_budget_reached,
               byte_budget_reached, trigger_condition_met, provider_declared_condition_met, buffer_full, channel_ended,
               provider_error, runtime_canceled, policy_rejected);

PLORIMETH_ENUM(ProtocolObservationChannelDirection, in, out, bidi);

PLORIMETH_ENUM(ProtocolObservationOperationSafety, read_only, safe_write, dangerous_write, unknown);

PLORIMETH_ENUM(ProtocolObservationValueShape, scalar, enum_, bytes, text, event, structured_record, backend_defined);

PLORIMETH_ENUM(ProtocolObservationSamplePolicy, periodic, event_driven, burst, marker_only, externally_paced,
               backend_defined);

PLORIMETH_ENUM(ProtocolObservationBufferPolicyKind, fixed, ring, drop_oldest, drop_newest, backpressure, summary_only,
               artifact_only, backend_defined);

PLORIMETH_ENUM(ProtocolObservationRetentionClass, raw, decoded, summary, derived);

PLORIMETH_ENUM(ProtocolObservationArtifactStatus, available, expired, missing);

PLORIMETH_ENUM(ProtocolObservationMarkerRole, start, stop, center, marker);

PLORIMETH_ENUM(ProtocolObservationMarkerShape, point, interval);

PLORIMETH_ENUM(ProtocolObservationCompleteness, complete, partial, truncated, overflowed, degraded, failed, canceled);

PLORIMETH_ENUM(ProtocolObservationSourceClassification, synthetic, simulated, cached, manual, real, backend_defined);

// Names under which record kinds and lifecycle states appear in diagnostic
// texts (a store refusing a record whose kind does not match its payload,
// a session that is not running): "ChannelDeclared", "Running".
std::string_view diagnostic_name(ProtocolObservationRecordKind kind);
std::string_view diagnostic_name(ProtocolObservationLifecycleState state);

// Records shared by the payload records.

// One point in time in whichever clocks know it; every member is optional,
// so an empty object is a valid anchor.  The texts are kept as written: no
// date syntax is implied by a timestamp.
struct ProtocolObservationTimeAnchor {
    std::optional<Timestamp> runtime_wall_time;
    std::optional<OrderingToken> runtime_ordering_token;
    std::optional<Timestamp> provider_timestamp;
    std::optional<Identifier> clock_domain_id;
    std::optional<std::string> clock_quality;
    friend bool operator==(const ProtocolObservationTimeAnchor&, const ProtocolObservationTimeAnchor&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationTimeAnchor);
};

// The two ends are not compared: an end before its start reads as written.
struct ProtocolObservationTimeRange {
    ProtocolObservationTimeAnchor start;
    std::optional<ProtocolObservationTimeAnchor> end;
    friend bool operator==(const ProtocolObservationTimeRange&, const ProtocolObservationTimeRange&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationTimeRange);
};

struct ProtocolObservationPresentationHint {
    std::optional<std::string> label;
    std::optional<ProtocolPresentationSeverity> severity;
    std::optional<std::string> color;  // no colour syntax is implied
    std::optional<std::string> icon;
    std::optional<std::string> group;
    friend bool operator==(const ProtocolObservationPresentationHint&,
                           const ProtocolObservationPresentationHint&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationPresentationHint);
};

// A stored artifact that a record points at; also the payload of an
// `artifact_reference` record.  `uri` is free text, checked only where a
// caller resolves it.
struct ProtocolObservationArtifactReference {
    Identifier artifact_id;
    std::string uri;
    ProtocolObservationRetentionClass retention_class = ProtocolObservationRetentionClass::raw;
    ProtocolObservationArtifactStatus status = ProtocolObservationArtifactStatus::available;
    std::optional<std::string> schema_ref;
    friend bool operator==(const ProtocolObservationArtifactReference&,
                           const ProtocolObservationArtifactReference&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationArtifactReference);
};

struct ProtocolObservationSafetyDeclaration {
    ProtocolObservationOperationSafety start = ProtocolObservationOperationSafety::read_only;
    ProtocolObservationOperationSafety stop = ProtocolObservationOperationSafety::read_only;
    ProtocolObservationOperationSafety read = ProtocolObservationOperationSafety::read_only;
    ProtocolObservationOperationSafety teardown = ProtocolObservationOperationSafety::read_only;
    ProtocolObservationChannelDirection channel_direction = ProtocolObservationChannelDirection::in;
    friend bool operator==(const ProtocolObservationSafetyDeclaration&,
                           const ProtocolObservationSafetyDeclaration&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationSafetyDeclaration);
};

// Budgets are counts in their own units; `time_budget` is free text.
struct ProtocolObservationBufferPolicy {
    ProtocolObservationBufferPolicyKind policy_kind = ProtocolObservationBufferPolicyKind::fixed;
    std::optional<std::uint64_t> byte_budget;
    std::optional<std::uint64_t> sample_budget;
    std::optional<std::uint64_t> event_budget;
    std::optional<std::string> time_budget;
    std::vector<ProtocolObservationRetentionClass> retention;  // order and repeats kept
    friend bool operator==(const ProtocolObservationBufferPolicy&, const ProtocolObservationBufferPolicy&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationBufferPolicy);
};

// The six payload records.

struct ProtocolObservationLifecycleRecord {
    Identifier session_id;
    ProtocolObservationLifecycleState state = ProtocolObservationLifecycleState::configured;
    std::optional<ProtocolObservationTerminalReason> terminal_reason;
    friend bool operator==(const ProtocolObservationLifecycleRecord&,
                           const ProtocolObservationLifecycleRecord&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationLifecycleRecord);
};

// `channel_kind` and `declared_rate` are free texts, not vocabularies.
struct ProtocolObservationChannelDeclaration {
    Identifier session_id;
    Identifier channel_id;
    std::optional<std::string> display_name;
    std::string channel_kind;
    std::optional<std::string> units;
    ProtocolObservationValueShape value_shape = ProtocolObservationValueShape::scalar;
    ProtocolObservationSamplePolicy sample_policy = ProtocolObservationSamplePolicy::periodic;
    ProtocolObservationChannelDirection direction = ProtocolObservationChannelDirection::in;
    std::optional<std::string> declared_rate;
    std::optional<Identifier> clock_domain_id;
    ProtocolObservationSafetyDeclaration safety;
    ProtocolObservationBufferPolicy buffer_policy;
    friend bool operator==(const ProtocolObservationChannelDeclaration&,
                           const ProtocolObservationChannelDeclaration&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationChannelDeclaration);
};

struct ProtocolObservationMarkerRecord {
    Identifier session_id;
    Identifier marker_id;
    std::optional<Identifier> channel_id;
    ProtocolObservationMarkerRole role = ProtocolObservationMarkerRole::start;
    ProtocolObservationMarkerShape shape = ProtocolObservationMarkerShape::point;
    ProtocolObservationTimeRange time_range;
    bool open = false;
    std::optional<std::string> label;
    std::vector<std::string> tags;
    std::optional<ProtocolObservationArtifactReference> payload_ref;
    std::optional<ProtocolObservationPresentationHint> presentation;
    friend bool operator==(const ProtocolObservationMarkerRecord&, const ProtocolObservationMarkerRecord&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationMarkerRecord);
};

// `provider_record_kind` is chosen by the provider; `depends_on_marker_id` is
// not looked up here.
struct ProtocolObservationProviderRecord {
    Identifier session_id;
    Identifier record_id;
    std::optional<Identifier> channel_id;
    std::string provider_record_kind;
    std::optional<ProtocolObservationTimeRange> time_range;
    std::optional<ProtocolObservationArtifactReference> depends_on_artifact;
    std::optional<Identifier> depends_on_marker_id;
    std::optional<std::string> label;
    std::optional<ProtocolObservationPresentationHint> presentation;
    friend bool operator==(const ProtocolObservationProviderRecord&,
                           const ProtocolObservationProviderRecord&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationProviderRecord);
};

struct ProtocolObservationQualityRecord {
    Identifier session_id;
    std::optional<Identifier> channel_id;
    ProtocolObservationCompleteness completeness = ProtocolObservationCompleteness::complete;
    ProtocolObservationSourceClassification source_classification = ProtocolObservationSourceClassification::synthetic;
    std::optional<std::uint64_t> dropped_sample_count;  // 0 is a count, absent is unknown
    std::optional<std::uint64_t> missed_event_count;
    std::optional<std::string> limitation_summary;
    friend bool operator==(const ProtocolObservationQualityRecord&, const ProtocolObservationQualityRecord&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationQualityRecord);
};

// Externally tagged: an object whose single key is the variant's wire name
// (the record kind's names, in the same order) and whose value is the record.
// A bare name is refused, since every variant carries a record.
struct ProtocolObservationRecordPayload {
    std::variant<ProtocolObservationLifecycleRecord, ProtocolObservationChannelDeclaration,
                 ProtocolObservationMarkerRecord, ProtocolObservationProviderRecord, ProtocolObservationQualityRecord,
                 ProtocolObservationArtifactReference>
        value;
    friend bool operator==(const ProtocolObservationRecordPayload&, const ProtocolObservationRecordPayload&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationRecordPayload);
};

struct ProtocolObservationRecord {
    Identifier record_id;
    Identifier session_id;
    OrderingToken ordering_token;
    ProtocolObservationRecordKind record_kind = ProtocolObservationRecordKind::lifecycle;
    ProtocolObservationRecordPayload payload;
    friend bool operator==(const ProtocolObservationRecord&, const ProtocolObservationRecord&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationRecord);
};

// The kind that the payload's variant stands for; the store compares it with
// `record_kind` when it takes a record in.
ProtocolObservationRecordKind payload_kind(const ProtocolObservationRecordPayload& payload);

// The session the carried record names, or nullptr for an artifact
// reference, which has no session of its own.
const Identifier* payload_session_id(const ProtocolObservationRecordPayload& payload);
