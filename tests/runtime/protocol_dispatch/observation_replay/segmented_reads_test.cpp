// Cursor and XY reads over a recording captured in trigger windows: its
// frames are found on the display axis that lays the windows out one after
// another, not by their position in the stored order.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "runtime/protocol_dispatch/observation_replay/replay_dispatch.h"
#include "tests/runtime/protocol_dispatch/observation_replay/recorded_fixture.h"
#include "tests/runtime/protocol_dispatch/observation_replay/replay_fixture.h"

namespace {

using codec::JsonValue;
using replay_fixture::answer;
using replay_fixture::at;

// 100 frames at 1 kHz over channels a = k and b = -k, in two trigger
// windows: frames [0, 50) shown at [0, 50000) and frames [50, 100) at
// [56250, 106250) after a gap of an eighth of a window.  Frames 20 and 70
// are flagged gap-or-overrun.
recording_fixture::RecordingFixtureSpec two_windows() {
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

std::optional<std::uint64_t> number(const JsonValue& v) {
    if (const auto* n = std::get_if<std::uint64_t>(&v.data)) return *n;
    return std::nullopt;
}

// Whole numbers may come back as integers.
double real(const JsonValue& v) {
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

TEST_F(SegmentedReads, CursorCoverageOnTheDisplayAxis) {
    struct Case {
        const char* name;
        std::uint64_t cursor;
        const char* coverage;
        bool segment;                           // a segment id is answered
        std::optional<std::uint64_t> frame_at;  // display time of the answered frame
        std::uint64_t age;
        std::int64_t value;  // channel a of the answered frame
    };
    const Case cases[] = {
        {"first frame", 0, "in_segment", true, 0, 0, 0},
        {"between frames of the first window", 1500, "in_segment", true, 1000, 500, 1},
        {"a flagged frame is a gap inside the window", 20400, "gap", true, std::nullopt, 0, 0},
        {"between the windows", 53000, "gap", false, std::nullopt, 0, 0},
        // Stored order would put frame 56 here; the display axis gives frame 50.
        {"start of the second window", 56250, "in_segment", true, 56250, 0, 50},
        {"inside the second window", 60300, "in_segment", true, 60250, 50, 54},
        {"past the last window", 106250, "after_last", false, std::nullopt, 0, 0},
    };
    std::optional<std::string> first_segment;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const JsonValue got = cursor(c.cursor);
        if (got.is_null()) continue;
        EXPECT_EQ(*at(got, "coverage").as_string(), c.coverage);
        EXPECT_EQ(!at(got, "segment_id").is_null(), c.segment);
        EXPECT_NE(at(got, "segment_id").as_string() ? *at(got, "segment_id").as_string() : "", "continuous");
        EXPECT_EQ(number(at(got, "frame_display_time_us")), c.frame_at);
        EXPECT_TRUE(at(got, "diagnostics").as_array()->empty());
        if (!c.frame_at) {
            EXPECT_TRUE(at(got, "frame").is_null());
            continue;
        }
        EXPECT_EQ(number(at(got, "frame_age_us")), c.age);
        const auto& samples = *at(at(got, "frame"), "samples").as_array();
        ASSERT_EQ(samples.size(), 1u);
        EXPECT_EQ(*at(samples[0], "channel_id").as_string(), "a");
        EXPECT_EQ(codec::to_json_text(at(samples[0], "raw_value")), std::to_string(c.value));
        const std::string segment = *at(got, "segment_id").as_string();
        if (!first_segment) first_segment = segment;
        if (c.cursor >= 56250)
            EXPECT_NE(segment, *first_segment);
        else
            EXPECT_EQ(segment, *first_segment);
    }
}

TEST_F(SegmentedReads, XyPointsOnTheDisplayAxisWithRunsBrokenAtWindowsAndGaps) {
    const JsonValue page = xy(0, 200000, 0);
    if (page.is_null()) return;
    EXPECT_TRUE(at(page, "next_frame_offset").is_null());
    const auto& points = *at(page, "points").as_array();
    ASSERT_EQ(points.size(), 98u);  // frames 20 and 70 give no point
    struct Expect {
        std::size_t point;
        std::uint64_t timestamp;
        double x;
        bool starts_run;
    };
    const Expect expected[] = {
        {0, 0, 0, true},       {19, 19000, 19, false}, {20, 21000, 21, true}, {48, 49000, 49, false},
        {49, 56250, 50, true}, {68, 75250, 69, false}, {69, 77250, 71, true}, {97, 105250, 99, false},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.point);
        const JsonValue& p = points[e.point];
        EXPECT_EQ(number(at(p, "timestamp_us")), e.timestamp);
        EXPECT_EQ(real(at(p, "x")), e.x);
        EXPECT_EQ(real(at(p, "y")), -e.x);
        EXPECT_EQ(*std::get_if<bool>(&at(p, "starts_run").data), e.starts_run);
    }

    // A range inside the second window, read from an offset: the frame just
    // before the page is usable, so the run continues.
    const JsonValue later = xy(56250, 106250, 10);
    if (later.is_null()) return;
    const auto& tail = *at(later, "points").as_array();
    ASSERT_EQ(tail.size(), 39u);  // frames 60..99 without frame 70
    EXPECT_EQ(number(at(tail[0], "timestamp_us")), 66250u);
    EXPECT_FALSE(*std::get_if<bool>(&at(tail[0], "starts_run").data));
}

}  // namespace
