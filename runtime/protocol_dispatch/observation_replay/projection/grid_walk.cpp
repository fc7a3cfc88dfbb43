/*
 * Finds the frames that bound tiles and grid buckets. The bisection is the fallback for the direct
 * search in the header, and the GridBoundaryWalk constructor prepares the quotients and remainders
 * that next() then adds up.
 */
#include "runtime/protocol_dispatch/observation_replay/projection/grid_walk.h"

#include <utility>

#include "runtime/protocol_dispatch/observation_replay_cache/replay_cache.h"

namespace observation_replay::projection_detail {

// Keeps frames before lo earlier than t and frames from hi on at or after t, so the two meet at
// the answer; that is the original hi if every frame is earlier.
sample_stream::Result<std::uint64_t> bisect_frame_at_or_after(const sample_stream::SampleStreamRecording& rec,
                                                              std::uint64_t lo, std::uint64_t hi, std::uint64_t t) {
    while (lo < hi) {
        const std::uint64_t mid = lo + (hi - lo) / 2;
        auto time = sample_stream::sample_index_to_timestamp_us(rec, mid);
        if (!time) return std::unexpected(std::move(time.error()));
        if (*time < t)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

sample_stream::Result<std::uint64_t> frame_at_tile_start(const sample_stream::SampleStreamRecording& rec,
                                                         std::uint64_t tile, std::uint64_t grid_width_us) {
    std::uint64_t bucket = 0, start = 0;
    // A start past 64 bits lies after any representable frame time, so no frame qualifies.
    if (__builtin_mul_overflow(tile, observation_replay_cache::kTileBucketCount, &bucket) ||
        __builtin_mul_overflow(bucket, grid_width_us, &start))
        return rec.frame_count();
    return first_frame_at_or_after(rec, 0, rec.frame_count(), start);
}

GridBoundaryWalk::GridBoundaryWalk(const sample_stream::SampleStreamRecording& rec, std::uint64_t end_frame,
                                   std::uint64_t tile_start_us, std::uint64_t grid_width_us)
    : rec_(rec), hi_(end_frame), t_(tile_start_us), width_(grid_width_us) {
    const auto rate = sample_stream::rate_of(rec.descriptor);
    // Each early return leaves walking_ false, so next() searches instead. The zero test also
    // keeps end_frame - 1 from wrapping.
    if (end_frame == 0 || rate.denominator == 0) return;
    const auto last = sample_stream::sample_index_to_timestamp_us(rec, end_frame - 1);
    if (!last) return;
    last_ = *last;
    period_ = u128{rate.denominator} * 1000000;
    // At 250/1 frames per second, start 10000 and width 6000, q_ is 2 and r_ 500000, with steps 1
    // and 500000. The first next() reaches q_ 4, r_ 0: frame index 4, at 16000 us.
    const u128 top = u128{tile_start_us} * rate.numerator, step = u128{grid_width_us} * rate.numerator;
    q_ = top / period_;
    r_ = top % period_;
    dq_ = step / period_;
    dr_ = step % period_;
    walking_ = true;
}

}  // namespace observation_replay::projection_detail
