#pragma once
// Requests of producer ingestion: starting an ingestion, submitting its
// stream descriptor, the commit trigger, status, finish and abort, and
// publishing the ingested stream or appending it to a replay.  The viewer
// serves none of them; they are read in full so that a malformed body is
// refused.
//
// No member is checked against another: a start for samples may carry an
// event-stream intent, and a trigger position above 100 percent is read as
// it stands.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/common/validated_text.h"
#include "protocol/event_stream/event_stream_descriptor.h"
#include "protocol/replay/replay_enumerations.h"
#include "protocol/replay/replay_identity.h"
#include "protocol/replay/replay_summary.h"
#include "protocol/replay/sample_stream_dumps.h"
#include "protocol/sample_stream/descriptor.h"
#include "protocol/sample_stream/event_mapping.h"

// ---- Capture policies.  Externally tagged struct variants: a bare name has
// no fields to give and is refused.

struct ProtocolSampleStreamCapturePolicySingleShotFixedWindow {
    std::uint64_t window_duration_us = 0;
    std::uint8_t trigger_position_percent = 0;
    friend bool operator==(const ProtocolSampleStreamCapturePolicySingleShotFixedWindow&,
                           const ProtocolSampleStreamCapturePolicySingleShotFixedWindow&) = default;
};
struct ProtocolSampleStreamCapturePolicyMultiShotFixedWindow {
    std::uint64_t window_duration_us = 0;
    std::uint8_t trigger_position_percent = 0;
    std::uint64_t max_staged_bytes = 0;
    friend bool operator==(const ProtocolSampleStreamCapturePolicyMultiShotFixedWindow&,
                           const ProtocolSampleStreamCapturePolicyMultiShotFixedWindow&) = default;
};
struct ProtocolSampleStreamCapturePolicy {
    using SingleShotFixedWindow = ProtocolSampleStreamCapturePolicySingleShotFixedWindow;
    using MultiShotFixedWindow = ProtocolSampleStreamCapturePolicyMultiShotFixedWindow;
    std::variant<SingleShotFixedWindow, MultiShotFixedWindow> value;
    friend bool operator==(const ProtocolSampleStreamCapturePolicy&,
                           const ProtocolSampleStreamCapturePolicy&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolSampleStreamCapturePolicy);
};

struct ProtocolEventStreamCapturePolicySingleShotFixedWindow {
    std::uint64_t window_duration_us = 0;
    std::uint8_t trigger_position_percent = 0;
    friend bool operator==(const ProtocolEventStreamCapturePolicySingleShotFixedWindow&,
                           const ProtocolEventStreamCapturePolicySingleShotFixedWindow&) = default;
};
struct ProtocolEventStreamCapturePolicy {
    using SingleShotFixedWindow = ProtocolEventStreamCapturePolicySingleShotFixedWindow;
    std::variant<SingleShotFixedWindow> value;
    friend bool operator==(const ProtocolEventStreamCapturePolicy&, const ProtocolEventStreamCapturePolicy&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolEventStreamCapturePolicy);
};

// ---- Starting an ingestion and describing its stream

// Its limit policy defaults to "stop_at_limit", unlike a live capture's;
// null is refused rather than taken as that default.
struct ProtocolObservationProducerEventStreamIntent {
    ProtocolObservationProducerEventStreamStorageIntent storage =
        ProtocolObservationProducerEventStreamStorageIntent::none;
    ProtocolObservationProducerEventStreamVisualizationIntent visualization =
        ProtocolObservationProducerEventStreamVisualizationIntent::none;
    ProtocolEventStreamRecordingLimitPolicy recording_limit_policy =
        ProtocolEventStreamRecordingLimitPolicy::stop_at_limit;
    std::optional<std::uint64_t> recording_limit_bytes;
    friend bool operator==(const ProtocolObservationProducerEventStreamIntent&,
                           const ProtocolObservationProducerEventStreamIntent&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationProducerEventStreamIntent);
};

struct ProtocolStartObservationProducerIngestion {
    Identifier producer_id;
    ProtocolObservationProducerStreamKind stream_kind = ProtocolObservationProducerStreamKind::samples;
    std::optional<ProtocolSampleStreamInspectionIntent> sample_stream_intent;
    std::optional<ProtocolObservationProducerEventStreamIntent> event_stream_intent;
    std::optional<ProtocolSampleStreamCapturePolicy> sample_stream_capture;
    std::optional<ProtocolEventStreamCapturePolicy> event_stream_capture;
    std::optional<Identifier> observation_session_id;
    friend bool operator==(const ProtocolStartObservationProducerIngestion&,
                           const ProtocolStartObservationProducerIngestion&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolStartObservationProducerIngestion);
};

