/*
 * Turns the frame references of a segment-aware model into two kinds of output: the stored bytes
 * of the referenced frames, and per-channel buckets over a window of display time. Both paths
 * resolve a reference to a frame position before touching the frame store. The bucket path lays
 * out a grid, folds the sampled values into accumulators kept parallel to it, then finishes each
 * accumulator into its grid slot. The model is only read, and its references have to be in display
 * order for the bucket walk to work.
 */
#include "runtime/protocol_dispatch/observation_replay/projection/segment_collection.h"

#include "runtime/protocol_dispatch/observation_replay/buckets/channel_headers.h"
#include "runtime/protocol_dispatch/observation_replay/replay_failures.h"

namespace observation_replay {

namespace {

using u128 = unsigned __int128;

ProtocolFailure invalid_reference() {
    return new_protocol_failure(FailureCode::replay_plorimeth_projection_failed,
                                "segment-aware sample frame reference is invalid");
}

}  // namespace

std::expected<std::uint64_t, ProtocolFailure> resolve_segment_frame_reference(const SegmentAwareSampleReplay& model,
                                                                              const SegmentFrameReference& reference) {
    if (reference.frame_index >= model.frames.frame_count()) return std::unexpected(invalid_reference());
    return reference.frame_index;
}

std::expected<std::vector<std::uint8_t>, ProtocolFailure> collect_segment_frame_bytes(
    const SegmentAwareSampleReplay& model) {
    const auto& frames = model.frames;
    std::vector<std::uint8_t> out;
    for (const auto& reference : model.frame_references) {
        auto index = resolve_segment_frame_reference(model, reference);
        if (!index) return std::unexpected(std::move(index.error()));
        const std::uint8_t* frame = frames.frame_data(*index);
        // Appends frame_size bytes per reference, so a frame referenced twice appears twice in the
        // output.
        out.insert(out.end(), frame, frame + frames.frame_size);
    }
    return out;
}

std::vector<ProtocolPlorimethViewBucket> segment_view_bucket_grid(std::uint32_t n, std::uint64_t start_us,
                                                                  std::uint64_t end_us) {
    std::vector<ProtocolPlorimethViewBucket> grid;
    // An empty or inverted window gives an empty grid, which also keeps the unsigned subtraction
    // below from wrapping.
    if (n == 0 || end_us <= start_us) return grid;
    const u128 span = end_us - start_us;
    grid.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        // start + i*span/n never exceeds end, so the narrowing is exact.
        ProtocolPlorimethViewBucket bucket;
        bucket.x_bucket_index = i;
        bucket.t_start_us = start_us + static_cast<std::uint64_t>(u128{i} * span / n);
        // Same formula as the start with i + 1, so neighbouring buckets share a bound and the last
        // one ends exactly at end_us. With span 10 and n 3 the offsets are 0, 3, 6 and 10. When n
        // exceeds the span, some buckets have zero width.
        bucket.t_end_us = start_us + static_cast<std::uint64_t>((u128{i} + 1) * span / n);
        bucket.coverage = ProtocolPlorimethBucketCoverage::sparse;
        grid.push_back(std::move(bucket));
    }
    return grid;
}

std::optional<std::uint64_t> segment_view_bucket_index(std::uint64_t t, std::uint64_t start_us, std::uint64_t end_us,
                                                       std::uint32_t n) {
    if (t < start_us || t >= end_us || n == 0) return std::nullopt;
    // The range test above makes the span at least 1, so the division is defined. An offset of 7
    // in a span of 10 with n 3 gives 21 / 10, index 2.
    const std::uint64_t index = static_cast<std::uint64_t>(u128{t - start_us} * n / (end_us - start_us));
    if (index >= n) return std::nullopt;
    return index;
}

std::expected<std::vector<ProtocolPlorimethViewBucket>, ProtocolFailure> build_segment_aware_view_buckets(
    const SegmentAwareSampleReplay& model, std::size_t channel, std::uint32_t n, std::uint64_t start_us,
    std::uint64_t end_us) {
    auto grid = segment_view_bucket_grid(n, start_us, end_us);
    // One accumulator per grid slot. When the grid is empty, the index lookup below yields none
    // for every time, so this vector is never indexed.
    std::vector<sample_stream::DisplayBucketAccumulator> values(grid.size());
    const auto& refs = model.frame_references;
    for (std::size_t i = segment_reference_lower_bound(model, start_us); i < refs.size(); ++i) {
        const auto bucket = segment_view_bucket_index(refs[i].display_time_us, start_us, end_us, n);
        if (!bucket) break;  // references are in display order: past the window
        auto frame = resolve_segment_frame_reference(model, refs[i]);
        if (!frame) return std::unexpected(std::move(frame.error()));
        auto value = segment_aware_channel_value(model, *frame, channel);
        if (!value) return std::unexpected(std::move(value.error()));
        accumulate_bucket_sample(values[*bucket], *value, model.frames.service(*frame));
    }
    for (std::size_t k = 0; k < grid.size(); ++k) {
        // Runs for untouched accumulators too. The folded bucket replaces the whole grid entry,
        // from which only the two time bounds are read.
        auto folded = view_bucket_of(values[k].finish(k, grid[k].t_start_us, grid[k].t_end_us));
        grid[k] = std::move(folded);
    }
    return grid;
}

std::expected<std::vector<ProtocolPlorimethViewChannelProjection>, ProtocolFailure> collect_segment_aware_view_channels(
    const SegmentAwareSampleReplay& model, const std::vector<SegmentAwareChannel>& channels, std::uint32_t n,
    std::uint64_t start_us, std::uint64_t end_us) {
    std::vector<ProtocolPlorimethViewChannelProjection> out;
    out.reserve(channels.size());
    for (const auto& channel : channels) {
        // Each channel walks the window's references again, so the cost grows with channels times
        // references.
        auto buckets = build_segment_aware_view_buckets(model, channel.index, n, start_us, end_us);
        if (!buckets) return std::unexpected(std::move(buckets.error()));
        out.push_back(copy_channel_header<ProtocolPlorimethViewChannelProjection>(*channel.channel));
        out.back().buckets = std::move(*buckets);
    }
    return out;
}

}  // namespace observation_replay
