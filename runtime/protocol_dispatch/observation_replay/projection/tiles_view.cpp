/*
 * Builds a plot view from a saved tile sidecar or from a segment-aware model. Both roads check the
 * viewport first and then derive a bucket count and width from its drawable width. The sidecar
 * road takes that width as a target: it plans a level that fits the caps, loads the planned tiles,
 * and lets the level's grid set the view's buckets. The segment-aware road collects its buckets
 * over the window itself and reports a grid from time 0 beside them.
 */
#include <algorithm>

#include "observation-core/sample_stream/plot_bucket_target.h"
#include "observation-core/sample_stream/timing.h"
#include "runtime/protocol_dispatch/observation_replay/buckets/quality_flags.h"
#include "runtime/protocol_dispatch/observation_replay/projection/segment_collection.h"
#include "runtime/protocol_dispatch/observation_replay/projection/viewport_checks.h"
#include "runtime/protocol_dispatch/observation_replay/replay_failures.h"
#include "runtime/protocol_dispatch/observation_replay/replay_resolution.h"
#include "runtime/protocol_dispatch/observation_replay/projection/tiles.h"

namespace observation_replay {

namespace {

using u128 = unsigned __int128;
// Holds per channel: viewport_grid clamps to it, and the sidecar plan passes over levels that need
// more.
constexpr std::uint64_t kViewBucketCap = 2048;
// Counted as tiles times channels, while one loaded body serves all the channels of its tile.
constexpr std::uint64_t kViewTileLoadCap = 2048;

std::unexpected<ProtocolFailure> fail(FailureCode code, std::string_view message) {
    return std::unexpected(new_protocol_failure(code, message));
}

// The drawable width is kept as asked for, because the projection reports it; the bucket count is
// the clamped one, and the width is the span over that count, rounded up.
struct ViewportGrid {
    std::uint64_t drawable = 0;  // U
    std::uint64_t buckets = 0;   // N
    std::uint64_t width = 0;     // W
};

// A drawable width of 3000 over a span of 10000 us is clamped to 2048 buckets, each (10000 + 2047)
// / 2048 = 5 us wide. The clamp to at least 1 keeps the division valid. The span is a plain
// unsigned subtraction, so the window must be in order; both callers run the window check before
// this.
std::expected<ViewportGrid, ProtocolFailure> viewport_grid(const ProtocolPlorimethViewViewport& viewport) {
    ViewportGrid grid;
    auto drawable = replay_plot_bucket_target(viewport);
    if (!drawable) return std::unexpected(std::move(drawable.error()));
    grid.drawable = *drawable;
    grid.buckets = std::clamp<std::uint64_t>(grid.drawable, 1, kViewBucketCap);
    const std::uint64_t span = viewport.visible_end_us - viewport.visible_start_us;
    std::uint64_t sum = 0;
    if (__builtin_add_overflow(span, grid.buckets - 1, &sum))
        return fail(FailureCode::replay_plorimeth_viewport_invalid,
                    "plorimeth replay projection viewport resolution overflows");
    grid.width = sum / grid.buckets;
    return grid;
}

// Fills what both roads share. The pixel width comes from the unclamped drawable value, so it can
// exceed the number of buckets, and the session id stays unset when the viewport has none.
ProtocolPlorimethViewProjection projection_head(const ProtocolPlorimethViewViewport& viewport,
                                                const ViewportGrid& grid) {
    ProtocolPlorimethViewProjection projection;
    if (viewport.session_id) projection.session_id = viewport.session_id->text();
    projection.visible_start_us = viewport.visible_start_us;
    projection.visible_end_us = viewport.visible_end_us;
    projection.drawable_device_pixel_width = sample_stream::saturated_device_pixel_width(grid.drawable);
    return projection;
}

}  // namespace

// Tries the chosen level and then coarser ones until one fits both caps. For a window [0, 1000000)
// and levels of 100 and 1000 us, the first needs 10000 buckets and is passed over; the second
// needs 1000 buckets in 8 tiles, which for 2 channels makes 16 loads. The plan points into the
// manifest, which must outlive it.
std::expected<SidecarViewPlan, ProtocolFailure> plan_plorimeth_sidecar_view(
    const RuntimePlorimethTileSidecarManifest& manifest, const ProtocolObservationReplayPlorimethTileRequest& request,
    std::uint64_t visible_start_us, std::uint64_t visible_end_us, std::uint64_t channel_count) {
    auto wanted = choose_plorimeth_tile_level(manifest, request);
    if (!wanted) return std::unexpected(std::move(wanted.error()));
    std::vector<const RuntimePlorimethTileSidecarLevel*> candidates;
    for (const auto& level : manifest.levels)
        if (level.resolution_bucket_us >= (*wanted)->resolution_bucket_us) candidates.push_back(&level);
    // Finest first, so the first level that fits loses the least detail. Levels of equal width
    // keep their manifest order.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto* a, const auto* b) { return a->resolution_bucket_us < b->resolution_bucket_us; });
    for (const auto* level : candidates) {
        const std::uint64_t o = level->time_origin_us, r = level->resolution_bucket_us, b = level->tile_bucket_count;
        // A zero width or tile size would divide by zero below. It fails the whole plan rather
        // than moving on to the next level.
        if (r == 0 || b == 0)
            return fail(FailureCode::replay_plorimeth_tiles_sidecar_corrupt,
                        "native replay plorimeth tile sidecar declares an invalid grid");
        SidecarViewPlan plan;
        plan.level = level;
        // Time before the origin counts as bucket 0. A window that ends at or before the origin
        // leaves end_bucket at 0, so the plan has no buckets and no tiles.
        plan.first_bucket = visible_start_us > o ? (visible_start_us - o) / r : 0;
        if (visible_end_us > o) {
            std::uint64_t sum = 0;
            if (__builtin_add_overflow(visible_end_us - o, r - 1, &sum))
                return fail(FailureCode::replay_plorimeth_tiles_sidecar_corrupt,
                            "native replay plorimeth tile sidecar declares an invalid grid resolution");
            plan.end_bucket = sum / r;
        }
        plan.first_tile = plan.first_bucket / b;
        plan.end_tile = plan.first_bucket < plan.end_bucket ? (plan.end_bucket - 1) / b + 1 : plan.first_tile;
        plan.bucket_count = plan.end_bucket > plan.first_bucket ? plan.end_bucket - plan.first_bucket : 0;
        // Too many buckets is a reason to try a coarser level, not a failure.
        if (plan.bucket_count > kViewBucketCap) continue;
        // Tiles outside the level's declared range are not loaded, but the buckets there stay in
        // the plan and come out sparse. first_tile and end_tile keep the unclamped range for the
        // reported grid.
        const std::uint64_t first = std::max(plan.first_tile, level->first_tile_index);
        const std::uint64_t end = std::min(plan.end_tile, level->last_tile_index_exclusive);
        plan.tiles = {first, std::max(first, end)};
        std::uint64_t loads = 0;
        if (__builtin_mul_overflow(plan.tiles.count(), channel_count, &loads))
            return fail(FailureCode::replay_plorimeth_tiles_too_large,
                        "native replay plorimeth tile projection exceeds bounded admission");
        if (loads > kViewTileLoadCap) continue;
        return plan;
    }
    // Reached when even the coarsest candidate breaks a cap, or when there was no candidate.
    return fail(FailureCode::replay_plorimeth_tiles_too_large,
                "native replay plorimeth tile projection cannot fit bounded admission");
}

// Goes from viewport to request, manifest, channels and plan, then loads each planned tile once
// and lays its buckets out per channel. A missing bucket becomes a sparse one, while a tile that
// fails to load fails the view.
std::expected<PlorimethViewResult, ProtocolFailure> project_plorimeth_view_from_sidecar(
    const ProtocolObservationReplayIdentity& replay, const ProtocolObservationArtifactReference& sample_artifact,
    const RuntimeStreamArtifactManifest& catalog_record, const std::filesystem::path& artifact_folder,
    const ProtocolPlorimethViewViewport& viewport) {
    // Has to come before viewport_grid, which subtracts the window's start from its end.
    if (auto refused = check_viewport_window_and_ratio(viewport, kPlotViewportMessages))
        return std::unexpected(std::move(*refused));
    // Needed only for the sample timing at the end, but read early so that a failure here comes
    // before any tile work.
    auto descriptor = read_observation_replay_saved_descriptor(artifact_folder);
    if (!descriptor) return std::unexpected(std::move(descriptor.error()));
    auto grid = viewport_grid(viewport);
    if (!grid) return std::unexpected(std::move(grid.error()));

    // The view is phrased as a tile request so that the level choice and request checks of the
    // tile road apply to it. The grid's width goes in as the target bucket width, and the caps
    // match those of the plan.
    ProtocolObservationReplayPlorimethTileRequest request;
    request.replay = replay;
    request.sample_artifact_id = sample_artifact.artifact_id;
    request.selected_channel_ids = viewport.selected_channel_ids;
    request.time_range = {viewport.visible_start_us, viewport.visible_end_us};
    request.target_bucket_us = grid->width;
    request.max_tile_count = kViewTileLoadCap;
    request.max_bucket_count = kViewBucketCap;
    request.sidecar_policy = ProtocolObservationReplayPlorimethTileSidecarPolicy::read_existing;
    if (auto refused = check_plorimeth_tile_request(request)) return std::unexpected(std::move(*refused));

    auto sidecar = read_plorimeth_tile_sidecar_manifest(artifact_folder, catalog_record, sample_artifact.uri);
    if (!sidecar) return std::unexpected(std::move(sidecar.error()));
    const auto& manifest = sidecar->manifest();
    auto channels = resolve_plorimeth_tile_channels(manifest, viewport.selected_channel_ids);
    if (!channels) {
        // The tile road's unknown-channel code is translated into the view's own; other failures
        // pass through unchanged.
        if (has_failure_code(channels.error(), FailureCode::replay_plorimeth_tiles_channel_unknown))
            return fail(FailureCode::replay_plorimeth_channel_unknown,
                        "requested plorimeth view channel is not declared by the sample stream");
        return std::unexpected(std::move(channels.error()));
    }
    auto plan = plan_plorimeth_sidecar_view(manifest, request, viewport.visible_start_us, viewport.visible_end_us,
                                            channels->size());
    if (!plan) return std::unexpected(std::move(plan.error()));
    const auto& level = *plan->level;
    const std::uint64_t b = level.tile_bucket_count;
    const std::uint64_t v = plan->first_bucket;
    const std::size_t n = static_cast<std::size_t>(plan->bucket_count);

    // For each channel, the body bucket that serves each view bucket: the
    // first bucket of index g in the body of tile g / b.  Bodies are kept
    // while the view is built so the pointers stay valid.
    std::vector<PlorimethTileBody> bodies;
    // Indexed by channel and then by offset from the first view bucket. A slot left null means
    // that no loaded body had that bucket.
    std::vector<std::vector<const ProtocolObservationReplayPlorimethTileBucket*>> served(
        channels->size(), std::vector<const ProtocolObservationReplayPlorimethTileBucket*>(n, nullptr));
    // Room for every planned tile is reserved, so push_back does not relocate bodies that served
    // already points into.
    bodies.reserve(static_cast<std::size_t>(plan->tiles.count()));
    TileBodyFileCache files;
    for (std::uint64_t t = plan->tiles.first; t < plan->tiles.end; ++t) {
        auto body = load_plorimeth_tile(*sidecar, level, t, files);
        if (!body) return std::unexpected(std::move(body.error()));
        bodies.push_back(std::move(*body));
        const auto& loaded = bodies.back();
        for (std::size_t c = 0; c < channels->size(); ++c) {
            auto it = std::find_if(loaded.channels.begin(), loaded.channels.end(),
                                   [&](const auto& bc) { return bc.channel_id == (*channels)[c]->id.text(); });
            // A body may lack a channel; its slots then stay null.
            if (it == loaded.channels.end()) continue;
            for (const auto& bucket : it->buckets) {
                const std::uint64_t g = bucket.bucket_index;
                // Takes a bucket only from the tile its index belongs to, and tests g < v before g
                // - v can wrap. With v = 100, n = 50 and 128 buckets a tile, tile 0 serves buckets
                // 100 to 127 and tile 1 serves 128 to 149, bucket 128 going to slot 28.
                if (g / b != t || g < v || g - v >= n) continue;
                auto& slot = served[c][static_cast<std::size_t>(g - v)];
                // The first bucket of an index wins; later duplicates are ignored.
                if (!slot) slot = &bucket;
            }
        }
    }

    PlorimethViewResult result;
    result.projection = projection_head(viewport, *grid);
    for (std::size_t c = 0; c < channels->size(); ++c) {
        const auto& channel = *(*channels)[c];
        auto out = copy_channel_header<ProtocolPlorimethViewChannelProjection>(channel);
        out.buckets.reserve(n);
        // Every channel gets exactly n buckets, whatever its tiles held, so the channels line up
        // by index.
        for (std::size_t k = 0; k < n; ++k) {
            const std::uint64_t g = v + k;
            std::uint64_t start = 0, end = 0;
            if (__builtin_mul_overflow(g, level.resolution_bucket_us, &start) ||
                __builtin_add_overflow(start, level.time_origin_us, &start))
                return fail(FailureCode::replay_plorimeth_tiles_sidecar_corrupt,
                            "native replay plorimeth tile sidecar declares an overflowing bucket start");
            if (__builtin_add_overflow(start, level.resolution_bucket_us, &end))
                return fail(FailureCode::replay_plorimeth_tiles_sidecar_corrupt,
                            "native replay plorimeth tile sidecar declares an overflowing bucket end");
            ProtocolPlorimethViewBucket bucket;
            // Counts from the view's first bucket, not from the level's origin. The cast is
            // lossless because the plan holds n to 2048.
            bucket.x_bucket_index = static_cast<std::uint32_t>(k);
            // Edge buckets have their times cut to the window, but their values still describe the
            // whole level bucket. With 1000 us buckets from origin 0, the window [1500, 4200)
            // shows [1500, 2000) first and [4000, 4200) last.
            bucket.t_start_us = std::max(start, viewport.visible_start_us);
            bucket.t_end_us = std::min(end, viewport.visible_end_us);
            if (const auto* source = served[c][k]) {
                copy_bucket_values(bucket, *source);
            } else {
                bucket.coverage = ProtocolPlorimethBucketCoverage::sparse;
            }
            out.buckets.push_back(std::move(bucket));
        }
        result.projection.channels.push_back(std::move(out));
    }
    result.projection.bucket_count = static_cast<std::uint32_t>(n);
    // Gives the bucket and tile ranges on the level's own grid, so x_bucket_index k is level
    // bucket v + k.
    result.projection.tile_grid =
        ProtocolPlorimethTileGrid{level.time_origin_us, level.resolution_bucket_us, level.tile_bucket_count, v,
                                  plan->end_bucket,     plan->first_tile,           plan->end_tile};
    result.projection.sample_timing = sample_stream::project_sample_timing(*descriptor);
    result.time_extent = manifest.sample_time_extent;
    return result;
}

// Collects the view's buckets from the model over the exact window and adds the model's
// annotations. The reported tile grid is separate: for [1500, 11500) in 300 buckets the width is
// 34, and the grid range is buckets [44, 339), which is 295 and not 300.
std::expected<PlorimethViewResult, ProtocolFailure> project_segment_aware_plorimeth_view(
    const ProtocolObservationArtifactReference& sample_artifact, const SharedSegmentAwareReplay& shared,
    const ProtocolPlorimethViewViewport& viewport) {
    const SegmentAwareSampleReplay& model = *shared;
    if (auto refused = check_viewport_window_and_ratio(viewport, kPlotViewportMessages))
        return std::unexpected(std::move(*refused));
    auto grid = viewport_grid(viewport);
    if (!grid) return std::unexpected(std::move(grid.error()));
    const std::uint64_t w = grid->width;
    const std::uint64_t first_bucket = viewport.visible_start_us / w;
    std::uint64_t sum = 0;
    // This range serves the reported grid alone, yet an overflow is refused here, before any
    // samples are collected.
    if (__builtin_add_overflow(viewport.visible_end_us, w - 1, &sum))
        return fail(FailureCode::replay_plorimeth_projection_failed,
                    "segment-aware projection bucket range overflowed");
    const std::uint64_t end_bucket = sum / w;
    auto channels = resolve_segment_aware_channels(model, viewport.selected_channel_ids);
    if (!channels) return std::unexpected(std::move(channels.error()));

    const std::uint64_t start = viewport.visible_start_us, end = viewport.visible_end_us;
    const std::uint64_t n = grid->buckets;

    PlorimethViewResult result;
    result.projection = projection_head(viewport, *grid);
    auto views = collect_segment_aware_view_channels(model, *channels, static_cast<std::uint32_t>(n), start, end);
    if (!views) return std::unexpected(std::move(views.error()));
    for (auto& out : *views) {
        // Annotations belong to the recording, not to a channel, so each one is copied into the
        // matching bucket of every channel. One that gets no bucket index for this window is left
        // out. The indexing relies on each collected channel having n buckets.
        if (model.annotations)
            for (const auto& note : *model.annotations)
                if (auto k = sample_stream::bucket_index_for_time(note.time_us, start, end, n))
                    out.buckets[static_cast<std::size_t>(*k)].annotations.push_back(note);
        result.projection.channels.push_back(std::move(out));
    }
    result.projection.bucket_count = static_cast<std::uint32_t>(n);
    // The origin is time 0, as for the segment-aware tiles, so these indexes name the same tiles
    // when the width is the same. The test for end_bucket 0 keeps the subtraction from wrapping.
    result.projection.tile_grid =
        ProtocolPlorimethTileGrid{0,
                                  w,
                                  kSegmentAwareTileBucketCount,
                                  first_bucket,
                                  end_bucket,
                                  first_bucket / kSegmentAwareTileBucketCount,
                                  (end_bucket == 0 ? 0 : end_bucket - 1) / kSegmentAwareTileBucketCount + 1};
    result.projection.sample_timing = sample_stream::project_sample_timing(model.descriptor);
    result.time_extent = segment_aware_time_extent(model);
    // Tells the client that the view came from recording segments and not from a sidecar.
    result.diagnostics.push_back(
        {"observation_replay_plorimeth_segment_aware_canonical",
         "sample artifact " + sample_artifact.artifact_id.text() + " is projected from recording segments"});
    // Passes the caller's shared handle on with the result; for other models the field stays
    // unset.
    if (model.plain_rolling_window) result.rolling_window_model = shared;
    return result;
}

}  // namespace observation_replay
