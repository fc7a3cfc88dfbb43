/*
 * Holds the data a replay handler fills to answer plot requests. The view, overlay and tracks
 * answers each carry the replay's identity and a revision number; a single track has neither,
 * because the tracks answer that contains it states them once. Data that may be lacking sits in
 * optionals, with diagnostics beside it, so an answer can report partial data together with its
 * messages. Equality goes by content throughout, which the view has to spell out by hand because
 * its projection is behind a pointer.
 */
#pragma once
// The plot-view, event-overlay and view-track answers of a replay.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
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
    // Absent and zero are different answers: an optional holding 0 is an origin at zero and keeps
    // its key, while an empty one drops the key.
    std::optional<std::uint64_t> display_time_origin_us;
    // Shared with the replay cache that keeps it, so answering a view copies
    // no buckets; never null (a made record holds an empty projection).
    std::shared_ptr<const ProtocolPlorimethViewProjection> projection =
        std::make_shared<const ProtocolPlorimethViewProjection>();
    std::vector<ProtocolDiagnostic> diagnostics;
    // Two answers are equal when their projections are, shared or not.
    friend bool operator==(const ProtocolObservationReplayPlorimethView& a,
                           const ProtocolObservationReplayPlorimethView& b) {
        // The address test comes first, so two answers sharing one projection skip the deep
        // comparison. Two null pointers also pass there; one null against one set gives false
        // without a dereference. The null checks matter even though a made record is never null,
        // since moving from a shared pointer leaves it empty.
        const bool same_projection =
            a.projection == b.projection || (a.projection && b.projection && *a.projection == *b.projection);
        // A defaulted comparison would compare the projection's address, hence the explicit list.
        // A member added to this struct must be added to both `std::tie` calls, at the same place,
        // or two answers that differ in it will compare equal. The ties hold references, so
        // nothing is copied.
        return same_projection && std::tie(a.replay, a.replay_revision, a.sample_artifact, a.sample_time_extent,
                                           a.replay_time_extent, a.display_time_origin_us, a.diagnostics) ==
                                      std::tie(b.replay, b.replay_revision, b.sample_artifact, b.sample_time_extent,
                                               b.replay_time_extent, b.display_time_origin_us, b.diagnostics);
    }
    PLORIMETH_CODEC_TYPE(ProtocolObservationReplayPlorimethView);
};

struct ProtocolObservationReplayPlorimethEventOverlay {
    ProtocolObservationReplayIdentity replay;
    std::uint64_t replay_revision = 0;
    std::optional<ProtocolObservationReplayArtifact> event_artifact;
    // Independent of `event_artifact`: the record allows either one without the other, so test
    // each before use.
    std::optional<ProtocolEventStreamDescriptor> descriptor;
    ProtocolPlorimethEventOverlayProjection overlay;
    std::vector<ProtocolDiagnostic> diagnostics;
    friend bool operator==(const ProtocolObservationReplayPlorimethEventOverlay&,
                           const ProtocolObservationReplayPlorimethEventOverlay&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationReplayPlorimethEventOverlay);
};

// Which projection keys are present follows the track's kind and status;
// the record sets no rule between them.
struct ProtocolObservationReplayPlorimethViewTrack {
    Identifier source_track_id;
    ProtocolObservationReplayPlorimethViewTrackKind kind =
        ProtocolObservationReplayPlorimethViewTrackKind::sample_waveform;
    // A default-made track already claims to be a healthy sample waveform. Code that builds a
    // track for another kind or a failed source must set both members, or the defaults go out as
    // fact.
    ProtocolObservationReplayPlorimethViewTrackStatus status =
        ProtocolObservationReplayPlorimethViewTrackStatus::healthy;
    std::string content_revision;
    std::optional<ProtocolPlorimethTimeExtent> time_extent;
    std::optional<ProtocolObservationReplayArtifact> sample_artifact;
    std::optional<ProtocolObservationReplayArtifact> event_artifact;
    // Held by value, unlike the shared projection of the single view answer, so copying a track
    // copies whatever projections it holds.
    std::optional<ProtocolPlorimethViewProjection> sample_view;
    std::optional<ProtocolPlorimethEventOverlayProjection> event_markers;
    std::optional<ProtocolBehaviorTimelineProjection> behavior_timeline;
    std::vector<ProtocolDiagnostic> diagnostics;
    std::vector<std::string> display_pressure;
    friend bool operator==(const ProtocolObservationReplayPlorimethViewTrack&,
                           const ProtocolObservationReplayPlorimethViewTrack&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationReplayPlorimethViewTrack);
};

struct ProtocolObservationReplayPlorimethViewTracks {
    ProtocolObservationReplayIdentity replay;
    std::uint64_t replay_revision = 0;
    ProtocolPlorimethViewViewport viewport;
    std::optional<ProtocolPlorimethTimeExtent> replay_time_extent;
    // List order counts for equality: the same tracks in another sequence make a different answer.
    std::vector<ProtocolObservationReplayPlorimethViewTrack> view_tracks;
    std::vector<ProtocolDiagnostic> diagnostics;
    // Separate from the `display_pressure` of each track. Nothing here merges the two levels, so
    // whoever fills the answer has to set both.
    std::vector<std::string> display_pressure;
    friend bool operator==(const ProtocolObservationReplayPlorimethViewTracks&,
                           const ProtocolObservationReplayPlorimethViewTracks&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationReplayPlorimethViewTracks);
};
