/*
 * Splits the viewport into n half-open time buckets and reports what share of each one a lane's
 * intervals cover. Bucket edges come from a fixed grid or from an even division of the viewport.
 * They are laid down first, then each interval that meets the viewport adds its overlap to a
 * per-bucket sum, and a last pass turns the sums into fractions.
 */
#include "observation-core/event_stream/lane_occupancy.h"

#include <algorithm>

#include "observation-core/event_stream/event_stream_records.h"

using ese = EventStreamError;

EventStreamResult<std::vector<ProtocolBehaviorTimelineOccupancyBucket>> compute_lane_occupancy_buckets(
    const ProtocolPlorimethViewViewport& viewport, std::uint64_t n, const std::optional<LaneBucketGrid>& grid,
    const std::vector<EventStreamTimelineInterval>& intervals) {
    const std::uint64_t S = viewport.visible_start_us, E = viewport.visible_end_us;
    if (S >= E) return invalid_view_projection("visible_start_us must be before visible_end_us");
    std::vector<ProtocolBehaviorTimelineOccupancyBucket> buckets;
    if (n == 0) return buckets;
    const std::uint64_t D = E - S;
    // Each bucket adds a record, so n is bounded by what the caller can hold;
    // the query caps it at 2048.
    buckets.resize(n);
    for (std::uint64_t j = 0; j < n; ++j) {
        auto& b = buckets[j];
        b.x_bucket_index = static_cast<std::uint32_t>(j);
        if (grid) {
            std::uint64_t idx = 0, lo = 0, hi = 0, next = 0;
            if (__builtin_add_overflow(grid->first_bucket_index, j, &idx) ||
                __builtin_mul_overflow(idx, grid->bucket_width, &lo) || __builtin_add_overflow(idx, 1, &next) ||
                __builtin_mul_overflow(next, grid->bucket_width, &hi))
                return event_stream_failure(ese::OffsetOverflow{});
            // Clamping trims the edge buckets: width 100, index 7 and S = 750 give [750, 800). A
            // grid bucket wholly outside the viewport gets a start at or past its end, so no
            // interval can overlap it.
            b.t_start_us = std::max(lo, S);
            b.t_end_us = std::min(hi, E);
        } else {
            // The 128-bit product keeps j * D from overflowing. Neighbours compute their shared
            // edge with the same formula, so there are no gaps: S = 100, D = 10, n = 3 gives edges
            // 100, 103, 106, 110.
            b.t_start_us = S + static_cast<std::uint64_t>((unsigned __int128)j * D / n);
            b.t_end_us = S + static_cast<std::uint64_t>((unsigned __int128)(j + 1) * D / n);
        }
        b.coverage = ProtocolPlorimethBucketCoverage::sparse;
    }
    std::vector<std::uint64_t> active(n, 0);
    for (const auto& iv : intervals) {
        const std::uint64_t a = std::max(iv.t_start_us, S), z = std::min(iv.t_end_us, E);
        if (a >= z) continue;
        // Even division: start from the bucket that holds `a`.
        std::uint64_t j = 0;
        if (!grid) {
            // Rounding can make this guess one bucket off. With S = 100, D = 10, n = 3, a = 103
            // gives 3 * 3 / 10 = 0, and the second loop moves on to bucket 1.
            j = static_cast<std::uint64_t>((unsigned __int128)(a - S) * n / D);
            while (j > 0 && buckets[j].t_start_us > a) --j;
            while (j + 1 < n && buckets[j].t_end_us <= a) ++j;
        }
        for (; j < n; ++j) {
            auto& b = buckets[j];
            if (!grid && b.t_start_us >= z) break;
            const std::uint64_t lo = std::max(a, b.t_start_us), hi = std::min(z, b.t_end_us);
            if (lo >= hi) continue;
            active[j] = saturating_add(active[j], hi - lo);
            b.coverage = ProtocolPlorimethBucketCoverage::representative;
            for (const auto& flag : iv.quality_flags)
                if (std::find(b.quality_flags.begin(), b.quality_flags.end(), flag) == b.quality_flags.end())
                    b.quality_flags.push_back(flag);
        }
    }
    // Overlapping intervals are summed without merging, so two that both fill a 10 us bucket give
    // 20 / 10, which is capped to 1.0.
    for (std::uint64_t j = 0; j < n; ++j) {
        const std::uint64_t len = buckets[j].t_end_us - buckets[j].t_start_us;
        if (active[j] > 0 && len > 0 && buckets[j].t_end_us > buckets[j].t_start_us)
            buckets[j].occupancy = std::min(1.0, static_cast<double>(active[j]) / static_cast<double>(len));
    }
    return buckets;
}
