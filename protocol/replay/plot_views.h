#pragma once
// The plot-view, event-overlay and view-track answers of a replay.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/replay/replay_enumerations.h"
#include "protocol/replay/replay_identity.h"
#include "protocol/replay/replay_summary.h"
#include "protocol/sample_stream/frame.h"
#include "protocol/sample_stream/plot_view_projection.h"
#include "protocol/sample_stream/plot_view_request.h"
#include "protocol/sample_stream/timeline_projection.h"
#include "protocol/event_stream/event_stream_descriptor.h"

struct ProtocolObservationReplayPlorimethView {
    ProtocolObservationReplayIdentity replay;
    std::uint64_t replay_revision = 0;
    std::optional<ProtocolObservationReplayArtifact> sample_artifact;
    std::optional<ProtocolPlorimethTimeExtent> sample_time_extent;
    std::optional<ProtocolPlorimethTimeExtent> replay_time_extent;
    std::optional<std::uint64_t> display_time_origin_us;
    ProtocolPlorimethViewProjection projection;
    std::vector<ProtocolDiagnostic> diagnostics;
    friend bool operator==(const ProtocolObservationReplayPlorimethView&,
                           const ProtocolObservationReplayPlorimethView&) = default;
};

struct ProtocolObservationReplayPlorimethEventOverlay {
    ProtocolObservationReplayIdentity replay;
    std::uint64_t replay_revision = 0;
    std::optional<ProtocolObservationReplayArtifact> event_artifact;
    std::optional<ProtocolEventStreamDescriptor> descriptor;
    ProtocolPlorimethEventOverlayProjection overlay;
    std::vector<ProtocolDiagnostic> diagnostics;
    friend bool operator==(const ProtocolObservationReplayPlorimethEventOverlay&,
                           const ProtocolObservationReplayPlorimethEventOverlay&) = default;
};

// Which projection keys are present follows the track's kind and status;
// the record sets no rule between them.
struct ProtocolObservationReplayPlorimethViewTrack {
    Identifier source_track_id;
    ProtocolObservationReplayPlorimethViewTrackKind kind =
        ProtocolObservationReplayPlorimethViewTrackKind::sample_waveform;
    ProtocolObservationReplayPlorimethViewTrackStatus status =
        ProtocolObservationReplayPlorimethViewTrackStatus::healthy;
    std::string content_revision;
    std::optional<ProtocolPlorimethTimeExtent> time_extent;
    std::optional<ProtocolObservationReplayArtifact> sample_artifact;
    std::optional<ProtocolObservationReplayArtifact> event_artifact;
    std::optional<ProtocolPlorimethViewProjection> sample_view;
    std::optional<ProtocolPlorimethEventOverlayProjection> event_markers;
    std::optional<ProtocolBehaviorTimelineProjection> behavior_timeline;
    std::vector<ProtocolDiagnostic> diagnostics;
    std::vector<std::string> display_pressure;
    friend bool operator==(const ProtocolObservationReplayPlorimethViewTrack&,
                           const ProtocolObservationReplayPlorimethViewTrack&) = default;
};

struct ProtocolObservationReplayPlorimethViewTracks {
    ProtocolObservationReplayIdentity replay;
    std::uint64_t replay_revision = 0;
    ProtocolPlorimethViewViewport viewport;
    std::optional<ProtocolPlorimethTimeExtent> replay_time_extent;
    std::vector<ProtocolObservationReplayPlorimethViewTrack> view_tracks;
    std::vector<ProtocolDiagnostic> diagnostics;
    std::vector<std::string> display_pressure;
    friend bool operator==(const ProtocolObservationReplayPlorimethViewTracks&,
                           const ProtocolObservationReplayPlorimethViewTracks&) = default;
};

PLORIMETH_CODEC_EXTERN(ProtocolObservationReplayPlorimethView);
PLORIMETH_CODEC_EXTERN(ProtocolObservationReplayPlorimethEventOverlay);
PLORIMETH_CODEC_EXTERN(ProtocolObservationReplayPlorimethViewTrack);
PLORIMETH_CODEC_EXTERN(ProtocolObservationReplayPlorimethViewTracks);
