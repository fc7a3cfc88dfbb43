/*
 * Answers a request to draw a replay's sample stream as a bucketed plorimeth view over a viewport.
 * The handler resolves the replay, selects its sample artifact and passes the viewport on, first
 * stripped of repeated channels and those that draw no waveform, to one of three sources: the
 * segment-aware model, the tile sidecar or the raw samples. A replay with event data but no sample
 * stream gets an empty projection instead of a failure. Diagnostics gather along the way, and the
 * time extents and pressure codes are filled in last, since they depend on the projection chosen.
 * Projections are shared and treated as immutable, so changes go into a copy.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include "observation-core/recording_storage/working_copy.h"
#include "runtime/protocol_dispatch/observation_replay/raw_bucket_projection.h"
#include "runtime/protocol_dispatch/observation_replay/handlers/quality_flags.h"
#include "runtime/protocol_dispatch/observation_replay/replay_failures.h"
#include "runtime/protocol_dispatch/observation_replay/replay_handlers.h"
#include "runtime/protocol_dispatch/observation_replay/replay_selection.h"
#include "runtime/protocol_dispatch/observation_replay/replay_tracks.h"
#include "observation-core/stream_artifact/sample_stream_access.h"
#include "runtime/protocol_dispatch/observation_replay/tiles.h"

namespace observation_replay {

namespace {

constexpr std::string_view kViewportInvalid = "observation_replay_plorimeth_viewport_invalid";
constexpr std::string_view kRatioMessage =
    "plorimeth replay projection device_pixel_ratio must be positive when provided";

// Diagnostic codes that are also shown as display pressure. They are matched whole and exactly,
// and the array size is written out, so a new code needs the count raised with it.
constexpr std::array<std::string_view, 6> kRecordingPressureCodes{"transport_loss",
                                                                  "capture_pre_window_incomplete",
                                                                  "capture_post_window_incomplete",
                                                                  "event_stream_recording_limit_reached",
                                                                  "event_stream_rolling_window_overwriting",
                                                                  "event_stream_recording_chunk_exceeds_limit"};

// An absent ratio passes; a present one must be finite and above zero, so NaN, infinity, 0 and
// negative values are refused before they can reach the width arithmetic.
bool ratio_is_valid(const std::optional<double>& ratio) { return !ratio || (std::isfinite(*ratio) && *ratio > 0); }

// The sample stream alternative is tried first and whatever remains is taken to be the artifact
// error. std::get throws on another alternative, so a third one added to the variant needs its own
// branch here.
ProtocolFailure raw_projection_failure(const RawProjectionError& error) {
    if (const auto* sample = std::get_if<SampleStreamError>(&error)) return sample_stream_error_failure(*sample);
    return sample_admission_error_failure(std::get<stream_artifact::RuntimeStreamArtifactError>(error));
}

}  // namespace

observation_replay_cache::ReplayCacheKey make_replay_cache_key(std::string_view replay_id,
                                                               const ProtocolObservationArtifactReference& reference,
                                                               const RuntimeStreamArtifactManifest& manifest) {
    // The content revision is part of the key, so an artifact whose revision changes under the
    // same id and uri gets a new key and does not match buckets stored for its earlier content.
    return {std::string(replay_id), reference.artifact_id.text(), reference.uri, artifact_content_revision(manifest)};
}

// Appends to the target in the order of the diagnostics and keeps repeats: two diagnostics with
// the same listed code give two entries. What the target already holds stays in front.
void copy_recording_pressure_codes(std::vector<std::string>& target,
                                   const std::vector<ProtocolDiagnostic>& diagnostics) {
    for (const auto& d : diagnostics)
        if (std::find(kRecordingPressureCodes.begin(), kRecordingPressureCodes.end(), d.code) !=
            kRecordingPressureCodes.end())
            target.push_back(d.code);
}

ProtocolPlorimethViewViewport filter_view_channel_ids(const ProtocolPlorimethViewViewport& viewport,
                                                      const sample_stream::SampleStreamDescriptor& descriptor) {
    // No selection is passed through untouched and is not expanded into a list of channels here.
    if (viewport.selected_channel_ids.empty()) return viewport;
    std::set<std::string> lane_ids;
    // Lane ids come from the behavior timelines and are gathered up front, because a lane id can
    // be selected although it is not a channel id.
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
        // A declared channel stays if it has a sample waveform, and a known lane id is dropped. An
        // id that is neither is kept, so the later steps still see it and it does not vanish
        // silently. With waveform channel a, non-waveform channel b and the selection a, b, a, z,
        // the result is a, z.
        if (it != descriptor.channels.end() ? it->sample_waveform : !lane_ids.contains(id.text()))
            out.selected_channel_ids.push_back(id);
    }
    return out;
}

std::expected<ProtocolPlorimethViewProjection, ProtocolFailure> empty_plorimeth_view_projection(
    const ProtocolPlorimethViewViewport& viewport) {
    // A plot with no width or no height has no pixel count to derive buckets from, so the bucket
    // limit stands in for it. The ratio is not checked in that case.
    std::uint64_t uncapped = kMaxPlotBucketCount;
    if (viewport.plot_pixel_width != 0 && viewport.plot_pixel_height != 0) {
        if (!ratio_is_valid(viewport.device_pixel_ratio.value_or(1.0)))
            return std::unexpected(new_protocol_failure(kViewportInvalid, kRatioMessage));
        // Rounding up keeps a partly covered device pixel: width 333 at ratio 1.5 is 499.5 and
        // becomes 500. The product can exceed 64 bits, and converting such a double to an integer
        // is undefined, so it saturates first. The literal rounds to 2^64 as a double, which is
        // why the comparison includes equality.
        const double u = std::ceil(viewport.device_pixel_ratio.value_or(1.0) * viewport.plot_pixel_width);
        uncapped = u >= 18446744073709551615.0 ? UINT64_MAX : static_cast<std::uint64_t>(u);
    }
    ProtocolPlorimethViewProjection projection;
    if (viewport.session_id) projection.session_id = viewport.session_id->text();
    projection.visible_start_us = viewport.visible_start_us;
    projection.visible_end_us = viewport.visible_end_us;
    // The drawable width is limited just by its 32-bit type, while the bucket count is also held
    // between 1 and the bucket limit. The two therefore differ once the plot is wider than that
    // limit.
    projection.drawable_device_pixel_width = static_cast<std::uint32_t>(std::min<std::uint64_t>(uncapped, UINT32_MAX));
    projection.bucket_count = static_cast<std::uint32_t>(std::clamp<std::uint64_t>(uncapped, 1, kMaxPlotBucketCount));
    return projection;
}

// Failures keep their stage: one from opening the artifact goes through the access remapping, one
// from reading the origin is reported as an event admission failure.
std::expected<std::uint64_t, ProtocolFailure> read_artifact_display_time_origin(const ReplayRequestContext& context,
                                                                                const std::string& artifact_id) {
    auto opened = resolve_readable_stream_artifact(context, artifact_lookup_request_by_id(artifact_id));
    if (!opened) return std::unexpected(remap_artifact_access_failure(std::move(opened.error())));
    auto origin = stream_artifact::readable_artifact_display_time_origin(*opened);
    if (!origin) return std::unexpected(event_admission_error_failure(origin.error()));
    return *origin;
}

std::expected<SampleArtifactView, ProtocolFailure> project_sample_artifact_view(
    const ReplayRequestContext& context, const ReplayRecord& record, const ProtocolObservationReplayArtifact& artifact,
    const ProtocolPlorimethViewViewport& viewport) {
    auto catalog = stream_artifact::load_stream_artifact_catalog(context.storage);
    if (!catalog)
        return std::unexpected(new_protocol_failure("observation_replay_authority_unavailable",
                                                    "observation replay stream artifact catalog is unavailable"));
    // The manifest pointer refers into the catalog, so the catalog has to stay alive for as long
    // as the pointer is used below.
    const auto* manifest = stream_artifact::find_artifact_manifest_by_uri(*catalog, artifact.artifact.uri);
    if (!manifest)
        return std::unexpected(
            new_protocol_failure("observation_replay_sample_artifact_unknown",
                                 "sample stream artifact uri is not present in the runtime catalog"));
    if (manifest->artifact_kind != RuntimeStreamArtifactKind::SampleStream)
        return std::unexpected(
            new_protocol_failure("observation_replay_stream_unavailable", "sample replay stream is unavailable"));
    auto folder = recording_storage::resolve_readable_artifact_folder(context.storage, *manifest);
    if (!folder) return std::unexpected(stream_artifact_error_failure(folder.error()));
    OpenedStreamArtifact opened{*manifest, std::move(*folder)};
    auto descriptor = read_observation_replay_saved_descriptor(opened.folder);
    if (!descriptor) return std::unexpected(std::move(descriptor.error()));
    const ProtocolPlorimethViewViewport filtered = filter_view_channel_ids(viewport, *descriptor);

    // A segment-aware recording is answered from its model, success or
    // failure; any other artifact tries its tile sidecar, and only a sidecar
    // that is missing, stale, damaged or too fine falls back to the raw
    // samples, with the sidecar's failure as a diagnostic.
    auto model = load_segment_aware_sample_replay(*context.replay_cache, *manifest, opened.folder, record.replay_clock);
    if (!model) return std::unexpected(std::move(model.error()));
    if (*model) {
        // The null test above separates "not segment-aware" from a failed load. Once there is a
        // model its projection error is final, and neither the sidecar nor the raw samples are
        // tried.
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
    ProtocolDiagnostic diagnostic = plorimeth_tile_diagnostic(&tiled.error());
    const auto key = make_replay_cache_key(record.summary.replay_id.text(), artifact.artifact, *manifest);
    // Frame reading is passed as a callback, so the bucket projection decides when it needs the
    // frames. The callback captures the opened artifact by reference and must not be kept beyond
    // this call.
    auto projected = project_plorimeth_view_buckets(*context.replay_cache, key, filtered, [&] {
        return stream_artifact::read_sample_stream_packed_frames(opened);
    });
    if (!projected) return std::unexpected(raw_projection_failure(projected.error()));
    return SampleArtifactView{std::move(projected->projection), projected->sample_time_extent, {std::move(diagnostic)}};
}

ReplayAnswer<ProtocolObservationReplayPlorimethView> handle_project_observation_replay_plorimeth_view(
    const ReplayRequestContext& context, const ProtocolObservationReplayPlorimethViewRequest& request) {
    auto record =
        resolve_observation_replay(context, request.replay.replay_id.text(), ReplaySummaryScope::without_total_size);
    if (!record) return std::unexpected(std::move(record.error()));
    ProtocolObservationReplayPlorimethView answer;
    answer.replay = ProtocolObservationReplayIdentity{record->summary.replay_id};
    answer.replay_revision = record->summary.revision;
    answer.diagnostics = record->summary.diagnostics;

    std::optional<std::string> requested;
    if (request.sample_artifact_id) requested = request.sample_artifact_id->text();
    auto selected = select_sample_artifact(*record, requested);
    if (selected) {
        auto view = project_sample_artifact_view(context, *record, *selected, request.viewport);
        if (!view) return std::unexpected(std::move(view.error()));
        answer.diagnostics.insert(answer.diagnostics.end(), view->diagnostics.begin(), view->diagnostics.end());
        // The artifact is moved into the answer after the projection has been made, because the
        // projection still reads it.
        answer.sample_artifact = std::move(*selected);
        answer.sample_time_extent = view->sample_time_extent;
        answer.projection = std::move(view->projection);
    } else if (selected.error().code == "observation_replay_stream_unavailable" && record->event_artifact_id) {
        const auto& viewport = request.viewport;
        if (viewport.visible_start_us >= viewport.visible_end_us)
            return failure_answer(kViewportInvalid,
                                  "plorimeth replay projection visible_start_us must be before visible_end_us");
        // Checked here as well because the empty projection looks at the ratio just for a plot
        // with both width and height. Without this test, width 0 with ratio -1 would be accepted.
        if (!ratio_is_valid(viewport.device_pixel_ratio)) return failure_answer(kViewportInvalid, kRatioMessage);
        answer.diagnostics.push_back({"observation_replay_missing_sample_stream",
                                      "observation replay has no sample stream; returning empty plorimeth view"});
        auto empty = empty_plorimeth_view_projection(viewport);
        if (!empty) return std::unexpected(std::move(empty.error()));
        answer.projection = std::make_shared<const ProtocolPlorimethViewProjection>(std::move(*empty));
    } else {
        return std::unexpected(std::move(selected.error()));
    }

    auto segments = collect_replay_display_segments(context, *record);
    // A failure to collect the display segments fails the whole answer, even though a projection
    // already exists by now.
    if (!segments) return std::unexpected(std::move(segments.error()));
    if (record->replay_clock) {
        answer.display_time_origin_us = 0;
        // With a replay clock the display axis starts at zero: a clock from 5000 to 9000 gives the
        // extent 0 to 4000.
        answer.replay_time_extent =
            ProtocolPlorimethTimeExtent{0, record->replay_clock->second - record->replay_clock->first};
    } else {
        // The event stream's own time extent is not read yet, so the replay
        // extent is the sample extent alone.
        if (record->event_artifact_id)
            if (auto origin = read_artifact_display_time_origin(context, *record->event_artifact_id))
                answer.display_time_origin_us = *origin;
        // An origin that cannot be read is no failure: the field keeps its initial value and the
        // answer still goes out.
        answer.replay_time_extent = answer.sample_time_extent;
    }
    if (record->event_artifact_id)
        answer.diagnostics.push_back({"observation_replay_event_overlay_deferred",
                                      "observation replay has event stream data; plorimeth event overlay is deferred"});
    // The recording's own pressure codes are added to a copy: the shared
    // projection stays as the cache keeps it.
    std::vector<std::string> pressure;
    // Reads the replay summary's diagnostics and not the answer's, so entries added by the
    // projection steps above do not count as recording pressure.
    copy_recording_pressure_codes(pressure, record->summary.diagnostics);
    if (!pressure.empty()) {
        // Both surviving branches above have set the projection, so the dereference holds. The
        // copy is made just when there are codes to add; otherwise the shared object is handed on
        // as it is.
        auto own = std::make_shared<ProtocolPlorimethViewProjection>(*answer.projection);
        own->display_pressure.insert(own->display_pressure.end(), pressure.begin(), pressure.end());
        answer.projection = std::move(own);
    }
    return answer;
}

}  // namespace observation_replay
