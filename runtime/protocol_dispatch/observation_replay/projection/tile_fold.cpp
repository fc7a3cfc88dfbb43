#include "runtime/protocol_dispatch/observation_replay/projection/tile_fold.h"

#include <algorithm>
#include <utility>

#include "runtime/protocol_dispatch/observation_replay/projection/grid_walk.h"
#include "runtime/protocol_dispatch/observation_replay/projection/projection_errors.h"

namespace observation_replay::projection_detail {

namespace {

using observation_replay_cache::BucketTile;
using observation_replay_cache::FlatBucket;
using observation_replay_cache::kTileBucketCount;

// Grid bucket `pos` of the tiles, [grid_start_us, grid_end_us) and frames
// [frame, run_end), where the view overlaps it: folded in parts, cut where
// the view starts, where each of its buckets ends and where it ends; the
// first part with frames is the grid bucket's start, the later ones are
// merged onto it.  `frame` ends at `run_end`.
std::expected<void, RawProjectionError> fold_cut_grid_bucket(const sample_stream::SampleStreamRecording& rec,
                                                             const RunFolder& folder,
                                                             std::vector<std::shared_ptr<BucketTile>>& tiles,
                                                             std::size_t pos, std::uint64_t grid_start_us,
                                                             std::uint64_t grid_end_us, std::uint64_t run_end,
                                                             ViewFold& view, std::vector<FlatBucket>& folded,
                                                             std::uint64_t& frame) {
    bool first_part = true;
    for (std::uint64_t from_time = grid_start_us; from_time < grid_end_us;) {
        const bool in_view = from_time >= view.start() && from_time < view.end();
        const std::uint64_t cut = std::min(grid_end_us, in_view                    ? view.seek(from_time)
                                                        : from_time < view.start() ? view.start()
                                                                                   : grid_end_us);
        std::uint64_t to = run_end;
        if (cut < grid_end_us) {
            auto found = first_frame_at_or_after(rec, frame, run_end, cut);
            if (!found) return fail(std::move(found.error()));
            to = *found;
        }
        if (to > frame) {
            folder.fold(frame, to, folded);
            for (std::size_t i = 0; i < tiles.size(); ++i) {
                if (first_part)
                    tiles[i]->buckets[pos] = folded[i];
                else
                    merge_flat_bucket(tiles[i]->buckets[pos], folded[i]);
            }
            first_part = false;
            if (in_view) view.merge(folded);
        }
        frame = to;
        from_time = cut;
    }
    return {};
}

}  // namespace

ComputedTiles compute_tiles(const sample_stream::SampleStreamRecording& rec, const RunFolder& folder,
                            std::size_t channel_count, std::uint64_t grid_width_us, std::uint64_t tile, ViewFold* view,
                            sample_stream::FrameReadAhead& pass) {
    if (grid_width_us >= (std::uint64_t{1} << 57)) return overflow();
    std::uint64_t first_grid_bucket = 0, tile_start_us = 0, tile_span_us = 0, tile_end_us = 0;
    if (__builtin_mul_overflow(tile, kTileBucketCount, &first_grid_bucket) ||
        __builtin_mul_overflow(first_grid_bucket, grid_width_us, &tile_start_us) ||
        __builtin_mul_overflow(grid_width_us, kTileBucketCount, &tile_span_us) ||
        __builtin_add_overflow(tile_start_us, tile_span_us, &tile_end_us))
        return overflow();
    const std::uint64_t frames = rec.frame_count();
    auto begin = first_frame_at_or_after(rec, 0, frames, tile_start_us);
    if (!begin) return fail(std::move(begin.error()));
    auto end = first_frame_at_or_after(rec, *begin, frames, tile_end_us);
    if (!end) return fail(std::move(end.error()));

    std::vector<std::shared_ptr<BucketTile>> tiles(channel_count);
    // Made without clearing: every bucket starts empty by its own defaults
    // and every frame bound is written below.
    for (auto& made : tiles) made = std::make_shared_for_overwrite<BucketTile>();
    // The frames of one grid bucket are a contiguous run, found from the
    // rate, so no frame time is computed per frame.
    std::vector<FlatBucket> folded;
    GridBoundaryWalk walk(rec, *end, tile_start_us, grid_width_us);
    std::uint64_t frame = *begin;
    std::size_t pos = 0;
    for (; pos < kTileBucketCount && frame < *end; ++pos) {
        pass.passed(frame * rec.frame_size);
        auto run_end = walk.next(frame);
        if (!run_end) return fail(std::move(run_end.error()));
        for (auto& made : tiles) made->frame_bounds[pos] = frame;
        const std::uint64_t grid_start_us = tile_start_us + pos * grid_width_us;
        const std::uint64_t grid_end_us = grid_start_us + grid_width_us;
        if (!view || grid_end_us <= view->start() || grid_start_us >= view->end()) {
            if (*run_end > frame)
                folder.fold_into(frame, *run_end, [&](std::size_t i) -> FlatBucket& { return tiles[i]->buckets[pos]; });
            frame = *run_end;
            continue;
        }
        auto cut =
            fold_cut_grid_bucket(rec, folder, tiles, pos, grid_start_us, grid_end_us, *run_end, *view, folded, frame);
        if (!cut) return std::unexpected(std::move(cut.error()));
    }
    pass.passed(frame * rec.frame_size);
    // Grid buckets past the last frame hold no frames.
    for (auto& made : tiles)
        std::fill(made->frame_bounds.begin() + static_cast<std::ptrdiff_t>(pos), made->frame_bounds.end(), frame);
    return tiles;
}

}  // namespace observation_replay::projection_detail
