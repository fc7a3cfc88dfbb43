#pragma once
// The sample frame that is current at a replay cursor: the last recorded
// frame at or before it, decoded for the requested channels, with its age.

#include <cstdint>
#include <expected>
#include <span>
#include <string>

#include "observation-core/sample_stream/inspection.h"
#include "observation-core/sample_stream/recording.h"
#include "observation-core/sample_stream/timing.h"
#include "protocol/envelope/failure.h"
#include "protocol/replay/sample_frame_cursor.h"
#include "runtime/protocol_dispatch/observation_replay/replay_context.h"

namespace observation_replay {

// Fills coverage, segment id, the frame and its two times of `answer` from a
// plain (not segment-aware) stream.  The recorded extent ends at the time of
// the frame after the last one, counted from the stream's first sample index,
// so the retained tail of a rolling-window recording stays reachable.  The
// frame is found by binary search over the frame positions.
std::expected<void, ProtocolFailure> locate_plain_sample_frame(const sample_stream::SampleStreamRecording& recording,
                                                               std::span<const std::string> channel_ids,
                                                               ProtocolObservationReplaySampleFrameAtCursor& answer);

// "in_segment" without a frame becomes "gap" with its diagnostic.
void mark_unavailable_cursor_sample(ProtocolObservationReplaySampleFrameAtCursor& answer);

ReplayAnswer<ProtocolObservationReplaySampleFrameAtCursor> handle_read_observation_replay_sample_frame_at_cursor(
    const ReplayRequestContext& context, const ProtocolReadObservationReplaySampleFrameAtCursor& request);

}  // namespace observation_replay
