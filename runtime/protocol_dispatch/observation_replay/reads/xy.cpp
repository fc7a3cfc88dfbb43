/*
 * Turns a time range of two channels into one page of XY points. The handler checks the request,
 * opens the sample artifact and finds the frames of the time range, either in the display-ordered
 * references of a segmented recording or among the stored frames of a plain one. The page is then
 * cut from that range by the request's frame offset. On the plain path offsets count frames, not
 * points, so frames left out as unusable still move the paging forward.
 */
#include "runtime/protocol_dispatch/observation_replay/reads/xy.h"

#include <algorithm>
#include <cmath>

#include "observation-core/sample_stream/display_bucket.h"
#include "observation-core/sample_stream/spectrum.h"
#include "observation-core/sample_stream/timing.h"
#include "runtime/protocol_dispatch/observation_replay/artifact_resolution.h"
#include "runtime/protocol_dispatch/observation_replay/replay_failures.h"

namespace observation_replay {

namespace {

// Either bit in a frame's first byte keeps the frame out of the plot: 9 contains the 8 and is
// dropped, 5 contains neither and is kept.
constexpr std::uint8_t kUnusableServiceBits = 8 | 16;

ProtocolFailure xy_bounds_failure() {
    return new_protocol_failure(FailureCode::replay_plorimeth_projection_failed,
                                "XY frame times exceed runtime integer bounds");
}

}  // namespace

std::optional<ProtocolFailure> check_xy_request(const ProtocolObservationReplayPlorimethXyRequest& request) {
    // The end is exclusive, so a range from 500 to 500 covers no time and is refused like a
    // reversed one.
    if (request.time_range.start_us >= request.time_range.end_us_exclusive)
        return new_protocol_failure(FailureCode::xy_window_empty, "XY requires a nonempty time range");
    if (request.x_channel_id == request.y_channel_id)
        return new_protocol_failure(FailureCode::xy_channels_identical, "XY requires two different channels");
    return std::nullopt;
}

std::expected<std::pair<std::uint64_t, std::uint64_t>, ProtocolFailure> xy_frame_range(
    const sample_stream::SampleStreamRecording& recording, const ProtocolPlorimethTimeExtent& range) {
    // A zero rate is refused before any time is converted to a sample position, with the same
    // failure as a conversion that does not succeed.
    if (recording.descriptor.rate_numerator == 0) return std::unexpected(xy_bounds_failure());
    auto frames = sample_stream::sample_index_range_for_window(recording, range.start_us, range.end_us_exclusive);
    if (!frames) return std::unexpected(xy_bounds_failure());
    // An end below the first position is raised to it, so first 40 and end 38 become the empty
    // range 40 to 40 and callers can subtract the two without wrapping around.
    return std::pair{frames->first, std::max(frames->first, frames->end)};
}

std::expected<XyPage, ProtocolFailure> project_xy_points(const ProtocolObservationReplayPlorimethXyRequest& request,
                                                         const sample_stream::SampleStreamRecording& recording,
                                                         std::uint64_t first, std::uint64_t end) {
    const auto& channels = recording.descriptor.channels;
    auto x_index = find_xy_channel_index(channels, request.x_channel_id);
    if (!x_index) return std::unexpected(std::move(x_index.error()));
    auto y_index = find_xy_channel_index(channels, request.y_channel_id);
    if (!y_index) return std::unexpected(std::move(y_index.error()));
    auto span = xy_page_span(request.frame_offset, first, end);
    if (!span) return std::unexpected(std::move(span.error()));

    const auto x_reader = sample_stream::ChannelValueReader::of(recording, *x_index);
    const auto y_reader = sample_stream::ChannelValueReader::of(recording, *y_index);
    struct Values {
        double x, y;
        bool usable;
    };
    // A frame is usable only as a pair: a value that is not finite in one channel drops the point
    // even if the other channel is good.
    const auto values_of = [&](std::uint64_t k) {
        const std::uint8_t* frame = recording.frame_data(k);
        const double x = x_reader.value(frame), y = y_reader.value(frame);
        return Values{x, y, !(frame[0] & kUnusableServiceBits) && std::isfinite(x) && std::isfinite(y)};
    };

    const std::uint64_t page_first = span->first;
    const std::uint64_t page_end = span->end;
    XyPage page;
    page.points.reserve(page_end - page_first);
    // On a later page the frame just before it decides whether the first point continues the
    // previous page's line or starts a new one. The offset is tested first, so the first page
    // never reads a frame from before the range.
    bool starts_run = !(request.frame_offset > 0 && values_of(page_first - 1).usable);
    for (std::uint64_t k = page_first; k < page_end; ++k) {
        const Values v = values_of(k);
        // An unusable frame adds no point but breaks the run. With frames 10 to 13 on a first page
        // and 11 unusable, the points are 10 (starts a run), 12 (starts a run) and 13 (continues).
        if (!v.usable) {
            starts_run = true;
            continue;
        }
        auto t = sample_stream::sample_index_to_timestamp_us(recording, k);
        if (!t) return std::unexpected(xy_bounds_failure());
        page.points.push_back({*t, v.x, v.y, starts_run});
        starts_run = false;
    }
    // Set from the frame span, not from the points, so a page whose frames were all unusable can
    // be empty and still name a next offset. Callers should stop on a missing offset, not on an
    // empty page.
    if (span->has_more) page.next_frame_offset = span->end_offset;
    return page;
}

namespace {

// Segmented recordings page over their frames on the display axis; plain
// ones over the stored frames by sample time.
std::expected<XyPage, ProtocolFailure> project_replay_xy_page(
    const ReplayRequestContext& context, const ReplayStreamArtifact& artifact,
    const ProtocolObservationReplayPlorimethXyRequest& request) {
    // An empty model inside a successful result means the recording is not segmented, and the
    // plain path below is taken.
    auto model = load_replay_segment_aware_data(context, artifact);
    if (!model) return std::unexpected(std::move(model.error()));
    if (*model) {
        const auto& refs = (*model)->frame_references;
        // Both ends use the same lower bound, which keeps the range half-open and relies on the
        // references being in time order. For times 0, 10, 20, 30 and a range of 10 to 30, a is 1
        // and b is 3, so the reference at 30 is left out.
        const std::uint64_t a = index_lower_bound_by_timestamp(refs, request.time_range.start_us);
        const std::uint64_t b = index_lower_bound_by_timestamp(refs, request.time_range.end_us_exclusive);
        auto built = project_segment_aware_xy_page(request, **model, a, b);
        if (!built) return std::unexpected(std::move(built.error()));
        XyPage page{std::move(built->points), std::nullopt};
        if (built->has_more) page.next_frame_offset = built->end_offset;
        return page;
    }
    auto data = load_replay_sample_data(context, artifact);
    if (!data) return std::unexpected(std::move(data.error()));
    auto range = xy_frame_range(**data, request.time_range);
    if (!range) return std::unexpected(std::move(range.error()));
    return project_xy_points(request, **data, range->first, range->second);
}

}  // namespace

ReplayAnswer<ProtocolObservationReplayPlorimethXy> handle_project_observation_replay_plorimeth_xy(
    const ReplayRequestContext& context, const ProtocolObservationReplayPlorimethXyRequest& request) {
    if (auto failure = check_xy_request(request)) return std::unexpected(std::move(*failure));
    auto artifact = open_replay_sample_artifact(context, request.replay.replay_id.text(), request.sample_artifact_id);
    if (!artifact) return std::unexpected(std::move(artifact.error()));
    auto page = project_replay_xy_page(context, *artifact, request);
    if (!page) return std::unexpected(std::move(page.error()));
    ProtocolObservationReplayPlorimethXy answer;
    answer.replay = request.replay;
    // Taken from the record the artifact was opened with, so the revision belongs to the data
    // behind the points.
    answer.replay_revision = artifact->record.summary.revision;
    answer.x_channel_id = request.x_channel_id;
    answer.y_channel_id = request.y_channel_id;
    answer.time_range = request.time_range;
    answer.points = std::move(page->points);
    answer.next_frame_offset = page->next_frame_offset;
    return answer;
}

}  // namespace observation_replay
