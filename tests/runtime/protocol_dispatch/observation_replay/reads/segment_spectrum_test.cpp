// The spectrum of segmented recordings (rolling-window and triggered capture
// models): one segment is computed in its own time and answered on the
// display axis; more than one segment has no uniform sample interval.
#include <gtest/gtest.h>

#include "runtime/protocol_dispatch/observation_replay/reads/spectrum.h"
#include "runtime/protocol_dispatch/observation_replay/replay_dispatch.h"
#include "tests/runtime/protocol_dispatch/observation_replay/recorded_fixture.h"
#include "tests/runtime/protocol_dispatch/observation_replay/replay_fixture.h"

namespace {

using namespace observation_replay;
using codec::JsonValue;
using recording_fixture::CapturePolicy;
using replay_fixture::answer;
using replay_fixture::at;

// Builds the one-stream spec that the recorded tests share. The trigger count splits only a
// triggered recording: rolling-window cases below keep the default of 2 and still get past the
// one-segment check. At 32 frames per chunk, the 100 frames fill three chunks and leave 4 for a
// last short one.
recording_fixture::RecordingFixtureSpec segmented(CapturePolicy policy, std::uint32_t triggers = 2) {
    recording_fixture::RecordingFixtureSpec spec;
    recording_fixture::SampleStreamSpec samples;
    samples.policy = policy;
    samples.channel_count = 2;
    samples.frame_count = 100;  // 100 ms at 1 kHz
    samples.frames_per_chunk = 32;
    samples.trigger_count = triggers;
    spec.sample_streams.push_back(samples);
    return spec;
}

// Assembles the request by pasting text, so replay and channel must hold nothing that needs JSON
// escaping. The bins argument goes in unquoted, which lets a caller pass either null or a number.
std::string spectrum_request(const std::string& replay, std::string_view channel, std::uint64_t start,
                             std::uint64_t end, std::string_view bins = "null") {
    return R"({"project_observation_replay_plorimeth_spectrum":{"replay":{"replay_id":")" + replay +
           R"("},"sample_artifact_id":null,"channel_id":")" + std::string(channel) + R"(","time_range":{"start_us":)" +
           std::to_string(start) + R"(,"end_us_exclusive":)" + std::to_string(end) + R"(},"max_bin_count":)" +
           std::string(bins) + "}}";
}

