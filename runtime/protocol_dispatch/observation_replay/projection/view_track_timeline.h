#pragma once
// The behavior timeline of one view track: the sampled states of a sample
// stream's mapped channels and the event stream's state mappings, merged into
// the lanes drawn under the plots.  Artifact times are the recorded clock;
// the viewport and the answer are on the replay clock, `clock_offset` apart.

#include <cstdint>
#include <expected>
#include <optional>
#include <vector>

#include "protocol/envelope/failure.h"
#include "protocol/replay/replay_summary.h"
#include "protocol/sample_stream/plot_view_request.h"
#include "protocol/sample_stream/timeline_projection.h"
#include "runtime/protocol_dispatch/observation_replay/replay_context.h"

namespace observation_replay {

struct ViewTrackTimelineResult {
    ProtocolBehaviorTimelineProjection timeline;
    std::vector<ProtocolDiagnostic> diagnostics;
    std::optional<ProtocolPlorimethTimeExtent> time_extent;
};

// Nothing when neither side yields a timeline; a failure answer replaces the
// whole view track's timeline.
std::expected<std::optional<ViewTrackTimelineResult>, ProtocolFailure> project_view_track_behavior_timeline(
    const ReplayRequestContext& context, std::optional<std::uint64_t> clock_offset,
    const std::optional<ProtocolObservationArtifactReference>& sample_artifact,
    const std::optional<ProtocolObservationArtifactReference>& event_artifact,
    const ProtocolPlorimethViewViewport& viewport);

// Lowers every bucket and interval time of the projection by `offset`,
// stopping at 0.
void lower_timeline_times(ProtocolBehaviorTimelineProjection& timeline, std::uint64_t offset);

ProtocolFailure event_behavior_timeline_failure(const stream_artifact::RuntimeStreamArtifactError& error);

}  // namespace observation_replay
