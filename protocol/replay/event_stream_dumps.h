#pragma once
// Event-stream inspection: the inspection session, the four inspection
// requests, the dump bounds (also the `event_bounds` of the replay window
// request), and the written answers: the dump with its decoded events and the
// session summary.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/replay/replay_enumerations.h"
#include "protocol/replay/stream_artifact.h"
#include "protocol/sample_stream/event_mapping.h"
#include "protocol/sample_stream/frame.h"
#include "protocol/event_stream/event_stream_chunk.h"
#include "protocol/event_stream/event_stream_descriptor.h"

struct ProtocolEventStreamInspectionSession {
    ProtocolEventStreamDescriptor descriptor;
    std::vector<ProtocolBehaviorTimelineEventMapping> behavior_timeline;
    std::vector<ProtocolEventStreamChunk> chunks;
    friend bool operator==(const ProtocolEventStreamInspectionSession&,
                           const ProtocolEventStreamInspectionSession&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolEventStreamInspectionSession);
};

// Every bound is optional; an absent one does not restrict the dump.
struct ProtocolEventStreamDumpBounds {
    std::optional<std::uint64_t> record_count_limit;
    std::optional<std::uint64_t> start_timestamp;
    std::optional<std::uint64_t> end_timestamp;
    std::optional<std::uint64_t> start_chunk_sequence;
    std::optional<std::uint64_t> end_chunk_sequence;
    std::vector<std::uint64_t> event_kind_indexes;
    std::vector<std::uint64_t> source_indexes;
    std::optional<std::uint64_t> byte_limit;
    friend bool operator==(const ProtocolEventStreamDumpBounds&, const ProtocolEventStreamDumpBounds&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolEventStreamDumpBounds);
};

struct ProtocolEventStreamInspectRequest {
    ProtocolEventStreamInspectionSession session;
    friend bool operator==(const ProtocolEventStreamInspectRequest&,
                           const ProtocolEventStreamInspectRequest&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolEventStreamInspectRequest);
};
struct ProtocolEventStreamDumpRequest {
    ProtocolEventStreamInspectionSession session;
    ProtocolEventStreamDumpBounds bounds;
    friend bool operator==(const ProtocolEventStreamDumpRequest&, const ProtocolEventStreamDumpRequest&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolEventStreamDumpRequest);
};
struct ProtocolEventStreamArtifactInspectRequest {
    ProtocolStreamArtifactIdentity artifact;
    friend bool operator==(const ProtocolEventStreamArtifactInspectRequest&,
                           const ProtocolEventStreamArtifactInspectRequest&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolEventStreamArtifactInspectRequest);
};
struct ProtocolEventStreamArtifactDumpRequest {
    ProtocolStreamArtifactIdentity artifact;
    ProtocolEventStreamDumpBounds bounds;
    friend bool operator==(const ProtocolEventStreamArtifactDumpRequest&,
                           const ProtocolEventStreamArtifactDumpRequest&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolEventStreamArtifactDumpRequest);
};

// One decoded event; every key is written, an absent source as null.
struct ProtocolEventStreamDumpEvent {
    std::uint64_t timestamp = 0;
    std::string event_kind_id;
    std::uint64_t event_kind_index = 0;
    std::optional<std::string> source_id;
    std::optional<std::uint64_t> source_index;
    std::vector<std::string> event_flag_ids;
    std::vector<std::uint64_t> event_flag_indexes;
    std::string payload_hex;  // lower-case, two digits per byte
    friend bool operator==(const ProtocolEventStreamDumpEvent&, const ProtocolEventStreamDumpEvent&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolEventStreamDumpEvent);
};

struct ProtocolEventStreamDump {
    ProtocolEventStreamDescriptor descriptor;
    ProtocolEventStreamDumpBounds bounds;
    std::vector<ProtocolEventStreamChunkMetadata> chunk_metadata;
    std::vector<ProtocolEventStreamDumpEvent> events;
    bool truncated = false;
    friend bool operator==(const ProtocolEventStreamDump&, const ProtocolEventStreamDump&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolEventStreamDump);
};

struct ProtocolEventStreamSinkAdmission {
    ProtocolEventStreamSinkAdmissionStatus storage = ProtocolEventStreamSinkAdmissionStatus::not_requested;
    ProtocolEventStreamSinkAdmissionStatus visualization = ProtocolEventStreamSinkAdmissionStatus::not_requested;
    friend bool operator==(const ProtocolEventStreamSinkAdmission&, const ProtocolEventStreamSinkAdmission&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolEventStreamSinkAdmission);
};

struct ProtocolEventStreamLossSignal {
    std::string code;
    std::optional<std::uint64_t> event_count;
    friend bool operator==(const ProtocolEventStreamLossSignal&, const ProtocolEventStreamLossSignal&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolEventStreamLossSignal);
};

struct ProtocolEventStreamEventFlagCount {
    std::string event_flag_id;
    std::uint64_t event_count = 0;
    friend bool operator==(const ProtocolEventStreamEventFlagCount&,
                           const ProtocolEventStreamEventFlagCount&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolEventStreamEventFlagCount);
};

struct ProtocolEventStreamSessionSummary {
    ProtocolEventStreamSinkAdmission sink_admission;
    std::uint64_t accepted_event_count = 0;
    std::uint64_t chunk_count = 0;
    std::uint64_t retained_event_count = 0;
    std::uint64_t retained_chunk_count = 0;
    std::uint64_t dropped_event_count = 0;
    std::uint64_t filtered_event_count = 0;
    std::uint64_t overwritten_event_count = 0;
    ProtocolEventStreamRecordingLimitPolicy recording_limit_policy =
        ProtocolEventStreamRecordingLimitPolicy::stop_at_limit;
    std::optional<std::uint64_t> effective_recording_limit_bytes;
    std::vector<ProtocolEventStreamLossSignal> loss_signals;
    std::vector<ProtocolEventStreamEventFlagCount> producer_event_flag_counts;
    std::vector<ProtocolDiagnostic> diagnostics;
    friend bool operator==(const ProtocolEventStreamSessionSummary&,
                           const ProtocolEventStreamSessionSummary&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolEventStreamSessionSummary);
};
