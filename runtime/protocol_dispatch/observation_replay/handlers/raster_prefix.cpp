/*
 * Maps a replay cursor to the source time at which raster packets are read, and maps the target
 * packet back to display time. The starting answer carries the request's keys; the cursor becomes
 * source time either by adding the origin or through the segment that holds it; the page is then
 * folded into the answer. That last step must get the same segment or origin as the cursor did, or
 * the display time comes out wrong.
 */
#include "runtime/protocol_dispatch/observation_replay/handlers/raster_prefix.h"

#include <algorithm>
#include <limits>

namespace observation_replay {

namespace {

ProtocolFailure raster_failure(std::string_view code, std::string message) {
    ProtocolFailure failure;
    failure.code = std::string(code);
    failure.message = std::move(message);
    return failure;
}

}  // namespace

ProtocolObservationReplayRasterPrefix raster_prefix_answer_start(const ProtocolReadObservationReplayRasterPrefix& request) {
    ProtocolObservationReplayRasterPrefix answer;
    answer.replay = request.replay;
    answer.replay_revision = request.replay_revision;
    answer.event_artifact_id = request.event_artifact_id.text();
    answer.view_id = request.view_id.text();
    answer.cursor_us = request.cursor_us;
    answer.request_generation = request.request_generation;
    answer.coverage = ProtocolRasterCursorCoverage::gap;
    return answer;
}

std::optional<ProtocolFailure> check_raster_revision(std::uint64_t replay_revision,
                                                     const ProtocolReadObservationReplayRasterPrefix& request) {
    if (replay_revision != request.replay_revision)
        return raster_failure("raster_replay_revision_changed", "recording revision changed");
    return std::nullopt;
}

std::expected<std::uint64_t, ProtocolFailure> raster_source_time(std::uint64_t cursor_us, std::uint64_t origin_us) {
    // Subtracting from the maximum keeps the test itself from wrapping: with origin 10, a cursor
    // of maximum - 10 passes and maximum - 9 is refused.
    if (cursor_us > std::numeric_limits<std::uint64_t>::max() - origin_us)
        return std::unexpected(raster_failure("raster_cursor_overflow", "raster cursor overflows source time"));
    return cursor_us + origin_us;
}

// Segments must be in ascending display order, since a cursor outside them is judged by the first
// start and the last end alone. With segments 0-100 and 200-300, cursor 50 is inside, 100 falls in
// the gap and 300 is after the last.
std::expected<RasterCursorPlacement, ProtocolFailure> place_raster_cursor(
    const std::vector<RasterReplaySegment>& segments, std::uint64_t cursor_us) {
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const auto& s = segments[i];
        // The end is exclusive, so where two segments touch, the shared time belongs to the later
        // one.
        if (s.display_start_us <= cursor_us && cursor_us < s.display_end_us) {
            const std::uint64_t into = cursor_us - s.display_start_us;
            if (into > std::numeric_limits<std::uint64_t>::max() - s.source_start_us)
                return std::unexpected(raster_failure("raster_cursor_overflow", "segment raster cursor overflows"));
            return RasterCursorPlacement{i, into + s.source_start_us, ProtocolRasterCursorCoverage::in_segment};
        }
    }
    RasterCursorPlacement outside;
    // The empty list is answered first because front and back need at least one segment.
    if (segments.empty())
        outside.coverage = ProtocolRasterCursorCoverage::after_last;
    else if (cursor_us < segments.front().display_start_us)
        outside.coverage = ProtocolRasterCursorCoverage::before_first;
    else if (cursor_us < segments.back().display_end_us)
        outside.coverage = ProtocolRasterCursorCoverage::gap;
    else
        outside.coverage = ProtocolRasterCursorCoverage::after_last;
    return outside;
}

void apply_raster_page(ProtocolObservationReplayRasterPrefix& answer, RasterPage page,
                       const ProtocolReadObservationReplayRasterPrefix& request,
                       const RasterReplaySegment* segment, std::uint64_t origin_us) {
    if (segment) answer.segment_id = segment->segment_id;
    if (const auto t = page.target_source_timestamp_us) {
        if (segment) {
            // This test also keeps the subtraction below from wrapping. On the early return the
            // segment id stays set, while the target, packets and sequences keep what the answer
            // already held.
            if (*t < segment->source_start_us || *t > segment->source_end_us) {
                answer.coverage = ProtocolRasterCursorCoverage::gap;
                return;
            }
            const std::uint64_t span = segment->display_end_us - segment->display_start_us;
            // The offset is capped at the display length: display 1000-1500 over source 7000-7600
            // puts a target at 7550 on 1500, not 1550.
            answer.target_display_timestamp_us = segment->display_start_us + std::min(span, *t - segment->source_start_us);
        } else {
            if (*t < origin_us) {
                answer.coverage = ProtocolRasterCursorCoverage::gap;
                return;
            }
            answer.target_display_timestamp_us = *t - origin_us;
        }
        answer.target_source_timestamp_us = *t;
    }
    answer.coverage = page.coverage;
    answer.target_sequence = page.target_sequence;
    answer.has_more = page.has_more;
    // An empty page hands back the request's own position, so a follow-up read resumes from the
    // same place. This must run before the packets are moved out below.
    if (page.coverage == ProtocolRasterCursorCoverage::in_segment)
        answer.last_sequence = page.packets.empty() ? request.after_sequence : page.packets.back().sequence;
    answer.packets = std::move(page.packets);
}

}  // namespace observation_replay
