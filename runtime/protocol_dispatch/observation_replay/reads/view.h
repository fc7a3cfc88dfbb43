#pragma once
// The plot view read: the view of the replay's sample artifact over one
// viewport, an empty view for a replay that has only events, and the replay
// extents and display pressure around it.

#include "protocol/replay/plot_requests.h"
#include "protocol/replay/plot_views.h"
#include "runtime/protocol_dispatch/observation_replay/replay_context.h"

namespace observation_replay {

ReplayAnswer<ProtocolObservationReplayPlorimethView> handle_project_observation_replay_plorimeth_view(
    const ReplayRequestContext& context, const ProtocolObservationReplayPlorimethViewRequest& request);

}  // namespace observation_replay
