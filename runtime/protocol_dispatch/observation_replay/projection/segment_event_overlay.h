#pragma once
// Event markers of an event artifact drawn on the replay clock: the visible
// window is translated into the stream's own clock through the display
// segments, the overlay is projected there, and every marker is mapped back
// and given its display bucket. The event overlay and view-track reads both
// project markers this way.

#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "protocol/envelope/failure.h"
#include "protocol/sample_stream/plot_view_request.h"
#include "observation-core/event_stream/overlay_records.h"
#include "observation-core/stream_artifact/opened_artifact.h"
#include "runtime/protocol_dispatch/observation_replay/replay_context.h"
#include "runtime/protocol_dispatch/observation_replay/replay_selection.h"

namespace observation_replay {

// The overlay of the artifact over the viewport as given (no segments).
std::expected<ProtocolPlorimethEventOverlayProjection, ProtocolFailure> project_event_artifact_overlay(
    const ReplayRequestContext& context, const std::string& event_artifact_id,
    const ProtocolPlorimethViewViewport& viewport, const ProtocolPlorimethEventOverlayFilter& filter,
    const ProtocolPlorimethEventOverlayBounds& bounds);

// The viewport is in the replay clock.  Only events that land inside the
// visible part of some segment take part in the projection, so that the
// marker caps are spent on markers the user can see.
std::expected<ProtocolPlorimethEventOverlayProjection, ProtocolFailure> project_segment_mapped_event_overlay(
    const ReplayRequestContext& context, const std::string& event_artifact_id,
    const std::vector<DisplaySegment>& segments, const ProtocolPlorimethViewViewport& viewport,
    const ProtocolPlorimethEventOverlayFilter& filter, const ProtocolPlorimethEventOverlayBounds& bounds);

// The overlay of an opened event stream for a viewport in display time: with
// segments, every segment the window crosses is queried over its source
// time and its markers are placed in display time; without, the stream is
// projected over the viewport as given. A failed query's error kind picks
// the code, the code's user text is the message, and the presentation quotes
// the error.
std::expected<ProtocolPlorimethEventOverlayProjection, ProtocolFailure> project_opened_event_markers(
    const ReplayRequestContext& context, const stream_artifact::RuntimeOpenedStreamArtifact& opened,
    const std::optional<std::vector<DisplaySegment>>& segments, const ProtocolPlorimethViewViewport& viewport,
    const ProtocolPlorimethEventOverlayFilter& filter, const ProtocolPlorimethEventOverlayBounds& bounds);

// Maps an overlay in the source clock onto the viewport in the replay clock.
std::expected<ProtocolPlorimethEventOverlayProjection, ProtocolFailure> map_overlay_markers_into_replay_clock(
    const std::vector<DisplaySegment>& segments, ProtocolPlorimethEventOverlayProjection overlay,
    const ProtocolPlorimethViewViewport& viewport);

}  // namespace observation_replay
