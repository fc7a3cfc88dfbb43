#include "protocol/observation/observation_record.h"

#include "protocol/codec/declare.h"

// Enumerations.

template <> struct codec::EnumSpec<ProtocolObservationRecordKind> {
    static constexpr std::string_view type_name = "ProtocolObservationRecordKind";
    static constexpr std::array<std::string_view, 6> names = {
        "lifecycle", "channel_declared", "marker", "provider_record", "quality",
        "artifact_reference"};
};

template <> struct codec::EnumSpec<ProtocolObservationLifecycleState> {
    static constexpr std::string_view type_name = "ProtocolObservationLifecycleState";
    static constexpr std::array<std::string_view, 7> names = {
        "configured", "starting", "running", "stopping", "completed", "failed", "canceled"};
};

template <> struct codec::EnumSpec<ProtocolObservationTerminalReason> {
    static constexpr std::string_view type_name = "ProtocolObservationTerminalReason";
    static constexpr std::array<std::string_view, 11> names = {
        "manual_stop",           "duration_reached",
        "sample_budget_reached", "byte_budget_reached",
        "trigger_condition_met", "provider_declared_condition_met",
        "buffer_full",           "channel_ended",
        "provider_error",        "runtime_canceled",
        "policy_rejected"};
};

template <> struct codec::EnumSpec<ProtocolObservationChannelDirection> {
    static constexpr std::string_view type_name = "ProtocolObservationChannelDirection";
    static constexpr std::array<std::string_view, 3> names = {"in", "out", "bidi"};
};

template <> struct codec::EnumSpec<ProtocolObservationOperationSafety> {
    static constexpr std::string_view type_name = "ProtocolObservationOperationSafety";
    static constexpr std::array<std::string_view, 4> names = {"read_only", "safe_write",
                                                              "dangerous_write", "unknown"};
};

template <> struct codec::EnumSpec<ProtocolObservationValueShape> {
    static constexpr std::string_view type_name = "ProtocolObservationValueShape";
    static constexpr std::array<std::string_view, 7> names = {
        "scalar", "enum", "bytes", "text", "event", "structured_record", "backend_defined"};
};

template <> struct codec::EnumSpec<ProtocolObservationSamplePolicy> {
    static constexpr std::string_view type_name = "ProtocolObservationSamplePolicy";
    static constexpr std::array<std::string_view, 6> names = {
        "periodic", "event_driven", "burst", "marker_only", "externally_paced",
        "backend_defined"};
};

template <> struct codec::EnumSpec<ProtocolObservationBufferPolicyKind> {
    static constexpr std::string_view type_name = "ProtocolObservationBufferPolicyKind";
    static constexpr std::array<std::string_view, 8> names = {
        "fixed",        "ring",          "drop_oldest",  "drop_newest",
        "backpressure", "summary_only", "artifact_only", "backend_defined"};
};

template <> struct codec::EnumSpec<ProtocolObservationRetentionClass> {
    static constexpr std::string_view type_name = "ProtocolObservationRetentionClass";
    static constexpr std::array<std::string_view, 4> names = {"raw", "decoded", "summary",
                                                              "derived"};
};

template <> struct codec::EnumSpec<ProtocolObservationArtifactStatus> {
    static constexpr std::string_view type_name = "ProtocolObservationArtifactStatus";
    static constexpr std::array<std::string_view, 3> names = {"available", "expired", "missing"};
};

template <> struct codec::EnumSpec<ProtocolObservationMarkerRole> {
    static constexpr std::string_view type_name = "ProtocolObservationMarkerRole";
    static constexpr std::array<std::string_view, 4> names = {"start", "stop", "center",
                                                              "marker"};
};

template <> struct codec::EnumSpec<ProtocolObservationMarkerShape> {
    static constexpr std::string_view type_name = "ProtocolObservationMarkerShape";
    static constexpr std::array<std::string_view, 2> names = {"point", "interval"};
};

template <> struct codec::EnumSpec<ProtocolObservationCompleteness> {
    static constexpr std::string_view type_name = "ProtocolObservationCompleteness";
    static constexpr std::array<std::string_view, 7> names = {
        "complete", "partial", "truncated", "overflowed", "degraded", "failed", "canceled"};
};

template <> struct codec::EnumSpec<ProtocolObservationSourceClassification> {
    static constexpr std::string_view type_name = "ProtocolObservationSourceClassification";
    static constexpr std::array<std::string_view, 6> names = {
        "synthetic", "simulated", "cached", "manual", "real", "backend_defined"};
};

// Shared records.  All members are written, absent optionals as null.

template <> struct codec::RecordSpec<ProtocolObservationTimeAnchor> {
    using T = ProtocolObservationTimeAnchor;
    static constexpr std::string_view type_name = "ProtocolObservationTimeAnchor";
    static constexpr auto fields = codec::fields(
        codec::optional("runtime_wall_time", &T::runtime_wall_time),
        codec::optional("runtime_ordering_token", &T::runtime_ordering_token),
        codec::optional("provider_timestamp", &T::provider_timestamp),
        codec::optional("clock_domain_id", &T::clock_domain_id),
        codec::optional("clock_quality", &T::clock_quality));
};

