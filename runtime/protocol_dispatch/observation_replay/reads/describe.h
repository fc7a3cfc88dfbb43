#pragma once
// The description of one recording: its summary, stream descriptors, state
// occurrences, event markers, raster and scene views and time extents.

#include "protocol/replay/replay_requests.h"
#include "protocol/replay/replay_summary.h"
#include "runtime/protocol_dispatch/observation_replay/replay_context.h"

namespace observation_replay {

ReplayAnswer<ProtocolObservationReplayDescription> handle_describe_observation_replay(
    const ReplayRequestContext& context, const ProtocolObservationReplayDescribeRequest& request);

}  // namespace observation_replay