// Sends each request through the whole dispatch and compares the failure's code and full message,
// so a reworded message fails here too.
TEST(SegmentSpectrum, FailuresOfSegmentedRecordings) {
    struct Case {
        const char* name;
        CapturePolicy policy;
        std::string_view channel;
        // Microseconds, end exclusive; equal values make an empty window.
        std::uint64_t start, end;
        std::string_view bins;
        const char* code;
        const char* message;
    };
    // Only the first case has more than one segment. The others use a single segment of 100 frames
    // at 1 ms each, which is where the recorded extent of 0 to 100000 in the last message comes
    // from.
    const Case cases[] = {
        {"two triggered windows", CapturePolicy::triggered, "ch0", 0, 50000, "null",
         "observation_replay_plorimeth_spectrum_timebase_unsupported",
         "spectrum projection requires a uniform native sample interval; segment-aware replay samples are not "
         "supported in this first gate"},
        {"empty window", CapturePolicy::rolling_window, "ch0", 10, 10, "null",
         "observation_replay_plorimeth_spectrum_window_empty",
         "spectrum time_range must be non-empty; start_us=10 end_us_exclusive=10"},
        {"bin count below two", CapturePolicy::rolling_window, "ch0", 0, 50000, "1",
         "observation_replay_plorimeth_spectrum_projection_failed", "spectrum max_bin_count must be at least 2; got 1"},
        {"unknown channel", CapturePolicy::rolling_window, "zz", 0, 50000, "null",
         "observation_replay_plorimeth_spectrum_channel_unknown",
         "spectrum channel_id=zz is unknown; eligible_channel_ids=ch0,ch1"},
        {"window after the segment", CapturePolicy::rolling_window, "ch0", 200000, 300000, "null",
         "observation_replay_plorimeth_spectrum_window_out_of_range",
         "spectrum time_range is outside recorded sample extent; requested_start_us=200000 "
         "requested_end_us_exclusive=300000 recorded_start_us=0 recorded_end_us_exclusive=100000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        handler_fixture::RecordedFixture recording(segmented(c.policy));
        auto runtime = recording.runtime();
        const JsonValue got =
            answer(runtime, spectrum_request(recording.replay_id(), c.channel, c.start, c.end, c.bins));
        const JsonValue* failure = got.find("failure");
        // A successful answer has no failure member, so this stops before the null pointer is
        // dereferenced and prints the answer instead. ASSERT leaves the whole test, so later cases
        // do not run after it.
        ASSERT_NE(failure, nullptr) << codec::to_json_text(got);
        EXPECT_EQ(*at(*failure, "code").as_string(), c.code);
        EXPECT_EQ(*at(*failure, "message").as_string(), c.message);
    }
}

// With one trigger, a triggered recording has a single segment and must give the same figures as a
// rolling window.
TEST(SegmentSpectrum, OneSegmentIsComputedOverItsFrames) {
    for (const auto policy : {CapturePolicy::rolling_window, CapturePolicy::triggered}) {
        SCOPED_TRACE(policy == CapturePolicy::triggered ? "one triggered window" : "rolling window");
        handler_fixture::RecordedFixture recording(segmented(policy, 1));
        auto runtime = recording.runtime();
        // At one frame per 1000 us, [0, 64000) covers 64 of the 100 frames. 64 is a power of two,
        // so the transform uses them all and yields 64 / 2 + 1 = 33 magnitudes.
        const JsonValue got = answer(runtime, spectrum_request(recording.replay_id(), "ch1", 0, 64000));
        const JsonValue& body = at(got, "observation_replay_plorimeth_spectrum");
        EXPECT_EQ(at(body, "sample_count"), JsonValue(std::uint64_t{64}));
        EXPECT_EQ(at(body, "transform_sample_count"), JsonValue(std::uint64_t{64}));
        EXPECT_EQ(at(body, "window_start_us"), JsonValue(std::uint64_t{0}));
        EXPECT_EQ(at(body, "window_end_us"), JsonValue(std::uint64_t{64000}));
        EXPECT_EQ(at(body, "magnitudes").as_array()->size(), 33u);
        // The model is built once and then shared.
        answer(runtime, spectrum_request(recording.replay_id(), "ch1", 0, 64000));
        // Both requests must go through the same runtime, because the counters live in its cache.
        // The runtime is new in each iteration, so exactly one miss and then one hit are expected.
        EXPECT_EQ(runtime.replay_cache->segment_aware_replays.counters.misses, 1u);
        EXPECT_EQ(runtime.replay_cache->segment_aware_replays.counters.hits, 1u);
    }
}

// A model of one segment shown from 5 s: 2000 frames at 1 kHz.
SegmentAwareSampleReplay model_from_five_seconds() {
    // Built by hand so that display time and segment time differ by a known 5,000,000 us, without
    // a written recording. Frames, segment span and frame references must agree with one another,
    // since the projection reads them together.
    SegmentAwareSampleReplay model;
    model.descriptor.format_id = "sample-stream";
    model.descriptor.format_version = 2;
    model.descriptor.rate_numerator = 1000;
    model.descriptor.rate_denominator = 1;
    sample_stream::SampleChannelDescriptor a;
    a.id = "a";
    a.name = "a";
    model.descriptor.channels = {a};
    std::vector<sample_stream::SampleFrame> frames;
    for (int k = 0; k < 2000; ++k)
        frames.push_back({{sample_stream::SampleValue::i16(static_cast<std::int16_t>(k % 7))}, 0});
    auto recording = sample_stream::sample_stream_recording_from_frames(model.descriptor, 0, 0, frames);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return nothing and cannot be used
    // in a function that returns a value.
    EXPECT_TRUE(recording.has_value());
    model.frames = std::move(*recording);
    // The display span 5,000,000 to 7,000,000 and the segment's own span 0 to 2,000,000 are
    // equally long: 2000 frames of 1000 us.
    model.segments = {SegmentSpan{"segment-000000000000", std::nullopt, 5'000'000, 7'000'000, 0, 2'000'000}};
    // One reference per frame pairs its index with its display time and its own time; frame 3
    // becomes {3, 5003000, 3000}.
    for (std::uint64_t k = 0; k < 2000; ++k) model.frame_references.push_back({k, 5'000'000 + k * 1000, k * 1000});
    return model;
}

// Calls the projection directly, with windows given on the display axis, and expects the answer's
// window on that axis again.
TEST(SegmentSpectrum, WindowIsRebasedOntoTheSegmentAndBack) {
    const auto model = model_from_five_seconds();
    struct Case {
        const char* name;
        std::uint64_t start, end;
        std::uint64_t window_start, window_end, samples;
    };
    // In the second case the window starts 1 s before the segment, so only 5,000,000 to 5,500,000
    // overlaps it: 500 ms, or 500 frames. The reported start is the segment's start, not the
    // requested one.
    const Case cases[] = {
        {"inside", 5'000'000, 6'000'000, 5'000'000, 6'000'000, 1000},
        {"start below the segment rebased to 0", 4'000'000, 5'500'000, 5'000'000, 5'500'000, 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto spectrum = project_segment_aware_spectrum(model, {"a", std::nullopt, c.start, c.end});
        ASSERT_TRUE(spectrum) << spectrum.error().message;
        EXPECT_EQ(spectrum->window_start_us, c.window_start);
        EXPECT_EQ(spectrum->window_end_us, c.window_end);
        EXPECT_EQ(spectrum->sample_count, c.samples);
    }
    auto broken = model;
    // The damaged reference belongs to the last frame, shown at 6,999,000 us, while the request
    // ends at 6,000,000. The refusal therefore covers references outside the requested window as
    // well.
    broken.frame_references.back().frame_index = 2000;  // one past the decoded frames
    auto invalid = project_segment_aware_spectrum(broken, {"a", std::nullopt, 5'000'000, 6'000'000});
    ASSERT_FALSE(invalid);
    EXPECT_EQ(invalid.error().code, "observation_replay_plorimeth_projection_failed");
    EXPECT_EQ(invalid.error().message, "segment-aware sample frame reference is invalid");
    auto two = model;
    // The copy of the span changes nothing but the segment count, which alone is enough for the
    // refusal even though the window lies inside the first segment.
    two.segments.push_back(two.segments.front());
    auto refused = project_segment_aware_spectrum(two, {"a", std::nullopt, 5'000'000, 6'000'000});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, "observation_replay_plorimeth_spectrum_timebase_unsupported");
}

}  // namespace
