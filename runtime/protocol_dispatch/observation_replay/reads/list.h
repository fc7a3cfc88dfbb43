#pragma once
// The listing of the library's recordings: one page of replay summaries from
// the list cursor on, and whether a repair of the library's replay state is
// offered.

#include "protocol/replay/replay_requests.h"
#include "protocol/replay/replay_summary.h"
#include "runtime/protocol_dispatch/observation_replay/replay_context.h"

namespace observation_replay {

ReplayAnswer<ProtocolObservationReplayList> handle_list_observation_replays(
    const ReplayRequestContext& context, const ProtocolObservationReplayListRequest& request);

}  // namespace observation_replay
