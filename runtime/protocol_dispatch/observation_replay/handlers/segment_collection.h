#pragma once
// Element steps of the lists that segment-aware projections build: frame
// references resolved against a segment's decoded frames, and a view
// channel's buckets over the visible window.  A list stops at its first
// failing element and answers that failure.

#include <cstdint>
#include <expected>
#include <optional>
#include <vector>

#include "protocol/envelope/failure.h"
#include "protocol/sample_stream/channel.h"
#include "protocol/sample_stream/plot_view_projection.h"
#include "runtime/protocol_dispatch/observation_replay/handlers/quality_flags.h"
#include "runtime/protocol_dispatch/observation_replay/segment_replay.h"

namespace observation_replay {

struct SegmentFrame {
    std::vector<double> values;  // one per channel
    std::uint8_t service = 0;
    friend bool operator==(const SegmentFrame&, const SegmentFrame&) = default;
};


// A segment frame placed at its display time.
struct PlacedSegmentFrame {
    std::uint64_t display_time_us = 0;
    SegmentFrame frame;
};

std::expected<SegmentFrame, ProtocolFailure> resolve_segment_frame_reference(
    const SegmentFrameReference& reference, const std::vector<SegmentFrame>& frames);

std::expected<std::vector<PlacedSegmentFrame>, ProtocolFailure> collect_segment_frames(
    const std::vector<SegmentFrameReference>& references, const std::vector<SegmentFrame>& frames);

struct ViewBucket {
    std::uint64_t bucket_index = 0;
    std::uint64_t t_start_us = 0;
    std::uint64_t t_end_us = 0;
    sample_stream::DisplayBucketAccumulator values;
};

// n buckets over [start, end); bucket i covers [start + i*span/n, start +
// (i+1)*span/n), computed in 128 bits so a long window cannot wrap.
std::vector<ViewBucket> segment_view_bucket_grid(std::uint32_t n, std::uint64_t start_us, std::uint64_t end_us);

// floor((t - start) * n / span), or none when t lies outside [start, end).
std::optional<std::uint64_t> segment_view_bucket_index(std::uint64_t t, std::uint64_t start_us, std::uint64_t end_us,
                                                       std::uint32_t n);

// Folds channel `channel` of every placed frame inside the window into the
// grid and completes the buckets (a bucket no frame fell into is sparse); a
// frame that lacks the channel fails the channel.
std::expected<std::vector<ProtocolPlorimethViewBucket>, ProtocolFailure> build_segment_aware_view_buckets(
    const std::vector<PlacedSegmentFrame>& frames, std::size_t channel, std::uint32_t n, std::uint64_t start_us,
    std::uint64_t end_us);

// One view channel per position into `channels`, in the order given: the
// channel's header and its buckets over the window; the first failing
// channel ends the list.
std::expected<std::vector<ProtocolPlorimethViewChannelProjection>, ProtocolFailure> collect_segment_aware_view_channels(
    const std::vector<ProtocolSampleStreamChannelDescriptor>& channels, const std::vector<std::size_t>& positions,
    const std::vector<PlacedSegmentFrame>& frames, std::uint32_t n, std::uint64_t start_us, std::uint64_t end_us);

}  // namespace observation_replay
