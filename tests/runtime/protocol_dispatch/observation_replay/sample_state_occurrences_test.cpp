/*
 * Encodes short state streams as frame bytes, loads them through the real stream loader and checks
 * the summary made for each lane: active time, occurrence times, total count and observed time.
 * The frames are 10000 us apart, so the expected numbers are frame counts times 10000. The cases
 * cover repeated values, invalid frames, values without a lane and the limit on kept times.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "runtime/protocol_dispatch/observation_replay/sample_state_occurrences.h"

namespace {

using namespace sample_stream;

// A 100 Hz stream (frames 10 ms apart) of one i16 state channel with lanes
// for the values 1 and 2.
SampleStreamRecording state_stream(const std::vector<std::pair<std::uint8_t, std::int16_t>>& frames) {
    SampleStreamDescriptor d;
    d.format_id = "sample-stream";
    d.format_version = 2;
    d.series_start_time = "t0";
    d.rate_numerator = 100;
    d.rate_denominator = 1;
    SampleChannelDescriptor c;
    c.id = "mode";
    c.name = "Mode";
    c.kind = SampleChannelKind::State;
    c.sample_type = SampleType::I16;
    c.sample_waveform = false;
    c.state_values = {{1, "one"}, {2, "two"}};
    SampleBehaviorTimelineMapping mapping;
    mapping.group_id = "g";
    mapping.group_name = "Mode";
    // Lanes are added in value order, and the tests rely on that: states[0] is value 1 and
    // states[1] is value 2.
    for (std::int64_t v : {1, 2}) {
        SampleBehaviorTimelineLane lane;
        lane.lane_id = "lane-" + std::to_string(v);
        lane.name = "State " + std::to_string(v);
        lane.value = v;
        lane.order = static_cast<std::int32_t>(v);
        mapping.lanes.push_back(lane);
    }
    c.behavior_timeline = mapping;
    d.channels = {c};
    std::vector<std::uint8_t> bytes;
    for (auto [service, value] : frames) {
        bytes.push_back(service);
        // The service byte is followed by its bitwise complement, then by the two value bytes, so
        // a frame takes 4 bytes.
        bytes.push_back(static_cast<std::uint8_t>(service ^ 0xFF));
        std::uint8_t raw[2];
        // Copies the value in the host's byte order, so the bytes match the stream only where that
        // order is the one the loader reads.
        std::memcpy(raw, &value, 2);
        bytes.insert(bytes.end(), raw, raw + 2);
    }
    auto loaded = load_sample_stream_recording(d, 0, 0, bytes);
    // Throws because gtest's ASSERT macros cannot be used in a function that returns a value.
    if (!loaded) throw std::logic_error("fixture: " + debugging_form(loaded.error()));
    return std::move(*loaded);
}

TEST(SampleStateOccurrences, ActiveTimeOccurrencesAndObservedTime) {
    struct Lane {
        std::uint64_t active;
        std::vector<std::uint64_t> times;
        std::uint64_t total;
    };
    struct Case {
        std::string name;
        std::vector<std::pair<std::uint8_t, std::int16_t>> frames;
        std::uint64_t end_us;
        Lane lane1, lane2;
        std::uint64_t observed;
    };
    // In the second case, frame 2 is invalid: it adds neither active nor observed time, and value
    // 2 at 30000 counts as a new occurrence although it was 2 before. In the third, value 7 has no
    // lane but still ends the run of 1, so 1 occurs again at 20000, and its frame still counts as
    // observed, giving 30000.
    const Case cases[] = {
        {"runs of one value",
         {{0, 1}, {0, 1}, {0, 2}, {0, 2}, {0, 1}},
         50000,
         {30000, {0, 40000}, 2},
         {20000, {20000}, 1},
         50000},
        {"an invalid frame clears the last value",
         {{0, 1}, {0, 2}, {0x08, 2}, {0, 2}},
         40000,
         {10000, {0}, 1},
         {20000, {10000, 30000}, 2},
         30000},
        {"an undeclared value is remembered",
         {{0, 1}, {0, 7}, {0, 1}},
         30000,
         {20000, {0, 20000}, 2},
         {0, {}, 0},
         30000},
        {"no frames", {}, 0, {0, {}, 0}, {0, {}, 0}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto states = observation_replay::summarise_sample_state_channels(state_stream(c.frames), c.end_us, 4096);
        ASSERT_EQ(states.size(), 2u);
        const Lane* expected[] = {&c.lane1, &c.lane2};
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(states[i].active_duration_us, expected[i]->active);
            EXPECT_EQ(states[i].timestamps_us, expected[i]->times);
            EXPECT_EQ(states[i].total_count, expected[i]->total);
            EXPECT_EQ(states[i].observed_duration_us, c.observed);
            EXPECT_FALSE(states[i].truncated);
        }
    }
}

TEST(SampleStateOccurrences, KeepsAtMostTheLimitOfTimes) {
    std::vector<std::pair<std::uint8_t, std::int16_t>> frames;
    // Even frames hold 1 and odd frames hold 2, so each frame starts an occurrence. Value 1 occurs
    // at 0, 20000, 40000, 60000 and 80000.
    for (int k = 0; k < 10; ++k) frames.push_back({0, static_cast<std::int16_t>(k % 2 ? 2 : 1)});
    const auto states = observation_replay::summarise_sample_state_channels(state_stream(frames), 100000, 3);
    // The total still counts all 5 occurrences when only the first 3 times are kept.
    EXPECT_EQ(states[0].total_count, 5u);
    EXPECT_EQ(states[0].timestamps_us, (std::vector<std::uint64_t>{0, 20000, 40000}));
    EXPECT_TRUE(states[0].truncated);
}

}  // namespace
