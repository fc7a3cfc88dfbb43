#pragma once
// The view's span, its buckets and the grid of tiles it is drawn from.
// Internal to projection/.

#include <cstdint>

namespace observation_replay::projection_detail {

// The spans, k a view bucket, g a grid bucket and t a tile:
//   view bucket k   [start_us + floor(k * span_us / bucket_count),
//                    start_us + floor((k + 1) * span_us / bucket_count))
//   grid bucket g   [g * grid_width_us, (g + 1) * grid_width_us)
//   tile t          grid buckets [128 * t, 128 * (t + 1))
struct ViewGrid {
    std::uint64_t start_us = 0, end_us = 0;
    std::uint64_t span_us = 0;  // end_us - start_us, at least 1
    std::uint32_t bucket_count = 0;
    std::uint64_t grid_width_us = 0;  // the view buckets' width rounded up
    // The grid buckets the view overlaps, [first_grid_bucket,
    // end_grid_bucket), and the tiles that hold them, both bounds included.
    std::uint64_t first_grid_bucket = 0, end_grid_bucket = 0;
    std::uint64_t first_tile = 0, last_tile = 0;

    std::uint64_t tile_count() const { return last_tile - first_tile + 1; }

    // Each view bucket is exactly one grid bucket, so no grid bucket is cut.
    bool on_grid() const {
        return start_us % grid_width_us == 0 && span_us % bucket_count == 0 && span_us / bucket_count == grid_width_us;
    }
};

}  // namespace observation_replay::projection_detail
