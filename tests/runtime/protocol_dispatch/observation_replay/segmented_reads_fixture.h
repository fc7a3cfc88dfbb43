#pragma once
// A recording captured in trigger windows, opened as a replay runtime, and
// the cursor and XY reads the tests of those reads send it: its frames are
// found on the display axis that lays the windows out one after another.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "runtime/protocol_dispatch/observation_replay/replay_dispatch.h"
#include "tests/runtime/protocol_dispatch/observation_replay/recorded_fixture.h"
#include "tests/runtime/protocol_dispatch/observation_replay/replay_fixture.h"

namespace segmented_reads {

using codec::JsonValue;
using replay_fixture::answer;
using replay_fixture::at;

// 100 frames at 1 kHz over channels a = k and b = -k, in two trigger
// windows: frames [0, 50) shown at [0, 50000) and frames [50, 100) at
// [56250, 106250) after a gap of an eighth of a window.  Frames 20 and 70
// are flagged gap-or-overrun.
inline recording_fixture::RecordingFixtureSpec two_windows() {
    recording_fixture::SampleStreamSpec samples;
    samples.policy = recording_fixture::CapturePolicy::triggered;
    samples.trigger_count = 2;
    samples.channels = {{.id = "a", .name = "A", .unit = "V"}, {.id = "b", .name = "B", .unit = "V"}};
    for (int k = 0; k < 100; ++k) samples.values.push_back({double(k), -double(k)});
    samples.service_bytes.assign(100, 0);
    samples.service_bytes[20] = 16;
    samples.service_bytes[70] = 16;
    recording_fixture::RecordingFixtureSpec spec;
    spec.sample_streams.push_back(samples);
    return spec;
}

inline std::optional<std::uint64_t> number(const JsonValue& v) {
    if (const auto* n = std::get_if<std::uint64_t>(&v.data)) return *n;
    return std::nullopt;
}

// Whole numbers may come back as integers.
inline double real(const JsonValue& v) {
    if (const auto* d = std::get_if<double>(&v.data)) return *d;
    if (const auto* u = std::get_if<std::uint64_t>(&v.data)) return double(*u);
    if (const auto* i = std::get_if<std::int64_t>(&v.data)) return double(*i);
    ADD_FAILURE() << "not a number: " << codec::to_json_text(v);
    return 0;
}

class SegmentedReads : public ::testing::Test {
protected:
    handler_fixture::RecordedFixture recording{two_windows()};
    observation_replay::ObservationReplayRuntime runtime = recording.runtime();

    JsonValue body(const std::string& request, std::string_view kind) {
        const JsonValue got = answer(runtime, request);
        const JsonValue* found = got.find(kind);
        EXPECT_NE(found, nullptr) << codec::to_json_text(got);
        return found ? *found : JsonValue();
    }
    JsonValue cursor(std::uint64_t cursor_us) {
        return body(R"({"read_observation_replay_sample_frame_at_cursor":{"replay":{"replay_id":")" +
                        recording.replay_id() + R"("},"sample_artifact_id":null,"cursor_us":)" +
                        std::to_string(cursor_us) + R"(,"channel_ids":["a"]}})",
                    "observation_replay_sample_frame_at_cursor");
    }
    JsonValue xy(std::uint64_t start, std::uint64_t end, std::uint64_t offset) {
        return body(R"({"project_observation_replay_plorimeth_xy":{"replay":{"replay_id":")" + recording.replay_id() +
                        R"("},"sample_artifact_id":null,"x_channel_id":"a","y_channel_id":"b",)"
                        R"("time_range":{"start_us":)" +
                        std::to_string(start) + R"(,"end_us_exclusive":)" + std::to_string(end) +
                        R"(},"frame_offset":)" + std::to_string(offset) + "}}",
                    "observation_replay_plorimeth_xy");
    }
};

}  // namespace segmented_reads
