#pragma once
// Requests for the event overlay and the view tracks of a replay.

#include <optional>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/replay/replay_identity.h"
#include "protocol/sample_stream/plot_view_request.h"

// An absent `filter` or `bounds` is the empty selection and no limit; null
// for either is refused rather than taken as that default.
struct ProtocolObservationReplayPlorimethEventOverlayRequest {
    ProtocolObservationReplayIdentity replay;
    std::optional<Identifier> event_artifact_id;
    ProtocolPlorimethViewViewport viewport;
    ProtocolPlorimethEventOverlayFilter filter;
    ProtocolPlorimethEventOverlayBounds bounds;
    friend bool operator==(const ProtocolObservationReplayPlorimethEventOverlayRequest&,
                           const ProtocolObservationReplayPlorimethEventOverlayRequest&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationReplayPlorimethEventOverlayRequest);
};

// `selected_track_ids` keeps the request's order and repeats.
struct ProtocolObservationReplayPlorimethViewTrackRequest {
    ProtocolObservationReplayIdentity replay;
    ProtocolPlorimethViewViewport viewport;
    std::vector<Identifier> selected_track_ids;
    ProtocolPlorimethEventOverlayFilter filter;
    ProtocolPlorimethEventOverlayBounds bounds;
    friend bool operator==(const ProtocolObservationReplayPlorimethViewTrackRequest&,
                           const ProtocolObservationReplayPlorimethViewTrackRequest&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationReplayPlorimethViewTrackRequest);
};
