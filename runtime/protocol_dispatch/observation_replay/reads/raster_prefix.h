#pragma once
// The raster prefix read: the raster frames that lead up to a replay cursor,
// as replay_raster_prefix.h reads them.

#include "protocol/replay/scene_raster.h"
#include "runtime/protocol_dispatch/observation_replay/replay_context.h"
#include "runtime/protocol_dispatch/observation_replay/replay_raster_prefix.h"

namespace observation_replay {

ReplayAnswer<ProtocolObservationReplayRasterPrefix> handle_read_observation_replay_raster_prefix(
    const ReplayRequestContext& context, const ProtocolReadObservationReplayRasterPrefix& request);

}  // namespace observation_replay
