#pragma once
// The plot view of one stored sample stream straight from its samples: the
// decoded stream, 128-bucket tiles of each channel on a grid anchored at time
// 0 with the view's bucket width, and whole projections are all kept in the
// recording's replay cache.

#include <expected>
#include <functional>
#include <variant>

#include "observation-core/sample_stream/error.h"
#include "observation-core/recording_storage/catalog.h"
#include "runtime/protocol_dispatch/observation_replay_cache/replay_cache.h"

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
sample_stream::Result<ViewBucketPlan> plan_view_buckets(const ProtocolPlorimethViewViewport& viewport);

std::expected<observation_replay_cache::CachedViewProjection, RawProjectionError> project_plorimeth_view_buckets(
    observation_replay_cache::ObservationReplayCache& cache, const observation_replay_cache::ReplayCacheKey& key,
    const ProtocolPlorimethViewViewport& viewport, const SampleDataLoader& load);

}  // namespace observation_replay
