#pragma once
// The names the bucket projection's parts share with its callers: the cap on
// a view's buckets, the projection's error, how it loads a stream, and the
// view's bucket plan.

#include <cstdint>
#include <functional>
#include <variant>

#include "observation-core/recording_storage/catalog.h"
#include "observation-core/sample_stream/error.h"
#include "observation-core/sample_stream/recording.h"

namespace observation_replay {

inline constexpr std::uint32_t kMaxPlotBucketCount = 2048;

using RawProjectionError = std::variant<SampleStreamError, stream_artifact::RuntimeStreamArtifactError>;
using SampleDataLoader = std::function<stream_artifact::ArtifactResult<sample_stream::SampleStreamRecording>()>;

// Bucket count before and after the cap, and the bucket width: the view's
// span divided by the count, rounded up, which is also the width of its grid.
struct ViewBucketPlan {
    std::uint64_t uncapped = 0;
    std::uint32_t count = 0;
    std::uint64_t width_us = 0;
};

}  // namespace observation_replay
