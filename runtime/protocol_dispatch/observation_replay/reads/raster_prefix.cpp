#include "runtime/protocol_dispatch/observation_replay/reads/raster_prefix.h"

#include <utility>

namespace observation_replay {

ReplayAnswer<ProtocolObservationReplayRasterPrefix> handle_read_observation_replay_raster_prefix(
    const ReplayRequestContext& context, const ProtocolReadObservationReplayRasterPrefix& request) {
    auto answer = read_replay_raster_prefix(context, request);
    if (!answer) return std::unexpected(std::move(answer.error()));
    return std::move(*answer);
}

}  // namespace observation_replay
