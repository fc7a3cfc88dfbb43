#pragma once
// Which sample or event artifact of a replay a read works on, and the display
// axis that recorded times are shown on.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "observation-core/event_stream/event_stream_records.h"
#include "protocol/replay/replay_artifact_lookup.h"
#include "runtime/protocol_dispatch/observation_replay/replay_resolution.h"
#include "runtime/protocol_dispatch/observation_replay/segment_replay.h"

namespace observation_replay {

// Recorded time t in [source start, source end] is shown at
// display start + (t - source start), never beyond display end.
struct DisplaySegment {
    std::string segment_id;
    std::uint64_t display_start_us = 0;
    std::uint64_t display_end_us = 0;
    std::uint64_t source_start_us = 0;
    std::uint64_t source_end_us = 0;
};

// The display time of recorded time t through the first segment whose
// source range holds it (both ends inclusive); none outside every segment.
std::optional<std::uint64_t> display_time_in_segments(const std::vector<DisplaySegment>& segments, std::uint64_t t);

// The event at its display time on the segments of a segment-aware model.
std::optional<EventRecord> map_event_time_onto_display_axis(const std::vector<SegmentSpan>& segments,
                                                            EventRecord event);

std::expected<ProtocolObservationReplayArtifact, ProtocolFailure> select_sample_artifact(
    const ReplayRecord& record, const std::optional<std::string>& requested_id);
std::expected<std::optional<ProtocolObservationReplayArtifact>, ProtocolFailure> select_event_artifact(
    const ReplayRecord& record, const std::optional<std::string>& requested_id);

// The session's replay cache, or `scratch` for a context without one, so that
// a read still learns whether an artifact is segmented.
observation_replay_cache::ObservationReplayCache& replay_cache_or_scratch(
    const ReplayRequestContext& context, observation_replay_cache::ObservationReplayCache& scratch);

// The shared segment-aware model of a sample artifact of the catalog; null
// for an artifact of another kind or a plain recording.
std::expected<SharedSegmentAwareReplay, ProtocolFailure> load_replay_segment_aware_model(
    const ReplayRequestContext& context, const std::string& sample_artifact_id,
    const SegmentReplayClock& replay_clock = std::nullopt);

std::vector<DisplaySegment> display_segments_of(const SegmentAwareSampleReplay& model);

std::expected<std::optional<std::vector<DisplaySegment>>, ProtocolFailure> collect_replay_display_segments(
    const ReplayRequestContext& context, const ReplayRecord& record);

std::expected<ProtocolSampleStreamDescriptor, ProtocolFailure> read_replay_sample_descriptor(
    const ReplayRequestContext& context, const std::string& artifact_id);

}  // namespace observation_replay
