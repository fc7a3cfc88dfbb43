/*
 * Lays recorded frames out on the display timeline and reduces them to view buckets per channel.
 * References are first resolved into placed frames; each selected channel then gets its own grid
 * over the window, and a pass over the placed frames folds that channel's values into it. A
 * failure is passed up at once, so a caller gets the full result or none of it.
 */
#include "runtime/protocol_dispatch/observation_replay/handlers/segment_collection.h"

#include "runtime/protocol_dispatch/observation_replay/handlers/channel_headers.h"
#include "runtime/protocol_dispatch/observation_replay/replay_failures.h"

namespace observation_replay {

namespace {

using u128 = unsigned __int128;

ProtocolFailure invalid_reference() {
    return new_protocol_failure("observation_replay_plorimeth_projection_failed",
                                "segment-aware sample frame reference is invalid");
}

}  // namespace

std::expected<SegmentFrame, ProtocolFailure> resolve_segment_frame_reference(
    const SegmentFrameReference& reference, const std::vector<SegmentFrame>& frames) {
    if (reference.frame_index >= frames.size()) return std::unexpected(invalid_reference());
    return frames[reference.frame_index];
}

// Output keeps the order and number of the references. Two references to one frame place it twice,
// each time as its own copy with its own display time.
std::expected<std::vector<PlacedSegmentFrame>, ProtocolFailure> collect_segment_frames(
    const std::vector<SegmentFrameReference>& references, const std::vector<SegmentFrame>& frames) {
    std::vector<PlacedSegmentFrame> out;
    out.reserve(references.size());
    for (const auto& reference : references) {
        auto frame = resolve_segment_frame_reference(reference, frames);
        if (!frame) return std::unexpected(std::move(frame.error()));
        out.push_back({reference.display_time_us, std::move(*frame)});
    }
    return out;
}

std::vector<ViewBucket> segment_view_bucket_grid(std::uint32_t n, std::uint64_t start_us, std::uint64_t end_us) {
    std::vector<ViewBucket> grid;
    // An empty or reversed window gives an empty grid, which also keeps the span below from
    // wrapping.
    if (n == 0 || end_us <= start_us) return grid;
    // A 64-bit span times a 32-bit count can overflow 64 bits, hence the wider type.
    const u128 span = end_us - start_us;
    grid.reserve(n);
    // Each end equals the next start, and rounding down spreads an uneven span: 10 from time 0 in
    // 3 buckets gives 0-3, 3-6 and 6-10.
    for (std::uint32_t i = 0; i < n; ++i) {
        // start + i*span/n never exceeds end, so the narrowing is exact.
        grid.push_back({i, start_us + static_cast<std::uint64_t>(u128{i} * span / n),
                        start_us + static_cast<std::uint64_t>((u128{i} + 1) * span / n), {}});
    }
    return grid;
}

std::optional<std::uint64_t> segment_view_bucket_index(std::uint64_t t, std::uint64_t start_us, std::uint64_t end_us,
                                                       std::uint32_t n) {
    // The window's end is exclusive; passing this test also means the divisor below is not zero.
    if (t < start_us || t >= end_us || n == 0) return std::nullopt;
    // For window 0-100 and n 4, time 30 gives 30 * 4 / 100 = 1, and time 99 gives 3.
    const std::uint64_t index = static_cast<std::uint64_t>(u128{t - start_us} * n / (end_us - start_us));
    if (index >= n) return std::nullopt;
    return index;
}

std::expected<std::vector<ProtocolPlorimethViewBucket>, ProtocolFailure> build_segment_aware_view_buckets(
    const std::vector<PlacedSegmentFrame>& frames, std::size_t channel, std::uint32_t n, std::uint64_t start_us,
    std::uint64_t end_us) {
    auto grid = segment_view_bucket_grid(n, start_us, end_us);
    for (const auto& placed : frames) {
        // An index exists only when n is nonzero and the window is not empty, the conditions under
        // which the grid has n entries, so it can be used on the grid directly.
        const auto index = segment_view_bucket_index(placed.display_time_us, start_us, end_us, n);
        if (!index) continue;
        // Frames outside the window were skipped above, so one that lacks this channel fails the
        // build only when it lies inside.
        if (channel >= placed.frame.values.size()) return std::unexpected(invalid_reference());
        accumulate_bucket_sample(grid[*index].values, placed.frame.values[channel], placed.frame.service);
    }
    std::vector<ProtocolPlorimethViewBucket> out;
    out.reserve(grid.size());
    for (const auto& bucket : grid)
        out.push_back(view_bucket_of(bucket.values.finish(bucket.bucket_index, bucket.t_start_us, bucket.t_end_us)));
    return out;
}

std::expected<std::vector<ProtocolPlorimethViewChannelProjection>, ProtocolFailure> collect_segment_aware_view_channels(
    const std::vector<ProtocolSampleStreamChannelDescriptor>& channels, const std::vector<std::size_t>& positions,
    const std::vector<PlacedSegmentFrame>& frames, std::uint32_t n, std::uint64_t start_us, std::uint64_t end_us) {
    std::vector<ProtocolPlorimethViewChannelProjection> out;
    // An empty window still yields an entry for each selected channel, with no buckets in it.
    for (auto& selected : copy_selected_channel_headers<ProtocolPlorimethViewChannelProjection>(channels, positions)) {
        auto buckets = build_segment_aware_view_buckets(frames, selected.position, n, start_us, end_us);
        if (!buckets) return std::unexpected(std::move(buckets.error()));
        selected.channel.buckets = std::move(*buckets);
        out.push_back(std::move(selected.channel));
    }
    return out;
}

}  // namespace observation_replay
