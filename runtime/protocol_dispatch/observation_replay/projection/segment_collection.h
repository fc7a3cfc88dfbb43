#pragma once
// Element steps of the lists that segment-aware projections build over a
// segment-aware model: frame references resolved against the decoded
// frames, and a view channel's buckets over the visible window.  A list
// stops at its first failing element and answers that failure.

#include <cstdint>
#include <expected>
#include <optional>
#include <vector>

#include "protocol/envelope/failure.h"
#include "protocol/sample_stream/plot_view_projection.h"
#include "runtime/protocol_dispatch/observation_replay/buckets/quality_flags.h"
#include "runtime/protocol_dispatch/observation_replay/segment_replay.h"

namespace observation_replay {

// The frame a reference names, as its position among the decoded frames;
// a position past them fails.
std::expected<std::uint64_t, ProtocolFailure> resolve_segment_frame_reference(const SegmentAwareSampleReplay& model,
                                                                              const SegmentFrameReference& reference);

// The stored bytes of the model's frames in the order of its frame
// references.
std::expected<std::vector<std::uint8_t>, ProtocolFailure> collect_segment_frame_bytes(
    const SegmentAwareSampleReplay& model);

// n buckets over [start, end); bucket i covers [start + i*span/n, start +
// (i+1)*span/n), computed in 128 bits so a long window cannot wrap.
std::vector<ProtocolPlorimethViewBucket> segment_view_bucket_grid(std::uint32_t n, std::uint64_t start_us,
                                                                  std::uint64_t end_us);

// floor((t - start) * n / span), or none when t lies outside [start, end).
std::optional<std::uint64_t> segment_view_bucket_index(std::uint64_t t, std::uint64_t start_us, std::uint64_t end_us,
                                                       std::uint32_t n);

// Folds channel `channel` of every frame whose display time lies in the
// window into the grid and completes the buckets (a bucket no frame reached
// is sparse).
std::expected<std::vector<ProtocolPlorimethViewBucket>, ProtocolFailure> build_segment_aware_view_buckets(
    const SegmentAwareSampleReplay& model, std::size_t channel, std::uint32_t n, std::uint64_t start_us,
    std::uint64_t end_us);

// One view channel per channel given, in that order: the channel's header
// and its buckets over the window; the first failing channel ends the list.
std::expected<std::vector<ProtocolPlorimethViewChannelProjection>, ProtocolFailure> collect_segment_aware_view_channels(
    const SegmentAwareSampleReplay& model, const std::vector<SegmentAwareChannel>& channels, std::uint32_t n,
    std::uint64_t start_us, std::uint64_t end_us);

}  // namespace observation_replay
