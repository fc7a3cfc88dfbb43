#pragma once
// The answer's view buckets, each made from the flat bucket that folds its
// frames.  Internal to projection/.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "observation-core/sample_stream/sample.h"
#include "protocol/sample_stream/plot_view_projection.h"
#include "runtime/protocol_dispatch/observation_replay_cache/replay_cache.h"

namespace observation_replay::projection_detail {

// Appends the view bucket of a flat bucket to the answer, every member given
// at once (a bucket made empty and then filled costs a second pass over the
// answer's memory).  Inlined where the view buckets are made: it runs once
// per channel and view bucket, and a call costs a fifth of it.
[[gnu::always_inline]] inline void append_view_bucket(std::vector<ProtocolPlorimethViewBucket>& out,
                                                      const observation_replay_cache::FlatBucket& b, std::uint32_t k,
                                                      std::uint64_t start, std::uint64_t end) {
    using Coverage = ProtocolPlorimethBucketCoverage;
    std::vector<std::string> flags;
    if (b.quality_flags.count() != 0) {
        flags.reserve(b.quality_flags.count());
        for (std::uint32_t i = 0; i < b.quality_flags.count(); ++i)
            flags.emplace_back(sample_stream::kQualityFlagNames[b.quality_flags.at(i)]);
    }
    using Value = std::optional<double>;
    using Annotations = std::vector<ProtocolPlorimethViewBucketAnnotation>;
    if (b.sample_count != 0)
        out.emplace_back(k, start, end, Value(b.y_min), Value(b.y_max), Value(b.y_first), Value(b.y_last),
                         b.sample_count, std::optional(Coverage::representative), std::move(flags), Annotations{});
    else
        out.emplace_back(k, start, end, Value(), Value(), Value(), Value(), std::uint32_t{0},
                         std::optional(b.coverage == Coverage::missing ? Coverage::missing : Coverage::sparse),
                         std::move(flags), Annotations{});
}

}  // namespace observation_replay::projection_detail
