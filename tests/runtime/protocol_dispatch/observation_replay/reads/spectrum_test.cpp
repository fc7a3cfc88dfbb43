/*
 * Checks the spectrum projection at three levels: direct calls on small in-memory recordings,
 * direct calls on a hand-built segment model, and JSON requests dispatched through a runtime over
 * written recordings. The direct tests combine a recording, a request and an answer frame, then
 * compare transform length, window, warnings and error text. The dispatched tests read the same
 * facts back out of the JSON answer or its failure member. Every recording here runs at 1 kHz
 * unless a test overwrites the rate, so one frame spans 1000 us and windows convert to frame
 * counts by dividing by 1000.
 */
#include "runtime/protocol_dispatch/observation_replay/reads/spectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "runtime/protocol_dispatch/observation_replay/replay_dispatch.h"
#include "tests/observation-core/sample_stream/fixture.h"
#include "tests/runtime/protocol_dispatch/observation_replay/recorded_fixture.h"
#include "tests/runtime/protocol_dispatch/observation_replay/replay_fixture.h"

namespace {

using namespace observation_replay;

// n frames at 1 kHz (one per millisecond): a = a 50 Hz sine, b = 0.
sample_stream::SampleStreamRecording sine(std::size_t n) {
    // Two channels are declared so that an unknown-channel error has a list to report, and each
    // frame must then supply two values in this order.
    const auto d = fixture::descriptor({fixture::channel("a"), fixture::channel("b")});
    fixture::FrameWriter w(d);
    for (std::size_t k = 0; k < n; ++k)
        w.frame(0, {std::round(1000 * std::sin(2 * std::numbers::pi * 50 * k / 1000.0)), 0});
    return fixture::recording(d, w.bytes);
}

ProtocolObservationReplayPlorimethSpectrumRequest request(std::string channel, std::uint64_t start, std::uint64_t end,
                                                          std::optional<std::uint32_t> max_bins = std::nullopt) {
    // Leaving max_bins unset asks for no bin limit, which is different from 0, a value the
    // projection rejects.
    ProtocolObservationReplayPlorimethSpectrumRequest r;
    r.replay.replay_id = "replay-1";
    r.channel_id = std::move(channel);
    // Start and end in microseconds, with the end excluded.
    r.time_range = {start, end};
    r.max_bin_count = max_bins;
    return r;
}

// Stands for what the caller already knows before the projection runs. The revision has to
// reappear in the answer, and the ready-made diagnostic shows whether the projection keeps earlier
// entries ahead of its own warning.
SpectrumAnswerFrame frame() {
    SpectrumAnswerFrame f;
    f.replay.replay_id = "replay-1";
    f.replay_revision = 7;
    f.diagnostics = {{"transport_loss", "lost"}};
    return f;
}

// The transform takes the largest power of two that fits the window, at most 4096, and is reduced
// further when its n / 2 + 1 bins would exceed the requested count. A warning is expected exactly
// when some samples are left out.
TEST(SpectrumHandler, TransformLengthsAndWarnings) {
    struct Case {
        const char* name;
        std::size_t frames;
        std::optional<std::uint32_t> max_bins;
        std::uint64_t n;
        const char* warning;  // empty: none
    };
    // 4095 samples fall just short of 4096 and drop to 2048. Two bins allow only n = 2, since 2 /
    // 2 + 1 = 2. Doubling 0x80000001 in 32 bits would wrap to 2, yet that case must still
    // transform all 1024 samples.
    const Case cases[] = {
        {"uncapped window of 10000", 10000, std::nullopt, 4096, "spectrum transform uses 4096 of 10000 samples"},
        {"exactly 4096", 4096, std::nullopt, 4096, ""},
        {"4095", 4095, std::nullopt, 2048, "spectrum transform uses 2048 of 4095 samples"},
        {"two bins", 64, 2, 2, "spectrum transform uses 2 of 64 samples"},
        {"a bin count whose double leaves 32 bits", 1024, 0x80000001u, 1024, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The window is exactly as long as the recording, so any reduction comes from the
        // transform length and not from clipping.
        auto answer = project_sample_spectrum(sine(c.frames), request("a", 0, c.frames * 1000, c.max_bins), frame());
        ASSERT_TRUE(answer) << answer.error().message;
        EXPECT_EQ(answer->transform_sample_count, c.n);
        // A real signal of n samples has n / 2 + 1 distinct bins, counting both zero frequency and
        // Nyquist; n = 2048 gives 1025.
        EXPECT_EQ(answer->magnitudes.size(), c.n / 2 + 1);
        // Counts the samples in the window, not those transformed: the 4095 case still reports
        // 4095 beside a transform of 2048.
        EXPECT_EQ(answer->sample_count, c.frames);
        // Guards the index on the next line, which would otherwise read past an empty list.
        ASSERT_GE(answer->diagnostics.size(), 1u);
        EXPECT_EQ(answer->diagnostics[0].code, "transport_loss");
        // Without a cap the frame's own diagnostic must remain the only entry.
        if (std::string(c.warning).empty()) {
            EXPECT_EQ(answer->diagnostics.size(), 1u);
        } else {
            ASSERT_EQ(answer->diagnostics.size(), 2u);
            EXPECT_EQ(answer->diagnostics[1].code, "observation_replay_plorimeth_spectrum_transform_capped");
            EXPECT_EQ(answer->diagnostics[1].message, c.warning);
        }
    }
}

// The recording ends at 2,048,000 us, so the request up to 9,000,000 is cut to 1048 samples, of
// which 1024 are transformed.
TEST(SpectrumHandler, AnswerCarriesTheOverlapRateAndPeak) {
    auto answer = project_sample_spectrum(sine(2048), request("a", 1'000'000, 9'000'000), frame());
    ASSERT_TRUE(answer) << answer.error().message;
    EXPECT_EQ(answer->replay_revision, 7u);
    EXPECT_EQ(answer->channel_id, "a");
    EXPECT_EQ(answer->window_start_us, 1'000'000u);
    EXPECT_EQ(answer->window_end_us, 2'048'000u);
    // Exact comparison works here because 1000 and 500 are both exactly representable as doubles.
    EXPECT_EQ(answer->sample_rate_hz, 1000.0);
    EXPECT_EQ(answer->nyquist_hz, 500.0);
    EXPECT_EQ(answer->window_function, "hann");
    EXPECT_EQ(answer->scaling, "linear_magnitude_single_sided");
    ASSERT_TRUE(answer->peak_frequency_hz);
    // Bins lie 1000 / 1024, about 0.98 Hz, apart, so the peak cannot land on 50 Hz exactly; bin 51
    // is at about 49.8 Hz. The tolerance of 1 Hz covers one bin spacing.
    EXPECT_NEAR(*answer->peak_frequency_hz, 50.0, 1.0);
}

// Each case is refused by the projection itself, with no dispatch involved. The first request is
// wrong in two ways and pins which check comes first.
TEST(SpectrumHandler, TransformFailures) {
    struct Case {
        const char* name;
        ProtocolObservationReplayPlorimethSpectrumRequest request;
        const char* code;
        const char* message;
    };
    // All cases use 64 frames, recorded from 0 to 64000 us. Frames start at 0, 1000 and so on, so
    // [1, 999) lies within the recording but contains no frame start, while [0, 1000) contains
    // just frame 0, one short of the minimum of two.
    const Case cases[] = {
        {"empty window before a bad bin count", request("a", 5, 5, 1),
         "observation_replay_plorimeth_spectrum_window_empty",
         "spectrum time_range must be non-empty; start_us=5 end_us_exclusive=5"},
        {"bin count 1", request("a", 0, 64000, 1), "observation_replay_plorimeth_spectrum_projection_failed",
         "spectrum max_bin_count must be at least 2; got 1"},
        {"bin count 0", request("a", 0, 64000, 0), "observation_replay_plorimeth_spectrum_projection_failed",
         "spectrum max_bin_count must be at least 2; got 0"},
        {"unknown channel", request("x", 0, 64000), "observation_replay_plorimeth_spectrum_channel_unknown",
         "spectrum channel_id=x is unknown; eligible_channel_ids=a,b"},
        {"outside the recording", request("a", 100'000, 200'000),
         "observation_replay_plorimeth_spectrum_window_out_of_range",
         "spectrum time_range is outside recorded sample extent; requested_start_us=100000 "
         "requested_end_us_exclusive=200000 recorded_start_us=0 recorded_end_us_exclusive=64000"},
        {"inside one sample period", request("a", 1, 999), "observation_replay_plorimeth_spectrum_channel_window_empty",
         "spectrum channel_id=a has no samples in requested in-range window; start_us=1 end_us_exclusive=999"},
        {"one sample", request("a", 0, 1000), "observation_replay_plorimeth_spectrum_too_few_samples",
         "spectrum requires at least 2 samples; actual_sample_count=1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto answer = project_sample_spectrum(sine(64), c.request, frame());
        ASSERT_FALSE(answer);
        EXPECT_EQ(answer.error().code, c.code);
        EXPECT_EQ(answer.error().message, c.message);
        EXPECT_FALSE(answer.error().explanation);
    }
}

TEST(SpectrumHandler, MissingSamplesNameTheirFrame) {
    const auto d = fixture::descriptor({fixture::channel("a")});
    fixture::FrameWriter w(d);
    // Only frame 5 gets a non-zero first argument, and the projection must report that frame as
    // missing instead of transforming across it.
    for (int k = 0; k < 8; ++k) w.frame(k == 5 ? 16 : 0, {double(k)});
    auto answer = project_sample_spectrum(fixture::recording(d, w.bytes), request("a", 0, 8000), frame());
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().code, "observation_replay_plorimeth_spectrum_missing_samples");
    EXPECT_EQ(answer.error().message,
              "spectrum window contains missing samples at frame_index=5; select a continuous interval");
}

// The rate is numerator over denominator, so 0/1 leaves no finite sample period and 1000/0 no rate
// at all.
TEST(SpectrumHandler, ZeroTimebaseIsAnErrorNotADivision) {
    for (auto [num, den] : {std::pair<std::uint64_t, std::uint64_t>{0, 1}, {1000, 0}}) {
        auto recording = sine(16);
        // The recording is built with a valid rate first and altered afterwards, so the bad values
        // reach the projection directly.
        recording.descriptor.rate_numerator = num;
        recording.descriptor.rate_denominator = den;
        auto answer = project_sample_spectrum(recording, request("a", 0, 16000), frame());
        ASSERT_FALSE(answer);
        // Only the prefix is compared, which leaves open which spectrum error reports the bad
        // rate.
        EXPECT_TRUE(answer.error().code.starts_with("observation_replay_plorimeth_spectrum_")) << answer.error().code;
    }
}

}  // namespace

// The spectrum of segmented recordings (rolling-window and triggered capture
// models): one segment is computed in its own time and answered on the
// display axis; more than one segment has no uniform sample interval.
namespace {

using namespace observation_replay;
using codec::JsonValue;
using recording_fixture::CapturePolicy;
using replay_fixture::answer;
using replay_fixture::at;

// Describes a two-channel recording of 100 frames. The trigger count matters for the triggered
// policy; rolling-window cases pass the default of 2 and are still treated as one segment.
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

// Plain concatenation without escaping: ids must be free of quotes and backslashes, and bins must
// already be valid JSON, such as null or 1.
std::string spectrum_request(const std::string& replay, std::string_view channel, std::uint64_t start,
                             std::uint64_t end, std::string_view bins = "null") {
    return R"({"project_observation_replay_plorimeth_spectrum":{"replay":{"replay_id":")" + replay +
           R"("},"sample_artifact_id":null,"channel_id":")" + std::string(channel) + R"(","time_range":{"start_us":)" +
           std::to_string(start) + R"(,"end_us_exclusive":)" + std::to_string(end) + R"(},"max_bin_count":)" +
           std::string(bins) + "}}";
}

