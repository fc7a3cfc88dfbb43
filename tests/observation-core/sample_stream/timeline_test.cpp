/*
 * Projects recorded state channels onto a viewport and checks the per-lane occupancy buckets that
 * come out. The helpers build lanes, channels and viewports, and state_recording encodes frames
 * through the fixture writer. Those recordings run at 1 MHz, so frame times are whole microseconds
 * and the expected edges and counts can be worked out by hand. The last test stands apart: it
 * checks how lane mappings become running contexts.
 */
#include "observation-core/sample_stream/timeline.h"

#include <gtest/gtest.h>

#include "tests/observation-core/sample_stream/fixture.h"

namespace {

using namespace sample_stream;
using Coverage = ProtocolPlorimethBucketCoverage;

// The id doubles as the name unless one is given. Lanes of equal order sort by name, so leaving
// order at 0 makes the name decide their place.
SampleBehaviorTimelineLane lane(std::string id, std::int64_t value, std::int32_t order = 0, std::string name = "") {
    SampleBehaviorTimelineLane l;
    l.lane_id = id;
    l.name = name.empty() ? id : name;
    l.value = value;
    l.order = order;
    return l;
}

SampleChannelDescriptor state(std::string id, SampleType type, SampleBehaviorTimelineMapping mapping) {
    auto c = fixture::channel(std::move(id), type, SampleChannelKind::State);
    // The lane values must be copied out here, before mapping is moved into the channel below.
    for (const auto& l : mapping.lanes) c.state_values.push_back({l.value, l.name});
    c.sample_waveform = false;
    c.behavior_timeline = std::move(mapping);
    return c;
}

ProtocolPlorimethViewViewport viewport(std::uint64_t s, std::uint64_t e, std::uint32_t width = 4,
                                       std::uint32_t height = 1, std::optional<double> ratio = std::nullopt,
                                       std::vector<Identifier> ids = {}) {
    ProtocolPlorimethViewViewport v;
    v.visible_start_us = s;
    v.visible_end_us = e;
    v.plot_pixel_width = width;
    v.plot_pixel_height = height;
    v.device_pixel_ratio = ratio;
    v.selected_channel_ids = std::move(ids);
    return v;
}

// Channel "a" continuous, "s" i16 state with lanes three (3) and minus (-1),
// at 1 MHz so that frame k lies at k microseconds.
SampleStreamRecording state_recording(std::vector<std::pair<std::uint8_t, double>> frames) {
    const auto d = fixture::descriptor(
        {fixture::channel("a"), state("s", SampleType::I16, {"g", "G", 0, {lane("three", 3), lane("minus", -1)}})},
        1000000, 1);
    fixture::FrameWriter w(d);
    for (auto [service, v] : frames) w.frame(service, {0, v});
    return fixture::recording(d, w.bytes);
}

TEST(SampleStateTimeline, ValidationAndSelection) {
    const auto rec = state_recording({});
    struct Case {
        const char* name;
        ProtocolPlorimethViewViewport v;
        std::uint64_t cap;
        std::string result;
    };
    // The cases fix the order of the checks as well as the texts. Ratio -1.0 gives "none" when
    // just the continuous channel "a" is selected but an error once a lane is, so selection is
    // settled before the ratio is checked. A selection may name a lane id such as "three". -0.0
    // counts as not positive.
    const Case cases[] = {
        {"empty window", viewport(5, 5), 2048,
         "InvalidViewProjection { reason: \"visible_start_us must be before visible_end_us\" }"},
        {"zero cap", viewport(0, 5), 0, "InvalidViewProjection { reason: \"bucket cap must be non-zero\" }"},
        {"unknown id", viewport(0, 5, 4, 1, std::nullopt, {"zz"}), 2048,
         "UnknownViewChannel { channel_id: Identifier(\"zz\") }"},
        {"continuous channel only", viewport(0, 5, 4, 1, -1.0, {"a"}), 2048, "none"},
        {"bad ratio with a lane", viewport(0, 5, 4, 1, -1.0, {"three"}), 2048,
         "InvalidViewProjection { reason: \"device_pixel_ratio must be positive when provided\" }"},
        {"zero ratio", viewport(0, 5, 4, 1, -0.0), 2048,
         "InvalidViewProjection { reason: \"device_pixel_ratio must be positive when provided\" }"},
        {"all lanes", viewport(0, 5), 2048, "lanes 2"},
        {"one lane", viewport(0, 5, 4, 1, std::nullopt, {"minus", "a"}), 2048, "lanes 1"},
    };
    for (const auto& c : cases) {
        auto r = project_sample_state_timeline(rec, c.v, c.cap);
        std::string got = !r ? debugging_form(r.error()) : !*r ? "none" : "lanes " + std::to_string((*r)->lanes.size());
        EXPECT_EQ(got, c.result) << c.name;
    }
    // A recording without a state mapping yields an empty optional, not an error, even with the
    // ratio -1.0.
    auto unmapped = fixture::recording(fixture::descriptor({fixture::channel("a")}), {});
    auto none = project_sample_state_timeline(unmapped, viewport(0, 5, 4, 1, -1.0), 2048);
    ASSERT_TRUE(none);
    EXPECT_FALSE(*none);
}

TEST(SampleStateTimeline, BucketCounts) {
    const auto rec = state_recording({});
    struct Case {
        std::uint32_t width, height;
        std::optional<double> ratio;
        std::uint32_t buckets, drawable;
        bool capped;
    };
    // Drawable width is plot width times ratio, and the bucket count is that width held to 2048:
    // 1000 * 2.5 gives 2500 pixels but 2048 buckets, with one display_pressure entry for the cut.
    // A zero width falls back to 2048 without an entry, and a vanishing ratio still leaves one
    // bucket.
    const Case cases[] = {
        {1000, 300, 2.5, 2048, 2500, true},
        {0, 300, std::nullopt, 2048, 2048, false},
        {800, 200, std::nullopt, 800, 800, false},
        {800, 200, 1e300, 2048, 4294967295u, true},  // saturates instead of wrapping
        {1, 1, 1e-300, 1, 1, false},
    };
    for (const auto& c : cases) {
        auto r = project_sample_state_timeline_for_replay(rec, viewport(0, 100, c.width, c.height, c.ratio));
        ASSERT_TRUE(r && *r) << c.width;
        EXPECT_EQ((*r)->bucket_count, c.buckets) << c.width;
        EXPECT_EQ((*r)->drawable_device_pixel_width, c.drawable) << c.width;
        EXPECT_EQ((*r)->display_pressure.size(), c.capped ? 1u : 0u) << c.width;
        EXPECT_EQ((*r)->lanes.at(0).buckets.size(), c.buckets);
    }
}

TEST(SampleStateTimeline, OccupancyBuckets) {
    // Window [0, 10) over 4 buckets: [0,2) [2,5) [5,7) [7,10).
    const auto rec = state_recording({{0, 3}, {0, 3}, {0, -1}, {0x08, 3}, {0x00, 3}, {0, 3}, {0, 3}, {0x10, 3}});
    auto r = project_sample_state_timeline(rec, viewport(0, 10), 2048);
    ASSERT_TRUE(r && *r);
    // Both lanes have order 0, so "minus" sorts before "three" by name and "three" sits at index
    // 1.
    const auto& three = (*r)->lanes.at(1);
    ASSERT_EQ(three.lane_id, "three");
    const auto& b = three.buckets;
    ASSERT_EQ(b.size(), 4u);
    // Edges are 10 * i / 4 rounded down: 0, 2, 5, 7, 10. Neighbours share an edge, though their
    // lengths differ.
    EXPECT_EQ(b[0].t_end_us, 2u);
    EXPECT_EQ(b[1].t_start_us, 2u);
    EXPECT_EQ(b[1].t_end_us, 5u);
    EXPECT_EQ(b[3].t_start_us, 7u);
    // The frame at 2 us lies in the span [2, 5): it counts there, not in [0, 2).
    EXPECT_EQ(b[0].total_sample_count, 2u);
    EXPECT_EQ(b[0].active_sample_count, 2u);
    EXPECT_EQ(b[1].total_sample_count, 2u);  // 2 (-1), 3 invalid, 4
    EXPECT_EQ(b[1].active_sample_count, 1u);
    // The invalid frame at 3 us enters neither count and shows up as a flag alone, so occupancy is
    // 1 / 2.
    EXPECT_EQ(b[1].quality_flags, std::vector<std::string>{"contains_invalid_frame"});
    EXPECT_EQ(b[1].occupancy, 0.5);
    EXPECT_EQ(b[3].total_sample_count, 0u);  // only the gap frame at 7
    EXPECT_EQ(b[3].coverage, Coverage::missing);
    // With no counted sample there is no ratio to form, so occupancy is unset rather than 0.
    EXPECT_FALSE(b[3].occupancy);
    EXPECT_EQ(b[3].quality_flags, std::vector<std::string>{"contains_gap_or_overrun"});

    const auto bucketed = state_recording({{0, 3}, {0, 3}, {0, -1}, {0x08, 3}});
    auto one = project_sample_state_timeline(bucketed, viewport(0, 4, 1, 1), 2048);
    ASSERT_TRUE(one && *one);
    const auto& only = (*one)->lanes.at(1).buckets.at(0);
    EXPECT_EQ(only.active_sample_count, 2u);
    EXPECT_EQ(only.total_sample_count, 3u);
    EXPECT_EQ(*only.occupancy, 0.6666666666666666);
    // The window starts long after the last frame at 3 us. A bucket with no frames at all is
    // sparse, whereas the one above that held just a gap frame is missing.
    auto sparse = project_sample_state_timeline(bucketed, viewport(100, 200, 1, 1), 2048);
    EXPECT_EQ((*sparse)->lanes[0].buckets[0].coverage, Coverage::sparse);
}

TEST(SampleStateTimeline, TypedMatchingAndSorting) {
    // 65535 as u16 and -1 as i16 share the same sixteen bits, so a match has to compare values as
    // the channel's type reads them.
    auto u = state("u", SampleType::U16, {"g2", "B", 1, {lane("u_max", 65535, 0)}});
    auto i = state("i", SampleType::I16,
                   {"g1", "A", 1, {lane("i_neg", -1, 2), lane("i_b", 0, 1, "b"), lane("i_a", 1, 1, "a")}});
    auto i2 = state("i2", SampleType::I16, {"g1", "A", 1, {lane("i2_first", 5, 0)}});
    const auto d = fixture::descriptor({u, i, i2}, 1000000, 1);
    fixture::FrameWriter w(d);
    w.frame(0, {65535, -1, 5});
    auto r = project_sample_state_timeline(fixture::recording(d, w.bytes), viewport(0, 1, 1, 1), 2048);
    ASSERT_TRUE(r && *r);
    const auto& p = **r;
    ASSERT_EQ(p.groups.size(), 2u);
    EXPECT_EQ(p.groups[0].group_id, "g1");  // same order: name A before B
    std::vector<std::string> lane_ids;
    for (const auto& l : p.lanes) lane_ids.push_back(l.lane_id);
    // Lanes sort by group, then order, then name. Channels i and i2 share group g1, so i2_first
    // leads with order 0 although its channel comes last in the descriptor.
    EXPECT_EQ(lane_ids, (std::vector<std::string>{"i2_first", "i_a", "i_b", "i_neg", "u_max"}));
    EXPECT_EQ(p.lanes[3].buckets[0].active_sample_count, 1u);  // i16 -1 matches -1
    EXPECT_EQ(p.lanes[4].buckets[0].active_sample_count, 1u);  // u16 65535 matches 65535
}

TEST(RunningContexts, FromLaneMappings) {
    ProtocolBehaviorTimelineLaneMapping a;
    a.lane_id = "boot";
    a.name = "Boot";
    a.display_lane = 2;
    auto ok = running_contexts_from_lane_mappings({a});
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->at(0).display_lane, 2);
    ProtocolBehaviorTimelineLaneMapping cpu;
    cpu.lane_id = "cpu";
    // One lane without display_lane fails the whole call, even beside a complete one, and the
    // error names that lane.
    auto bad = running_contexts_from_lane_mappings({a, cpu});
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().reason, "behavior timeline running_context lane 'cpu' must declare display_lane");
}

}  // namespace
