#pragma once
// The replay cache keys of a whole view projection and of its tiles.
// Internal to projection/.

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/protocol_dispatch/observation_replay/projection/projection_types.h"

namespace observation_replay::projection_detail {

// Every viewport member and the plan made of it.
std::string projection_key_text(const observation_replay_cache::ReplayCacheKey& key,
                                const ProtocolPlorimethViewViewport& viewport, const ViewBucketPlan& plan);

// A tile's key is the stream's key, the channel and the bucket width, built
// once per view, and then the tile index.
std::string tile_key_prefix(const observation_replay_cache::ReplayCacheKey& key, std::string_view channel,
                            std::uint64_t width);
std::string tile_key_text(const std::string& prefix, std::uint64_t tile);

}  // namespace observation_replay::projection_detail
