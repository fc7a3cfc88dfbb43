#pragma once
// Folding one sample into a display bucket with the quality flags of its
// frame's service byte, and the text that names an opened artifact's stored
// content in the replay cache keys.

#include <cstdint>
#include <optional>
#include <string>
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

// The accumulated bucket as a plot view bucket (no annotations).
ProtocolPlorimethViewBucket view_bucket_of(sample_stream::DisplayBucket bucket);

// Changes whenever the entry's stored content, publication state or
// integrity status changes, so a cache keyed on it never serves stale data.
std::string artifact_content_revision(const RuntimeStreamArtifactManifest& manifest);

bool string_lists_equal(const std::vector<std::string>& a, const std::vector<std::string>& b);

}  // namespace observation_replay
