/*
 * Turns a time range into tile indexes and builds tile answers for both tile roads. A sidecar tile
 * takes its buckets from a loaded body and gets its identity and times here, while a segment-aware
 * tile is folded on request from the model's frame references. The segment-aware road settles a
 * bucket width first, derives the bucket and tile ranges from it, resolves the channels, and
 * passes admission before it folds a frame. Times are unsigned microseconds in half-open ranges,
 * and tile widths, starts and ends that would wrap are refused as failures.
 */
#include <algorithm>

#include "observation-core/sample_stream/timing.h"
#include "observation-core/stream_artifact/sample_stream_index.h"
#include "runtime/protocol_dispatch/observation_replay/buckets/quality_flags.h"
#include "runtime/protocol_dispatch/observation_replay/replay_failures.h"
#include "runtime/protocol_dispatch/observation_replay/replay_resolution.h"
#include "runtime/protocol_dispatch/observation_replay/replay_selection.h"
#include "runtime/protocol_dispatch/observation_replay/projection/tiles.h"

namespace observation_replay {

namespace {

using u128 = unsigned __int128;

// Without any cap a segment-aware read computes every tile it covers; this
// many tiles (over all channels) is far beyond any plot and keeps an
// uncapped request from exhausting memory.
constexpr std::uint64_t kUncappedSegmentAwareTiles = 65536;

std::unexpected<ProtocolFailure> fail(FailureCode code, std::string_view message) {
    return std::unexpected(new_protocol_failure(code, message));
}

// Adding the carry after the division avoids the wrap that a + b - 1 could cause near the top of
// the range. The divisor must not be 0. For example, 11000 over 34 is 323 with a remainder, so
// 324.
std::uint64_t ceil_div(std::uint64_t a, std::uint64_t b) { return a / b + (a % b != 0 ? 1 : 0); }

}  // namespace

// Maps the range to buckets and then to tiles, rounding the start down and the end up so that
// partly covered buckets count. With origin 0, width 10 and 128 buckets a tile, [1285, 2565) needs
// buckets [128, 257) and so tiles [1, 3). Times before the origin become bucket 0, since the
// unsigned subtraction would wrap.
TileIndexRange plorimeth_tile_indexes_for_range(const RuntimePlorimethTileSidecarLevel& level,
                                                const ProtocolPlorimethTimeExtent& range) {
    const std::uint64_t o = level.time_origin_us, r = level.resolution_bucket_us, b = level.tile_bucket_count;
    if (r == 0) return {};
    std::uint64_t first = range.start_us > o ? (range.start_us - o) / r : 0;
    first = std::max(first, level.first_bucket_index);
    std::uint64_t end = range.end_us_exclusive > o ? ceil_div(range.end_us_exclusive - o, r) : 0;
    end = std::min(end, level.last_bucket_index_exclusive);
    // Both ends are now held to the level's declared buckets. An empty result leaves here, before
    // end - 1 could wrap at 0 and before the division by b.
    if (first >= end || b == 0) return {};
    const std::uint64_t first_tile = std::max(first / b, level.first_tile_index);
    const std::uint64_t end_tile = std::min((end - 1) / b + 1, level.last_tile_index_exclusive);
    // Holding the tiles to the declared ones can make the two ends cross; raising the end to
    // first_tile turns that into an empty range.
    return {first_tile, std::max(first_tile, end_tile)};
}

ProtocolObservationReplayPlorimethTileLevel plorimeth_tile_level_answer(const RuntimePlorimethTileSidecarLevel& level) {
    // The grid is filled by position: origin, bucket width and buckets per tile, then the bucket
    // range and the tile range, both with exclusive ends.
    return {level.level_id,
            ProtocolPlorimethTileGrid{level.time_origin_us, level.resolution_bucket_us, level.tile_bucket_count,
                                      level.first_bucket_index, level.last_bucket_index_exclusive,
                                      level.first_tile_index, level.last_tile_index_exclusive}};
}

// Places the tile at origin + tile_index x width, where width is the bucket width times the
// buckets per tile. With 10 us buckets, 128 per tile and origin 500, tile 3 spans [4340, 5620). An
// overflow is reported as a corrupt sidecar because the grid numbers come from its manifest.
std::expected<ProtocolObservationReplayPlorimethTile, ProtocolFailure> build_plorimeth_tile_answer(
    const PlorimethTileBodyChannel& body_channel, const ProtocolObservationReplayIdentity& replay,
    const ProtocolObservationArtifactReference& sample_artifact, const RuntimePlorimethTileSidecarManifest& manifest,
    const RuntimePlorimethTileSidecarLevel& level, std::uint64_t tile_index) {
    std::uint64_t width = 0, start = 0, end = 0;
    if (__builtin_mul_overflow(level.resolution_bucket_us, std::uint64_t{level.tile_bucket_count}, &width))
        return fail(FailureCode::replay_plorimeth_tiles_sidecar_corrupt,
                    "native replay plorimeth tile sidecar declares an overflowing tile width");
    if (__builtin_mul_overflow(tile_index, width, &start) ||
        __builtin_add_overflow(start, level.time_origin_us, &start))
        return fail(FailureCode::replay_plorimeth_tiles_sidecar_corrupt,
                    "native replay plorimeth tile sidecar declares an overflowing tile time range");
    if (__builtin_add_overflow(start, width, &end))
        return fail(FailureCode::replay_plorimeth_tiles_sidecar_corrupt,
                    "native replay plorimeth tile sidecar declares an overflowing tile end time");
    ProtocolObservationReplayPlorimethTile tile;
    // The identity carries the content and descriptor revisions besides the grid position, so
    // tiles of equal index from other content or another level stay distinct.
    tile.identity = {replay.replay_id,
                     sample_artifact.artifact_id,
                     sample_artifact.uri,
                     manifest.sample_artifact_content_revision,
                     manifest.descriptor_revision,
                     Identifier(body_channel.channel_id),
                     manifest.tile_pyramid_revision,
                     level.level_id,
                     level.resolution_bucket_us,
                     level.tile_bucket_count,
                     tile_index};
    tile.t_start_us = start;
    tile.t_end_us = end;
    tile.buckets = body_channel.buckets;
    return tile;
}

// Counts tiles over all channels, then buckets over all those tiles, and holds each count to the
// request's cap; a count equal to its cap passes. For 3 tiles, 2 channels and 128 buckets the
// counts are 6 and 768, so a max_bucket_count of 768 passes and 767 is refused. An empty result
// means admitted.
std::optional<ProtocolFailure> admit_plorimeth_tiles(const ProtocolObservationReplayPlorimethTileRequest& request,
                                                     std::uint64_t tiles, std::uint64_t channels,
                                                     std::uint64_t tile_bucket_count, bool bucket_cap_only_when_given) {
    std::uint64_t total = 0, buckets = 0;
    if (__builtin_mul_overflow(tiles, channels, &total))
        return new_protocol_failure(FailureCode::replay_plorimeth_tiles_too_large,
                                    "plorimeth tile request exceeds bounded admission");
    if (request.max_tile_count && *request.max_tile_count < total)
        return new_protocol_failure(FailureCode::replay_plorimeth_tiles_too_large,
                                    "plorimeth tile request exceeds max_tile_count");
    // With the flag set and no bucket cap, the bucket product is skipped, so its overflow cannot
    // refuse the request. With the flag clear, the overflow check runs even when no cap was given.
    if (bucket_cap_only_when_given && !request.max_bucket_count) return std::nullopt;
    if (__builtin_mul_overflow(total, tile_bucket_count, &buckets))
        return new_protocol_failure(FailureCode::replay_plorimeth_tiles_too_large,
                                    "plorimeth tile request exceeds bounded bucket admission");
    if (request.max_bucket_count && *request.max_bucket_count < buckets)
        return new_protocol_failure(FailureCode::replay_plorimeth_tiles_too_large,
                                    "plorimeth tile request exceeds max_bucket_count");
    return std::nullopt;
}

namespace {

// What the tiles of one request share. The model, request and artifact are borrowed and must
// outlive the context; the revision strings are held here so that they are formatted once, not per
// tile. The width is in microseconds, and the caller has raised it to at least 1.
struct SegmentTileContext {
    const SegmentAwareSampleReplay& model;
    const ProtocolObservationReplayPlorimethTileRequest& request;
    const ProtocolObservationArtifactReference& artifact;
    std::string content_revision;
    std::string descriptor_revision;
    std::uint64_t width = 1;
};

}  // namespace

// Folds one channel's samples into one tile on a grid that starts at time 0. The tile's own times
// span its full width, but buckets outside the requested range are skipped and empty ones are left
// out, so it may hold fewer than 128 buckets. The first failure drops the whole tile.
static std::expected<ProtocolObservationReplayPlorimethTile, ProtocolFailure> build_segment_aware_tile(
    const SegmentTileContext& c, std::uint64_t tile_index, const SegmentAwareChannel& channel) {
    const std::uint64_t w = c.width;
    std::uint64_t tile_width = 0, start = 0, end = 0;
    if (__builtin_mul_overflow(w, std::uint64_t{kSegmentAwareTileBucketCount}, &tile_width))
        return fail(FailureCode::replay_plorimeth_tiles_too_large, "segment-aware tile width overflowed");
    if (__builtin_mul_overflow(tile_index, tile_width, &start))
        return fail(FailureCode::replay_plorimeth_tiles_too_large, "segment-aware tile start overflowed");
    if (__builtin_add_overflow(start, tile_width, &end))
        return fail(FailureCode::replay_plorimeth_tiles_too_large, "segment-aware tile end overflowed");
    ProtocolObservationReplayPlorimethTile tile;
    tile.identity = {c.request.replay.replay_id,
                     c.artifact.artifact_id,
                     c.artifact.uri,
                     c.content_revision,
                     c.descriptor_revision,
                     Identifier(channel.channel->id),
                     std::string(kSegmentAwarePyramidRevision),
                     Identifier(std::string(kSegmentAwareLevelId)),
                     w,
                     kSegmentAwareTileBucketCount,
                     tile_index};
    tile.t_start_us = start;
    tile.t_end_us = end;
    const auto& refs = c.model.frame_references;
    const auto& range = c.request.time_range;
    for (std::uint64_t slot = 0; slot < kSegmentAwareTileBucketCount; ++slot) {
        // g = 128 t + slot cannot overflow once t x 128 w did not.
        const std::uint64_t g = tile_index * kSegmentAwareTileBucketCount + slot;
        std::uint64_t b_start = 0, b_end = 0;
        if (__builtin_mul_overflow(g, w, &b_start))
            return fail(FailureCode::replay_plorimeth_tiles_too_large, "segment-aware tile bucket start overflowed");
        if (__builtin_add_overflow(b_start, w, &b_end))
            return fail(FailureCode::replay_plorimeth_tiles_too_large, "segment-aware tile bucket end overflowed");
        // The range selects buckets but does not cut them. With width 34 and a range from 1000,
        // bucket 29 covers [986, 1020) and is folded with its samples before 1000 too, while
        // bucket 28 ends at 986 and is skipped.
        if (b_start >= range.end_us_exclusive || b_end <= range.start_us) continue;
        sample_stream::DisplayBucketAccumulator accumulator;
        // The walk stops at the first reference at or past the bucket's end, which relies on the
        // references being in display time order.
        for (std::size_t i = segment_reference_lower_bound(c.model, b_start); i < refs.size(); ++i) {
            const auto& ref = refs[i];
            if (ref.display_time_us >= b_end) break;
            // The index comes from the reference list, so it is held against the frame count
            // before any value is read by it.
            if (ref.frame_index >= c.model.frames.frame_count())
                return fail(FailureCode::replay_plorimeth_tiles_unavailable,
                            "segment-aware sample frame reference is invalid");
            auto value = segment_aware_channel_value(c.model, ref.frame_index, channel.index);
            if (!value) return std::unexpected(std::move(value.error()));
            accumulate_bucket_sample(accumulator, *value, c.model.frames.service(ref.frame_index));
        }
        auto values = accumulator.finish(g, b_start, b_end);
        // A bucket without samples is kept when it has quality flags, so that those reach the
        // answer. The rest are dropped, so readers must go by bucket_index and not by position.
        if (values.sample_count == 0 && values.quality_flags.empty()) continue;
        ProtocolObservationReplayPlorimethTileBucket bucket;
        // The index counts from time 0 across tiles: slot 5 of tile 2 is bucket 261.
        bucket.bucket_index = g;
        bucket.t_start_us = b_start;
        bucket.t_end_us = b_end;
        take_bucket_values(bucket, std::move(values));
        tile.buckets.push_back(std::move(bucket));
    }
    return tile;
}

std::expected<ProtocolObservationReplayPlorimethTiles, ProtocolFailure> project_segment_aware_plorimeth_tiles(
    const SegmentAwareSampleReplay& model, const ProtocolObservationReplayPlorimethTileRequest& request,
    std::uint64_t replay_revision, const ProtocolObservationReplayArtifact& sample_artifact,
    const RuntimeStreamArtifactManifest& catalog_record, const std::vector<ProtocolDiagnostic>& replay_diagnostics) {
    // This road has a single level, so a request may leave the level out but may not name another.
    if (request.level_id && request.level_id->text() != kSegmentAwareLevelId)
        return fail(FailureCode::replay_plorimeth_tiles_level_unknown,
                    "requested plorimeth tile level is not declared by the segment-aware reader");
    const auto& range = request.time_range;
    // An explicit width wins over a bucket count; with neither, the width is one sample period, or
    // 1 if that gives no value. A count becomes a width by rounding up: 10000 us over 300 buckets
    // gives 34. A range that is not aligned to the grid can still touch one bucket more than its
    // span suggests.
    std::uint64_t w = 1;
    if (request.target_bucket_us) {
        w = *request.target_bucket_us;
    } else if (request.target_bucket_count) {
        const std::uint64_t span =
            range.end_us_exclusive > range.start_us ? range.end_us_exclusive - range.start_us : 0;
        w = ceil_div(span, *request.target_bucket_count);
    } else {
        w = sample_periods_us(1, model.descriptor.rate_numerator, model.descriptor.rate_denominator, true).value_or(1);
    }
    // An empty span gives width 0, which the divisions below could not take.
    w = std::max<std::uint64_t>(w, 1);
    // With width 34, the range [1000, 11000) covers buckets [29, 324) and tiles [0, 3).
    const std::uint64_t first_bucket = range.start_us / w;
    const std::uint64_t end_bucket = ceil_div(range.end_us_exclusive, w);
    const std::uint64_t first_tile = first_bucket / kSegmentAwareTileBucketCount;
    const std::uint64_t end_tile = (end_bucket == 0 ? 0 : end_bucket - 1) / kSegmentAwareTileBucketCount + 1;
    auto channels = resolve_segment_aware_channels(model, request.selected_channel_ids);
    if (!channels) return std::unexpected(std::move(channels.error()));
    // end_tile is at least 1 even when no bucket is covered, so that case is given an empty tile
    // range here.
    const TileIndexRange tiles{first_tile, first_bucket < end_bucket ? end_tile : first_tile};
    // Admission needs the channel count, so it follows the channel lookup, and it precedes the
    // loops because the folding is where the cost lies.
    if (auto refused =
            admit_plorimeth_tiles(request, tiles.count(), channels->size(), kSegmentAwareTileBucketCount, false))
        return std::unexpected(std::move(*refused));
    // Giving either cap lifts this bound. With 4 channels it lets 16384 tiles per channel through
    // and refuses 16385.
    if (!request.max_tile_count && !request.max_bucket_count &&
        u128{tiles.count()} * channels->size() > kUncappedSegmentAwareTiles)
        return fail(FailureCode::replay_plorimeth_tiles_too_large, "plorimeth tile request exceeds bounded admission");

    const SegmentTileContext context{model,
                                     request,
                                     sample_artifact.artifact,
                                     stream_artifact::format_artifact_cache_key(catalog_record),
                                     stream_artifact::format_optional_pair_key(catalog_record),
                                     w};
    ProtocolObservationReplayPlorimethTiles answer;
    for (const auto& channel : *channels) {
        auto out = copy_channel_header<ProtocolObservationReplayPlorimethTileChannel>(*channel.channel);
        // Each channel gets the same tile indexes in rising order, including tiles that end up
        // with no buckets, and one failed tile fails the whole answer.
        for (std::uint64_t t = tiles.first; t < tiles.end; ++t) {
            auto tile = build_segment_aware_tile(context, t, channel);
            if (!tile) return std::unexpected(std::move(tile.error()));
            out.tiles.push_back(std::move(*tile));
        }
        answer.channels.push_back(std::move(out));
    }
    answer.replay = request.replay;
    answer.replay_revision = replay_revision;
    answer.sample_artifact = sample_artifact;
    answer.sample_timing = sample_stream::project_sample_timing(model.descriptor);
    answer.sample_time_extent = segment_aware_time_extent(model);
    // The grid depends on the request, so the width and ranges actually used are reported for
    // mapping indexes back to times. Origin 0 matches the tile times of build_segment_aware_tile.
    answer.selected_level = {
        Identifier(std::string(kSegmentAwareLevelId)),
        ProtocolPlorimethTileGrid{0, w, kSegmentAwareTileBucketCount, first_bucket, end_bucket, first_tile, end_tile}};
    answer.tile_source_revision = {context.content_revision, context.descriptor_revision,
                                   std::string(kSegmentAwarePyramidRevision)};
    answer.sidecar_status = ProtocolObservationReplayPlorimethTileSidecarStatus::segment_aware_canonical;
    answer.diagnostics = replay_diagnostics;
    return answer;
}

}  // namespace observation_replay