template <> struct codec::RecordSpec<ProtocolObservationTimeRange> {
    using T = ProtocolObservationTimeRange;
    static constexpr std::string_view type_name = "ProtocolObservationTimeRange";
    static constexpr auto fields =
        codec::fields(codec::required("start", &T::start), codec::optional("end", &T::end));
};

template <> struct codec::RecordSpec<ProtocolObservationPresentationHint> {
    using T = ProtocolObservationPresentationHint;
    static constexpr std::string_view type_name = "ProtocolObservationPresentationHint";
    static constexpr auto fields = codec::fields(
        codec::optional("label", &T::label), codec::optional("severity", &T::severity),
        codec::optional("color", &T::color), codec::optional("icon", &T::icon),
        codec::optional("group", &T::group));
};

template <> struct codec::RecordSpec<ProtocolObservationArtifactReference> {
    using T = ProtocolObservationArtifactReference;
    static constexpr std::string_view type_name = "ProtocolObservationArtifactReference";
    static constexpr auto fields = codec::fields(
        codec::required("artifact_id", &T::artifact_id), codec::required("uri", &T::uri),
        codec::required("retention_class", &T::retention_class),
        codec::required("status", &T::status), codec::optional("schema_ref", &T::schema_ref));
};

template <> struct codec::RecordSpec<ProtocolObservationSafetyDeclaration> {
    using T = ProtocolObservationSafetyDeclaration;
    static constexpr std::string_view type_name = "ProtocolObservationSafetyDeclaration";
    static constexpr auto fields = codec::fields(
        codec::required("start", &T::start), codec::required("stop", &T::stop),
        codec::required("read", &T::read), codec::required("teardown", &T::teardown),
        codec::required("channel_direction", &T::channel_direction));
};

template <> struct codec::RecordSpec<ProtocolObservationBufferPolicy> {
    using T = ProtocolObservationBufferPolicy;
    static constexpr std::string_view type_name = "ProtocolObservationBufferPolicy";
    static constexpr auto fields = codec::fields(
        codec::required("policy_kind", &T::policy_kind),
        codec::optional("byte_budget", &T::byte_budget),
        codec::optional("sample_budget", &T::sample_budget),
        codec::optional("event_budget", &T::event_budget),
        codec::optional("time_budget", &T::time_budget),
        codec::required("retention", &T::retention));
};

// Payload records.

template <> struct codec::RecordSpec<ProtocolObservationLifecycleRecord> {
    using T = ProtocolObservationLifecycleRecord;
    static constexpr std::string_view type_name = "ProtocolObservationLifecycleRecord";
    static constexpr auto fields = codec::fields(
        codec::required("session_id", &T::session_id), codec::required("state", &T::state),
        codec::optional("terminal_reason", &T::terminal_reason));
};

template <> struct codec::RecordSpec<ProtocolObservationChannelDeclaration> {
    using T = ProtocolObservationChannelDeclaration;
    static constexpr std::string_view type_name = "ProtocolObservationChannelDeclaration";
    static constexpr auto fields = codec::fields(
        codec::required("session_id", &T::session_id),
        codec::required("channel_id", &T::channel_id),
        codec::optional("display_name", &T::display_name),
        codec::required("channel_kind", &T::channel_kind), codec::optional("units", &T::units),
        codec::required("value_shape", &T::value_shape),
        codec::required("sample_policy", &T::sample_policy),
        codec::required("direction", &T::direction),
        codec::optional("declared_rate", &T::declared_rate),
        codec::optional("clock_domain_id", &T::clock_domain_id),
        codec::required("safety", &T::safety),
        codec::required("buffer_policy", &T::buffer_policy));
};

template <> struct codec::RecordSpec<ProtocolObservationMarkerRecord> {
    using T = ProtocolObservationMarkerRecord;
    static constexpr std::string_view type_name = "ProtocolObservationMarkerRecord";
    static constexpr auto fields = codec::fields(
        codec::required("session_id", &T::session_id),
        codec::required("marker_id", &T::marker_id),
        codec::optional("channel_id", &T::channel_id), codec::required("role", &T::role),
        codec::required("shape", &T::shape), codec::required("time_range", &T::time_range),
        codec::required("open", &T::open), codec::optional("label", &T::label),
        codec::required("tags", &T::tags), codec::optional("payload_ref", &T::payload_ref),
        codec::optional("presentation", &T::presentation));
};

template <> struct codec::RecordSpec<ProtocolObservationProviderRecord> {
    using T = ProtocolObservationProviderRecord;
    static constexpr std::string_view type_name = "ProtocolObservationProviderRecord";
    static constexpr auto fields = codec::fields(
        codec::required("session_id", &T::session_id),
        codec::required("record_id", &T::record_id),
        codec::optional("channel_id", &T::channel_id),
        codec::required("provider_record_kind", &T::provider_record_kind),
        codec::optional("time_range", &T::time_range),
        codec::optional("depends_on_artifact", &T::depends_on_artifact),
        codec::optional("depends_on_marker_id", &T::depends_on_marker_id),
        codec::optional("label", &T::label), codec::optional("presentation", &T::presentation));
};

