#include "runtime/protocol_dispatch/observation_replay/projection/raw_bucket_projection.h"

#include <algorithm>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "observation-core/sample_stream/frame_pass_parts.h"
#include "observation-core/sample_stream/frame_read_ahead.h"
#include "observation-core/sample_stream/plot_bucket_target.h"
#include "observation-core/sample_stream/timing.h"
#include "runtime/protocol_dispatch/observation_replay/buckets/channel_headers.h"
#include "runtime/protocol_dispatch/observation_replay/projection/grid_walk.h"
#include "runtime/protocol_dispatch/observation_replay/projection/projection_errors.h"
#include "runtime/protocol_dispatch/observation_replay/projection/projection_keys.h"
#include "runtime/protocol_dispatch/observation_replay/projection/run_folder.h"
#include "runtime/protocol_dispatch/observation_replay/projection/tile_assembly.h"
#include "runtime/protocol_dispatch/observation_replay/projection/tile_fold.h"
#include "runtime/protocol_dispatch/observation_replay/projection/view_fold.h"
#include "runtime/protocol_dispatch/observation_replay/projection/view_grid.h"

namespace observation_replay {

namespace projection_detail {

namespace {

using observation_replay_cache::CachedViewProjection;
using observation_replay_cache::kTileBucketCount;
using observation_replay_cache::ObservationReplayCache;
using observation_replay_cache::ReplayCacheKey;
using observation_replay_cache::SharedBucketTile;
using sample_stream::SampleStreamRecording;
using TileLists = std::vector<std::vector<SharedBucketTile>>;  // per plotted channel, from the first tile

// The projection kept for the same key, counted as a hit or a miss.  On a
// miss, `drops` is what the cache's drop count was then: what the view
// works out from here on is kept only while it stays so.
std::optional<CachedViewProjection> cached_projection(ObservationReplayCache& cache, const std::string& key_text,
                                                      std::uint64_t& drops) {
    std::lock_guard lock(cache.mutex);
    if (const auto* found = cache.view_projections.find(key_text)) {
        ++cache.view_projections.counters.hits;
        return *found;
    }
    ++cache.view_projections.counters.misses;
    drops = cache.drops;
    return std::nullopt;
}

// Whether what the view worked out from `rec` may be kept; the mutex is
// held.  Not when the cache dropped everything since the view began (it may
// have been worked out from the files as they were), nor when the frames'
// file changed or lost bytes under the view, which drops everything the
// recording's files gave.
bool may_keep(ObservationReplayCache& cache, const SampleStreamRecording& rec, std::uint64_t drops) {
    if (cache.drops != drops) return false;
    if (!rec.frame_bytes.lost_file()) return true;
    cache.drop_for_changed_files();
    return false;
}

// The descriptor positions of the plotted channels: the selected ones in
// their order (every channel when none is selected), each only when it has
// a sample waveform.
sample_stream::Result<std::vector<std::size_t>> plotted_channels(const sample_stream::SampleStreamDescriptor& stream,
                                                                 const ProtocolPlorimethViewViewport& viewport) {
    const auto& channels = stream.channels;
    std::vector<std::size_t> plotted;
    auto plot = [&](std::size_t c) {
        if (channels[c].sample_waveform) plotted.push_back(c);
    };
    if (viewport.selected_channel_ids.empty()) {
        for (std::size_t c = 0; c < channels.size(); ++c) plot(c);
        return plotted;
    }
    for (const auto& id : viewport.selected_channel_ids) {
        auto it = std::find_if(channels.begin(), channels.end(), [&](const auto& ch) { return ch.id == id.text(); });
        if (it == channels.end()) return std::unexpected(SampleStreamError(SampleStreamError::UnknownViewChannel{id}));
        plot(static_cast<std::size_t>(it - channels.begin()));
    }
    return plotted;
}

// The view's span and grid from its plan; fails when the view's end,
// rounded up to the grid, is past 64 bits.
sample_stream::Result<ViewGrid> view_grid_of(const ProtocolPlorimethViewViewport& viewport,
                                             const ViewBucketPlan& plan) {
    ViewGrid grid;
    grid.start_us = viewport.visible_start_us;
    grid.end_us = viewport.visible_end_us;
    grid.span_us = grid.end_us - grid.start_us;
    grid.bucket_count = plan.count;
    grid.grid_width_us = plan.width_us;
    std::uint64_t end_rounded_up = 0;
    if (__builtin_add_overflow(grid.end_us, grid.grid_width_us - 1, &end_rounded_up))
        return std::unexpected(SampleStreamError(SampleStreamError::OffsetOverflow{}));
    grid.first_grid_bucket = grid.start_us / grid.grid_width_us;
    grid.end_grid_bucket = end_rounded_up / grid.grid_width_us;
    grid.first_tile = grid.first_grid_bucket / kTileBucketCount;
    // The end is past the start, so the view overlaps at least one grid bucket.
    grid.last_tile = (std::max<std::uint64_t>(grid.end_grid_bucket, 1) - 1) / kTileBucketCount;
    return grid;
}

// Everything of the answer but its channels.
void fill_projection_header(ProtocolPlorimethViewProjection& projection, const ProtocolPlorimethViewViewport& viewport,
                            const ViewBucketPlan& plan, const ViewGrid& grid, const SampleStreamRecording& rec) {
    if (viewport.session_id) projection.session_id = viewport.session_id->text();
    projection.visible_start_us = grid.start_us;
    projection.visible_end_us = grid.end_us;
    projection.drawable_device_pixel_width = sample_stream::saturated_device_pixel_width(plan.uncapped);
    projection.bucket_count = grid.bucket_count;
    projection.tile_grid = ProtocolPlorimethTileGrid{0,
                                                     grid.grid_width_us,
                                                     static_cast<std::uint32_t>(kTileBucketCount),
                                                     grid.first_grid_bucket,
                                                     grid.end_grid_bucket,
                                                     grid.first_tile,
                                                     grid.last_tile + 1};
    projection.sample_timing = sample_stream::project_sample_timing(rec.descriptor);
    if (plan.uncapped > kMaxPlotBucketCount) projection.display_pressure.push_back("projection_bucket_count_capped");
}

// The view's tiles found in the cache, per plotted channel; a tile not
// cached is left empty.
struct FoundTiles {
    TileLists tiles;
    std::vector<std::string> key_prefixes;  // per plotted channel
    bool any_cached = false;
};

FoundTiles find_cached_tiles(ObservationReplayCache& cache, const ReplayCacheKey& key, const SampleStreamRecording& rec,
                             const std::vector<std::size_t>& plotted, const ViewGrid& grid) {
    FoundTiles found{TileLists(plotted.size(), std::vector<SharedBucketTile>(grid.tile_count())), {}, false};
    for (const std::size_t c : plotted)
        found.key_prefixes.push_back(tile_key_prefix(key, rec.descriptor.channels[c].id, grid.grid_width_us));
    std::lock_guard lock(cache.mutex);
    for (std::uint64_t t = grid.first_tile; t <= grid.last_tile; ++t)
        for (std::size_t p = 0; p < plotted.size(); ++p)
            if (const auto* held = cache.bucket_tiles.find(tile_key_text(found.key_prefixes[p], t))) {
                ++cache.bucket_tiles.counters.hits;
                found.tiles[p][t - grid.first_tile] = *held;
                found.any_cached = true;
            }
    return found;
}

// The tile indexes, in time order, of which some plotted channel's tile was
// not cached: all plotted channels' tiles of each are computed together.
std::vector<std::uint64_t> missing_tile_indexes(const TileLists& tiles, const ViewGrid& grid) {
    std::vector<std::uint64_t> missing;
    for (std::uint64_t t = grid.first_tile; t <= grid.last_tile; ++t)
        for (const auto& channel_tiles : tiles)
            if (!channel_tiles[t - grid.first_tile]) {
                missing.push_back(t);
                break;
            }
    return missing;
}

// The missing tiles' frames split into parts of whole tiles folded at once:
// part i folds the listed tiles [first_tile_of(i), first_tile_of(i + 1)),
// frames [frames[2i], frames[2i + 1]).  The bounds are all found before any
// part starts.
struct FrameParts {
    unsigned count = 0;
    std::size_t tile_count = 0;
    std::vector<std::uint64_t> frames;
    std::size_t first_tile_of(unsigned i) const { return tile_count * i / count; }
};

sample_stream::Result<FrameParts> frame_parts_of(const SampleStreamRecording& rec,
                                                 const std::vector<std::uint64_t>& missing,
                                                 std::uint64_t grid_width_us) {
    auto from = frame_at_tile_start(rec, missing.front(), grid_width_us);
    if (!from) return std::unexpected(std::move(from.error()));
    auto to = frame_at_tile_start(rec, missing.back() + 1, grid_width_us);
    if (!to) return std::unexpected(std::move(to.error()));
    FrameParts parts;
    parts.count = static_cast<unsigned>(std::min<std::uint64_t>(
        missing.size(), sample_stream::frame_pass_parts((*to - *from) * rec.frame_size, rec.frame_bytes)));
    parts.tile_count = missing.size();
    parts.frames.push_back(*from);
    for (unsigned i = 1; i < parts.count; ++i) {
        auto end = frame_at_tile_start(rec, missing[parts.first_tile_of(i) - 1] + 1, grid_width_us);
        if (!end) return std::unexpected(std::move(end.error()));
        auto start = frame_at_tile_start(rec, missing[parts.first_tile_of(i)], grid_width_us);
        if (!start) return std::unexpected(std::move(start.error()));
        parts.frames.insert(parts.frames.end(), {*end, *start});
    }
    parts.frames.push_back(*to);
    return parts;
}

// The missing tiles folded in a pass forwards over their frames, in parts
// at once, each part with the view buckets its frames fall into (when
// `view_fold` is given), merged in time order afterwards.  A part's first
// failure ends it and stays in that tile's entry; the part's later entries
// are never read, as the earliest failure is the one reported, as a single
// pass would.
std::expected<std::vector<ComputedTiles>, RawProjectionError> fold_missing_tiles(
    const SampleStreamRecording& rec, const RunFolder& folder, std::size_t channel_count, const ViewGrid& grid,
    const std::vector<std::uint64_t>& missing, std::optional<ViewFold>& view_fold) {
    std::vector<ComputedTiles> computed(missing.size());
    if (missing.empty()) return computed;
    auto parts = frame_parts_of(rec, missing, grid.grid_width_us);
    if (!parts) return fail(std::move(parts.error()));
    std::vector<ViewFold> later_folds;
    if (view_fold)
        for (unsigned i = 1; i < parts->count; ++i)
            later_folds.emplace_back(grid.start_us, grid.span_us, grid.bucket_count, channel_count);
    auto fold_part = [&](unsigned i) {
        ViewFold* part_view = !view_fold ? nullptr : i == 0 ? &*view_fold : &later_folds[i - 1];
        sample_stream::FrameReadAhead pass(rec.frame_bytes, parts->frames[2 * i] * rec.frame_size,
                                           parts->frames[2 * i + 1] * rec.frame_size, parts->count == 1);
        for (std::size_t m = parts->first_tile_of(i); m < parts->first_tile_of(i + 1); ++m) {
            computed[m] = compute_tiles(rec, folder, channel_count, grid.grid_width_us, missing[m], part_view, pass);
            if (!computed[m]) return;
        }
    };
    sample_stream::run_frame_pass_parts(parts->count, fold_part);
    for (const ViewFold& later : later_folds) view_fold->merge_later(later);
    return computed;
}

// The computed tiles put where the view's tiles are missing and kept in the
// cache, in time order up to the first failed one, whose failure is
// returned.  A tile folded while a frame file's bytes were lost (a file cut
// short or changed) holds zeros for them: it answers this request (which
// fails) and is never kept; nor is one folded before the cache dropped
// everything (may_keep).
std::expected<void, RawProjectionError> keep_computed_tiles(ObservationReplayCache& cache,
                                                            const SampleStreamRecording& rec, std::uint64_t drops,
                                                            FoundTiles& found, const ViewGrid& grid,
                                                            const std::vector<std::uint64_t>& missing,
                                                            std::vector<ComputedTiles>& computed) {
    const std::size_t channel_count = found.tiles.size();
    std::vector<std::string> tile_keys(channel_count);
    for (std::size_t m = 0; m < missing.size(); ++m) {
        if (!computed[m]) return std::unexpected(std::move(computed[m].error()));
        const std::uint64_t t = missing[m];
        for (std::size_t p = 0; p < channel_count; ++p) tile_keys[p] = tile_key_text(found.key_prefixes[p], t);
        std::lock_guard lock(cache.mutex);
        const bool keep = may_keep(cache, rec, drops);
        for (std::size_t p = 0; p < channel_count; ++p) {
            auto& slot = found.tiles[p][t - grid.first_tile];
            if (slot) continue;
            SharedBucketTile computed_tile = std::move((*computed[m])[p]);
            const SharedBucketTile* held = keep ? nullptr : cache.bucket_tiles.find(tile_keys[p]);
            bool fresh = !held;
            if (keep)
                std::tie(held, fresh) = cache.bucket_tiles.insert_if_absent(std::move(tile_keys[p]), computed_tile);
            // Not fresh: the same channel listed twice, or another request
            // meanwhile; the held tile answers.
            ++(fresh ? cache.bucket_tiles.counters.misses : cache.bucket_tiles.counters.hits);
            slot = fresh ? std::move(computed_tile) : *held;
        }
    }
    return {};
}

// The plotted channels' headers and buckets: from the view fold when there
// is one, else from the tiles.
std::expected<void, RawProjectionError> assemble_channels(ProtocolPlorimethViewProjection& projection,
                                                          const SampleStreamRecording& rec,
                                                          const std::vector<std::size_t>& plotted,
                                                          const RunFolder& folder, const TileLists& tiles,
                                                          const ViewGrid& grid,
                                                          const std::optional<ViewFold>& view_fold) {
    for (const std::size_t c : plotted) {
        projection.channels.push_back(
            copy_channel_header<ProtocolPlorimethViewChannelProjection>(rec.descriptor.channels[c]));
        projection.channels.back().buckets.reserve(grid.bucket_count);
    }
    if (view_fold) {
        view_fold->append_to(projection);
        return {};
    }
    return assemble_view_buckets(rec, folder, tiles, grid, projection);
}

// The answer, kept in the cache when its tiles might be (may_keep).
CachedViewProjection keep_projection(ObservationReplayCache& cache, std::string key_text,
                                     std::shared_ptr<ProtocolPlorimethViewProjection> projection,
                                     const SampleStreamRecording& rec, std::uint64_t drops) {
    CachedViewProjection result{std::move(projection), sample_stream::sample_stream_duration_us(rec)};
    std::lock_guard lock(cache.mutex);
    if (may_keep(cache, rec, drops)) cache.view_projections.insert(std::move(key_text), result);
    return result;
}

// The plan, then the tiles: the cached ones found, the missing ones folded
// (with the view's buckets when none was cached and the view is off the
// grid) and kept, then the answer assembled.
std::expected<CachedViewProjection, RawProjectionError> project_view(ObservationReplayCache& cache,
                                                                     const ReplayCacheKey& key,
                                                                     const ProtocolPlorimethViewViewport& viewport,
                                                                     const SampleDataLoader& load) {
    auto plan = plan_view_buckets(viewport);
    if (!plan) return fail(std::move(plan.error()));
    std::string projection_key = projection_key_text(key, viewport, *plan);
    std::uint64_t drops = 0;
    if (auto cached = cached_projection(cache, projection_key, drops)) return std::move(*cached);

    auto data = observation_replay_cache::get_or_load_replay_sample_data(cache, key, load);
    if (!data) return std::unexpected(RawProjectionError(std::move(data.error())));
    const SampleStreamRecording& rec = **data;
    auto plotted = plotted_channels(rec.descriptor, viewport);
    if (!plotted) return fail(std::move(plotted.error()));
    auto grid = view_grid_of(viewport, *plan);
    if (!grid) return fail(std::move(grid.error()));

    auto shared_projection = std::make_shared<ProtocolPlorimethViewProjection>();
    fill_projection_header(*shared_projection, viewport, *plan, *grid, rec);
    const RunFolder folder(rec, *plotted);
    FoundTiles found = find_cached_tiles(cache, key, rec, *plotted, *grid);
    // A view none of whose tiles is cached (the first view of a recording,
    // or of a new zoom) is folded with its tiles, unless each of its buckets
    // is one grid bucket: then no bucket is cut and the tiles answer alone.
    std::optional<ViewFold> view_fold;
    if (!found.any_cached && !grid->on_grid() && !plotted->empty())
        view_fold.emplace(grid->start_us, grid->span_us, grid->bucket_count, plotted->size());
    const std::vector<std::uint64_t> missing = missing_tile_indexes(found.tiles, *grid);
    auto computed = fold_missing_tiles(rec, folder, plotted->size(), *grid, missing, view_fold);
    if (!computed) return std::unexpected(std::move(computed.error()));
    if (auto kept = keep_computed_tiles(cache, rec, drops, found, *grid, missing, *computed); !kept)
        return std::unexpected(std::move(kept.error()));

    if (auto assembled = assemble_channels(*shared_projection, rec, *plotted, folder, found.tiles, *grid, view_fold);
        !assembled)
        return std::unexpected(std::move(assembled.error()));
    return keep_projection(cache, std::move(projection_key), std::move(shared_projection), rec, drops);
}

}  // namespace

}  // namespace projection_detail

sample_stream::Result<ViewBucketPlan> plan_view_buckets(const ProtocolPlorimethViewViewport& viewport) {
    using Error = SampleStreamError;
    const std::uint64_t start_us = viewport.visible_start_us, end_us = viewport.visible_end_us;
    if (end_us <= start_us)
        return std::unexpected(Error(Error::InvalidViewProjection{"visible_start_us must be before visible_end_us"}));
    ViewBucketPlan plan;
    auto target = sample_stream::plot_bucket_target(viewport, kMaxPlotBucketCount);
    if (!target)
        return std::unexpected(
            Error(Error::InvalidViewProjection{std::string(sample_stream::kDevicePixelRatioReason)}));
    plan.uncapped = *target;
    plan.count = static_cast<std::uint32_t>(std::clamp<std::uint64_t>(plan.uncapped, 1, kMaxPlotBucketCount));
    const std::uint64_t span_us = end_us - start_us;
    std::uint64_t rounded_up = 0;
    if (__builtin_add_overflow(span_us, plan.count - 1, &rounded_up))
        return std::unexpected(Error(Error::OffsetOverflow{}));
    plan.width_us = rounded_up / plan.count;
    return plan;
}

std::expected<observation_replay_cache::CachedViewProjection, RawProjectionError> project_plorimeth_view_buckets(
    observation_replay_cache::ObservationReplayCache& cache, const observation_replay_cache::ReplayCacheKey& key,
    const ProtocolPlorimethViewViewport& viewport, const SampleDataLoader& load) {
    return projection_detail::project_view(cache, key, viewport, load);
}

}  // namespace observation_replay