// These failures travel through the dispatcher, so the test also shows that codes and messages
// reach the JSON answer unchanged.
TEST(SegmentSpectrum, FailuresOfSegmentedRecordings) {
    struct Case {
        const char* name;
        CapturePolicy policy;
        std::string_view channel;
        std::uint64_t start, end;
        std::string_view bins;
        const char* code;
        const char* message;
    };
    // The recorded extent is 100 frames of 1000 us, or 0 to 100000, which puts a window starting
    // at 200000 past the end. The empty window and the bin count of 1 fail although the recording
    // itself is usable.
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
        // Stops the test when the request unexpectedly succeeds, before the missing failure is
        // dereferenced.
        ASSERT_NE(failure, nullptr) << codec::to_json_text(got);
        EXPECT_EQ(*at(*failure, "code").as_string(), c.code);
        EXPECT_EQ(*at(*failure, "message").as_string(), c.message);
    }
}

// Runs both policies through the same checks, because one segment has a uniform sample interval
// whichever policy recorded it.
TEST(SegmentSpectrum, OneSegmentIsComputedOverItsFrames) {
    for (const auto policy : {CapturePolicy::rolling_window, CapturePolicy::triggered}) {
        SCOPED_TRACE(policy == CapturePolicy::triggered ? "one triggered window" : "rolling window");
        handler_fixture::RecordedFixture recording(segmented(policy, 1));
        auto runtime = recording.runtime();
        // 64000 us hold 64 frames, already a power of two, so window and transform counts agree
        // and 33 bins result.
        const JsonValue got = answer(runtime, spectrum_request(recording.replay_id(), "ch1", 0, 64000));
        const JsonValue& body = at(got, "observation_replay_plorimeth_spectrum");
        EXPECT_EQ(at(body, "sample_count"), JsonValue(std::uint64_t{64}));
        EXPECT_EQ(at(body, "transform_sample_count"), JsonValue(std::uint64_t{64}));
        EXPECT_EQ(at(body, "window_start_us"), JsonValue(std::uint64_t{0}));
        EXPECT_EQ(at(body, "window_end_us"), JsonValue(std::uint64_t{64000}));
        EXPECT_EQ(at(body, "magnitudes").as_array()->size(), 33u);
        // The model is built once and then shared.
        answer(runtime, spectrum_request(recording.replay_id(), "ch1", 0, 64000));
        // The first request builds the model and counts as the miss; the repeat finds it in the
        // same runtime's cache.
        EXPECT_EQ(runtime.replay_cache->segment_aware_replays.counters.misses, 1u);
        EXPECT_EQ(runtime.replay_cache->segment_aware_replays.counters.hits, 1u);
    }
}

