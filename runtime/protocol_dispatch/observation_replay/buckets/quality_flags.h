#pragma once
// Folding one sample into a display bucket with the quality flags of its
// frame's service byte, a bucket's values from one bucket record into
// another, and the text that names an opened artifact's stored
// content in the replay cache keys.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "observation-core/sample_stream/display_bucket.h"
#include "protocol/stored/artifact_manifest.h"

namespace observation_replay {

// Folds one sample into a bucket: every frame adds its service flags, also
// one whose sample is excluded; an excluded sample never changes a bucket
// that already counts a sample.  The bucket is the stream core's display
// bucket accumulator, so every bucketed answer folds samples the same way.
inline void accumulate_bucket_sample(sample_stream::DisplayBucketAccumulator& bucket, double value,
                                     std::uint8_t service) {
    bucket.add(value, service);
}

// The values a bucket summarises (extremes, first and last value, count,
// coverage, quality flags) from one bucket record into another: the display
// bucket, the tile bucket and the view bucket all carry them under the same
// names. The flags are moved from a bucket given as an rvalue.
template <class Out, class In> void copy_bucket_values(Out& out, In&& in) {
    out.y_min = in.y_min;
    out.y_max = in.y_max;
    out.y_first = in.y_first;
    out.y_last = in.y_last;
    out.sample_count = in.sample_count;
    out.coverage = in.coverage;
    out.quality_flags = std::forward<In>(in).quality_flags;
}

// The accumulated bucket as a plot view bucket (no annotations).
ProtocolPlorimethViewBucket view_bucket_of(sample_stream::DisplayBucket bucket);

// Changes whenever the entry's stored content, publication state or
// integrity status changes, so a cache keyed on it never serves stale data.
std::string artifact_content_revision(const RuntimeStreamArtifactManifest& manifest);

bool string_lists_equal(const std::vector<std::string>& a, const std::vector<std::string>& b);

}  // namespace observation_replay
