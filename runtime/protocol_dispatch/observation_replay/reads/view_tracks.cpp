#include "runtime/protocol_dispatch/observation_replay/reads/view_tracks.h"

#include <algorithm>
#include <string>

#include "observation-core/stream_artifact/event_stream_access.h"
#include "observation-core/stream_artifact/frame_file_range.h"
#include "runtime/protocol_dispatch/observation_replay/artifact_resolution.h"
#include "runtime/protocol_dispatch/observation_replay/display_pressure.h"
#include "runtime/protocol_dispatch/observation_replay/projection/segment_event_overlay.h"
#include "runtime/protocol_dispatch/observation_replay/projection/view_track_timeline.h"
#include "runtime/protocol_dispatch/observation_replay/projection/viewport_checks.h"
#include "runtime/protocol_dispatch/observation_replay/replay_failures.h"
#include "runtime/protocol_dispatch/observation_replay/projection/view_projection.h"
#include "runtime/protocol_dispatch/observation_replay/replay_selection.h"
#include "runtime/protocol_dispatch/observation_replay/replay_tracks.h"

namespace observation_replay {

namespace {

using Kind = ProtocolObservationReplayPlorimethViewTrackKind;
using Status = ProtocolObservationReplayPlorimethViewTrackStatus;
using GenerationStatus = ProtocolObservationReplayTrackGenerationStatus;

ProtocolObservationReplayPlorimethViewTrack view_track_of(const ProtocolObservationReplayTrack& track, Kind kind) {
    ProtocolObservationReplayPlorimethViewTrack view;
    view.source_track_id = track.track_id;
    view.kind = kind;
    view.content_revision = track.content_revision;
    view.diagnostics = collect_track_diagnostics(track);
    return view;
}

// The diagnostic a failed projection leaves on its view track.  A failure of
// a stored file says what went wrong only in its presentation, its message
// being its bare code: the diagnostic then carries the summary and the detail,
// one to a line, so that whoever shows the view track can say what could not
// be read, as it would of the failure answered on its own.
ProtocolDiagnostic failure_diagnostic(const ProtocolFailure& failure) {
    const auto text = [](const ProtocolPresentationPayload& part) {
        return part.reference && part.reference->fallback_text ? *part.reference->fallback_text : std::string();
    };
    std::string words;
    if (failure.presentation) {
        words = text(failure.presentation->summary);
        const std::string detail = failure.presentation->detail ? text(*failure.presentation->detail) : "";
        if (!detail.empty()) words += (words.empty() ? "" : "\n") + detail;
    }
    return {failure.code, words.empty() ? failure.message : words};
}

// The view track failed; the answer still answers the other tracks, so the
// failure is told to what keeps the recording's files here, as a failed
// answer's would be (a track that finds a body cut must not leave another
// answering what it held).
void mark_failed(const ReplayRequestContext& context, ProtocolObservationReplayPlorimethViewTrack& view,
                 const ProtocolObservationReplayTrack& track, const ProtocolFailure& failure) {
    forget_if_failed_on_saved_data(context, failure);
    view.diagnostics.push_back(failure_diagnostic(failure));
    view.status = Status::failed;
    view.time_extent = generation_time_extent(track);
}

// A view track worked out from frames some of whose bytes could not be had
// (a file cut short or changed, a frame that fails its check, met as its
// frames were folded, on whichever thread) saw zeros in their place: it
// fails, naming the file, as a read of those frames alone would, and the
// answer goes on with the other tracks.  A loss met outside every track's
// build still fails the whole answer (the read's own watch).
template <class Build>
auto watched_view_track(const ReplayRequestContext& context, const ProtocolObservationReplayTrack& track, Kind kind,
                        Build build) {
    stream_artifact::FrameLossWatch watch;
    auto built = build();
    const auto lost = watch.lost();
    if (!lost) return built;
    watch.answered();
    forget_changed_files(context);
    auto view = view_track_of(track, kind);
    mark_failed(context, view, track, stream_artifact_error_failure(*lost));
    return decltype(built)(std::move(view));
}

ProtocolObservationReplayPlorimethViewTrack sample_waveform_view_track(
    const ReplayRequestContext& context, const ReplayRecord& record, const ProtocolObservationReplayTrack& track,
    const ProtocolObservationReplayArtifact& artifact, const ProtocolPlorimethViewViewport& viewport) {
    auto view = view_track_of(track, Kind::sample_waveform);
    auto projected = project_sample_artifact_view(context, record, artifact, viewport);
    if (!projected) {
        mark_failed(context, view, track, projected.error());
        return view;
    }
    view.diagnostics.insert(view.diagnostics.end(), projected->diagnostics.begin(), projected->diagnostics.end());
    view.display_pressure = projected->projection->display_pressure;
    view.status = view.display_pressure.empty() ? Status::healthy : Status::capped;
    view.time_extent = projected->sample_time_extent;
    view.sample_artifact = artifact;
    view.sample_view = *projected->projection;
    return view;
}

ProtocolObservationReplayPlorimethViewTrack event_markers_view_track(
    const ReplayRequestContext& context, const ProtocolObservationReplayTrack& track,
    const ProtocolObservationReplayArtifact& artifact, const std::optional<std::vector<DisplaySegment>>& segments,
    const ProtocolObservationReplayPlorimethViewTrackRequest& request) {
    auto view = view_track_of(track, Kind::event_markers);
    auto opened = resolve_stream_artifact(context.storage, stream_artifact_identity_by_uri(artifact.artifact.uri),
                                          ProtocolStreamArtifactSubstrateKind::event_stream);
    if (!opened) {
        mark_failed(context, view, track, remap_artifact_access_failure(std::move(opened.error())));
        return view;
    }
    auto overlay =
        project_opened_event_markers(context, *opened, segments, request.viewport, request.filter, request.bounds);
    if (!overlay) {
        mark_failed(context, view, track, overlay.error());
        return view;
    }
    if (segments) {
        if (!segments->empty())
            view.time_extent =
                ProtocolPlorimethTimeExtent{segments->front().display_start_us, segments->back().display_end_us};
    } else {
        // An extent that cannot be read is not reported: the generations
        // still say what the track covers.
        auto extent = stream_artifact::read_event_stream_time_extent(*opened);
        view.time_extent = extent && *extent ? **extent : generation_time_extent(track);
    }
    collect_display_pressure_codes(overlay->display_pressure, view.diagnostics);
    view.display_pressure = overlay->display_pressure;
    view.status = overlay->truncated || !view.display_pressure.empty() ? Status::capped
                  : overlay->emitted_marker_count == 0                 ? Status::empty
                                                                       : Status::healthy;
    view.event_artifact = artifact;
    view.event_markers = std::move(*overlay);
    return view;
}

// The timeline view track of a track, when one applies.  Its display pressure
// also takes the replay's own pressure codes.
std::optional<ProtocolObservationReplayPlorimethViewTrack> behavior_timeline_view_track(
    const ReplayRequestContext& context, const ReplayRecord& record, const ProtocolObservationReplayTrack& track,
    const std::optional<ProtocolObservationReplayArtifact>& sample_artifact,
    const std::optional<ProtocolObservationReplayArtifact>& event_artifact,
    const ProtocolPlorimethViewViewport& viewport) {
    std::optional<ProtocolObservationArtifactReference> sample_ref, event_ref;
    if (sample_artifact) sample_ref = sample_artifact->artifact;
    if (event_artifact) event_ref = event_artifact->artifact;
    std::optional<std::uint64_t> offset;
    if (record.replay_clock) offset = record.replay_clock->first;
    auto timeline = project_view_track_behavior_timeline(context, offset, sample_ref, event_ref, viewport);
    if (timeline && !*timeline) return std::nullopt;
    auto view = view_track_of(track, Kind::behavior_timeline);
    if (!timeline) {
        mark_failed(context, view, track, timeline.error());
        return view;
    }
    auto& result = **timeline;
    view.diagnostics.insert(view.diagnostics.end(), result.diagnostics.begin(), result.diagnostics.end());
    view.display_pressure = result.timeline.display_pressure;
    collect_display_pressure_codes(view.display_pressure, record.summary.diagnostics);
    view.status = view.display_pressure.empty() ? Status::healthy : Status::capped;
    view.time_extent = result.time_extent;
    view.sample_artifact = sample_artifact;
    view.event_artifact = event_artifact;
    view.behavior_timeline = std::move(result.timeline);
    return view;
}

}  // namespace

std::vector<const ProtocolObservationReplayTrack*> select_view_source_tracks(
    const std::vector<ProtocolObservationReplayTrack>& tracks, const std::vector<Identifier>& selected) {
    std::vector<const ProtocolObservationReplayTrack*> out;
    for (const auto& track : tracks)
        if (selected.empty() || std::find(selected.begin(), selected.end(), track.track_id) != selected.end())
            out.push_back(&track);
    return out;
}

std::optional<ProtocolPlorimethTimeExtent> generation_time_extent(const ProtocolObservationReplayTrack& track) {
    std::optional<ProtocolPlorimethTimeExtent> extent;
    for (const auto& generation : track.backing_generations)
        if (generation.status == GenerationStatus::healthy) widen_time_extent(extent, generation.covered_time_extent);
    return extent;
}

ProtocolObservationReplayPlorimethViewTrack artifactless_view_track(const ProtocolObservationReplayTrack& track) {
    auto view = view_track_of(track, track.stream_kind == ProtocolStreamArtifactSubstrateKind::sample_stream
                                         ? Kind::sample_waveform
                                         : Kind::event_markers);
    const bool broken =
        std::any_of(track.backing_generations.begin(), track.backing_generations.end(), [](const auto& g) {
            return g.status == GenerationStatus::failed || g.status == GenerationStatus::rejected ||
                   g.status == GenerationStatus::aborted;
        });
    view.status = broken ? Status::failed : Status::unavailable;
    view.time_extent = generation_time_extent(track);
    return view;
}

ReplayAnswer<ProtocolObservationReplayPlorimethViewTracks> handle_project_observation_replay_plorimeth_view_tracks(
    const ReplayRequestContext& context, const ProtocolObservationReplayPlorimethViewTrackRequest& request) {
    const auto fail = [](ProtocolFailure failure) { return std::unexpected(std::move(failure)); };
    if (auto invalid = check_overlay_viewport(request.viewport)) return fail(std::move(*invalid));
    auto record =
        resolve_observation_replay(context, request.replay.replay_id.text(), ReplaySummaryScope::without_total_size);
    if (!record) return fail(std::move(record.error()));

    ProtocolObservationReplayPlorimethViewTracks answer;
    answer.replay = request.replay;
    answer.replay_revision = record->summary.revision;
    answer.viewport = request.viewport;
    answer.diagnostics = record->summary.diagnostics;
    const auto& tracks = record->summary.tracks;
    diagnose_unknown_track_ids(tracks, request.selected_track_ids, answer.diagnostics);
    auto segments = collect_replay_display_segments(context, *record);
    if (!segments) return fail(std::move(segments.error()));

    for (const auto* track : select_view_source_tracks(tracks, request.selected_track_ids)) {
        const auto artifact = replay_track_artifact(*track);
        if (!artifact) {
            answer.view_tracks.push_back(artifactless_view_track(*track));
            continue;
        }
        std::optional<ProtocolObservationReplayArtifact> sample_artifact, event_artifact;
        if (track->stream_kind == ProtocolStreamArtifactSubstrateKind::sample_stream) {
            answer.view_tracks.push_back(watched_view_track(context, *track, Kind::sample_waveform, [&] {
                return sample_waveform_view_track(context, *record, *track, *artifact, request.viewport);
            }));
            sample_artifact = *artifact;
            // Selecting without an id never fails; no event stream is no timeline source.
            if (auto preferred = select_event_artifact(*record, std::nullopt)) event_artifact = std::move(*preferred);
        } else {
            answer.view_tracks.push_back(watched_view_track(context, *track, Kind::event_markers, [&] {
                return event_markers_view_track(context, *track, *artifact, *segments, request);
            }));
            event_artifact = *artifact;
        }
        // Frames lost where a timeline would be read from them leave a failed
        // timeline, even where what was read said none applies.
        if (auto timeline = watched_view_track(context, *track, Kind::behavior_timeline, [&] {
                return behavior_timeline_view_track(context, *record, *track, sample_artifact, event_artifact,
                                                    request.viewport);
            }))
            answer.view_tracks.push_back(std::move(*timeline));
    }
    for (const auto& view : answer.view_tracks) {
        widen_time_extent(answer.replay_time_extent, view.time_extent);
        answer.display_pressure.insert(answer.display_pressure.end(), view.display_pressure.begin(),
                                       view.display_pressure.end());
    }
    return answer;
}

}  // namespace observation_replay
