#pragma once
// Which recording the viewer shows: its working copy is made the active one.

#include "protocol/replay/replay_summary.h"
#include "runtime/protocol_dispatch/observation_replay/replay_context.h"

namespace observation_replay {

ReplayAnswer<ProtocolObservationReplayViewing> handle_set_observation_replay_viewing(
    const ReplayRequestContext& context, const ProtocolObservationReplayViewing& request);

}  // namespace observation_replay
