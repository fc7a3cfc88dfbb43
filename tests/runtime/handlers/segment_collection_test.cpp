/*
 * Checks the path from frame references to per-channel buckets: references are resolved against a
 * frame list, placed frames are folded into an even time grid, and each selected channel gets its
 * header with its buckets. The cases share one list of three two-channel frames, so an expected
 * value such as 30 can be traced to a frame and a channel position. A bad reference or a channel
 * that a frame lacks fails the whole call with a code and a message, and no partial list comes
 * back.
 */
#include "runtime/protocol_dispatch/observation_replay/handlers/segment_collection.h"

#include <gtest/gtest.h>

#include <limits>

#include "runtime/protocol_dispatch/observation_replay/handlers/channel_headers.h"

namespace {

using namespace observation_replay;

// Each entry holds the values by channel position, then a service byte. The 16 on the middle frame
// reads back as contains_gap_or_overrun, which keeps its 2 and 20 out of the statistics.
const std::vector<SegmentFrame> kFrames{{{1, 10}, 0}, {{2, 20}, 16}, {{3, 30}, 0}};

TEST(SegmentFrames, ReferencesResolveInOrderAndStopAtTheFirstInvalid) {
    // A reference is a position in the frame list and a display time. The result keeps the order
    // of the references, so {2, 100} puts the third frame first.
    auto collected = collect_segment_frames({{2, 100}, {0, 200}}, kFrames);
    ASSERT_TRUE(collected);
    ASSERT_EQ(collected->size(), 2u);
    EXPECT_EQ((*collected)[0].frame, kFrames[2]);
    EXPECT_EQ((*collected)[1].display_time_us, 200u);
    // Position 3 is one past the last of the three frames; the valid references around it do not
    // save the call.
    auto invalid = collect_segment_frames({{0, 0}, {3, 1}, {1, 2}}, kFrames);
    ASSERT_FALSE(invalid);
    EXPECT_EQ(invalid.error().code, "observation_replay_plorimeth_projection_failed");
    EXPECT_EQ(invalid.error().message, "segment-aware sample frame reference is invalid");
}

TEST(SegmentViewBuckets, GridAndPlacement) {
    // The edges are 10 * i / 3 rounded down: 0, 3, 6 and 10. The last bucket takes the remainder
    // and ends exactly at the window's end.
    const auto grid = segment_view_bucket_grid(3, 0, 10);
    ASSERT_EQ(grid.size(), 3u);
    EXPECT_EQ(grid[0].t_end_us, 3u);
    EXPECT_EQ(grid[1].t_start_us, 3u);
    EXPECT_EQ(grid[1].t_end_us, 6u);
    EXPECT_EQ(grid[2].t_start_us, 6u);
    EXPECT_EQ(grid[2].t_end_us, 10u);
    struct Case {
        std::uint64_t t;
        std::optional<std::uint64_t> bucket;
    };
    // The expected indexes agree with t * 3 / 10 rounded down: 9 gives 27 / 10 = 2, and 3 gives 9
    // / 10 = 0 although the grid's bucket 1 starts at 3. The window's end is exclusive, so 10 has
    // no bucket.
    for (const auto& c : {Case{9, 2}, Case{10, std::nullopt}, Case{0, 0}, Case{3, 0}, Case{4, 1}}) {
        EXPECT_EQ(segment_view_bucket_index(c.t, 0, 10, 3), c.bucket) << c.t;
    }
    // A window spanning nearly all of 64 bits with the largest bucket count
    // would wrap in 64-bit arithmetic.
    const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    EXPECT_EQ(segment_view_bucket_index(max - 1, 0, max, 4096), 4095u);
    const auto wide = segment_view_bucket_grid(4096, 0, max);
    EXPECT_EQ(wide.back().t_end_us, max);
    EXPECT_LT(wide[4094].t_start_us, wide[4095].t_start_us);
}

TEST(SegmentViewBuckets, FoldsTheChannelWithQualityFlags) {
    // Channel position 1 in two buckets. Times 1 and 2 fall in bucket 0, where the flagged frame
    // adds its flag but not its 20. Time 7 gives bucket 1 its 30, and the frame at 10 is left out,
    // so that count stays 1.
    auto buckets = build_segment_aware_view_buckets({{1, kFrames[0]}, {2, kFrames[1]}, {7, kFrames[2]}, {10, kFrames[2]}},
                                                    1, 2, 0, 10);
    ASSERT_TRUE(buckets);
    ASSERT_EQ(buckets->size(), 2u);
    EXPECT_EQ((*buckets)[0].sample_count, 1u);
    EXPECT_EQ((*buckets)[0].y_max, 10);
    EXPECT_EQ((*buckets)[0].quality_flags, std::vector<std::string>{"contains_gap_or_overrun"});
    EXPECT_EQ((*buckets)[1].y_first, 30);
    EXPECT_EQ((*buckets)[1].sample_count, 1u);
    EXPECT_EQ((*buckets)[1].x_bucket_index, 1u);
    auto missing_channel = build_segment_aware_view_buckets({{1, kFrames[0]}}, 5, 2, 0, 10);
    ASSERT_FALSE(missing_channel);
    EXPECT_EQ(missing_channel.error().code, "observation_replay_plorimeth_projection_failed");
}

ProtocolSampleStreamChannelDescriptor channel(std::string id, ProtocolSampleStreamChannelKind kind) {
    ProtocolSampleStreamChannelDescriptor c;
    c.id = Identifier(id);
    c.name = "Channel " + id;
    c.unit = "V";
    c.display_range = ProtocolSampleStreamDisplayRange{-1, 1};
    c.color_hint = ProtocolSampleStreamColorHintText("#112233");
    c.kind = kind;
    if (kind == ProtocolSampleStreamChannelKind::state) c.state_values = {{1, "on"}};
    return c;
}

TEST(SegmentViewChannels, HeadersAndBucketsInTheGivenOrder) {
    const std::vector<ProtocolSampleStreamChannelDescriptor> channels{
        channel("a", ProtocolSampleStreamChannelKind::continuous), channel("b", ProtocolSampleStreamChannelKind::state)};
    const std::vector<PlacedSegmentFrame> frames{{1, kFrames[0]}, {6, kFrames[2]}};
    // The selection is by position, so b comes first and reads the second value of each frame.
    // Time 6 falls in the second bucket, hence 30 from {3, 30}.
    auto views = collect_segment_aware_view_channels(channels, {1, 0}, frames, 2, 0, 10);
    ASSERT_TRUE(views);
    ASSERT_EQ(views->size(), 2u);
    EXPECT_EQ((*views)[0].channel_id, "b");
    EXPECT_EQ((*views)[0].kind, ProtocolSampleStreamChannelKind::state);
    EXPECT_EQ((*views)[0].state_values, channels[1].state_values);
    EXPECT_EQ((*views)[0].buckets[1].y_last, 30);
    EXPECT_EQ((*views)[1].channel_id, "a");
    EXPECT_EQ((*views)[1].color_hint, std::optional<std::string>("#112233"));
    EXPECT_EQ((*views)[1].display_range, channels[0].display_range);
    EXPECT_EQ((*views)[1].buckets[0].y_first, 1);

    // A frame that lacks a selected channel fails the whole list.
    const std::vector<PlacedSegmentFrame> short_frames{{1, SegmentFrame{{1}, 0}}};
    // Position 0 can be read from the one-value frame and position 1 cannot.
    auto failed = collect_segment_aware_view_channels(channels, {0, 1}, short_frames, 2, 0, 10);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message, "segment-aware sample frame reference is invalid");

    const auto tiles = copy_channel_headers(channels);
    ASSERT_EQ(tiles.size(), 2u);
    EXPECT_EQ(tiles[1].channel_id.text(), "b");
    EXPECT_EQ(tiles[1].name, "Channel b");
    EXPECT_TRUE(tiles[1].tiles.empty());
}

}  // namespace
