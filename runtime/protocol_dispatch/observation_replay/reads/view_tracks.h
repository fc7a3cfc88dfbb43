#pragma once
// The track views of a replay for one viewport: for every selected source
// track, the view tracks the page draws.  A failing projection stays inside
// its own view track; only the viewport, the replay and its display segments
// can fail the whole read.

#include <optional>
#include <vector>

#include "protocol/replay/overlay_requests.h"
#include "protocol/replay/plot_views.h"
#include "protocol/replay/replay_summary.h"
#include "runtime/protocol_dispatch/observation_replay/replay_context.h"

namespace observation_replay {

// The replay's tracks in their own order, each once, that the selection
// names (all of them for an empty selection).
std::vector<const ProtocolObservationReplayTrack*> select_view_source_tracks(
    const std::vector<ProtocolObservationReplayTrack>& tracks, const std::vector<Identifier>& selected);

// Smallest start and largest end over the healthy generations that cover one.
std::optional<ProtocolPlorimethTimeExtent> generation_time_extent(const ProtocolObservationReplayTrack& track);

// The one view track of a track that carries no artifact.
ProtocolObservationReplayPlorimethViewTrack artifactless_view_track(const ProtocolObservationReplayTrack& track);

ReplayAnswer<ProtocolObservationReplayPlorimethViewTracks> handle_project_observation_replay_plorimeth_view_tracks(
    const ReplayRequestContext& context, const ProtocolObservationReplayPlorimethViewTrackRequest& request);

}  // namespace observation_replay
