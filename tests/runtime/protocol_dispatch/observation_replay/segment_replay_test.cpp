/*
 * Pins the layout that puts recorded sample segments one after another on a single display axis,
 * and the clock shift, channel lookup and cache that work on the result. A packed frame index says
 * which frames each segment owns and when it was captured; build_segment_aware_sample_replay joins
 * it with a recording into segments, frame references and annotations. The alignment, extent and
 * channel calls then take that model. The last test loads the model from files instead and follows
 * the cache's counters from call to call.
 */
#include "runtime/protocol_dispatch/observation_replay/segment_replay.h"

#include <gtest/gtest.h>

#include "runtime/protocol_dispatch/observation_replay/replay_context.h"
#include "tests/runtime/protocol_dispatch/observation_replay/replay_fixture.h"

namespace {

using namespace observation_replay;
using Kind = ProtocolPlorimethViewBucketAnnotationKind;

// Builds identical frames at num/den frames a second, so a test picks the period through the rate:
// 1000/1 gives 1000 us a frame, and 3/1 gives a third of a second, which is no whole number of
// microseconds.
sample_stream::SampleStreamRecording recording_of(std::uint64_t frames, std::uint64_t num, std::uint64_t den) {
    sample_stream::SampleStreamDescriptor d;
    d.format_id = "sample-stream";
    d.format_version = 2;
    d.rate_numerator = num;
    d.rate_denominator = den;
    sample_stream::SampleChannelDescriptor a;
    a.id = "a";
    a.name = "a";
    sample_stream::SampleChannelDescriptor hidden = a;
    hidden.id = "hidden";
    hidden.sample_waveform = false;
    d.channels = {a, hidden};
    std::vector<sample_stream::SampleFrame> list(
        frames,
        sample_stream::SampleFrame{{sample_stream::SampleValue::i16(1), sample_stream::SampleValue::i16(2)}, 0});
    auto recording = sample_stream::sample_stream_recording_from_frames(d, 0, 0, list);
    EXPECT_TRUE(recording.has_value());
    return std::move(*recording);
}

// Describes a segment with a single lane range: count frames starting at stored frame first. End
// time, window length and cause event stay unset, so tests that leave them alone exercise the
// derived values.
RuntimeSampleStreamRecordingSegmentIndexEntry segment(std::string id, std::uint64_t first, std::uint64_t count,
                                                      std::uint64_t absolute_start, std::string policy = "triggered") {
    RuntimeSampleStreamRecordingSegmentIndexEntry s;
    s.segment_id = std::move(id);
    s.lane_range_refs = {{"sample-lane-000000000000", first, count}};
    s.absolute_start_time_us = absolute_start;
    s.capture_policy_id = std::move(policy);
    s.close_reason_id = "window_complete";
    return s;
}

TEST(SegmentAwareLayout, SegmentsGapsAndRoundingFollowTheSamplePeriod) {
    // Two triggered windows of 1000 frames at 1 kHz, the first with a 1000
    // sample window: its gap is one eighth of the window.
    RuntimeSampleStreamPackedFrameIndex index;
    auto first = segment("s0", 0, 1000, 50'000'000);
    first.window_samples = 1000;
    first.absolute_end_time_us = 51'000'000;
    first.cause_event_id = "ev-late";
    auto second = segment("s1", 1000, 1000, 90'000'000);
    second.window_samples = 1000;
    second.cause_event_id = "ev-early";
    index.segments = {first, second};
    // Events are listed in the opposite order to the segments, so each trigger has to be found
    // through its cause_event_id. 60 s lies after the first segment's end at 51 s, and 88 s before
    // the second one's start at 90 s.
    index.recording_events = {{"ev-early", 88'000'000, "trigger", "src", std::nullopt},
                              {"ev-late", 60'000'000, "trigger", "src", std::nullopt}};
    auto model = build_segment_aware_sample_replay(index, recording_of(2000, 1000, 1));
    ASSERT_TRUE(model.has_value()) << model.error().message;
    ASSERT_EQ(model->segments.size(), 2u);
    EXPECT_EQ(model->segments[0].display_start_us, 0u);
    EXPECT_EQ(model->segments[0].display_end_us, 1'000'000u);
    // 1,000,000 us of window plus a gap of 1,000,000 / 8 = 125,000 us.
    EXPECT_EQ(model->segments[1].display_start_us, 1'125'000u);
    EXPECT_EQ(model->segments[1].display_end_us, 2'125'000u);
    // No end was stored for this segment, so it is worked out: 90,000,000 + 1000 frames * 1000 us.
    EXPECT_EQ(model->segments[1].absolute_end_us, 91'000'000u);
    ASSERT_EQ(model->frame_references.size(), 2000u);
    // Frame 1001 is the second frame of the second segment, one period after its start on both
    // axes: 1,125,000 + 1000 for display and 90,000,000 + 1000 for the source.
    EXPECT_EQ(model->frame_references[1001].display_time_us, 1'126'000u);
    EXPECT_EQ(model->frame_references[1001].source_time_us, 90'001'000u);
    EXPECT_FALSE(model->plain_rolling_window);
    ASSERT_TRUE(model->annotations.has_value());
    const auto& notes = *model->annotations;
    // s0: start, trigger (after its end: clamped to the display end), stop;
    // s1: start, trigger (before its start: at the display start).
    ASSERT_EQ(notes.size(), 5u);
    EXPECT_EQ(notes[1].kind, Kind::trigger_marker);
    EXPECT_EQ(notes[1].time_us, 1'000'000u);
    EXPECT_EQ(notes[1].event_id, "ev-late");
    EXPECT_EQ(notes[1].window_us, 1'000'000u);
    EXPECT_EQ(notes[2].kind, Kind::segment_stop);
    EXPECT_EQ(notes[4].kind, Kind::trigger_marker);
    EXPECT_EQ(notes[4].time_us, 1'125'000u);
    EXPECT_EQ(segment_aware_time_extent(*model), (ProtocolPlorimethTimeExtent{0, 2'125'000}));

    // At 3 samples a second one frame lasts 333 334 us (up) while frames sit
    // at whole periods rounded down.
    RuntimeSampleStreamPackedFrameIndex slow;
    slow.segments = {segment("one", 0, 1, 0), segment("three", 1, 3, 0)};
    auto thirds = build_segment_aware_sample_replay(slow, recording_of(4, 3, 1));
    ASSERT_TRUE(thirds.has_value());
    EXPECT_EQ(thirds->segments[0].display_end_us, 333'334u);
    // The whole length is rounded once: 3 frames make exactly 1,000,000 us, whereas adding three
    // rounded frames would give 1,000,002.
    EXPECT_EQ(thirds->segments[1].display_end_us - thirds->segments[1].display_start_us, 1'000'000u);
    EXPECT_EQ(thirds->frame_references[2].display_time_us - thirds->frame_references[1].display_time_us, 333'333u);
    EXPECT_EQ(thirds->frame_references[3].display_time_us - thirds->frame_references[1].display_time_us, 666'666u);
}

// Each case drives a different sum past 64 bits. They share one error code, so only the message
// tells which sum failed.
TEST(SegmentAwareLayout, OverflowsFailWithTheirOwnMessages) {
    struct Case {
        const char* name;
        RuntimeSampleStreamRecordingSegmentIndexEntry segment;
        const char* message;
    };
    // Two frames of 1000 us need 2000 us after the start, but only 10 are left below UINT64_MAX.
    auto huge_start = segment("s", 0, 2, UINT64_MAX - 10);
    auto huge_frames = segment("s", 0, 2, 0);
    // The counts of a segment's lane ranges are added up, and 2 + UINT64_MAX does not fit.
    huge_frames.lane_range_refs.push_back({"sample-lane-000000000000", 0, UINT64_MAX});
    // The first frame number still fits; the one after it would wrap to 0.
    auto huge_first = segment("s", UINT64_MAX, 2, 0);
    const Case cases[] = {
        {"source end", huge_start, "segment-aware source time overflowed"},
        {"frame count", huge_frames, "segment-aware segment frame count overflowed"},
        {"frame reference", huge_first, "segment-aware sample frame reference overflowed"},
    };
    for (const auto& c : cases) {
        RuntimeSampleStreamPackedFrameIndex index;
        index.segments = {c.segment};
        auto model = build_segment_aware_sample_replay(index, recording_of(2, 1000, 1));
        ASSERT_FALSE(model.has_value()) << c.name;
        EXPECT_EQ(model.error().code, "observation_replay_plorimeth_projection_failed") << c.name;
        EXPECT_EQ(model.error().message, c.message) << c.name;
    }
}

TEST(SegmentAwareLayout, PlainRollingWindowAlignsToTheReplayClock) {
    RuntimeSampleStreamPackedFrameIndex index;
    // A rolling window closed by a stop, holding 3 frames from 5000 to 8000 us. The model built
    // from it counts as a plain rolling window and carries no annotations.
    auto rolling = segment("r", 0, 3, 5000, "rolling_window");
    rolling.close_reason_id = "stop";
    rolling.absolute_end_time_us = 8000;
    index.segments = {rolling};
    auto model = build_segment_aware_sample_replay(index, recording_of(3, 1000, 1));
    ASSERT_TRUE(model.has_value());
    EXPECT_TRUE(model->plain_rolling_window);
    EXPECT_FALSE(model->annotations.has_value());
    // Alignment places the segment by its source time relative to the clock's origin: 5000 - 1000
    // = 4000. The last frame sits two periods later, at 6000.
    auto aligned = align_segment_aware_replay_clock(*model, 1000);
    ASSERT_TRUE(aligned.has_value());
    EXPECT_EQ(aligned->segments[0].display_start_us, 4000u);
    EXPECT_EQ(aligned->frame_references[2].display_time_us, 6000u);
    // An origin of 6000 is later than the segment's start at 5000, so the difference would fall
    // below zero; the call reports an error instead of wrapping.
    auto late = align_segment_aware_replay_clock(*model, 6000);
    ASSERT_FALSE(late.has_value());
    EXPECT_EQ(late.error().code, "replay_clock_overflow");
    EXPECT_EQ(late.error().message, "Replay clock exceeds timestamp range");
}

TEST(SegmentAwareChannels, WaveformChannelsOnlyAndUnknownIdsFail) {
    RuntimeSampleStreamPackedFrameIndex index;
    index.segments = {segment("s", 0, 1, 0)};
    auto model = build_segment_aware_sample_replay(index, recording_of(1, 1000, 1));
    ASSERT_TRUE(model.has_value());
    auto all = resolve_segment_aware_channels(*model, {});
    ASSERT_TRUE(all.has_value());
    ASSERT_EQ(all->size(), 1u);
    EXPECT_EQ(all->front().channel->id, "a");
    // The id hidden is known, so naming it is no error; it is dropped from the answer, and a still
    // comes back with index 0.
    auto picked = resolve_segment_aware_channels(*model, {*Identifier::make("hidden"), *Identifier::make("a")});
    ASSERT_TRUE(picked.has_value());
    ASSERT_EQ(picked->size(), 1u);
    EXPECT_EQ(picked->front().index, 0u);
    auto unknown = resolve_segment_aware_channels(*model, {*Identifier::make("nope")});
    ASSERT_FALSE(unknown.has_value());
    EXPECT_EQ(unknown.error().code, "observation_replay_plorimeth_channel_unknown");
    EXPECT_EQ(segment_aware_channel_value(*model, 0, 0).value_or(-1), 1.0);
    EXPECT_FALSE(segment_aware_channel_value(*model, 0, 5).has_value());
}

TEST(SegmentAwareCache, ContinuousAnswersAreKeptWithoutAMissAndNewRevisionsReplaceOlderEntries) {
    replay_fixture::TempRecording recording(replay_fixture::default_spec());
    auto cache = observation_replay_cache::new_observation_replay_cache();
    const auto& manifest = recording.catalog.artifacts.at(std::string(replay_fixture::kSampleArtifactId));
    auto plain = load_segment_aware_sample_replay(*cache, manifest, recording.sample_folder(), std::nullopt);
    ASSERT_TRUE(plain.has_value()) << plain.error().message;
    // Success with a null pointer says that the recording is continuous and has no segment layout.
    // That answer takes a cache entry too, yet is not counted as a miss.
    EXPECT_EQ(*plain, nullptr);
    EXPECT_EQ(cache->segment_aware_replays.counters.misses, 0u);
    EXPECT_EQ(cache->segment_aware_replays.size(), 1u);

    // The same artifact stored as a stopped rolling window, under a new revision.
    recording.index.segments[0].capture_policy_id = "rolling_window";
    recording.write_index();
    auto revised = manifest;
    // The changed unit count makes the manifest a new revision; with the old one, the null answer
    // kept above could still match and hide the rewritten index.
    revised.payload_summary.unit_count += 1;
    auto model = load_segment_aware_sample_replay(*cache, revised, recording.sample_folder(), std::nullopt);
    ASSERT_TRUE(model.has_value()) << model.error().message;
    ASSERT_NE(*model, nullptr);
    EXPECT_TRUE((*model)->plain_rolling_window);
    EXPECT_EQ((*model)->frame_references.size(), 10u);
    EXPECT_EQ((*model)->frame_references[9].display_time_us, 9000u);
    EXPECT_EQ(cache->segment_aware_replays.counters.misses, 1u);
    // Still one entry: the model took the place of the older revision's null answer.
    EXPECT_EQ(cache->segment_aware_replays.size(), 1u);
    auto again = load_segment_aware_sample_replay(*cache, revised, recording.sample_folder(), std::nullopt);
    ASSERT_TRUE(again.has_value());
    // The pointers are equal, so the hit hands out the stored model without building it again.
    EXPECT_EQ(again->get(), model->get());
    EXPECT_EQ(cache->segment_aware_replays.counters.hits, 1u);
}

}  // namespace
