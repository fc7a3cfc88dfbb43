/*
 * Builds the plot view answer of a replay for one viewport. A selected sample artifact is
 * projected over the viewport; if no sample stream is available but the replay has an event
 * artifact, an empty projection takes its place, and any other selection failure ends the request.
 * Either way the projection is set before the replay's time extent and diagnostics are completed.
 * The pressure codes come last, because they are added to that projection.
 */
#include "runtime/protocol_dispatch/observation_replay/reads/view.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "observation-core/sample_stream/plot_bucket_target.h"
#include "observation-core/stream_artifact/sample_stream_access.h"
#include "runtime/protocol_dispatch/observation_replay/display_pressure.h"
#include "runtime/protocol_dispatch/observation_replay/projection/raw_bucket_projection.h"
#include "runtime/protocol_dispatch/observation_replay/projection/view_projection.h"
#include "runtime/protocol_dispatch/observation_replay/projection/viewport_checks.h"
#include "runtime/protocol_dispatch/observation_replay/replay_failures.h"
#include "runtime/protocol_dispatch/observation_replay/replay_selection.h"

namespace observation_replay {

namespace {

// Carries over the viewport's window and session but adds no plotted data. The pixel width is
// taken from the bucket target before it is clamped, so the cap on buckets does not alter the
// reported width.
std::expected<ProtocolPlorimethViewProjection, ProtocolFailure> empty_plorimeth_view_projection(
    const ProtocolPlorimethViewViewport& viewport) {
    auto uncapped = replay_plot_bucket_target(viewport);
    if (!uncapped) return std::unexpected(std::move(uncapped.error()));
    ProtocolPlorimethViewProjection projection;
    if (viewport.session_id) projection.session_id = viewport.session_id->text();
    projection.visible_start_us = viewport.visible_start_us;
    projection.visible_end_us = viewport.visible_end_us;
    projection.drawable_device_pixel_width = sample_stream::saturated_device_pixel_width(*uncapped);
    // A target of 0 becomes 1 bucket and one above the maximum becomes the maximum. Clamping has
    // to precede the narrowing: 4294967297 cast to 32 bits first would wrap to 1.
    projection.bucket_count = static_cast<std::uint32_t>(std::clamp<std::uint64_t>(*uncapped, 1, kMaxPlotBucketCount));
    return projection;
}

// The event artifact's display time origin (0 when its record has none).
std::expected<std::uint64_t, ProtocolFailure> read_artifact_display_time_origin(const ReplayRequestContext& context,
                                                                                const std::string& artifact_id) {
    // A failure here does not fail the view: the caller takes the origin only on success and
    // otherwise leaves the answer's display origin as it was.
    auto opened = resolve_readable_stream_artifact(context, artifact_lookup_request_by_id(artifact_id));
    if (!opened) return std::unexpected(remap_artifact_access_failure(std::move(opened.error())));
    auto origin = stream_artifact::readable_artifact_display_time_origin(*opened);
    if (!origin) return std::unexpected(event_admission_error_failure(origin.error()));
    return *origin;
}

}  // namespace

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
        // The selection is moved out only now because the projection call above still reads it.
        answer.sample_artifact = std::move(*selected);
        answer.sample_time_extent = view->sample_time_extent;
        answer.projection = std::move(view->projection);
    } else if (has_failure_code(selected.error(), FailureCode::replay_stream_unavailable) &&
               record->event_artifact_id) {
        // This branch does not go through the sample projection, so it checks the viewport itself
        // before the window is copied into the empty projection.
        const auto& viewport = request.viewport;
        if (auto refused = check_viewport_window_and_ratio(viewport, kPlotViewportMessages))
            return std::unexpected(std::move(*refused));
        answer.diagnostics.push_back({"observation_replay_missing_sample_stream",
                                      "observation replay has no sample stream; returning empty plorimeth view"});
        auto empty = empty_plorimeth_view_projection(viewport);
        if (!empty) return std::unexpected(std::move(empty.error()));
        answer.projection = std::make_shared<const ProtocolPlorimethViewProjection>(std::move(*empty));
    } else {
        // This also covers a replay with neither a sample stream nor an event artifact, which is
        // refused rather than shown empty.
        return std::unexpected(std::move(selected.error()));
    }

    auto segments = collect_replay_display_segments(context, *record);
    if (!segments) return std::unexpected(std::move(segments.error()));
    // With a replay clock the display axis starts at zero and the extent is the clock's length: a
    // clock from 5000000 to 12000000 gives 0 to 7000000. This relies on the second value not being
    // below the first.
    if (record->replay_clock) {
        answer.display_time_origin_us = 0;
        answer.replay_time_extent =
            ProtocolPlorimethTimeExtent{0, record->replay_clock->second - record->replay_clock->first};
    } else {
        // The event stream's own time extent is not read yet, so the replay
        // extent is the sample extent alone.
        if (record->event_artifact_id)
            if (auto origin = read_artifact_display_time_origin(context, *record->event_artifact_id))
                answer.display_time_origin_us = *origin;
        // For a replay with only events no sample extent was set above, so the replay extent keeps
        // that same initial value.
        answer.replay_time_extent = answer.sample_time_extent;
    }
    // Added whether or not a sample stream was found, so a replay with only events carries this
    // note after the one about the missing stream.
    if (record->event_artifact_id)
        answer.diagnostics.push_back({"observation_replay_event_overlay_deferred",
                                      "observation replay has event stream data; plorimeth event overlay is deferred"});
    // The recording's own pressure codes are added to a copy: the shared
    // projection stays as the cache keeps it.
    std::vector<std::string> pressure;
    // Codes are collected from the record's own diagnostics, not from the answer's, which by now
    // also hold the notes added during this read.
    collect_display_pressure_codes(pressure, record->summary.diagnostics);
    if (!pressure.empty()) {
        // Dereferencing relies on both branches above having set the projection. Without pressure
        // codes no copy is made and the shared one is returned.
        auto own = std::make_shared<ProtocolPlorimethViewProjection>(*answer.projection);
        own->display_pressure.insert(own->display_pressure.end(), pressure.begin(), pressure.end());
        answer.projection = std::move(own);
    }
    return answer;
}

}  // namespace observation_replay
