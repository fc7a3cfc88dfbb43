#pragma once
// Folding one sample into a display bucket with the quality flags of its
// frame's service byte, and the text that names an opened artifact's stored
// content in the replay cache keys.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/sample_stream/plot_view_projection.h"
#include "protocol/stored/artifact_manifest.h"

namespace observation_replay {

// The caller holds the bucket's index and time bounds.
struct BucketAccumulation {
    std::optional<double> y_min;
    std::optional<double> y_max;
    std::optional<double> y_first;
    std::optional<double> y_last;
    std::vector<std::string> quality_flags;  // no repeats, in order of first appearance
    std::uint32_t sample_count = 0;
    std::optional<ProtocolPlorimethBucketCoverage> coverage;
    friend bool operator==(const BucketAccumulation&, const BucketAccumulation&) = default;
};

// Every frame adds its flags, also one whose sample is excluded; an excluded
// sample never changes a bucket that already counts a sample.
void accumulate_bucket_sample(BucketAccumulation& bucket, double value, std::uint8_t service);

// Changes whenever the entry's stored content, publication state or
// integrity status changes, so a cache keyed on it never serves stale data.
std::string artifact_content_revision(const RuntimeStreamArtifactManifest& manifest);

bool string_lists_equal(const std::vector<std::string>& a, const std::vector<std::string>& b);

}  // namespace observation_replay
