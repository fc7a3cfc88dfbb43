#pragma once
// The event overlay of a replay, and its answer for a replay that has no
// event stream (an empty overlay, not a failure). Its viewport check and the
// projection of an opened event stream's markers, which the view-track read
// makes too, are in projection/.

#include <cstdint>
#include <vector>

#include "protocol/replay/overlay_requests.h"
#include "protocol/replay/plot_views.h"
#include "protocol/sample_stream/plot_view_request.h"
#include "runtime/protocol_dispatch/observation_replay/projection/viewport_checks.h"
#include "runtime/protocol_dispatch/observation_replay/replay_context.h"

namespace observation_replay {

ProtocolObservationReplayPlorimethEventOverlay empty_event_overlay_answer(
    ProtocolObservationReplayIdentity replay, std::uint64_t replay_revision,
    std::vector<ProtocolDiagnostic> replay_diagnostics, const ProtocolPlorimethViewViewport& viewport);

ReplayAnswer<ProtocolObservationReplayPlorimethEventOverlay> handle_project_observation_replay_plorimeth_event_overlay(
    const ReplayRequestContext& context, const ProtocolObservationReplayPlorimethEventOverlayRequest& request);

}  // namespace observation_replay
