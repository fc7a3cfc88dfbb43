#pragma once
// From times to frames, and the bounds the projection walks: the first frame
// at or after a time, the frame bounds of a tile's grid buckets, and the time
// bounds of the view buckets.  The steps of the walks run once per grid or
// view bucket, so they are inline.  Internal to projection/.

#include <algorithm>
#include <cstdint>

#include "observation-core/sample_stream/descriptor.h"
#include "observation-core/sample_stream/recording.h"
#include "observation-core/sample_stream/timing.h"

namespace observation_replay::projection_detail {

// Bisection over the frame times; the reference answer of the search below.
sample_stream::Result<std::uint64_t> bisect_frame_at_or_after(const sample_stream::SampleStreamRecording& rec,
                                                              std::uint64_t lo, std::uint64_t hi, std::uint64_t t);

// First frame position in [lo, hi) whose time is at or after t.  Frame
// times grow with the position, so when the last frame's time exists (then
// every earlier one does too and a bisection could not fail) the answer is
// the rate's first sample index at or after t, clamped to the range: two
// divisions instead of one per bisection step.
inline sample_stream::Result<std::uint64_t> first_frame_at_or_after(const sample_stream::SampleStreamRecording& rec,
                                                                    std::uint64_t lo, std::uint64_t hi,
                                                                    std::uint64_t t) {
    if (lo >= hi) return lo;
    const auto last = sample_stream::sample_index_to_timestamp_us(rec, hi - 1);
    const auto index = sample_stream::rate_of(rec.descriptor).first_index_at_or_after(t);
    if (!last || !index) return bisect_frame_at_or_after(rec, lo, hi, t);
    if (*last < t) return hi;
    const std::uint64_t position = *index <= rec.first_sample_index ? 0 : *index - rec.first_sample_index;
    return std::clamp(position, lo, hi);
}

// The first frame at or after the start of tile `tile` of a grid of width
// `grid_width_us` (the frame count when that start is past 64 bits).
sample_stream::Result<std::uint64_t> frame_at_tile_start(const sample_stream::SampleStreamRecording& rec,
                                                         std::uint64_t tile, std::uint64_t grid_width_us);

// The first frames at or after the grid bucket ends t0 + w, t0 + 2w, ... of
// one tile (t0 its start, w the grid width), one after another:
// ceil(t x numerator / period) is walked by adding the quotient and
// remainder of one step, which gives exactly the rate's first index at or
// after each end without a 128-bit division per grid bucket.  Falls back to
// the search for every end when the walk does not apply (no frames or a time
// past 64 bits).
class GridBoundaryWalk {
public:
    GridBoundaryWalk(const sample_stream::SampleStreamRecording& rec, std::uint64_t end_frame,
                     std::uint64_t tile_start_us, std::uint64_t grid_width_us);

    // The first frame in [lo, end_frame) at or after the next grid bucket end.
    sample_stream::Result<std::uint64_t> next(std::uint64_t lo) {
        t_ += width_;
        if (!walking_) return first_frame_at_or_after(rec_, lo, hi_, t_);
        q_ += dq_;
        r_ += dr_;
        if (r_ >= period_) {
            r_ -= period_;
            ++q_;
        }
        if (lo >= hi_) return lo;
        if (last_ < t_) return hi_;
        const u128 index = q_ + (r_ != 0 ? 1 : 0);
        if (index > UINT64_MAX) return first_frame_at_or_after(rec_, lo, hi_, t_);
        const auto i = static_cast<std::uint64_t>(index);
        const std::uint64_t position = i <= rec_.first_sample_index ? 0 : i - rec_.first_sample_index;
        return std::clamp(position, lo, hi_);
    }

private:
    using u128 = unsigned __int128;
    const sample_stream::SampleStreamRecording& rec_;
    std::uint64_t hi_, t_, width_, last_ = 0;  // t_: the last grid bucket end walked to
    u128 period_ = 1, q_ = 0, r_ = 0, dq_ = 0, dr_ = 0;
    bool walking_ = false;
};

// The bounds of view buckets 0, 1, ... in turn: with the view's start s, span
// d and bucket count n, bucket k spans [s + floor(k d / n), s + floor((k + 1)
// d / n)), walked by adding the quotient and remainder of d / n instead of
// dividing for each bucket.
class ViewBucketBounds {
public:
    ViewBucketBounds(std::uint64_t start_us, std::uint64_t span_us, std::uint32_t bucket_count)
        : end_(start_us), q_(span_us / bucket_count), r_(span_us % bucket_count), n_(bucket_count) {}

    // Moves to the next bucket and gives its start; end() is then its end.
    std::uint64_t next() {
        const std::uint64_t start = end_;
        end_ += q_;
        rem_ += r_;
        if (rem_ >= n_) {
            rem_ -= n_;
            ++end_;
        }
        return start;
    }
    std::uint64_t end() const { return end_; }

private:
    std::uint64_t end_, q_, r_, rem_ = 0;
    std::uint32_t n_;
};

}  // namespace observation_replay::projection_detail
