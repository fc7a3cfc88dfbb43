/*
 * Turns a window of a segment-aware replay into pages of XY points, pairing two channels of the
 * same frame. A page is cut from the half-open index range a to b over the display-ordered frame
 * references, then each frame is tested, decoded and emitted with a flag that says whether the
 * line breaks before it. Breaks depend on the frame before, so a later page looks back one frame
 * to join up with the page it follows.
 */
#include "runtime/protocol_dispatch/observation_replay/xy_pages.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "runtime/protocol_dispatch/observation_replay/replay_failures.h"

namespace observation_replay {

namespace {

// All channels are read, not just the two plotted, because the decoder indexes the cells by
// channel position.
std::vector<sample_stream::SampleValue> cells_of(const sample_stream::SampleStreamRecording& frames, std::uint64_t k) {
    std::vector<sample_stream::SampleValue> cells;
    cells.reserve(frames.descriptor.channels.size());
    for (std::size_t c = 0; c < frames.descriptor.channels.size(); ++c) cells.push_back(frames.sample(k, c));
    return cells;
}

// The segment of a display time: the number of segments that start at or
// before it (0 before the first).
std::size_t segment_of(const std::vector<SegmentSpan>& segments, std::uint64_t t) {
    // Needs segments sorted by display start. With starts at 0 and 100, time 99 gives 1 and time
    // 100 gives 2. Segment ends are not looked at, so a time in a gap counts to the segment before
    // it.
    return static_cast<std::size_t>(
        std::upper_bound(segments.begin(), segments.end(), t,
                         [](std::uint64_t v, const SegmentSpan& s) { return v < s.display_start_us; }) -
        segments.begin());
}

}  // namespace

std::expected<std::size_t, ProtocolFailure> find_xy_channel_index(
    const std::vector<sample_stream::SampleChannelDescriptor>& channels, const Identifier& channel_id) {
    for (std::size_t c = 0; c < channels.size(); ++c)
        if (channels[c].id == channel_id.text()) return c;
    return std::unexpected(new_protocol_failure(
        FailureCode::replay_plorimeth_channel_unknown,
        "XY channel " + debugging_form(channel_id) + " is absent from the selected sample stream"));
}

// The offset counts frames from a. With a = 10, b = 30 and offset 5 the page starts at 15; if the
// page limit reaches 30 or beyond, it ends at 30 with end_offset 20 and has_more false. Offset 20
// is still valid and gives an empty page, while 21 is refused.
std::expected<XyPageSpan, ProtocolFailure> xy_page_span(std::uint64_t frame_offset, std::uint64_t a, std::uint64_t b) {
    const std::uint64_t window = b > a ? b - a : 0;
    if (window < frame_offset)
        return std::unexpected(
            new_protocol_failure(FailureCode::xy_offset_out_of_range, "XY frame offset is outside this window"));
    const std::uint64_t i = a + frame_offset;
    // Saturates because a wrapped sum would be a small number and end the page before its start.
    const std::uint64_t g = i > UINT64_MAX - kXyPageFrameCount ? UINT64_MAX : i + kXyPageFrameCount;
    const std::uint64_t e = std::min(b, g);
    return XyPageSpan{i, e, g < b, e - a};
}

// A name already present is not added again, so calls for several frames can gather into one list.
// Service value 5 has bits 0 and 2 set and adds the names at those two places.
void append_service_flag_names(std::vector<std::string>& names, std::uint8_t service) {
    const auto add = [&](std::string_view name) {
        if (std::find(names.begin(), names.end(), name) == names.end()) names.emplace_back(name);
    };
    for (std::size_t bit = 0; bit < 6; ++bit)
        if (service & (1u << bit)) add(sample_stream::kQualityFlagNames[bit]);
    // However many reserved bits are set, they share one name.
    if (service & sample_stream::kServiceReservedMask) add("contains_reserved_service_bits");
}

std::expected<double, ProtocolFailure> decoded_channel_value(
    const std::vector<sample_stream::SampleChannelDescriptor>& channels,
    std::span<const sample_stream::SampleValue> cells, std::size_t position) {
    if (position >= cells.size() || position >= channels.size())
        return std::unexpected(
            new_protocol_failure(FailureCode::replay_plorimeth_channel_unknown,
                                 "requested plorimeth channel is not declared by the sample stream"));
    const double raw = cells[position].as_f64();
    const auto& channel = channels[position];
    // State values are codes and not quantities, so they skip the scale. Other kinds are
    // multiplied by the fraction: raw 50 with 3 over 10 gives 15.
    if (channel.kind == sample_stream::SampleChannelKind::State) return raw;
    return (static_cast<double>(channel.scale_num) * raw) / static_cast<double>(channel.scale_den);
}

// Requires references in ascending display time and returns the first index at or after t. For
// times 10, 20, 20, 30, t = 20 gives 1 and t = 31 gives 4, one past the end.
std::uint64_t index_lower_bound_by_timestamp(const std::vector<SegmentFrameReference>& references, std::uint64_t t) {
    return static_cast<std::uint64_t>(
        std::lower_bound(references.begin(), references.end(), t,
                         [](const SegmentFrameReference& r, std::uint64_t v) { return r.display_time_us < v; }) -
        references.begin());
}

std::expected<XyPageResult, ProtocolFailure> project_segment_aware_xy_page(
    const ProtocolObservationReplayPlorimethXyRequest& request, const SegmentAwareSampleReplay& model, std::uint64_t a,
    std::uint64_t b) {
    const auto& channels = model.descriptor.channels;
    auto x = find_xy_channel_index(channels, request.x_channel_id);
    if (!x) return std::unexpected(std::move(x.error()));
    auto y = find_xy_channel_index(channels, request.y_channel_id);
    if (!y) return std::unexpected(std::move(y.error()));
    auto span = xy_page_span(request.frame_offset, a, b);
    if (!span) return std::unexpected(std::move(span.error()));
    const std::uint64_t i = span->first;
    const std::uint64_t e = span->end;
    const auto& refs = model.frame_references;
    const std::uint64_t frames = model.frames.frame_count();

    // A frame yields a point if its reference lies inside the stored frames, no excluding service
    // bit is set and both raw values are finite. The index test comes first because the later
    // reads rely on it.
    const auto usable = [&](std::uint64_t position) {
        const auto& ref = refs[position];
        if (ref.frame_index >= frames) return false;
        if (model.frames.service(ref.frame_index) & sample_stream::kServiceExcludedMask) return false;
        if (*x >= channels.size() || *y >= channels.size()) return false;
        return std::isfinite(model.frames.sample(ref.frame_index, *x).as_f64()) &&
               std::isfinite(model.frames.sample(ref.frame_index, *y).as_f64());
    };

    XyPageResult page;
    page.points.reserve(e > i ? e - i : 0);
    bool pending_break = true;
    std::optional<std::size_t> current_segment;
    // Restores the state the loop would have had after frame i - 1, so paging does not change
    // where lines break. An offset above zero ensures that i - 1 is still inside the window.
    if (request.frame_offset > 0) {
        pending_break = !usable(i - 1);
        current_segment = segment_of(model.segments, refs[i - 1].display_time_us);
    }
    for (std::uint64_t k = i; k < e; ++k) {
        const std::size_t segment = segment_of(model.segments, refs[k].display_time_us);
        if (usable(k)) {
            const auto cells = cells_of(model.frames, refs[k].frame_index);
            auto xv = decoded_channel_value(channels, cells, *x);
            if (!xv) return std::unexpected(std::move(xv.error()));
            auto yv = decoded_channel_value(channels, cells, *y);
            if (!yv) return std::unexpected(std::move(yv.error()));
            // A point breaks the line when it is the first of the window, follows an unusable
            // frame or enters another segment. If frame 2 of 0 to 4 is unusable and frame 4 opens
            // a new segment, points 0, 3 and 4 carry the flag and point 1 does not.
            page.points.push_back({refs[k].display_time_us, *xv, *yv, pending_break || current_segment != segment});
            pending_break = false;
        } else {
            pending_break = true;
        }
        // Moves on for skipped frames too; the pending break already covers a segment change that
        // falls on one of them.
        current_segment = segment;
    }
    page.has_more = span->has_more;
    // Counts frames passed and not points emitted, so a page with unusable frames holds fewer
    // points than its offsets span, and the next request still starts at the right frame.
    page.end_offset = span->end_offset;
    return page;
}

}  // namespace observation_replay
