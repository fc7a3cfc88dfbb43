/*
 * Passes the raster prefix request unchanged to read_replay_raster_prefix, the same reader that
 * the scene frame read pages through.
 */
#include "runtime/protocol_dispatch/observation_replay/reads/raster_prefix.h"

namespace observation_replay {

ReplayAnswer<ProtocolObservationReplayRasterPrefix> handle_read_observation_replay_raster_prefix(
    const ReplayRequestContext& context, const ProtocolReadObservationReplayRasterPrefix& request) {
    return read_replay_raster_prefix(context, request);
}

}  // namespace observation_replay
