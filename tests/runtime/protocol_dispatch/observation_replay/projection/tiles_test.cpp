/*
 * Checks how a request for sample tiles is served, with inputs built in memory. On the sidecar
 * path a level is chosen from a manifest, the time range becomes tile indexes on that level's
 * grid, the counts are held to the request's bounds, and packed tile bodies are decoded. The
 * second path needs no sidecar: it projects tiles and a view straight from the frames of a
 * recording cut into segments. The helpers build levels, requests, packed bodies and a small
 * segmented model, and each test sets up its own state, so the tests can run in any order.
 */
#include "runtime/protocol_dispatch/observation_replay/projection/tiles.h"

#include <gtest/gtest.h>

#include <bit>

#include "observation-core/sample_stream/tile_sidecar.h"

namespace {

using namespace observation_replay;

// The exclusive ends of 1 << 20 keep the declared range out of the way, so that a test which cares
// about it sets its own smaller one. The grid's origin and first indexes keep their defaults.
RuntimePlorimethTileSidecarLevel level(std::string id, std::uint64_t resolution, std::uint32_t per_tile = 128) {
    RuntimePlorimethTileSidecarLevel l;
    l.level_id = std::move(id);
    l.resolution_bucket_us = resolution;
    l.tile_bucket_count = per_tile;
    l.last_bucket_index_exclusive = 1u << 20;
    l.last_tile_index_exclusive = 1u << 20;
    return l;
}

// The sample artifact every tile answer here is read from.
ProtocolObservationArtifactReference sample_artifact() {
    ProtocolObservationArtifactReference r;
    r.artifact_id = "sample-1";
    r.uri = "artifact://s";
    return r;
}

ProtocolObservationReplayPlorimethTileRequest request(std::uint64_t start, std::uint64_t end) {
    ProtocolObservationReplayPlorimethTileRequest r;
    r.replay.replay_id = "cap-1";
    r.time_range = {start, end};
    return r;
}

// Levels no wider than the wanted width compete and the coarsest wins; if none is that fine, the
// finest is taken. Ties go opposite ways: for 500 us both 400 us levels qualify and the later one,
// "c", wins, while for 50 us the reversed manifest falls back to its 100 us levels and the earlier
// one, "y", wins.
TEST(TileLevelChoice, CoarsestFineEnoughElseFinest) {
    RuntimePlorimethTileSidecarManifest m;
    m.levels = {level("a", 100), level("b", 400), level("c", 400), level("d", 1600)};
    RuntimePlorimethTileSidecarManifest reversed;
    reversed.levels = {level("x", 400), level("y", 100), level("z", 100)};
    struct Case {
        const RuntimePlorimethTileSidecarManifest* manifest;
        std::optional<std::uint64_t> target_us;
        std::optional<std::uint32_t> target_count;
        std::uint64_t span;
        const char* chosen;
    };
    // In the fifth case the count alone would ask for 100000 / 1 = 100000 us and so choose "d";
    // getting "c" shows that the width of 500 decided.
    const Case cases[] = {
        {&m, 500, {}, 10, "c"},       {&m, 50, {}, 10, "a"},     {&m, {}, {}, 10, "a"},
        {&reversed, 50, {}, 10, "y"}, {&m, 500, 1, 100000, "c"},  // a width wins over a count
        {&m, {}, 3, 1200, "c"},  // ceil(1200 / 3) = 400: of two 400 levels the one declared last
    };
    for (const auto& c : cases) {
        auto r = request(0, c.span);
        r.target_bucket_us = c.target_us;
        r.target_bucket_count = c.target_count;
        auto chosen = choose_plorimeth_tile_level(*c.manifest, r);
        ASSERT_TRUE(chosen.has_value());
        EXPECT_EQ((*chosen)->level_id.text(), c.chosen);
    }
    // A count of 3 over 10 us asks for 4 us buckets; 20 over 10 for 1 us.
    RuntimePlorimethTileSidecarManifest small;
    // The width is rounded up: 10 / 3 gives 4, where rounding down would give 3 and choose "one".
    // For a count of 20 the quotient is below one, and rounding up keeps the width from becoming
    // zero.
    small.levels = {level("one", 1), level("four", 4), level("five", 5)};
    auto r = request(0, 10);
    r.target_bucket_count = 3;
    EXPECT_EQ((*choose_plorimeth_tile_level(small, r))->level_id.text(), "four");
    r.target_bucket_count = 20;
    EXPECT_EQ((*choose_plorimeth_tile_level(small, r))->level_id.text(), "one");

    // The target count of 20 is still set, but a level asked for by name that the manifest does
    // not declare is an error, not a reason to choose by target.
    r.level_id = "missing";
    RuntimePlorimethTileSidecarManifest empty;
    EXPECT_EQ(choose_plorimeth_tile_level(empty, r).error().code, "observation_replay_plorimeth_tiles_level_unknown");
}

TEST(TileRanges, ComputedFromTheGridAndHeldToTheDeclaredRange) {
    // Four buckets of 10 us make a tile 40 us wide. Times are taken from the origin, so 1000 to
    // 1095 is 0 to 95 on the grid and touches tiles 0, 1 and 2; the end index 3 is exclusive. The
    // 100 declared buckets fill exactly 25 such tiles.
    auto l = level("l", 10, 4);
    l.time_origin_us = 1000;
    l.last_bucket_index_exclusive = 100;
    l.last_tile_index_exclusive = 25;
    const auto tiles = plorimeth_tile_indexes_for_range(l, {1000, 1095});
    EXPECT_EQ(tiles.first, 0u);
    EXPECT_EQ(tiles.end, 3u);
    PlorimethTileBodyChannel channel{"a", {}};
    RuntimePlorimethTileSidecarManifest m;
    auto tile = build_plorimeth_tile_answer(channel, {"cap-1"}, sample_artifact(), m, l, 2);
    ASSERT_TRUE(tile.has_value());
    // Tile 2 starts at 1000 + 2 * 40 = 1080 and ends one tile width later, at 1120, although the
    // range asked for above stopped at 1095: a tile's times come from the grid, not from a
    // request.
    EXPECT_EQ(tile->t_start_us, 1080u);
    EXPECT_EQ(tile->t_end_us, 1120u);

    // Bucket 50 starts at 1000 + 50 * 10 = 1500, after the range ends at 1200, so nothing declared
    // is left to answer with and the count is zero rather than an error.
    l.first_bucket_index = 50;
    EXPECT_EQ(plorimeth_tile_indexes_for_range(l, {1000, 1200}).count(), 0u);
    // A 1 us level over most of the time axis: counted, not listed.
    auto fine = level("fine", 1, 1);
    fine.last_bucket_index_exclusive = UINT64_MAX;
    fine.last_tile_index_exclusive = UINT64_MAX;
    EXPECT_EQ(plorimeth_tile_indexes_for_range(fine, {0, 1ull << 62}).count(), 1ull << 62);
    auto r = request(0, 1ull << 62);
    // The two counts are multiplied before the bound is applied: 3 and 2 are each below 4, but
    // their product 6 is not. An empty result means admitted, and the next check, 1 * 3 against 3,
    // shows that reaching the bound exactly is allowed.
    r.max_tile_count = 4;
    EXPECT_EQ(admit_plorimeth_tiles(r, 3, 2, 128, true)->message, "plorimeth tile request exceeds max_tile_count");
    r.max_tile_count = 3;
    EXPECT_FALSE(admit_plorimeth_tiles(r, 1, 3, 128, true).has_value());
    // A single tile passes the tile bound, but its 128 buckets exceed 100, so the bucket bound is
    // checked separately.
    r.max_bucket_count = 100;
    EXPECT_EQ(admit_plorimeth_tiles(r, 1, 1, 128, true)->message, "plorimeth tile request exceeds max_bucket_count");
}

TEST(TileViewPlan, ACoarserLevelServesWhenTheWantedOneNeedsTooManyBuckets) {
    RuntimePlorimethTileSidecarManifest m;
    m.levels = {level("ten", 10), level("hundred", 100)};
    auto r = request(0, 30000);
    // For 30 us the level choice alone would give "ten", which needs 30000 / 10 = 3000 buckets.
    // The plan moves on to "hundred" with 300, and at 128 buckets a tile these reach into a third
    // tile, hence the exclusive end 3.
    r.target_bucket_us = 30;  // 30 000 us over 1000 device pixels
    auto plan = plan_plorimeth_sidecar_view(m, r, 0, 30000, 1);
    ASSERT_TRUE(plan.has_value());
    EXPECT_EQ(plan->level->level_id.text(), "hundred");
    EXPECT_EQ(plan->bucket_count, 300u);
    EXPECT_EQ(plan->tiles.first, 0u);
    EXPECT_EQ(plan->tiles.end, 3u);
    // With no coarser level left to fall back on, the plan fails instead of cutting the range
    // short or exceeding its bound.
    m.levels = {level("ten", 10)};
    EXPECT_EQ(plan_plorimeth_sidecar_view(m, r, 0, 30000, 1).error().message,
              "native replay plorimeth tile projection cannot fit bounded admission");
}

std::vector<std::uint8_t> bytes_of(std::string_view s) { return {s.begin(), s.end()}; }

// Bodies come from the writer's own encoder, so the decoder is tested against what is really
// packed. The tile index is fixed at 7, which the decode test expects back.
std::string packed(const std::vector<sample_stream::DisplayBucketChannel>& channels, std::string level_id = "level-0") {
    std::string out;
    sample_stream::encode_packed_tile_body(level_id, 7, channels, out);
    return out;
}

TEST(TileBodies, DecodeWhatTheWriterPacksAndRefuseDamage) {
    // The missing y_last matters for the layout: an absent value takes only its presence byte, a
    // present one takes that byte and eight more. The byte offsets further down rely on exactly
    // this bucket.
    sample_stream::DisplayBucket bucket{
        3, 30, 40, 1.5, 2.5, 2.0, std::nullopt, 4, ProtocolPlorimethBucketCoverage::missing, {"contains_marker"}};
    const std::string good = packed({{"a", {bucket}}});
    auto body = decode_plorimeth_tile_body(bytes_of(good));
    ASSERT_TRUE(body.has_value()) << body.error().message;
    EXPECT_EQ(body->level_id, "level-0");
    EXPECT_EQ(body->tile_index, 7u);
    ASSERT_EQ(body->channels.size(), 1u);
    const auto& b = body->channels[0].buckets.at(0);
    EXPECT_EQ(b.y_min, 1.5);
    EXPECT_FALSE(b.y_last.has_value());
    EXPECT_EQ(b.coverage, ProtocolPlorimethBucketCoverage::missing);
    EXPECT_EQ(b.quality_flags, std::vector<std::string>{"contains_marker"});
    EXPECT_TRUE(decode_plorimeth_tile_body(bytes_of(packed({}))).value().channels.empty());

    // Offsets within `good`: magic 8, level id 2 + 7, tile index 8, channel
    // count 4, channel id 2 + 1, bucket count 4, then the bucket.
    const std::size_t bucket_at = 8 + 9 + 8 + 4 + 3 + 4;
    // The bucket's index, start and end take 24 bytes, then come three present values of 9 bytes,
    // one absent value of 1 and the sample count of 4. That puts the bucket at 36, the presence
    // byte of y_min at 60 and the coverage byte at 92. Changing the bucket above or the id lengths
    // moves these.
    const std::size_t y_min_presence = bucket_at + 24;
    const std::size_t coverage_at = bucket_at + 24 + 9 + 9 + 9 + 1 + 4;
    std::string seven = good;
    seven[y_min_presence] = 7;  // any non-zero presence byte means present
    // The body ends right after the bad coverage byte, so the expected message also proves that
    // coverage is judged as soon as it is read, before the missing rest is noticed.
    std::string coverage = good.substr(0, coverage_at + 1);
    coverage[coverage_at] = 4;
    std::string bad_utf8 = packed({{"\xff", {}}});
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    };
    // Too few bytes for a magic, or a right magic with nothing behind it, counts as corrupt; only
    // a complete but different magic is an unsupported format. Data left over after the last
    // channel is refused too, so a body must be consumed exactly.
    const Case cases[] = {
        {"magic only", "PLTILE01", "native replay plorimeth tile body is corrupt"},
        {"short", "PLTI", "native replay plorimeth tile body is corrupt"},
        {"magic", "PLTILE02" + good.substr(8), "native replay plorimeth tile body has an unsupported format"},
        {"blank level", packed({}, "  "), "native replay plorimeth tile body declares an invalid level id"},
        {"blank channel", packed({{" ", {}}}), "native replay plorimeth tile body declares an invalid channel id"},
        {"invalid utf-8", bad_utf8, "native replay plorimeth tile body has invalid utf-8"},
        {"coverage 4, cut after it", coverage, "native replay plorimeth tile body declares invalid coverage"},
        {"trailing byte", good + std::string(1, '\0'), "native replay plorimeth tile body has trailing bytes"},
        {"cut short", good.substr(0, good.size() - 1), "native replay plorimeth tile body is corrupt"},
        // A bucket count far beyond the bytes that back it reserves nothing.
        {"huge count", good.substr(0, bucket_at - 4) + std::string("\xff\xff\xff\xff", 4),
         "native replay plorimeth tile body is corrupt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto decoded = decode_plorimeth_tile_body(bytes_of(c.bytes));
        ASSERT_FALSE(decoded.has_value());
        EXPECT_EQ(decoded.error().code, "observation_replay_plorimeth_tiles_sidecar_corrupt");
        EXPECT_EQ(decoded.error().message, c.message);
    }
    // The altered presence byte must not change the value that follows it, so y_min still reads
    // 1.5.
    auto present = decode_plorimeth_tile_body(bytes_of(seven));
    ASSERT_TRUE(present.has_value());
    EXPECT_EQ(present->channels[0].buckets[0].y_min, 1.5);
}

// Backslashes count as separators and a leading "./" is dropped. Anything that climbs above the
// root, starts at a root, carries a drive prefix or is empty gives no path, and this holds on
// every platform, even where "C:a" would be an ordinary file name.
TEST(TileBodyPaths, StayUnderTheSidecarRoot) {
    const std::filesystem::path root = "/r";
    EXPECT_EQ(confined_tile_body_path(root, "./levels/a.bin"), std::filesystem::path("/r/levels/a.bin"));
    EXPECT_EQ(confined_tile_body_path(root, "levels\\a.bin"), std::filesystem::path("/r/levels/a.bin"));
    for (const char* bad : {"../a", "levels/../../a", "\\a", "/a", "C:a", "c:\\a", ""})
        EXPECT_FALSE(confined_tile_body_path(root, bad).has_value()) << bad;
}

// A segment-aware model straight from an index: two triggered windows of 4
// frames at 1 kHz, frame 1 marked invalid.
SegmentAwareSampleReplay segment_model(std::uint64_t rate = 1000) {
    sample_stream::SampleStreamDescriptor d;
    d.format_id = "sample-stream";
    d.format_version = 2;
    d.rate_numerator = rate;
    d.rate_denominator = 1;
    sample_stream::SampleChannelDescriptor a;
    a.id = "a";
    a.name = "a";
    d.channels = {a};
    std::vector<sample_stream::SampleFrame> frames;
    for (int k = 0; k < 8; ++k)
        frames.push_back({{sample_stream::SampleValue::i16(static_cast<std::int16_t>(k))},
                          k == 1 ? std::uint8_t{0x08} : std::uint8_t{0}});
    auto recording = sample_stream::sample_stream_recording_from_frames(d, 0, 0, frames);
    RuntimeSampleStreamPackedFrameIndex index;
    for (int s = 0; s < 2; ++s) {
        RuntimeSampleStreamRecordingSegmentIndexEntry e;
        e.segment_id = "s" + std::to_string(s);
        e.lane_range_refs = {{"lane", static_cast<std::uint64_t>(4 * s), 4}};
        e.absolute_start_time_us = 100000u * s;
        e.absolute_end_time_us = 100000u * s + 4000;
        e.capture_policy_id = "fixed_window";
        e.close_reason_id = "post_window_complete";
        index.segments.push_back(e);
    }
    return *build_segment_aware_sample_replay(index, std::move(*recording));
}

TEST(SegmentAwareTiles, OneLevelOfTilesOnTheDisplayAxis) {
    const auto model = segment_model();
    const ProtocolObservationReplayArtifact artifact{
        ProtocolStreamArtifactSubstrateKind::sample_stream, sample_artifact(), {}};
    RuntimeStreamArtifactManifest record;
    record.artifact_id = "sample-1";
    // The range of 1000 us at 10 us a bucket makes a grid of 100 buckets, which is why the level's
    // exclusive end below is 100.
    auto r = request(0, 1000);
    r.target_bucket_us = 10;
    auto tiles = project_segment_aware_plorimeth_tiles(model, r, 3, artifact, record, {});
    ASSERT_TRUE(tiles.has_value()) << tiles.error().message;
    EXPECT_EQ(tiles->sidecar_status, ProtocolObservationReplayPlorimethTileSidecarStatus::segment_aware_canonical);
    EXPECT_EQ(tiles->selected_level.grid.last_bucket_index_exclusive, 100u);
    ASSERT_EQ(tiles->channels.at(0).tiles.size(), 1u);
    // Frame 0 at 0 us, frame 1 (invalid) at 1000 us lies outside [0, 1000).
    const auto& buckets = tiles->channels[0].tiles[0].buckets;
    // Buckets that no frame falls into are left out, so one entry stands for the whole grid.
    ASSERT_EQ(buckets.size(), 1u);
    EXPECT_EQ(buckets[0].bucket_index, 0u);

    r = request(0, 4000);  // without targets: one sample period, 1000 us
    tiles = project_segment_aware_plorimeth_tiles(model, r, 3, artifact, record, {});
    ASSERT_TRUE(tiles.has_value());
    EXPECT_EQ(tiles->selected_level.grid.resolution_bucket_us, 1000u);
    // Bucket 1 covers 1000 to 2000 us and holds only the invalid frame. Unlike an empty bucket it
    // is listed, with no samples counted, so a reader can tell bad data from no data.
    const auto& second = tiles->channels[0].tiles[0].buckets.at(1);
    EXPECT_EQ(second.coverage, ProtocolPlorimethBucketCoverage::missing);
    EXPECT_EQ(second.sample_count, 0u);
    EXPECT_EQ(second.quality_flags, std::vector<std::string>{"contains_invalid_frame"});
    // At 3 Hz a period is 333333.3 us, and it is rounded up so that a bucket is never shorter than
    // a sample period.
    EXPECT_EQ(project_segment_aware_plorimeth_tiles(segment_model(3), r, 3, artifact, record, {})
                  ->selected_level.grid.resolution_bucket_us,
              333334u);

    // These tiles have a single level with a fixed id, so an id that a sidecar might use is
    // unknown here.
    r.level_id = "level-0";
    EXPECT_EQ(project_segment_aware_plorimeth_tiles(model, r, 3, artifact, record, {}).error().code,
              "observation_replay_plorimeth_tiles_level_unknown");
    r.level_id = std::string(kSegmentAwareLevelId);
    // Only four buckets of 1000 us lie in the range, yet a bound of 100 refuses the request: the
    // admission does not count just the buckets that would be listed.
    r.max_bucket_count = 100;
    EXPECT_EQ(project_segment_aware_plorimeth_tiles(model, r, 3, artifact, record, {}).error().message,
              "plorimeth tile request exceeds max_bucket_count");
}

TEST(SegmentAwareView, BucketsAnnotationsAndTheDrawableWidth) {
    auto shared = std::make_shared<const SegmentAwareSampleReplay>(segment_model());
    ProtocolPlorimethViewViewport viewport;
    viewport.visible_start_us = 0;
    viewport.visible_end_us = shared->segments[1].display_end_us;
    // 1500 pixels at a ratio of 2.0 are 3000 device pixels. The bucket count stops at 2048 while
    // the reported drawable width keeps the full 3000, so the two must not be taken for the same
    // number.
    viewport.plot_pixel_width = 1500;
    viewport.plot_pixel_height = 10;
    viewport.device_pixel_ratio = 2.0;
    auto view = project_segment_aware_plorimeth_view(sample_artifact(), shared, viewport);
    ASSERT_TRUE(view.has_value()) << view.error().message;
    EXPECT_EQ(view->projection.bucket_count, 2048u);
    EXPECT_EQ(view->projection.drawable_device_pixel_width, 3000u);
    const auto& buckets = view->projection.channels.at(0).buckets;
    // The last segment's stop lies exactly at the view's end: last bucket.
    ASSERT_FALSE(buckets.back().annotations.empty());
    EXPECT_EQ(buckets.back().annotations.back().kind, ProtocolPlorimethViewBucketAnnotationKind::segment_stop);
    EXPECT_EQ(view->diagnostics.at(0).code, "observation_replay_plorimeth_segment_aware_canonical");
    // Without a height there is no drawable area to measure, and the reported width falls back to
    // the bucket count of 2048.
    viewport.plot_pixel_height = 0;
    view = project_segment_aware_plorimeth_view(sample_artifact(), shared, viewport);
    EXPECT_EQ(view->projection.drawable_device_pixel_width, 2048u);
    // Start and end are now both 0, and an empty window is refused as an invalid viewport instead
    // of being answered with no buckets.
    viewport.visible_end_us = 0;
    const auto empty = project_segment_aware_plorimeth_view(sample_artifact(), shared, viewport);
    ASSERT_FALSE(empty.has_value());
    EXPECT_EQ(empty.error().code, "observation_replay_plorimeth_viewport_invalid");
}

}  // namespace