template <> struct codec::RecordSpec<ProtocolObservationQualityRecord> {
    using T = ProtocolObservationQualityRecord;
    static constexpr std::string_view type_name = "ProtocolObservationQualityRecord";
    static constexpr auto fields = codec::fields(
        codec::required("session_id", &T::session_id),
        codec::optional("channel_id", &T::channel_id),
        codec::required("completeness", &T::completeness),
        codec::required("source_classification", &T::source_classification),
        codec::optional("dropped_sample_count", &T::dropped_sample_count),
        codec::optional("missed_event_count", &T::missed_event_count),
        codec::optional("limitation_summary", &T::limitation_summary));
};

// The payload's variant names are the record kind's wire names, in the same
// order, so a variant index is a record kind.
template <> struct codec::UnionSpec<ProtocolObservationRecordPayload> {
    static constexpr std::string_view type_name = "ProtocolObservationRecordPayload";
    static constexpr auto variants = codec::variants(
        codec::newtype("lifecycle", "Lifecycle"),
        codec::newtype("channel_declared", "ChannelDeclared"),
        codec::newtype("marker", "Marker"),
        codec::newtype("provider_record", "ProviderRecord"),
        codec::newtype("quality", "Quality"),
        codec::newtype("artifact_reference", "ArtifactReference"));
};

template <> struct codec::RecordSpec<ProtocolObservationRecord> {
    using T = ProtocolObservationRecord;
    static constexpr std::string_view type_name = "ProtocolObservationRecord";
    static constexpr auto fields = codec::fields(
        codec::required("record_id", &T::record_id),
        codec::required("session_id", &T::session_id),
        codec::required("ordering_token", &T::ordering_token),
        codec::required("record_kind", &T::record_kind),
        codec::required("payload", &T::payload));
};

template struct codec::Codec<ProtocolObservationRecordKind>;
template struct codec::Codec<ProtocolObservationLifecycleState>;
template struct codec::Codec<ProtocolObservationTerminalReason>;
template struct codec::Codec<ProtocolObservationChannelDirection>;
template struct codec::Codec<ProtocolObservationOperationSafety>;
template struct codec::Codec<ProtocolObservationValueShape>;
template struct codec::Codec<ProtocolObservationSamplePolicy>;
template struct codec::Codec<ProtocolObservationBufferPolicyKind>;
template struct codec::Codec<ProtocolObservationRetentionClass>;
template struct codec::Codec<ProtocolObservationArtifactStatus>;
template struct codec::Codec<ProtocolObservationMarkerRole>;
template struct codec::Codec<ProtocolObservationMarkerShape>;
template struct codec::Codec<ProtocolObservationCompleteness>;
template struct codec::Codec<ProtocolObservationSourceClassification>;
template struct codec::Codec<ProtocolObservationTimeAnchor>;
template struct codec::Codec<ProtocolObservationTimeRange>;
template struct codec::Codec<ProtocolObservationPresentationHint>;
template struct codec::Codec<ProtocolObservationArtifactReference>;
template struct codec::Codec<ProtocolObservationSafetyDeclaration>;
template struct codec::Codec<ProtocolObservationBufferPolicy>;
template struct codec::Codec<ProtocolObservationLifecycleRecord>;
template struct codec::Codec<ProtocolObservationChannelDeclaration>;
template struct codec::Codec<ProtocolObservationMarkerRecord>;
template struct codec::Codec<ProtocolObservationProviderRecord>;
template struct codec::Codec<ProtocolObservationQualityRecord>;
template struct codec::Codec<ProtocolObservationRecordPayload>;
template struct codec::Codec<ProtocolObservationRecord>;

// The payload's variant names must stay the record kind's names, index by
// index: the store reads a variant index as a kind.
static_assert([] {
    constexpr auto& variants = codec::UnionSpec<ProtocolObservationRecordPayload>::variants;
    constexpr auto& kinds = codec::EnumSpec<ProtocolObservationRecordKind>::names;
    if (variants.size() != kinds.size()) return false;
    for (std::size_t i = 0; i < kinds.size(); ++i)
        if (variants[i].wire != kinds[i]) return false;
    return true;
}());

std::string_view diagnostic_name(ProtocolObservationRecordKind kind) {
    return codec::UnionSpec<ProtocolObservationRecordPayload>::variants[static_cast<std::size_t>(kind)]
        .camel;
}

std::string_view diagnostic_name(ProtocolObservationLifecycleState state) {
    static constexpr std::array<std::string_view, 7> names = {
        "Configured", "Starting", "Running", "Stopping", "Completed", "Failed", "Canceled"};
    return names[static_cast<std::size_t>(state)];
}

ProtocolObservationRecordKind payload_kind(const ProtocolObservationRecordPayload& payload) {
    return static_cast<ProtocolObservationRecordKind>(payload.value.index());
}

const Identifier* payload_session_id(const ProtocolObservationRecordPayload& payload) {
    return std::visit(
        [](const auto& record) -> const Identifier* {
            if constexpr (requires { record.session_id; }) return &record.session_id;
            else return nullptr;
        },
        payload.value);
}
