#pragma once
// The view fold: the view buckets of a view none of whose tiles was cached,
// folded from the same runs of frames as its tiles.  Internal to projection/.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "protocol/sample_stream/plot_view_projection.h"
#include "runtime/protocol_dispatch/observation_replay/projection/grid_walk.h"
#include "runtime/protocol_dispatch/observation_replay_cache/replay_cache.h"

namespace observation_replay::projection_detail {

// A grid bucket that a view bucket bound cuts is folded in its two parts,
// each part merged into its grid bucket and into its view bucket, so no
// frame is read twice (assembling the view from the tiles would fold every
// cut grid bucket again, and a view's bounds rarely fall on the grid, so
// that is nearly every one).  Tiles are folded in time order, so the view
// buckets are walked forwards.  The tile fold calls seek() and merge() for
// every part of a cut grid bucket: they are inline.
class ViewFold {
public:
    ViewFold(std::uint64_t start_us, std::uint64_t span_us, std::uint32_t bucket_count, std::size_t channel_count);

    std::uint64_t start() const { return start_us_; }
    std::uint64_t end() const { return start_us_ + span_us_; }

    // The end of the view bucket holding time t (start() <= t < end()),
    // which becomes the bucket the next merge goes to.
    std::uint64_t seek(std::uint64_t t) {
        while (walk_.end() <= t) {
            ++k_;
            walk_.next();
        }
        return walk_.end();
    }

    void merge(const std::vector<observation_replay_cache::FlatBucket>& part) {
        observation_replay_cache::FlatBucket* into = &buckets_[std::size_t{k_} * channels_];
        for (std::size_t p = 0; p < channels_; ++p) merge_flat_bucket(into[p], part[p]);
    }

    // Merges the fold of the same view over later frames (merging is
    // associative and an untouched bucket merges as nothing).
    void merge_later(const ViewFold& later);

    // The view buckets of every plotted channel.
    void append_to(ProtocolPlorimethViewProjection& projection) const;

private:
    std::uint64_t start_us_, span_us_;
    std::uint32_t bucket_count_;
    ViewBucketBounds walk_;  // at view bucket k_
    std::uint32_t k_ = 0;
    std::size_t channels_;
    std::vector<observation_replay_cache::FlatBucket> buckets_;  // bucket k of channel p at k * channels + p
};

}  // namespace observation_replay::projection_detail
