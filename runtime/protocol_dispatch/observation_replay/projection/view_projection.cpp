/*
 * Answers a plot view of one sample artifact by trying its sources in a fixed order. The artifact
 * is looked up in the catalog and its folder resolved, then the saved descriptor is read, because
 * the requested ids can only be filtered against it. The filtered viewport then goes to the
 * segment-aware model, the tile sidecar or the raw samples, and the first that serves gives
 * projection, time extent and diagnostics. Failures come back as protocol failures at the step
 * where they arise.
 */
#include "runtime/protocol_dispatch/observation_replay/projection/view_projection.h"

#include <algorithm>
#include <set>

#include "observation-core/recording_storage/working_copy.h"
#include "observation-core/stream_artifact/sample_stream_access.h"
#include "runtime/protocol_dispatch/observation_replay/projection/raw_bucket_projection.h"
#include "runtime/protocol_dispatch/observation_replay/artifact_resolution.h"
#include "runtime/protocol_dispatch/observation_replay/replay_failures.h"
#include "runtime/protocol_dispatch/observation_replay/projection/tiles.h"

namespace observation_replay {

namespace {

// The error holds one of two types, and std::get would throw on any other, so a type added to
// RawProjectionError needs its own branch here.
ProtocolFailure raw_projection_failure(const RawProjectionError& error) {
    if (const auto* sample = std::get_if<SampleStreamError>(&error)) return sample_stream_error_failure(*sample);
    return sample_admission_error_failure(std::get<stream_artifact::RuntimeStreamArtifactError>(error));
}

}  // namespace

// Drops the selected ids that have no waveform to draw, keeping the order of the rest. An empty
// selection is returned untouched. With waveform channel a, channel b without a waveform and lane
// x, the selection a, x, b, a becomes a.
ProtocolPlorimethViewViewport filter_view_channel_ids(const ProtocolPlorimethViewViewport& viewport,
                                                      const sample_stream::SampleStreamDescriptor& descriptor) {
    if (viewport.selected_channel_ids.empty()) return viewport;
    // Lanes are gathered from every channel, selected or not, since a lane can be asked for
    // without its channel.
    std::set<std::string> lane_ids;
    for (const auto& channel : descriptor.channels)
        if (channel.behavior_timeline)
            for (const auto& lane : channel.behavior_timeline->lanes) lane_ids.insert(lane.lane_id);
    ProtocolPlorimethViewViewport out = viewport;
    out.selected_channel_ids.clear();
    // A channel named twice is drawn once: every later step projects one
    // channel per listed id, so repeats would only multiply the answer.
    std::set<std::string_view> listed;
    for (const auto& id : viewport.selected_channel_ids) {
        if (!listed.insert(id.text()).second) continue;
        auto it = std::find_if(descriptor.channels.begin(), descriptor.channels.end(),
                               [&](const auto& c) { return c.id == id.text(); });
        // A known channel is judged by its waveform flag alone, even if a lane shares its id. An
        // id that is neither channel nor lane stays in, so that later steps still see it.
        if (it != descriptor.channels.end() ? it->sample_waveform : !lane_ids.contains(id.text()))
            out.selected_channel_ids.push_back(id);
    }
    return out;
}

std::expected<SampleArtifactView, ProtocolFailure> project_sample_artifact_view(
    const ReplayRequestContext& context, const ReplayRecord& record, const ProtocolObservationReplayArtifact& artifact,
    const ProtocolPlorimethViewViewport& viewport) {
    auto catalog = stream_artifact::load_stream_artifact_catalog(context.storage);
    if (!catalog)
        return std::unexpected(new_protocol_failure(FailureCode::replay_authority_unavailable,
                                                    "observation replay stream artifact catalog is unavailable"));
    const auto* manifest = stream_artifact::find_artifact_manifest_by_uri(*catalog, artifact.artifact.uri);
    if (!manifest)
        return std::unexpected(
            new_protocol_failure(FailureCode::replay_sample_artifact_unknown,
                                 "sample stream artifact uri is not present in the runtime catalog"));
    if (manifest->artifact_kind != RuntimeStreamArtifactKind::SampleStream)
        return std::unexpected(
            new_protocol_failure(FailureCode::replay_stream_unavailable, "sample replay stream is unavailable"));
    auto folder = recording_storage::resolve_readable_artifact_folder(context.storage, *manifest);
    if (!folder) return std::unexpected(stream_artifact_error_failure(folder.error()));
    OpenedStreamArtifact opened{*manifest, std::move(*folder)};
    auto descriptor = read_observation_replay_saved_descriptor(opened.folder);
    if (!descriptor) return std::unexpected(std::move(descriptor.error()));
    // From here on each source gets the filtered viewport, never the requested one, so they agree
    // on which ids count.
    const ProtocolPlorimethViewViewport filtered = filter_view_channel_ids(viewport, *descriptor);

    // A segment-aware recording is answered from its model, success or
    // failure; any other artifact tries its tile sidecar, and only a sidecar
    // that is missing, stale, damaged or too fine falls back to the raw
    // samples, with the sidecar's failure as a diagnostic.
    auto model = load_segment_aware_sample_replay(*context.replay_cache, *manifest, opened.folder, record.replay_clock);
    if (!model) return std::unexpected(std::move(model.error()));
    // The outer result was checked for failure above; an empty inner value means the artifact is
    // not segment-aware and the sidecar is tried next.
    if (*model) {
        auto view = project_segment_aware_plorimeth_view(artifact.artifact, *model, filtered);
        if (!view) return std::unexpected(std::move(view.error()));
        return SampleArtifactView{std::make_shared<const ProtocolPlorimethViewProjection>(std::move(view->projection)),
                                  view->time_extent, std::move(view->diagnostics)};
    }
    auto tiled = project_plorimeth_view_from_sidecar(ProtocolObservationReplayIdentity{record.summary.replay_id},
                                                     artifact.artifact, *manifest, opened.folder, filtered);
    if (tiled)
        return SampleArtifactView{std::make_shared<const ProtocolPlorimethViewProjection>(std::move(tiled->projection)),
                                  tiled->time_extent, std::move(tiled->diagnostics)};
    if (!is_plorimeth_tile_fallback_failure(tiled)) return std::unexpected(std::move(tiled.error()));
    // Taken from the sidecar's error before the raw samples are tried. It reaches the caller only
    // if they serve the view; otherwise their own failure is returned and this one is dropped.
    ProtocolDiagnostic diagnostic = plorimeth_tile_diagnostic(&tiled.error());
    const auto key = make_replay_cache_key(record.summary.replay_id.text(), artifact.artifact, *manifest);
    // The frames are read inside a callback, so nothing is read until the projection asks for it.
    // The callback holds opened and context by reference and must not outlive this call.
    auto projected = project_plorimeth_view_buckets(*context.replay_cache, key, filtered, [&] {
        return stream_artifact::read_sample_stream_packed_frames(opened, frame_checks_of(context));
    });
    if (!projected) return std::unexpected(raw_projection_failure(projected.error()));
    return SampleArtifactView{std::move(projected->projection), projected->sample_time_extent, {std::move(diagnostic)}};
}

}  // namespace observation_replay
