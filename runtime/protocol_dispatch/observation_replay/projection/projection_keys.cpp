/*
 * Builds the cache key texts by writing fields into a KeyBuilder in a fixed order. A view
 * projection's key covers the viewport and its bucket plan, while a tile's key leaves the viewport
 * out, so views with the same stream, channel and width can share tiles.
 */
#include "runtime/protocol_dispatch/observation_replay/projection/projection_keys.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace observation_replay::projection_detail {

using observation_replay_cache::KeyBuilder;

std::string projection_key_text(const observation_replay_cache::ReplayCacheKey& key,
                                const ProtocolPlorimethViewViewport& v, const ViewBucketPlan& plan) {
    KeyBuilder b;
    b.key(key);
    // A presence number precedes each optional value, so an absent one differs from a present
    // zero. Doubles enter by their bits, so 0.0 and -0.0 give different keys.
    b.number(v.device_pixel_ratio ? 1 : 0)
        .number(v.device_pixel_ratio ? std::bit_cast<std::uint64_t>(*v.device_pixel_ratio) : 0);
    b.number(v.display_scale.autoscale ? 1 : 0);
    b.number(v.display_scale.y_min ? 1 : 0)
        .number(v.display_scale.y_min ? std::bit_cast<std::uint64_t>(*v.display_scale.y_min) : 0);
    b.number(v.display_scale.y_max ? 1 : 0)
        .number(v.display_scale.y_max ? std::bit_cast<std::uint64_t>(*v.display_scale.y_max) : 0);
    // The count comes first to mark where the ids end; their order is part of the key.
    b.number(v.selected_channel_ids.size());
    for (const auto& id : v.selected_channel_ids) b.text(id.text());
    b.number(v.session_id ? 1 : 0).text(v.session_id ? v.session_id->text() : std::string());
    b.number(v.visible_start_us).number(v.visible_end_us).number(v.plot_pixel_width).number(v.plot_pixel_height);
    b.number(static_cast<std::uint64_t>(v.quality));
    // Uncapped counts above UINT32_MAX are written as UINT32_MAX.
    b.number(plan.width_us).number(static_cast<std::uint32_t>(std::min<std::uint64_t>(plan.uncapped, UINT32_MAX)));
    b.number(plan.count);
    return b.finish();
}

std::string tile_key_prefix(const observation_replay_cache::ReplayCacheKey& key, std::string_view channel,
                            std::uint64_t width) {
    return KeyBuilder{}.key(key).text(channel).number(width).finish();
}

// Copies the prefix and continues it, so the index must stay the last field.
std::string tile_key_text(const std::string& prefix, std::uint64_t tile) {
    std::string text;
    text.reserve(prefix.size() + 8);
    text.append(prefix);
    return KeyBuilder(std::move(text)).number(tile).finish();
}

}  // namespace observation_replay::projection_detail
