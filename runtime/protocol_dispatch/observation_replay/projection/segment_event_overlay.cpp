/*
 * Projects event markers for a replay viewport, either directly or through display segments that
 * map source time to display time. On the mapped path the visible parts of the segments are
 * translated to source time and merged into one enclosing window. Events that would not be shown
 * are filtered out, the rest are projected over that window, and the resulting markers are moved
 * back to display time and bucketed. Two clocks are therefore in play: the caller's viewport stays
 * in display time, and a modified copy carries the source window.
 */
#include "runtime/protocol_dispatch/observation_replay/projection/segment_event_overlay.h"

#include <algorithm>

#include "observation-core/event_stream/event_overlay.h"
#include "observation-core/sample_stream/plot_bucket_target.h"
#include "observation-core/stream_artifact/event_stream_access.h"
#include "runtime/protocol_dispatch/observation_replay/projection/raw_bucket_projection.h"
#include "runtime/protocol_dispatch/observation_replay/projection/viewport_checks.h"
#include "runtime/protocol_dispatch/observation_replay/replay_failures.h"

namespace observation_replay {

namespace {

// Takes t in source time but start and end in display time. A timestamp that no segment maps
// counts as not shown.
bool shown_in_window(const std::vector<DisplaySegment>& segments, std::uint64_t t, std::uint64_t start,
                     std::uint64_t end) {
    const auto d = display_time_in_segments(segments, t);
    return d && *d >= start && *d < end;
}

// A successful result without markers that still echoes the session and the requested window; the
// remaining fields keep their defaults.
ProtocolPlorimethEventOverlayProjection empty_overlay(const ProtocolPlorimethViewViewport& viewport) {
    ProtocolPlorimethEventOverlayProjection out;
    if (viewport.session_id) out.session_id = viewport.session_id->text();
    out.visible_start_us = viewport.visible_start_us;
    out.visible_end_us = viewport.visible_end_us;
    return out;
}

}  // namespace

std::expected<ProtocolPlorimethEventOverlayProjection, ProtocolFailure> project_event_artifact_overlay(
    const ReplayRequestContext& context, const std::string& event_artifact_id,
    const ProtocolPlorimethViewViewport& viewport, const ProtocolPlorimethEventOverlayFilter& filter,
    const ProtocolPlorimethEventOverlayBounds& bounds) {
    auto opened = open_replay_stream_artifact(context, artifact_lookup_request_by_id(event_artifact_id));
    if (!opened) return std::unexpected(std::move(opened.error()));
    auto overlay = stream_artifact::project_event_stream_overlay(*opened, viewport, filter, bounds);
    if (!overlay) return std::unexpected(event_admission_error_failure(overlay.error()));
    return std::move(*overlay);
}

std::expected<ProtocolPlorimethEventOverlayProjection, ProtocolFailure> project_segment_mapped_event_overlay(
    const ReplayRequestContext& context, const std::string& event_artifact_id,
    const std::vector<DisplaySegment>& segments, const ProtocolPlorimethViewViewport& viewport,
    const ProtocolPlorimethEventOverlayFilter& filter, const ProtocolPlorimethEventOverlayBounds& bounds) {
    const std::uint64_t S = viewport.visible_start_us, E = viewport.visible_end_us;
    std::optional<std::uint64_t> window_start, window_end;
    for (const auto& s : segments) {
        if (!(s.display_end_us > S && s.display_start_us < E)) continue;
        const std::uint64_t clipped_start = std::max(s.display_start_us, S);
        const std::uint64_t clipped_end = std::min(s.display_end_us, E);
        // Catches what the overlap test lets through, such as a zero-length segment strictly
        // inside the window.
        if (clipped_start >= clipped_end) continue;
        std::uint64_t source_start = 0, source_end = 0;
        // Shifts the clipped display range by the segment's offset. A segment showing source 5000
        // at display 100 to 200, under a window of 150 to 400, clips to 150 to 200 and gives
        // source 5050 to 5100. If either sum overflows, the whole call answers the empty overlay,
        // even when earlier segments translated.
        if (__builtin_add_overflow(s.source_start_us, clipped_start - s.display_start_us, &source_start) ||
            __builtin_add_overflow(s.source_start_us, clipped_end - s.display_start_us, &source_end))
            return empty_overlay(viewport);
        // Min and max are taken because segments need not follow source order. The result is one
        // enclosing range: 5050 to 5100 and 9000 to 9100 become 5050 to 9100, gap included.
        window_start = window_start ? std::min(*window_start, source_start) : source_start;
        window_end = window_end ? std::max(*window_end, source_end) : source_end;
    }
    // Returns before the artifact is opened, so a window that shows no segment succeeds without
    // looking the artifact up.
    if (!window_start) return empty_overlay(viewport);

    // The copy keeps the other viewport settings and changes only the visible range to source
    // time.
    ProtocolPlorimethViewViewport source_viewport = viewport;
    source_viewport.visible_start_us = *window_start;
    source_viewport.visible_end_us = *window_end;
    auto opened = open_replay_stream_artifact(context, artifact_lookup_request_by_id(event_artifact_id));
    if (!opened) return std::unexpected(std::move(opened.error()));
    auto loaded = stream_artifact::open_event_stream_recording(*opened);
    if (!loaded) return std::unexpected(event_admission_error_failure(loaded.error()));
    const auto& recording = loaded->recording;
    // Events between the visible source intervals would be dropped by the
    // mapping anyway; leaving them out first keeps them from using up the
    // marker caps.
    std::vector<EventRecord> visible;
    for (const auto& event : recording.events)
        if (shown_in_window(segments, event.timestamp, S, E)) visible.push_back(event);
    auto overlay = project_event_overlay_over(recording.descriptor, visible, source_viewport, filter, bounds);
    if (!overlay)
        return std::unexpected(
            event_admission_error_failure(stream_artifact::event_stream_admission_error(overlay.error())));
    // Passes the caller's viewport, not source_viewport, since the mapping needs the display
    // window.
    return map_overlay_markers_into_replay_clock(segments, std::move(*overlay), viewport);
}

std::expected<ProtocolPlorimethEventOverlayProjection, ProtocolFailure> project_opened_event_markers(
    const ReplayRequestContext& context, const stream_artifact::RuntimeOpenedStreamArtifact& opened,
    const std::optional<std::vector<DisplaySegment>>& segments, const ProtocolPlorimethViewViewport& viewport,
    const ProtocolPlorimethEventOverlayFilter& filter, const ProtocolPlorimethEventOverlayBounds& bounds) {
    // Only the artifact id is handed on, so the mapped path opens the artifact again. A present
    // but empty segment list also goes this way and yields the empty overlay.
    if (segments)
        return project_segment_mapped_event_overlay(context, opened.artifact_id, *segments, viewport, filter, bounds);
    auto overlay = stream_artifact::project_event_stream_overlay(opened, viewport, filter, bounds);
    if (!overlay) return std::unexpected(event_admission_error_failure(overlay.error()));
    return std::move(*overlay);
}

std::expected<ProtocolPlorimethEventOverlayProjection, ProtocolFailure> map_overlay_markers_into_replay_clock(
    const std::vector<DisplaySegment>& segments, ProtocolPlorimethEventOverlayProjection overlay,
    const ProtocolPlorimethViewViewport& viewport) {
    const std::uint64_t S = viewport.visible_start_us, E = viewport.visible_end_us;
    auto uncapped = replay_plot_bucket_target(viewport);
    if (!uncapped) return std::unexpected(std::move(uncapped.error()));
    // At least 1, so that n - 1 below cannot wrap. The cap applies to the bucket count alone; the
    // pixel width is derived from the uncapped target.
    const std::uint64_t n = std::clamp<std::uint64_t>(*uncapped, 1, kMaxPlotBucketCount);

    ProtocolPlorimethEventOverlayProjection out;
    if (viewport.session_id) out.session_id = viewport.session_id->text();
    out.visible_start_us = S;
    out.visible_end_us = E;
    out.drawable_device_pixel_width = sample_stream::saturated_device_pixel_width(*uncapped);
    out.bucket_count = static_cast<std::uint32_t>(n);
    out.truncated = overlay.truncated;
    out.display_pressure = std::move(overlay.display_pressure);
    std::uint64_t dropped = 0;
    for (auto& marker : overlay.markers) {
        // Prefers a source timestamp the marker already carries. It has to be read before the
        // marker's timestamp is overwritten with display time below.
        const std::uint64_t t = marker.source_timestamp.value_or(marker.timestamp);
        const auto d = display_time_in_segments(segments, t);
        // Past this test S <= d < E holds, so d - S cannot wrap and E - S is not zero in the
        // bucket division.
        if (!d || *d < S || *d >= E) {
            ++dropped;
            continue;
        }
        marker.source_timestamp = t;
        marker.timestamp = *d;
        // Widened to 128 bits so the product cannot overflow. With S 1000, E 2000 and n 4, a
        // marker at 1750 gives 750 * 4 / 1000, bucket 3.
        const auto bucket = static_cast<unsigned __int128>(*d - S) * n / (E - S);
        marker.x_bucket_index = static_cast<std::uint32_t>(std::min<unsigned __int128>(bucket, n - 1));
        out.markers.push_back(std::move(marker));
    }
    // Both counts are taken from the markers kept here, not from the incoming overlay.
    out.matched_event_count = out.markers.size();
    out.emitted_marker_count = out.markers.size();
    // Markers dropped by the mapping are added to those the projection had already omitted, and
    // the sum saturates at the maximum instead of wrapping.
    out.omitted_marker_count =
        overlay.omitted_marker_count > UINT64_MAX - dropped ? UINT64_MAX : overlay.omitted_marker_count + dropped;
    return out;
}

}  // namespace observation_replay
