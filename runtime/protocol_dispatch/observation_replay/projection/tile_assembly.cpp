#include "runtime/protocol_dispatch/observation_replay/projection/tile_assembly.h"

#include <cstddef>
#include <cstdint>
#include <utility>

#include "runtime/protocol_dispatch/observation_replay/projection/grid_walk.h"
#include "runtime/protocol_dispatch/observation_replay/projection/projection_errors.h"
#include "runtime/protocol_dispatch/observation_replay/projection/view_buckets.h"

namespace observation_replay::projection_detail {

using observation_replay_cache::FlatBucket;
using observation_replay_cache::kTileBucketCount;

// Everything it calls is inlined: otherwise the compiler may leave the
// destruction of the (moved-from) lists each view bucket is made from to a
// call per bucket, which costs more than making the bucket.
[[gnu::flatten]] std::expected<void, RawProjectionError> assemble_view_buckets(
    const sample_stream::SampleStreamRecording& rec, const RunFolder& folder,
    const std::vector<std::vector<observation_replay_cache::SharedBucketTile>>& tiles, const ViewGrid& grid,
    ProtocolPlorimethViewProjection& projection) {
    // Copied out of `grid`: the buckets appended below could, as far as the
    // compiler knows, alias it.
    const std::uint64_t first_tile = grid.first_tile, last_tile = grid.last_tile;
    const std::uint32_t bucket_count = grid.bucket_count;
    const std::uint64_t width = grid.grid_width_us;
    // View bucket k covers the grid buckets [floor(start / width),
    // ceil(end / width)); all four bounds only grow with k, so they are
    // walked rather than divided for.
    ViewBucketBounds bounds(grid.start_us, grid.span_us, bucket_count);
    std::uint64_t g_lo = grid.start_us / width, g_lo_start = g_lo * width;  // first grid bucket and its start
    std::uint64_t g_hi = g_lo, g_hi_start = g_lo_start;                     // first grid bucket at or after the end
    std::vector<FlatBucket> merged(tiles.size());
    std::vector<FlatBucket> part;
    for (std::uint32_t k = 0; k < bucket_count && !tiles.empty(); ++k) {
        const std::uint64_t start = bounds.next(), end = bounds.end();
        std::uint64_t end_round = 0;
        if (__builtin_add_overflow(end, width - 1, &end_round)) return overflow();
        while (start - g_lo_start >= width) {
            g_lo_start += width;
            ++g_lo;
        }
        while (g_hi_start < end) {
            g_hi_start += width;
            ++g_hi;
        }
        // Most often the view bucket is exactly one grid bucket: taken from
        // its tile without merging.
        if (g_hi == g_lo + 1 && g_lo_start == start && g_lo_start + width <= end) {
            const std::uint64_t tile_index = g_lo / kTileBucketCount;
            if (tile_index >= first_tile && tile_index <= last_tile) {
                const std::uint64_t pos = g_lo % kTileBucketCount;
                for (std::size_t p = 0; p < tiles.size(); ++p)
                    append_view_bucket(projection.channels[p].buckets, tiles[p][tile_index - first_tile]->buckets[pos],
                                       k, start, end);
                continue;
            }
        }
        for (auto& m : merged) m = FlatBucket{};
        for (std::uint64_t g = g_lo; g < g_hi; ++g) {
            const std::uint64_t tile_index = g / kTileBucketCount;
            if (tile_index < first_tile || tile_index > last_tile) continue;
            const std::uint64_t pos = g % kTileBucketCount;
            const std::uint64_t g_start = g * width, g_end = g_start + width;
            if (g_start >= start && g_end <= end) {
                for (std::size_t p = 0; p < tiles.size(); ++p)
                    merge_flat_bucket(merged[p], tiles[p][tile_index - first_tile]->buckets[pos]);
                continue;
            }
            // The view bucket cuts this grid bucket: its own frames are folded again.
            const auto& frame_bounds = tiles[0][tile_index - first_tile]->frame_bounds;
            const std::uint64_t lo = frame_bounds[pos], hi = frame_bounds[pos + 1];
            auto from = first_frame_at_or_after(rec, lo, hi, start);
            if (!from) return fail(std::move(from.error()));
            auto to = first_frame_at_or_after(rec, *from, hi, end);
            if (!to) return fail(std::move(to.error()));
            if (*from == *to) continue;
            folder.fold(*from, *to, part);
            for (std::size_t p = 0; p < tiles.size(); ++p) merge_flat_bucket(merged[p], part[p]);
        }
        for (std::size_t p = 0; p < tiles.size(); ++p)
            append_view_bucket(projection.channels[p].buckets, merged[p], k, start, end);
    }
    return {};
}

}  // namespace observation_replay::projection_detail
