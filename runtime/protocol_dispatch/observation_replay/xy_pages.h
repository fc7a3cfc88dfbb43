#pragma once
// XY trajectory pages over segment-aware sample data, and the pieces that
// every page builder and segment-aware reader shares: the names of a frame's
// service bits, a cell's display value and the lower bounds by time.

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

#include "observation-core/sample_stream/descriptor.h"
#include "observation-core/sample_stream/sample.h"
#include "protocol/envelope/failure.h"
#include "protocol/replay/plot_requests.h"
#include "protocol/replay/spectrum_xy.h"
#include "runtime/protocol_dispatch/observation_replay/segment_replay.h"

namespace observation_replay {

inline constexpr std::uint64_t kXyPageFrameCount = 2048;

// The position of the first channel whose id is `channel_id`, or the
// unknown-channel failure naming it.
std::expected<std::size_t, ProtocolFailure> find_xy_channel_index(
    const std::vector<sample_stream::SampleChannelDescriptor>& channels, const Identifier& channel_id);

// The frames one page examines out of the window [a, b): from a + offset to
// at most 2048 frames on.  An offset beyond the window fails; one equal to
// its length gives an empty page.
struct XyPageSpan {
    std::uint64_t first = 0;
    std::uint64_t end = 0;
    bool has_more = false;
    std::uint64_t end_offset = 0;  // end - a
};
std::expected<XyPageSpan, ProtocolFailure> xy_page_span(std::uint64_t frame_offset, std::uint64_t a, std::uint64_t b);

// Appends, in bit order, the name of each set service bit group (bits 64 and
// 128 share "contains_reserved_service_bits") not already in `names`.
void append_service_flag_names(std::vector<std::string>& names, std::uint8_t service);

// A state channel's raw value; a continuous channel's (num x raw) / den.
std::expected<double, ProtocolFailure> decoded_channel_value(
    const std::vector<sample_stream::SampleChannelDescriptor>& channels,
    std::span<const sample_stream::SampleValue> cells, std::size_t position);

// The number of leading references whose display time is below `t`.
std::uint64_t index_lower_bound_by_timestamp(const std::vector<SegmentFrameReference>& references, std::uint64_t t);

struct XyPageResult {
    std::vector<ProtocolObservationReplayPlorimethXyPoint> points;
    bool has_more = false;
    std::uint64_t end_offset = 0;
};

// The page of reference positions [a, b) that starts at the request's frame
// offset; runs also break where a point lies in another segment.
std::expected<XyPageResult, ProtocolFailure> project_segment_aware_xy_page(
    const ProtocolObservationReplayPlorimethXyRequest& request, const SegmentAwareSampleReplay& model, std::uint64_t a,
    std::uint64_t b);

}  // namespace observation_replay
