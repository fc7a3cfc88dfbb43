/*
 * Checks how a segment-aware replay's frame references are resolved to frame bytes, folded into
 * view buckets and gathered per channel. model_at() builds the replay each test starts from:
 * decoded frames, plus references that place them at display times. The tests then go from single
 * references, through the bucket grid and the placement of a time in it, to one channel's buckets
 * and finally to whole channels with their headers.
 */
#include "runtime/protocol_dispatch/observation_replay/projection/segment_collection.h"

#include <gtest/gtest.h>

#include <limits>

#include "runtime/protocol_dispatch/observation_replay/buckets/channel_headers.h"

namespace {

using namespace observation_replay;

// Channels a and b; frames (1, 10), (2, 20) flagged as a gap, (3, 30),
// placed at the given display times.
SegmentAwareSampleReplay model_at(std::vector<std::uint64_t> display_times, std::size_t frame_count = 3) {
    SegmentAwareSampleReplay model;
    model.descriptor.format_id = "sample-stream";
    model.descriptor.format_version = 2;
    model.descriptor.rate_numerator = 1000;
    model.descriptor.rate_denominator = 1;
    for (const char* id : {"a", "b"}) {
        sample_stream::SampleChannelDescriptor c;
        c.id = id;
        c.name = std::string("Channel ") + id;
        c.unit = "V";
        c.color_hint = "#112233";
        model.descriptor.channels.push_back(c);
    }
    model.descriptor.channels[1].kind = sample_stream::SampleChannelKind::State;
    model.descriptor.channels[1].state_values = {{10, "ten"}};
    std::vector<sample_stream::SampleFrame> frames;
    for (std::size_t k = 0; k < frame_count; ++k)
        frames.push_back({{sample_stream::SampleValue::i16(static_cast<std::int16_t>(k + 1)),
                           sample_stream::SampleValue::i16(static_cast<std::int16_t>(10 * (k + 1)))},
                          static_cast<std::uint8_t>(k == 1 ? 16 : 0)});
    auto recording = sample_stream::sample_stream_recording_from_frames(model.descriptor, 0, 0, frames);
    EXPECT_TRUE(recording.has_value());
    model.frames = std::move(*recording);
    model.segments = {SegmentSpan{"segment-000000000000", std::nullopt, 0, 100, 0, 100}};
    // References cycle through three frames, so there may be more display times than frames: a
    // fourth time shows frame 0 again. With three or more times, a frame_count below 3 would leave
    // references past the decoded frames.
    for (std::size_t i = 0; i < display_times.size(); ++i)
        model.frame_references.push_back({i % 3, display_times[i], display_times[i]});
    return model;
}

TEST(SegmentFrames, ReferencesResolveInOrderAndStopAtTheFirstInvalid) {
    auto model = model_at({0, 1, 2});
    // The references now read 2, 1, 0, so the bytes must begin with frame 2: output follows the
    // order of the references, not that of the recording.
    std::swap(model.frame_references[0].frame_index, model.frame_references[2].frame_index);
    auto bytes = collect_segment_frame_bytes(model);
    ASSERT_TRUE(bytes);
    ASSERT_EQ(bytes->size(), 3 * model.frames.frame_size);
    EXPECT_EQ(
        std::vector<std::uint8_t>(bytes->begin(), bytes->begin() + model.frames.frame_size),
        std::vector<std::uint8_t>(model.frames.frame_data(2), model.frames.frame_data(2) + model.frames.frame_size));
    // A reference equal to the number of decoded frames fails; one below it resolves.
    EXPECT_EQ(resolve_segment_frame_reference(model, {2, 0, 0}).value(), 2u);
    // Three frames are decoded, so index 3 is the first invalid one. The valid reference before it
    // does not save the call, which returns an error instead of partial bytes.
    model.frame_references[1].frame_index = 3;
    auto invalid = collect_segment_frame_bytes(model);
    ASSERT_FALSE(invalid);
    EXPECT_EQ(invalid.error().code, "observation_replay_plorimeth_projection_failed");
    EXPECT_EQ(invalid.error().message, "segment-aware sample frame reference is invalid");
}

TEST(SegmentViewBuckets, GridAndPlacement) {
    // Ten microseconds do not divide by three: the edges are 10/3 and 20/3 rounded down, 3 and 6,
    // and the last bucket takes the remainder up to 10.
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
    // The expected buckets are t * 3 / 10 rounded down: 9 gives 27/10, bucket 2, and 4 gives
    // 12/10, bucket 1. Time 3 gives 9/10, so it belongs to bucket 0 even though grid[1] starts at
    // 3. The end, 10, is outside the window.
    for (const auto& c : {Case{9, 2}, Case{10, std::nullopt}, Case{0, 0}, Case{3, 0}, Case{4, 1}}) {
        EXPECT_EQ(segment_view_bucket_index(c.t, 0, 10, 3), c.bucket) << c.t;
    }
    // A window spanning nearly all of 64 bits with the largest bucket count
    // would wrap in 64-bit arithmetic.
    const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    // The product of offset and count needs about 76 bits here; the last time inside the window
    // must still land in the last bucket.
    EXPECT_EQ(segment_view_bucket_index(max - 1, 0, max, 4096), 4095u);
    const auto wide = segment_view_bucket_grid(4096, 0, max);
    EXPECT_EQ(wide.back().t_end_us, max);
    EXPECT_LT(wide[4094].t_start_us, wide[4095].t_start_us);
}

TEST(SegmentViewBuckets, FoldsTheChannelWithQualityFlags) {
    // Frames at display times 1, 2, 7 and 10 (the last one outside [0, 10)).
    const auto model = model_at({1, 2, 7, 10});
    // Channel 1 is b. Times 1 and 2 share bucket 0, where the gap frame's 20 sets the flag but
    // enters neither the count nor y_max, leaving 10. Time 7 puts 30 into bucket 1.
    auto buckets = build_segment_aware_view_buckets(model, 1, 2, 0, 10);
    ASSERT_TRUE(buckets);
    ASSERT_EQ(buckets->size(), 2u);
    EXPECT_EQ((*buckets)[0].sample_count, 1u);
    EXPECT_EQ((*buckets)[0].y_max, 10);
    EXPECT_EQ((*buckets)[0].quality_flags, std::vector<std::string>{"contains_gap_or_overrun"});
    EXPECT_EQ((*buckets)[1].y_first, 30);
    EXPECT_EQ((*buckets)[1].sample_count, 1u);
    EXPECT_EQ((*buckets)[1].x_bucket_index, 1u);
    // A window without frames is no failure: its buckets come back sparse. A channel index past
    // the descriptor's two channels is an error.
    auto empty = build_segment_aware_view_buckets(model, 0, 2, 20, 30);
    ASSERT_TRUE(empty);
    EXPECT_EQ((*empty)[0].coverage, ProtocolPlorimethBucketCoverage::sparse);
    auto missing_channel = build_segment_aware_view_buckets(model, 5, 2, 0, 10);
    ASSERT_FALSE(missing_channel);
}

TEST(SegmentViewChannels, HeadersAndBucketsInTheGivenOrder) {
    const auto model = model_at({1, 6});
    // Each entry pairs a channel's index with a pointer into the model's descriptor, so the model
    // must outlive the list. Listing b before a shows that the given order is kept.
    const std::vector<SegmentAwareChannel> channels{{1, &model.descriptor.channels[1]},
                                                    {0, &model.descriptor.channels[0]}};
    auto views = collect_segment_aware_view_channels(model, channels, 2, 0, 10);
    ASSERT_TRUE(views);
    ASSERT_EQ(views->size(), 2u);
    EXPECT_EQ((*views)[0].channel_id, "b");
    EXPECT_EQ((*views)[0].kind, ProtocolSampleStreamChannelKind::state);
    EXPECT_EQ((*views)[0].state_values, model.descriptor.channels[1].state_values);
    EXPECT_EQ((*views)[0].buckets[0].y_last, 10);
    EXPECT_EQ((*views)[1].channel_id, "a");
    EXPECT_EQ((*views)[1].color_hint, std::optional<std::string>("#112233"));
    EXPECT_EQ((*views)[1].buckets[0].y_first, 1);
    // The frame at 6 is the gap-flagged one: flagged, not counted.
    EXPECT_EQ((*views)[1].buckets[1].sample_count, 0u);
    // A bucket holding only gap frames is missing, unlike one that no frame falls into, which is
    // sparse.
    EXPECT_EQ((*views)[1].buckets[1].coverage, ProtocolPlorimethBucketCoverage::missing);

    ProtocolSampleStreamChannelDescriptor stored;
    stored.id = Identifier("c");
    stored.name = "Channel c";
    stored.kind = ProtocolSampleStreamChannelKind::state;
    // Headers copied from a stored descriptor carry its id and kind, and start without tiles.
    const auto tiles = copy_channel_headers({stored});
    ASSERT_EQ(tiles.size(), 1u);
    EXPECT_EQ(tiles[0].channel_id.text(), "c");
    EXPECT_EQ(tiles[0].kind, ProtocolSampleStreamChannelKind::state);
    EXPECT_TRUE(tiles[0].tiles.empty());
}

}  // namespace
