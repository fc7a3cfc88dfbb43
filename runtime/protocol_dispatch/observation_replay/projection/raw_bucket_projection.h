#pragma once
// The plot view of one stored sample stream straight from its samples: the
// decoded stream, 128-bucket tiles of each channel on a grid anchored at time
// 0 with the view's bucket width, and whole projections are all kept in the
// recording's replay cache.

#include <expected>

#include "observation-core/sample_stream/error.h"
#include "observation-core/recording_storage/catalog.h"
#include "runtime/protocol_dispatch/observation_replay/projection/projection_types.h"
#include "runtime/protocol_dispatch/observation_replay_cache/replay_cache.h"

namespace observation_replay {

sample_stream::Result<ViewBucketPlan> plan_view_buckets(const ProtocolPlorimethViewViewport& viewport);

std::expected<observation_replay_cache::CachedViewProjection, RawProjectionError> project_plorimeth_view_buckets(
    observation_replay_cache::ObservationReplayCache& cache, const observation_replay_cache::ReplayCacheKey& key,
    const ProtocolPlorimethViewViewport& viewport, const SampleDataLoader& load);

}  // namespace observation_replay
