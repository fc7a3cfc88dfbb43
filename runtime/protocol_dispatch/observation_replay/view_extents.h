#pragma once
// The display-time extents that a replay's event streams cover through their
// views: once over the raster (event-stream) views and once over the scene
// views.  Only artifacts that declare at least one view of the kind count.

#include <expected>
#include <optional>
#include <vector>

#include "observation-core/stream_artifact/opened_artifact.h"
#include "protocol/envelope/failure.h"
#include "protocol/sample_stream/plot_view_request.h"
#include "runtime/protocol_dispatch/observation_replay/replay_context.h"
#include "runtime/protocol_dispatch/observation_replay/replay_resolution.h"
#include "runtime/protocol_dispatch/observation_replay/replay_selection.h"

namespace observation_replay {

using ViewExtentResult = std::expected<std::optional<ProtocolPlorimethTimeExtent>, ProtocolFailure>;

// Over the current artifacts of the replay's event tracks.  With segments,
// each segment contributes the overlap of its source range with the
// artifact's recorded extent, on the display axis; without, the recorded
// extent less the artifact's display time origin (not below 0).
ViewExtentResult collect_event_view_extents(const ReplayRequestContext& context, const ReplayRecord& record,
                                            const std::optional<std::vector<DisplaySegment>>& segments);
ViewExtentResult collect_scene_view_extents(const ReplayRequestContext& context, const ReplayRecord& record,
                                            const std::optional<std::vector<DisplaySegment>>& segments);

// Widens `extent` by the artifact's recorded event time extent on the
// display axis: with segments, each segment's overlap with it; without, the
// extent less the display time origin (not below 0).
std::optional<ProtocolFailure> widen_by_artifact_extent(const stream_artifact::RuntimeOpenedStreamArtifact& opened,
                                                        const std::optional<std::vector<DisplaySegment>>& segments,
                                                        std::uint64_t origin,
                                                        std::optional<ProtocolPlorimethTimeExtent>& extent);

// The display extent of the replay's sample artifact: the union of its
// segments' display ranges when it is segment-aware, else the sample extent
// of its tile sidecar; none when neither gives one.
std::optional<ProtocolPlorimethTimeExtent> sample_artifact_display_extent(const ReplayRequestContext& context,
                                                                          const ReplayRecord& record);

// The extent of the data behind every healthy generation of the tracks that
// records no covered extent, on the recorded axis of a replay without display
// segments: a sample artifact's frames from its index and rate (a segmented
// one's display spans), an event artifact's recorded events unless it
// declares views (the view extent places those).  Reads no frame and never
// fails: what cannot be read adds nothing, and the reads of the data report it.
std::optional<ProtocolPlorimethTimeExtent> uncovered_track_data_extent(
    const ReplayRequestContext& context, const std::vector<ProtocolObservationReplayTrack>& tracks);

}  // namespace observation_replay
