#include "runtime/protocol_dispatch/observation_replay/raw_bucket_projection.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <span>

#include "observation-core/sample_stream/display_bucket.h"
#include "observation-core/sample_stream/timing.h"
#include "runtime/protocol_dispatch/observation_replay/handlers/channel_headers.h"
#include "runtime/protocol_dispatch/observation_replay/handlers/quality_flags.h"

namespace observation_replay {

namespace {

using observation_replay_cache::BucketTile;
using observation_replay_cache::KeyBuilder;
using observation_replay_cache::kTileBucketCount;
using observation_replay_cache::SharedBucketTile;
using observation_replay_cache::SharedSampleData;
using sample_stream::SampleStreamRecording;
using Error = SampleStreamError;

std::unexpected<RawProjectionError> fail(SampleStreamError error) { return std::unexpected(RawProjectionError(std::move(error))); }
std::unexpected<RawProjectionError> overflow() { return fail(SampleStreamError(SampleStreamError::OffsetOverflow{})); }

std::uint64_t mul_div(std::uint64_t k, std::uint64_t d, std::uint64_t n) {
    return static_cast<std::uint64_t>(static_cast<unsigned __int128>(k) * d / n);
}

std::string projection_key_text(const observation_replay_cache::ReplayCacheKey& key,
                                const ProtocolPlorimethViewViewport& v, const ViewBucketPlan& plan) {
    KeyBuilder b;
    b.key(key);
    b.number(v.device_pixel_ratio ? 1 : 0).number(v.device_pixel_ratio ? std::bit_cast<std::uint64_t>(*v.device_pixel_ratio) : 0);
    b.number(v.display_scale.autoscale ? 1 : 0);
    b.number(v.display_scale.y_min ? 1 : 0).number(v.display_scale.y_min ? std::bit_cast<std::uint64_t>(*v.display_scale.y_min) : 0);
    b.number(v.display_scale.y_max ? 1 : 0).number(v.display_scale.y_max ? std::bit_cast<std::uint64_t>(*v.display_scale.y_max) : 0);
    b.number(v.selected_channel_ids.size());
    for (const auto& id : v.selected_channel_ids) b.text(id.text());
    b.number(v.session_id ? 1 : 0).text(v.session_id ? v.session_id->text() : std::string());
    b.number(v.visible_start_us).number(v.visible_end_us).number(v.plot_pixel_width).number(v.plot_pixel_height);
    b.number(static_cast<std::uint64_t>(v.quality));
    b.number(plan.width_us).number(static_cast<std::uint32_t>(std::min<std::uint64_t>(plan.uncapped, UINT32_MAX)));
    b.number(plan.count);
    return b.finish();
}

std::string tile_key_text(const observation_replay_cache::ReplayCacheKey& key, std::string_view channel,
                          std::uint64_t width, std::uint64_t tile) {
    return KeyBuilder{}.key(key).text(channel).number(width).number(tile).finish();
}

// First frame position in [lo, hi) whose time is at or after t.
sample_stream::Result<std::uint64_t> first_frame_at_or_after(const SampleStreamRecording& rec, std::uint64_t lo,
                                                             std::uint64_t hi, std::uint64_t t) {
    while (lo < hi) {
        const std::uint64_t mid = lo + (hi - lo) / 2;
        auto time = sample_stream::sample_index_to_timestamp_us(rec, mid);
        if (!time) return std::unexpected(std::move(time.error()));
        if (*time < t)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

sample_stream::DisplayBucket empty_bucket() {
    sample_stream::DisplayBucket b;
    b.coverage = ProtocolPlorimethBucketCoverage::sparse;
    return b;
}

// Runs of frames of one recording, each taken as a recording of its own so
// that the stream core's grid fold summarises exactly those frames; the
// descriptor and layout are copied once, the frame bytes per run.
class FrameRunFolder {
public:
    explicit FrameRunFolder(const SampleStreamRecording& rec) : rec_(rec) {
        run_.descriptor = rec.descriptor;
        run_.frame_size = rec.frame_size;
        run_.slots = rec.slots;
    }
    // Frames [begin, end) into buckets of `width` on the grid anchored at 0.
    sample_stream::Result<std::vector<sample_stream::DisplayBucketChannel>> fold(std::uint64_t begin, std::uint64_t end,
                                                                                 std::uint64_t width) {
        run_.first_sample_index = rec_.first_sample_index + begin;
        run_.frame_bytes.assign(rec_.frame_data(begin), rec_.frame_data(end));
        return sample_stream::fold_recording_into_grid(run_, width);
    }
    // One bucket per channel over frames [begin, end): a grid whose one
    // bucket holds every time.
    std::expected<std::vector<sample_stream::DisplayBucket>, RawProjectionError> fold_one(std::uint64_t begin,
                                                                                         std::uint64_t end) {
        std::vector<sample_stream::DisplayBucket> out(rec_.descriptor.channels.size(), empty_bucket());
        if (begin >= end) return out;
        auto grid = fold(begin, end, UINT64_MAX);
        if (!grid) return fail(std::move(grid.error()));
        for (std::size_t c = 0; c < grid->size() && c < out.size(); ++c)
            if (!(*grid)[c].buckets.empty()) out[c] = std::move((*grid)[c].buckets.front());
        return out;
    }

private:
    const SampleStreamRecording& rec_;
    SampleStreamRecording run_;
};

// Tile t of every channel of the recording (by descriptor position), folded
// in one pass over the tile's frames.
std::expected<std::vector<BucketTile>, RawProjectionError> compute_tiles(const SampleStreamRecording& rec,
                                                                         FrameRunFolder& folder, std::uint64_t width,
                                                                         std::uint64_t t) {
    if (width >= (std::uint64_t{1} << 57)) return overflow();
    std::uint64_t b0 = 0, t0 = 0, span = 0, t1 = 0;
    if (__builtin_mul_overflow(t, kTileBucketCount, &b0) || __builtin_mul_overflow(b0, width, &t0) ||
        __builtin_mul_overflow(width, kTileBucketCount, &span) || __builtin_add_overflow(t0, span, &t1))
        return overflow();
    const std::uint64_t frames = rec.frame_count();
    auto begin = first_frame_at_or_after(rec, 0, frames, t0);
    if (!begin) return fail(std::move(begin.error()));
    auto end = first_frame_at_or_after(rec, *begin, frames, t1);
    if (!end) return fail(std::move(end.error()));

    BucketTile shape;
    shape.buckets.assign(kTileBucketCount, empty_bucket());
    shape.frame_ranges.assign(kTileBucketCount, {*begin, *begin});
    // The frames of one grid bucket are a contiguous run, found by
    // bisection, so no frame time is computed per frame.
    std::uint64_t frame = *begin;
    for (std::uint64_t pos = 0; pos < kTileBucketCount && frame < *end; ++pos) {
        auto run_end = first_frame_at_or_after(rec, frame, *end, t0 + (pos + 1) * width);
        if (!run_end) return fail(std::move(run_end.error()));
        shape.frame_ranges[pos] = {frame, *run_end};
        frame = *run_end;
    }
    std::vector<BucketTile> tiles(rec.descriptor.channels.size(), shape);
    if (*begin == *end) return tiles;
    auto grid = folder.fold(*begin, *end, width);
    if (!grid) return fail(std::move(grid.error()));
    for (std::size_t c = 0; c < grid->size() && c < tiles.size(); ++c)
        for (auto& bucket : (*grid)[c].buckets)
            if (bucket.bucket_index >= b0 && bucket.bucket_index - b0 < kTileBucketCount)
                tiles[c].buckets[bucket.bucket_index - b0] = std::move(bucket);
    return tiles;
}

}  // namespace

sample_stream::Result<ViewBucketPlan> plan_view_buckets(const ProtocolPlorimethViewViewport& viewport) {
    const std::uint64_t s = viewport.visible_start_us, e = viewport.visible_end_us;
    if (e <= s) return std::unexpected(Error(Error::InvalidViewProjection{"visible_start_us must be before visible_end_us"}));
    ViewBucketPlan plan;
    if (viewport.plot_pixel_width == 0 || viewport.plot_pixel_height == 0) {
        plan.uncapped = kMaxPlotBucketCount;
    } else {
        const double r = viewport.device_pixel_ratio.value_or(1.0);
        if (!std::isfinite(r) || !(r > 0))
            return std::unexpected(Error(Error::InvalidViewProjection{"device_pixel_ratio must be positive when provided"}));
        const double u = std::ceil(r * static_cast<double>(viewport.plot_pixel_width));
        plan.uncapped = u >= 18446744073709551615.0 ? UINT64_MAX : static_cast<std::uint64_t>(u);
    }
    plan.count = static_cast<std::uint32_t>(std::clamp<std::uint64_t>(plan.uncapped, 1, kMaxPlotBucketCount));
    const std::uint64_t d = e - s;
    std::uint64_t sum = 0;
    if (__builtin_add_overflow(d, plan.count - 1, &sum)) return std::unexpected(Error(Error::OffsetOverflow{}));
    plan.width_us = sum / plan.count;
    return plan;
}

std::expected<observation_replay_cache::CachedViewProjection, RawProjectionError> project_plorimeth_view_buckets(
    observation_replay_cache::ObservationReplayCache& cache, const observation_replay_cache::ReplayCacheKey& key,
    const ProtocolPlorimethViewViewport& viewport, const SampleDataLoader& load) {
    auto plan = plan_view_buckets(viewport);
    if (!plan) return fail(std::move(plan.error()));
    const std::uint64_t s = viewport.visible_start_us, e = viewport.visible_end_us, d = e - s;
    const std::uint64_t w = plan->width_us;
    const std::uint32_t n = plan->count;

    const std::string projection_key = projection_key_text(key, viewport, *plan);
    {
        std::lock_guard lock(cache.mutex);
        if (const auto* found = cache.view_projections.find(projection_key)) {
            ++cache.view_projections.counters.hits;
            return *found;
        }
        ++cache.view_projections.counters.misses;
    }

    auto data = observation_replay_cache::get_or_load_replay_sample_data(cache, key, load);
    if (!data) return std::unexpected(RawProjectionError(std::move(data.error())));
    const SampleStreamRecording& rec = **data;
    const auto& descriptor_channels = rec.descriptor.channels;

    std::vector<std::size_t> plotted;  // descriptor positions
    auto plot = [&](std::size_t c) {
        if (descriptor_channels[c].sample_waveform) plotted.push_back(c);
    };
    if (viewport.selected_channel_ids.empty()) {
        for (std::size_t c = 0; c < descriptor_channels.size(); ++c) plot(c);
    } else {
        for (const auto& id : viewport.selected_channel_ids) {
            auto it = std::find_if(descriptor_channels.begin(), descriptor_channels.end(),
                                   [&](const auto& ch) { return ch.id == id.text(); });
            if (it == descriptor_channels.end()) return fail(Error(Error::UnknownViewChannel{id}));
            plot(static_cast<std::size_t>(it - descriptor_channels.begin()));
        }
    }

    std::uint64_t e_round = 0;
    if (__builtin_add_overflow(e, w - 1, &e_round)) return overflow();
    const std::uint64_t first_bucket = s / w, last_bucket = e_round / w;
    const std::uint64_t first_tile = first_bucket / kTileBucketCount;
    const std::uint64_t last_tile = (std::max<std::uint64_t>(last_bucket, 1) - 1) / kTileBucketCount;

    ProtocolPlorimethViewProjection projection;
    if (viewport.session_id) projection.session_id = viewport.session_id->text();
    projection.visible_start_us = s;
    projection.visible_end_us = e;
    // The drawable width saturates rather than wrapping at 32 bits.
    projection.drawable_device_pixel_width = static_cast<std::uint32_t>(std::min<std::uint64_t>(plan->uncapped, UINT32_MAX));
    projection.bucket_count = n;
    // E > S >= 0, so L >= 1.
    projection.tile_grid = ProtocolPlorimethTileGrid{0,           w,         static_cast<std::uint32_t>(kTileBucketCount),
                                                     first_bucket, last_bucket, first_tile, last_tile + 1};
    projection.sample_timing = sample_stream::project_sample_timing(rec.descriptor);
    if (plan->uncapped > kMaxPlotBucketCount) projection.display_pressure.push_back("projection_bucket_count_capped");

    FrameRunFolder folder(rec);
    // Tiles: per tile index, when a plotted channel's tile is not cached,
    // the tile of every channel is computed in one pass over its frames.
    const std::uint64_t tile_count = last_tile - first_tile + 1;
    std::vector<std::vector<SharedBucketTile>> tiles(plotted.size(), std::vector<SharedBucketTile>(tile_count));
    for (std::uint64_t t = first_tile; t <= last_tile; ++t) {
        bool missing = false;
        {
            std::lock_guard lock(cache.mutex);
            for (std::size_t p = 0; p < plotted.size(); ++p) {
                const auto text = tile_key_text(key, descriptor_channels[plotted[p]].id, w, t);
                if (const auto* found = cache.bucket_tiles.find(text)) {
                    ++cache.bucket_tiles.counters.hits;
                    tiles[p][t - first_tile] = *found;
                } else {
                    missing = true;
                }
            }
        }
        if (!missing) continue;
        auto computed = compute_tiles(rec, folder, w, t);
        if (!computed) return std::unexpected(std::move(computed.error()));
        std::lock_guard lock(cache.mutex);
        for (std::size_t p = 0; p < plotted.size(); ++p) {
            if (tiles[p][t - first_tile]) continue;
            const auto text = tile_key_text(key, descriptor_channels[plotted[p]].id, w, t);
            if (const auto* found = cache.bucket_tiles.find(text)) {
                // The same channel listed twice, or another request meanwhile.
                ++cache.bucket_tiles.counters.hits;
                tiles[p][t - first_tile] = *found;
            } else {
                ++cache.bucket_tiles.counters.misses;
                auto shared = std::make_shared<const BucketTile>(std::move((*computed)[plotted[p]]));
                cache.bucket_tiles.insert(text, shared);
                tiles[p][t - first_tile] = std::move(shared);
            }
        }
    }

    for (const std::size_t c : plotted) {
        projection.channels.push_back(copy_channel_header<ProtocolPlorimethViewChannelProjection>(descriptor_channels[c]));
        projection.channels.back().buckets.reserve(n);
    }
    std::vector<sample_stream::DisplayBucket> merged(plotted.size());
    for (std::uint32_t k = 0; k < n && !plotted.empty(); ++k) {
        const std::uint64_t start = s + mul_div(k, d, n);
        const std::uint64_t end = s + mul_div(std::uint64_t{k} + 1, d, n);
        std::uint64_t end_round = 0;
        if (__builtin_add_overflow(end, w - 1, &end_round)) return overflow();
        std::fill(merged.begin(), merged.end(), empty_bucket());
        for (std::uint64_t g = start / w; g < end_round / w; ++g) {
            const std::uint64_t tile_index = g / kTileBucketCount;
            if (tile_index < first_tile || tile_index > last_tile) continue;
            const std::uint64_t pos = g % kTileBucketCount;
            const std::uint64_t g_start = g * w, g_end = g_start + w;
            if (g_start >= start && g_end <= end) {
                for (std::size_t p = 0; p < plotted.size(); ++p)
                    merge_display_bucket(merged[p], tiles[p][tile_index - first_tile]->buckets[pos]);
                continue;
            }
            // The view bucket cuts this grid bucket: its own frames are folded again.
            const auto [lo, hi] = tiles[0][tile_index - first_tile]->frame_ranges[pos];
            auto from = first_frame_at_or_after(rec, lo, hi, start);
            if (!from) return fail(std::move(from.error()));
            auto to = first_frame_at_or_after(rec, *from, hi, end);
            if (!to) return fail(std::move(to.error()));
            if (*from == *to) continue;
            auto part = folder.fold_one(*from, *to);
            if (!part) return std::unexpected(std::move(part.error()));
            for (std::size_t p = 0; p < plotted.size(); ++p) merge_display_bucket(merged[p], (*part)[plotted[p]]);
        }
        for (std::size_t p = 0; p < plotted.size(); ++p) {
            merged[p].bucket_index = k;
            merged[p].t_start_us = start;
            merged[p].t_end_us = end;
            projection.channels[p].buckets.push_back(view_bucket_of(std::move(merged[p])));
        }
    }

    observation_replay_cache::CachedViewProjection result{std::move(projection), sample_stream::sample_stream_duration_us(rec)};
    std::lock_guard lock(cache.mutex);
    cache.view_projections.insert(projection_key, result);
    return result;
}

}  // namespace observation_replay
