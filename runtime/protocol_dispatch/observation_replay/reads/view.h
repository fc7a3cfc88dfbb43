#pragma once
// The plot view read: the view of the replay's sample artifact over one
// viewport, an empty view for a replay that has only events, and the replay
// extents and display pressure around it.

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include "protocol/envelope/failure.h"
#include "protocol/replay/plot_requests.h"
#include "protocol/replay/plot_views.h"
#include "protocol/sample_stream/plot_view_projection.h"
#include "protocol/sample_stream/plot_view_request.h"
#include "runtime/protocol_dispatch/observation_replay/replay_context.h"

namespace observation_replay {

ReplayAnswer<ProtocolObservationReplayPlorimethView> handle_project_observation_replay_plorimeth_view(
    const ReplayRequestContext& context, const ProtocolObservationReplayPlorimethViewRequest& request);

std::expected<ProtocolPlorimethViewProjection, ProtocolFailure> empty_plorimeth_view_projection(
    const ProtocolPlorimethViewViewport& viewport);

// The event artifact's display time origin (0 when its record has none).
std::expected<std::uint64_t, ProtocolFailure> read_artifact_display_time_origin(const ReplayRequestContext& context,
                                                                                const std::string& artifact_id);

}  // namespace observation_replay
