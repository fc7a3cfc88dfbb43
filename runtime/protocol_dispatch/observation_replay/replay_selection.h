#pragma once
// Which sample or event artifact of a replay a read works on, and the display
// axis that recorded times are shown on.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "protocol/replay/replay_artifact_lookup.h"
#include "runtime/protocol_dispatch/observation_replay/replay_resolution.h"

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

std::expected<ProtocolObservationReplayArtifact, ProtocolFailure> select_sample_artifact(
    const ReplayRecord& record, const std::optional<std::string>& requested_id);
std::expected<std::optional<ProtocolObservationReplayArtifact>, ProtocolFailure> select_event_artifact(
    const ReplayRecord& record, const std::optional<std::string>& requested_id);

std::expected<std::optional<std::vector<DisplaySegment>>, ProtocolFailure> collect_replay_display_segments(
    const ReplayRequestContext& context, const ReplayRecord& record);

std::expected<ProtocolSampleStreamDescriptor, ProtocolFailure> read_replay_sample_descriptor(
    const ReplayRequestContext& context, const std::string& artifact_id);

}  // namespace observation_replay
