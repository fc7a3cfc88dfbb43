#pragma once
// The display-time extents that a replay's event streams cover through their
// views: once over the raster (event-stream) views and once over the scene
// views.  Only artifacts that declare at least one view of the kind count.

#include <expected>
#include <optional>
#include <vector>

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

// The part of [start, end) that lies in the segment's source range, moved to
// display time; none when they do not meet.
std::optional<ProtocolPlorimethTimeExtent> segment_display_overlap(const DisplaySegment& segment,
                                                                   const ProtocolPlorimethTimeExtent& source);

}  // namespace observation_replay