// A model of one segment shown from 5 s: 2000 frames at 1 kHz.
SegmentAwareSampleReplay model_from_five_seconds() {
    // Places 2 s of samples at 5 s on the display axis, so a result left in segment time would be
    // wrong by an obvious 5,000,000 us.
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
    EXPECT_TRUE(recording.has_value());
    model.frames = std::move(*recording);
    model.segments = {SegmentSpan{"segment-000000000000", std::nullopt, 5'000'000, 7'000'000, 0, 2'000'000}};
    // Display time and segment time advance together by 1000 us per frame; frame 1999 is shown at
    // 6,999,000 and sits at 1,999,000 in its segment.
    for (std::uint64_t k = 0; k < 2000; ++k) model.frame_references.push_back({k, 5'000'000 + k * 1000, k * 1000});
    return model;
}

// Covers a window inside the segment, one that begins before it, and two altered models that must
// be refused.
TEST(SegmentSpectrum, WindowIsRebasedOntoTheSegmentAndBack) {
    const auto model = model_from_five_seconds();
    struct Case {
        const char* name;
        std::uint64_t start, end;
        std::uint64_t window_start, window_end, samples;
    };
    // Starting at 4,000,000 would be a negative time once 5,000,000 is subtracted, so the start is
    // held at the segment's beginning and only 500 frames remain.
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
    // The last frame is shown at 6,999,000, beyond the requested end of 6,000,000, so a check
    // limited to frames in the window would not find this reference.
    broken.frame_references.back().frame_index = 2000;  // one past the decoded frames
    auto invalid = project_segment_aware_spectrum(broken, {"a", std::nullopt, 5'000'000, 6'000'000});
    ASSERT_FALSE(invalid);
    EXPECT_EQ(invalid.error().code, "observation_replay_plorimeth_projection_failed");
    EXPECT_EQ(invalid.error().message, "segment-aware sample frame reference is invalid");
    auto two = model;
    // Works on a second fresh copy, so the bad reference above cannot be the cause of this
    // refusal.
    two.segments.push_back(two.segments.front());
    auto refused = project_segment_aware_spectrum(two, {"a", std::nullopt, 5'000'000, 6'000'000});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, "observation_replay_plorimeth_spectrum_timebase_unsupported");
}

}  // namespace
