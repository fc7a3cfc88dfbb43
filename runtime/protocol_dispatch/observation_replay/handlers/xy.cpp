/*
 * Answers one page of an XY plot, pairing the values of two channels frame by frame over a time
 * window. The handler checks the request, opens and loads the sample artifact, turns the window
 * into a frame range and projects one page from it; the first step that fails gives the response.
 * Pages are addressed by frame offset from the window's first frame, counting unusable frames too.
 * Unusable frames yield no point but break the line, which each point records in its run-start
 * flag.
 */
#include "runtime/protocol_dispatch/observation_replay/handlers/xy.h"

#include <algorithm>
#include <cmath>

#include "observation-core/sample_stream/display_bucket.h"
#include "observation-core/sample_stream/spectrum.h"
#include "observation-core/sample_stream/timing.h"
#include "runtime/protocol_dispatch/observation_replay/handlers/artifact_resolution.h"
#include "runtime/protocol_dispatch/observation_replay/handlers/handler_answer.h"
#include "runtime/protocol_dispatch/observation_replay/replay_failures.h"

namespace observation_replay {

namespace {

// Mask 24, tested against the first byte of a frame; either bit alone makes the frame unusable for
// both channels.
constexpr std::uint8_t kUnusableServiceBits = 8 | 16;

ProtocolFailure xy_bounds_failure() {
    return new_protocol_failure("observation_replay_plorimeth_projection_failed", "XY frame times exceed runtime integer bounds");
}

}  // namespace

// Needs nothing but the request, so the handler runs it before touching storage. A window whose
// start equals its end counts as empty.
std::optional<ProtocolFailure> check_xy_request(const ProtocolObservationReplayPlorimethXyRequest& request) {
    if (request.time_range.start_us >= request.time_range.end_us_exclusive)
        return new_protocol_failure("xy_window_empty", "XY requires a nonempty time range");
    if (request.x_channel_id == request.y_channel_id)
        return new_protocol_failure("xy_channels_identical", "XY requires two different channels");
    return std::nullopt;
}

// Linear search by exact id text; if an id occurred twice, the first position would win.
std::expected<std::size_t, ProtocolFailure> find_xy_channel_index(
    const std::vector<sample_stream::SampleChannelDescriptor>& channels, const Identifier& channel_id) {
    for (std::size_t c = 0; c < channels.size(); ++c)
        if (channels[c].id == channel_id.text()) return c;
    return std::unexpected(new_protocol_failure("observation_replay_plorimeth_channel_unknown",
                                      "XY channel " + debugging_form(channel_id) +
                                          " is absent from the selected sample stream"));
}

std::expected<std::pair<std::uint64_t, std::uint64_t>, ProtocolFailure> xy_frame_range(
    const sample_stream::SampleStreamRecording& recording, const ProtocolPlorimethTimeExtent& range) {
    // A zero rate gives no frame times, so it is refused before the window is converted.
    if (recording.descriptor.rate_numerator == 0) return std::unexpected(xy_bounds_failure());
    auto frames = sample_stream::sample_index_range_for_window(recording, range.start_us, range.end_us_exclusive);
    if (!frames) return std::unexpected(xy_bounds_failure());
    // Raising the end to at least the start keeps the unsigned end - first in project_xy_points
    // from wrapping; a window that meets no frames becomes an empty range.
    return std::pair{frames->first, std::max(frames->first, frames->end)};
}

// Expects first <= end, as xy_frame_range guarantees, with both being frame positions in the
// recording.
std::expected<XyPage, ProtocolFailure> project_xy_points(const ProtocolObservationReplayPlorimethXyRequest& request,
                                                         const sample_stream::SampleStreamRecording& recording,
                                                         std::uint64_t first, std::uint64_t end) {
    const auto& channels = recording.descriptor.channels;
    auto x_index = find_xy_channel_index(channels, request.x_channel_id);
    if (!x_index) return std::unexpected(std::move(x_index.error()));
    auto y_index = find_xy_channel_index(channels, request.y_channel_id);
    if (!y_index) return std::unexpected(std::move(y_index.error()));
    // An offset equal to the frame count is allowed and gives an empty page with no next offset.
    if (request.frame_offset > end - first)
        return std::unexpected(new_protocol_failure("xy_offset_out_of_range", "XY frame offset is outside this window"));

    const auto x_reader = sample_stream::ChannelValueReader::of(recording, *x_index);
    const auto y_reader = sample_stream::ChannelValueReader::of(recording, *y_index);
    struct Values {
        double x, y;
        bool usable;
    };
    // A frame is usable only if neither masked bit is set and both values are finite, so a NaN or
    // infinity in one channel drops the pair.
    const auto values_of = [&](std::uint64_t k) {
        const std::uint8_t* frame = recording.frame_data(k);
        const double x = x_reader.value(frame), y = y_reader.value(frame);
        return Values{x, y, !(frame[0] & kUnusableServiceBits) && std::isfinite(x) && std::isfinite(y)};
    };

    // With first 100, end 110 and offset 4, the page starts at frame 104 and room is 6. Taking the
    // minimum with room before adding keeps page_end within the window.
    const std::uint64_t page_first = first + request.frame_offset;
    const std::uint64_t room = end - page_first;
    const std::uint64_t page_end = page_first + std::min(room, kXyPageFrameCount);
    XyPage page;
    page.points.reserve(page_end - page_first);
    // Looks one frame back so that a run crossing a page border is not split: the page's first
    // point continues the line if the frame before it was usable. At offset 0 that frame lies
    // outside the window, so a new run starts.
    bool starts_run = !(request.frame_offset > 0 && values_of(page_first - 1).usable);
    for (std::uint64_t k = page_first; k < page_end; ++k) {
        const Values v = values_of(k);
        if (!v.usable) {
            // Remembered until the next usable frame, so several unusable frames in a row make a
            // single break.
            starts_run = true;
            continue;
        }
        auto t = sample_stream::sample_index_to_timestamp_us(recording, k);
        if (!t) return std::unexpected(xy_bounds_failure());
        page.points.push_back({*t, v.x, v.y, starts_run});
        starts_run = false;
    }
    // Counted in frames from the window start, not in points, so it can be sent back as
    // frame_offset even when frames were skipped. Left unset once the page reaches the window's
    // end.
    if (page_end < end) page.next_frame_offset = page_end - first;
    return page;
}


// The record's revision is reported with the points, while the channels and window are echoed from
// the request.
ProtocolResponsePayload handle_project_observation_replay_plorimeth_xy(
    const ReplayRequestContext& context, const ProtocolObservationReplayPlorimethXyRequest& request) {
    if (auto failure = check_xy_request(request)) return protocol_failure_response(std::move(*failure));
    auto artifact = open_replay_sample_artifact(context, request.replay.replay_id.text(), request.sample_artifact_id);
    if (!artifact) return protocol_failure_response(std::move(artifact.error()));
    auto data = load_replay_sample_data(context, *artifact);
    if (!data) return protocol_failure_response(std::move(data.error()));
    auto range = xy_frame_range(**data, request.time_range);
    if (!range) return protocol_failure_response(std::move(range.error()));
    auto page = project_xy_points(request, **data, range->first, range->second);
    if (!page) return protocol_failure_response(std::move(page.error()));
    ProtocolObservationReplayPlorimethXy answer;
    answer.replay = request.replay;
    answer.replay_revision = artifact->record.summary.revision;
    answer.x_channel_id = request.x_channel_id;
    answer.y_channel_id = request.y_channel_id;
    answer.time_range = request.time_range;
    answer.points = std::move(page->points);
    answer.next_frame_offset = page->next_frame_offset;
    return handler_answer(std::move(answer));
}

}  // namespace observation_replay
