/*
 * Makes the fold's view buckets, joins folds of later frames into them and writes the result out
 * in time order. seek() and merge() fill a fold before merge_later() and append_to() use it.
 */
#include "runtime/protocol_dispatch/observation_replay/projection/view_fold.h"

#include "runtime/protocol_dispatch/observation_replay/projection/view_buckets.h"

namespace observation_replay::projection_detail {

ViewFold::ViewFold(std::uint64_t start_us, std::uint64_t span_us, std::uint32_t bucket_count, std::size_t channel_count)
    : start_us_(start_us),
      span_us_(span_us),
      bucket_count_(bucket_count),
      walk_(start_us, span_us, bucket_count),
      channels_(channel_count),
      buckets_(std::size_t{bucket_count} * channel_count) {
    // Puts the walk on view bucket 0, where k_ starts: seek() reads walk_.end() before it moves
    // on.
    walk_.next();
}

void ViewFold::merge_later(const ViewFold& later) {
    // Buckets pair by position, so both folds need equal bucket and channel counts.
    for (std::size_t i = 0; i < buckets_.size(); ++i) merge_flat_bucket(buckets_[i], later.buckets_[i]);
}

// Everything it calls is inlined, as in assemble_view_buckets.
[[gnu::flatten]] void ViewFold::append_to(ProtocolPlorimethViewProjection& projection) const {
    ViewBucketBounds bounds(start_us_, span_us_, bucket_count_);
    for (std::uint32_t k = 0; k < bucket_count_ && channels_ != 0; ++k) {
        const std::uint64_t start = bounds.next();
        // With 3 channels, bucket 2 of channel 1 is at 2 * 3 + 1 = 7.
        for (std::size_t p = 0; p < channels_; ++p)
            append_view_bucket(projection.channels[p].buckets, buckets_[std::size_t{k} * channels_ + p], k, start,
                               bounds.end());
    }
}

}  // namespace observation_replay::projection_detail
