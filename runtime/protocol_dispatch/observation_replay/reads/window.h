#pragma once
// The window read: the recorded sample frames and events within the bounds
// of the request, as dumps of the stream core.

#include <expected>

#include "observation-core/sample_stream/inspection.h"
#include "protocol/envelope/failure.h"
#include "protocol/replay/replay_requests.h"
#include "protocol/replay/replay_summary.h"
#include "runtime/protocol_dispatch/observation_replay/replay_context.h"
#include "runtime/protocol_dispatch/observation_replay/segment_replay.h"

namespace observation_replay {

ReplayAnswer<ProtocolObservationReplayWindow> handle_inspect_observation_replay_window(
    const ReplayRequestContext& context, const ProtocolObservationReplayWindowRequest& request);
// The sample dump of a segment-aware model: frames in reference order at
// their display times.
std::expected<sample_stream::SampleStreamDump, ProtocolFailure> segment_aware_sample_dump(
    const SegmentAwareSampleReplay& model, const sample_stream::SampleStreamDumpBounds& bounds);

}  // namespace observation_replay
