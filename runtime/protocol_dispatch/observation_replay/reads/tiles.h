#pragma once
// The tiles read: the display buckets of a sample stream handed out tile by
// tile at one level, from the artifact's tile sidecar or, for a
// segment-aware recording, computed from its segment-aware model.

#include "protocol/replay/plot_requests.h"
#include "protocol/replay/replay_tiles.h"
#include "runtime/protocol_dispatch/observation_replay/replay_context.h"

namespace observation_replay {

ReplayAnswer<ProtocolObservationReplayPlorimethTiles> handle_read_observation_replay_plorimeth_tiles(
    const ReplayRequestContext& context, const ProtocolObservationReplayPlorimethTileRequest& request);

}  // namespace observation_replay
