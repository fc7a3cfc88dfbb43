#pragma once
// The event overlay of a replay: the viewport checks it shares with the
// view-track read and the answer of a replay that has no event stream (an
// empty overlay, not a failure).

#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "protocol/envelope/failure.h"
#include "protocol/replay/plot_views.h"
#include "observation-core/recording_storage/artifact_error.h"
#include "protocol/replay/overlay_requests.h"
#include "protocol/sample_stream/plot_view_request.h"
#include "observation-core/stream_artifact/opened_artifact.h"
#include "runtime/protocol_dispatch/observation_replay/projection/viewport_checks.h"
#include "runtime/protocol_dispatch/observation_replay/replay_context.h"
#include "runtime/protocol_dispatch/observation_replay/replay_selection.h"

namespace observation_replay {

ProtocolObservationReplayPlorimethEventOverlay empty_event_overlay_answer(
    ProtocolObservationReplayIdentity replay, std::uint64_t replay_revision,
    std::vector<ProtocolDiagnostic> replay_diagnostics, const ProtocolPlorimethViewViewport& viewport);

// A failed overlay query: the wrapped event-stream error's kind picks the
// code, the code's user text is the message, and the presentation quotes the
// error.
ProtocolFailure event_overlay_failure(const stream_artifact::RuntimeStreamArtifactError& error);

// The overlay of an opened event stream for a viewport in display time: with
// segments, every segment the window crosses is queried over its source
// time and its markers are placed in display time.
std::expected<ProtocolPlorimethEventOverlayProjection, ProtocolFailure> project_opened_event_markers(
    const ReplayRequestContext& context, const stream_artifact::RuntimeOpenedStreamArtifact& opened,
    const std::optional<std::vector<DisplaySegment>>& segments, const ProtocolPlorimethViewViewport& viewport,
    const ProtocolPlorimethEventOverlayFilter& filter, const ProtocolPlorimethEventOverlayBounds& bounds);

ReplayAnswer<ProtocolObservationReplayPlorimethEventOverlay> handle_project_observation_replay_plorimeth_event_overlay(
    const ReplayRequestContext& context, const ProtocolObservationReplayPlorimethEventOverlayRequest& request);

}  // namespace observation_replay
