/*
 * Checks the conversion of frame positions to microseconds, the reading of sample values, and
 * small passes over channels, intervals, projections and event flags. frames_at builds one-channel
 * recordings at a chosen rate and first index for the timing cases. Errors are mostly compared by
 * their debugging_form text, which also pins the one reported when several could apply.
 */
#include "observation-core/sample_stream/timing.h"

#include <gtest/gtest.h>

#include <limits>

#include "tests/observation-core/sample_stream/fixture.h"

namespace {

using namespace sample_stream;
constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

SampleStreamRecording frames_at(std::uint64_t num, std::uint64_t den, std::size_t count, std::uint64_t first = 0) {
    const auto d = fixture::descriptor({fixture::channel("a")}, num, den);
    fixture::FrameWriter w(d);
    for (std::size_t i = 0; i < count; ++i) w.frame(0, {double(i)});
    return fixture::recording(d, w.bytes, first);
}

TEST(SampleTiming, TimesDurationsAndPrecision) {
    struct Case {
        std::uint64_t num, den, first;
        std::size_t frames;
        std::uint64_t k;
        std::optional<std::uint64_t> time;
        std::optional<std::uint64_t> duration_end;
        ProtocolSampleStreamProjectedTimePrecision precision;
    };
    using P = ProtocolSampleStreamProjectedTimePrecision;
    // Sample k lies at (first + k) * 1000000 * den / num, rounded down, while the duration's end
    // rounds up: at 3/1, sample 2 is at 666666 and four frames end at 1333334. The first index
    // shifts sample times but not the duration. Precision is exact when one period is a whole
    // number of microseconds.
    const Case cases[] = {
        {1000, 1, 0, 2, 1, 1000, 2000, P::exact},
        {1000, 1, 5, 2, 0, 5000, 2000, P::exact},
        {1, 3, 0, 2, 1, 3000000, 6000000, P::exact},
        {3, 1, 0, 3, 2, 666666, 1000000, P::quantized},
        {3, 1, 0, 4, 3, 1000000, 1333334, P::quantized},
        {1, 1, kMax - 1, 2, 1, std::nullopt, 2000000, P::exact},  // k + first fits, the time does not
        {1, 1, kMax, 1, 1, std::nullopt, 1000000, P::exact},      // k + first overflows
    };
    for (const auto& c : cases) {
        const auto rec = frames_at(c.num, c.den, c.frames, c.first);
        auto t = sample_index_to_timestamp_us(rec, c.k);
        EXPECT_EQ(t ? std::optional(*t) : std::nullopt, c.time) << c.num << "/" << c.den << " k" << c.k;
        if (!t) {
            EXPECT_EQ(debugging_form(t.error()), "OffsetOverflow");
        }
        auto duration = sample_stream_duration_us(rec);
        ASSERT_TRUE(duration);
        EXPECT_EQ(duration->start_us, 0u);
        EXPECT_EQ(duration->end_us_exclusive, c.duration_end);
        const auto timing = project_sample_timing(rec.descriptor);
        EXPECT_EQ(timing.precision, c.precision);
        EXPECT_EQ(timing.max_endpoint_error_ns_exclusive, c.precision == P::exact ? 1u : 1000u);
    }
    // Without frames the duration is an error, not a zero-length extent.
    EXPECT_FALSE(sample_stream_duration_us(frames_at(1000, 1, 0)));
}

TEST(SampleTiming, DurationSaturates) {
    auto rec = frames_at(1, 1, 1);
    // One frame now lasts kMax seconds, which does not fit in 64-bit microseconds. The duration is
    // held at kMax, where a sample timestamp would fail with OffsetOverflow.
    rec.descriptor.rate_denominator = kMax;
    EXPECT_EQ(sample_stream_duration_us(rec)->end_us_exclusive, kMax);
}

TEST(SampleTiming, BucketOfATime) {
    struct Case {
        std::uint64_t t, start, end, n;
        std::optional<std::uint64_t> bucket;
    };
    // The end itself is accepted and falls in the last bucket: 100 gives 9, 101 gives nothing. An
    // empty window or zero buckets has no index. In the last case the time is inside the window,
    // but (kMax - 1) * 4 does not fit in 64 bits and no bucket comes back.
    const Case cases[] = {
        {0, 0, 100, 10, 0},
        {99, 0, 100, 10, 9},
        {100, 0, 100, 10, 9},
        {101, 0, 100, 10, std::nullopt},
        {5, 5, 5, 10, std::nullopt},
        {5, 0, 10, 0, std::nullopt},
        {kMax - 1, 0, kMax, 4, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(bucket_index_for_time(c.t, c.start, c.end, c.n), c.bucket) << c.t;
}

TEST(SampleReader, ValuesAndReadouts) {
    auto a = fixture::channel("a");
    a.scale_num = 1;
    a.scale_den = 10;
    const auto d =
        fixture::descriptor({a, fixture::channel("b", SampleType::U16), fixture::channel("f", SampleType::F32)});
    fixture::FrameWriter w(d);
    w.frame(0x03, {-5, 65535, NAN});
    const auto rec = fixture::recording(d, w.bytes);
    auto v = read_sample_value(rec, 0, 0);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->value, -0.5);
    // Both indices are out of range here, and the frame index is the one reported.
    EXPECT_EQ(debugging_form(read_sample_value(rec, 1, 9).error()),
              "FrameIndexOutOfRange { frame_index: 1, frame_count: 1 }");
    EXPECT_EQ(debugging_form(read_sample_value(rec, 0, 9).error()),
              "ChannelIndexOutOfRange { channel_index: 9, channel_count: 3 }");

    const auto frame = rec.frame(0);
    // "f" is channel 2 and "b" channel 1, so this selection shows that samples follow the
    // requested order, not the descriptor's.
    const std::vector<std::string> ids{"f", "b"};
    auto readout = open_sample_stream_reader(rec, 7, 7000, 42, frame, ids);
    ASSERT_TRUE(readout) << debugging_form(readout.error());
    EXPECT_EQ(readout->sequence, 7u);
    EXPECT_EQ(readout->quality_flags, (std::vector<std::string>{"contains_marker", "contains_trigger_marker"}));
    ASSERT_EQ(readout->samples.size(), 2u);
    EXPECT_EQ(readout->samples[0].channel_id, "f");
    EXPECT_EQ(readout->samples[0].kind, SampleChannelReading::Kind::NonFiniteFloat);
    EXPECT_EQ(readout->samples[1].integer, 65535);
    // An empty selection reads all three channels. The integer stays at the raw -5, while
    // read_sample_value applied the 1/10 scale and gave -0.5.
    auto all = open_sample_stream_reader(rec, 0, 0, std::nullopt, frame, {});
    ASSERT_TRUE(all);
    EXPECT_EQ(all->samples.size(), 3u);
    EXPECT_EQ(all->samples[0].integer, -5);
    const std::vector<std::string> unknown{"b", "zz", "yy"};
    EXPECT_EQ(debugging_form(open_sample_stream_reader(rec, 0, 0, std::nullopt, frame, unknown).error()),
              "UnknownViewChannel { channel_id: Identifier(\"zz\") }");
    EXPECT_EQ(debugging_form(open_sample_stream_reader(rec, kMax, 0, std::nullopt, frame, {}).error()),
              "OffsetOverflow");
    // The frame carries one value although the descriptor has three channels. "f" is asked for
    // first, so its index 2 is the one reported.
    const SampleFrame short_frame{{SampleValue::i16(1)}, 0};
    EXPECT_EQ(debugging_form(open_sample_stream_reader(rec, 0, 0, std::nullopt, short_frame, ids).error()),
              "ChannelIndexOutOfRange { channel_index: 2, channel_count: 1 }");
}

TEST(CollectionPasses, SelectionAndClipping) {
    const auto d = fixture::descriptor({fixture::channel("a"), fixture::channel("b")});
    const std::vector<std::string> dup{"b", "b", "a"};
    // Request order and duplicates are both kept. An empty request selects nothing here, unlike in
    // the reader above.
    EXPECT_EQ(*select_sample_channels(d.channels, dup), (std::vector<std::size_t>{1, 1, 0}));
    EXPECT_TRUE(select_sample_channels(d.channels, {})->empty());
    // The window is half-open: x is cut to 100..150, y starts at the end 200 and is dropped, and z
    // fits exactly.
    std::vector<ClippedInterval> intervals{{"x", {}, 50, 150, 0}, {"y", {}, 200, 300, 0}, {"z", {}, 100, 200, 1}};
    clip_intervals_to_window(intervals, 100, 200);
    EXPECT_EQ(intervals, (std::vector<ClippedInterval>{{"x", {}, 100, 150, 0}, {"z", {}, 100, 200, 1}}));
    std::vector<ProtocolBehaviorTimelineProjection> projections(3);
    projections[1].lanes.emplace_back();
    projections[2].running_context.emplace();
    projections[0].groups = {{"g", "A", 1}, {"g", "B", 2}};
    // This lookup has to come before the filtering below, which removes projections[0] because it
    // has groups but neither lanes nor a running context. For the repeated id "g" the later group
    // wins.
    EXPECT_EQ(index_groups_by_id(projections[0]).at("g").name, "B");
    keep_projections_with_content(projections);
    EXPECT_EQ(projections.size(), 2u);
    // Index 3 appears twice and the first name, "x", wins. Names come back in the order wanted,
    // and of the unknown 9 and 8 the first is reported.
    const std::vector<ProtocolEventStreamEventFlagDescriptor> flags{{3, "x"}, {5, "y"}, {3, "z"}};
    const std::vector<std::uint64_t> wanted{5, 3};
    EXPECT_EQ(*resolve_event_flag_ids(wanted, flags), (std::vector<std::string>{"y", "x"}));
    const std::vector<std::uint64_t> unknown{5, 9, 8};
    EXPECT_EQ(debugging_form(resolve_event_flag_ids(unknown, flags).error()), "UnknownEventFlagIndex { index: 9 }");
    // Elements are scaled, then offset: 4 * 0.5 + 1 = 3. Scaling by 1e308 in the second call
    // passes the largest double, which is an error rather than an infinity.
    auto numbers = decode_numeric_elements(std::vector<std::uint8_t>{4}, "u8", 0.5, 1);
    ASSERT_TRUE(numbers);
    EXPECT_EQ(*numbers, std::vector<double>{3.0});
    EXPECT_EQ(decode_numeric_elements(std::vector<std::uint8_t>{0xFF, 0x7F}, "i16", 1e308, 1e308).error().message,
              "timed_scene: numeric value overflow/nonfinite");
}

}  // namespace