// The stream a producer declares.  A sample-stream descriptor is read with
// the legacy sample interval still accepted in place of its timebase.
struct ProtocolObservationProducerDescriptor {
    std::variant<ProtocolSampleStreamDescriptor, ProtocolEventStreamDescriptor> value;
    friend bool operator==(const ProtocolObservationProducerDescriptor&,
                           const ProtocolObservationProducerDescriptor&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationProducerDescriptor);
};

// `behavior_timeline` may be left out, but null is refused.
struct ProtocolSubmitObservationProducerDescriptor {
    Identifier ingestion_session_id;
    ProtocolObservationProducerDescriptor descriptor;
    std::vector<ProtocolBehaviorTimelineEventMapping> behavior_timeline;
    friend bool operator==(const ProtocolSubmitObservationProducerDescriptor&,
                           const ProtocolSubmitObservationProducerDescriptor&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolSubmitObservationProducerDescriptor);
};

// ---- The lifecycle of an ingestion

struct ProtocolCommitObservationProducerTrigger {
    Identifier ingestion_session_id;
    std::optional<Identifier> event_source_id;
    std::optional<std::string> reason_code;
    std::optional<std::uint64_t> anchor_producer_sequence;
    friend bool operator==(const ProtocolCommitObservationProducerTrigger&,
                           const ProtocolCommitObservationProducerTrigger&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolCommitObservationProducerTrigger);
};

struct ProtocolInspectObservationProducerIngestionStatus {
    Identifier ingestion_session_id;
    friend bool operator==(const ProtocolInspectObservationProducerIngestionStatus&,
                           const ProtocolInspectObservationProducerIngestionStatus&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolInspectObservationProducerIngestionStatus);
};

struct ProtocolFinishObservationProducerIngestion {
    Identifier ingestion_session_id;
    friend bool operator==(const ProtocolFinishObservationProducerIngestion&,
                           const ProtocolFinishObservationProducerIngestion&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolFinishObservationProducerIngestion);
};

// `reason` is a free text, the empty one included.
struct ProtocolAbortObservationProducerIngestion {
    Identifier ingestion_session_id;
    std::string reason;
    friend bool operator==(const ProtocolAbortObservationProducerIngestion&,
                           const ProtocolAbortObservationProducerIngestion&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolAbortObservationProducerIngestion);
};

// ---- Publishing and appending

struct ProtocolPublishObservationProducerStreamArtifact {
    Identifier ingestion_session_id;
    ProtocolObservationProducerArtifactRetentionClass retention_class =
        ProtocolObservationProducerArtifactRetentionClass::temporary;
    std::vector<ProtocolObservationProducerArtifactCorrelationReference> correlation_refs;
    friend bool operator==(const ProtocolPublishObservationProducerStreamArtifact&,
                           const ProtocolPublishObservationProducerStreamArtifact&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPublishObservationProducerStreamArtifact);
};

// Where appended data comes from.  Its one variant carries fields, so the
// bare name is refused.
struct ProtocolObservationReplayAppendSourceProducerIngestion {
    Identifier ingestion_session_id;
    friend bool operator==(const ProtocolObservationReplayAppendSourceProducerIngestion&,
                           const ProtocolObservationReplayAppendSourceProducerIngestion&) = default;
};
struct ProtocolObservationReplayAppendSource {
    using ProducerIngestion = ProtocolObservationReplayAppendSourceProducerIngestion;
    std::variant<ProducerIngestion> value;
    friend bool operator==(const ProtocolObservationReplayAppendSource&,
                           const ProtocolObservationReplayAppendSource&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationReplayAppendSource);
};

struct ProtocolAppendObservationReplay {
    ProtocolObservationReplayIdentity replay;
    std::uint64_t expected_replay_revision = 0;
    Identifier append_id;
    ProtocolObservationReplayAppendSource source;
    ProtocolObservationProducerArtifactRetentionClass retention_class =
        ProtocolObservationProducerArtifactRetentionClass::temporary;
    std::vector<ProtocolObservationProducerArtifactCorrelationReference> correlation_refs;
    friend bool operator==(const ProtocolAppendObservationReplay&, const ProtocolAppendObservationReplay&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolAppendObservationReplay);
};
