/*
 * Tests how recorded events become timeline lanes made of occupancy buckets. Events are first
 * turned into intervals per lane value, time made uncertain by lost events is cut out, and the
 * remainder is measured against buckets laid over the viewport. Some tests call these stages
 * directly with small event lists, while others run the whole projection, which also selects and
 * orders lanes and builds the running context. Expected times are worked out by hand from the
 * event timestamps, so most inputs use round numbers.
 */
#include "observation-core/event_stream/timeline_query.h"

#include <gtest/gtest.h>

#include <cmath>

#include "observation-core/event_stream/timeline_mapping_validation.h"
#include "tests/observation-core/event_stream/timeline_fixtures.h"

using namespace fixtures;

namespace {

using Interval = EventStreamTimelineInterval;

EventStreamRecording timeline_recording(std::vector<ProtocolBehaviorTimelineEventMapping> mappings,
                                        std::vector<EventRecord> events) {
    // Creation validates the mappings, and `value()` makes a rejected fixture fail here instead of
    // later. The events are then assigned directly, without passing through any append call.
    auto r = new_event_stream_recording(timeline_descriptor(), {16, false, false}, std::move(mappings)).value();
    r.events = std::move(events);
    return r;
}

TEST(TimelineQueryTest, BucketCountsAndWidths) {
    auto r = timeline_recording({transition("state.mode", {lane("one", 1)})}, {keyed(10, 0, 1)});
    struct Case {
        const char* name;
        ProtocolPlorimethViewViewport viewport;
        std::uint32_t buckets, width;
        bool capped;
    } cases[] = {
        {"800 by 200", viewport(0, 1000, 800, 200), 800, 800, false},
        {"ratio 2.5", viewport(0, 1000, 1000, 200, 2.5), 2048, 2500, true},
        {"no width", viewport(0, 1000, 0, 200), 2048, 4096, true},
        {"huge width saturates", viewport(0, 1000, 4000000000u, 1, 2.0), 2048, 4294967295u, true},
    };
    for (const auto& c : cases) {
        auto p = project_event_stream_behavior_timeline_buckets(r, c.viewport, 2048, std::nullopt, std::nullopt,
                                                                std::nullopt, "unterminated");
        ASSERT_TRUE(p && *p) << c.name;
        EXPECT_EQ((*p)->bucket_count, c.buckets) << c.name;
        EXPECT_EQ((*p)->lanes[0].buckets.size(), c.buckets) << c.name;
        EXPECT_EQ((*p)->drawable_device_pixel_width, c.width) << c.name;
        EXPECT_EQ((*p)->display_pressure.size(), c.capped ? 1u : 0u) << c.name;
    }
    const char* ratio_error = "InvalidViewProjection { reason: \"device_pixel_ratio must be positive when provided\" }";
    // NaN compares false with everything, so a test for values at or below zero would let it
    // through; the ratio has to be proven positive.
    for (double ratio : {0.0, std::nan(""), -1.0})
        EXPECT_EQ(debug_text(project_event_stream_behavior_timeline_buckets(r, viewport(0, 10, 5, 5, ratio), 2048, {},
                                                                            {}, {}, "u")
                                 .error()),
                  ratio_error);
    // The viewport is empty as well, which fixes the order of the checks: the cap is reported
    // before the time range.
    EXPECT_EQ(debug_text(project_event_stream_behavior_timeline_buckets(r, viewport(5, 5), 0, {}, {}, {}, "u").error()),
              "InvalidViewProjection { reason: \"bucket cap must be non-zero\" }");
    EXPECT_EQ(debug_text(project_event_stream_behavior_timeline_buckets(r, viewport(5, 5), 8, {}, {}, {}, "u").error()),
              "InvalidViewProjection { reason: \"visible_start_us must be before visible_end_us\" }");
    // With no mappings there is nothing to project, so the call succeeds with an empty result
    // before it looks at the same invalid range.
    auto none = timeline_recording({}, {});
    auto empty = project_event_stream_behavior_timeline_buckets(none, viewport(5, 5), 8, {}, {}, {}, "u");
    ASSERT_TRUE(empty);
    EXPECT_FALSE(*empty);
}

TEST(TimelineQueryTest, TransitionAndBeginEndIntervals) {
    const auto d = validated(timeline_descriptor());
    const auto m = transition("state.mode", {lane("one", 1), lane("two", 2)});
    const auto values = lane_value_index(m);
    // The repeated key 1 at 20 extends the open interval, key 2 at 30 closes it and opens another,
    // and key 0 at 40 is the inactive value, which closes without opening.
    std::vector<EventRecord> events = {keyed(10, 0, 1), keyed(20, 0, 1), keyed(30, 0, 2), keyed(40, 0, 0)};
    auto by_key = build_transition_lane_intervals(d, events, m, 0, values, 100, nullptr, "open");
    ASSERT_TRUE(by_key);
    EXPECT_EQ((*by_key)[1], (std::vector<Interval>{{{}, 10, 30}}));
    EXPECT_EQ((*by_key)[2], (std::vector<Interval>{{{}, 30, 40}}));
    // Without the closing event the last interval runs to the supplied end, 100, and carries the
    // supplied flag.
    events.pop_back();
    by_key = build_transition_lane_intervals(d, events, m, 0, values, 100, nullptr, "open");
    EXPECT_EQ((*by_key)[2], (std::vector<Interval>{{{"open"}, 30, 100}}));

    const auto be = begin_end("task.begin", "task.end", {lane("five", 5)});
    // The second begin at 20 cuts the first span short and marks it restarted. The end at 35 has
    // key 9, which no lane maps, and the end at 40 finds nothing open; neither produces an
    // interval.
    std::vector<EventRecord> tasks = {keyed(10, 1, 5), keyed(20, 1, 5), keyed(30, 2, 5), keyed(35, 2, 9),
                                      keyed(40, 2, 5)};
    auto spans = build_begin_end_lane_intervals(d, tasks, be, 0, lane_value_index(be), 100, nullptr, "open");
    ASSERT_TRUE(spans);
    EXPECT_EQ((*spans)[5], (std::vector<Interval>{{{"restarted"}, 10, 20}, {{}, 20, 30}}));
}

TEST(TimelineQueryTest, SequenceGapsBlankUncertainTime) {
    const auto d = validated(timeline_descriptor());
    const std::vector<ProtocolBehaviorTimelineEventMapping> mappings = {transition("state.mode", {lane("one", 1)})};
    // Sequence numbers jump from 2 to 5, so the state is unknown between the events at 20 and 50.
    // The note events count too: the gap is found across the whole stream, not just among events
    // of the mapped kind.
    std::vector<EventRecord> events = {keyed(10, 4, 0, 1), keyed(20, 4, 0, 2), keyed(50, 0, 1, 5)};
    auto table = build_behavior_timeline_exclusions(d, events, mappings);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->at("one"), (std::vector<TimelineExclusionRange>{{20, 50}}));
    // Cutting the middle out of an interval leaves two pieces, and both keep the original flags.
    EXPECT_EQ(subtract_timeline_exclusions({{{"x"}, 0, 100}}, table->at("one")),
              (std::vector<Interval>{{{"x"}, 0, 20}, {{"x"}, 50, 100}}));
}

TEST(TimelineQueryTest, SelectionGeneratedLanesAndOrdering) {
    auto shown = transition("state.mode", {lane("three", 3, 4), lane("nine", 9, 9)}, "modes");
    // Key 7 has no lane in this mapping, so this policy gives it a generated one instead of
    // dropping it.
    shown.unmapped_key_policy = ProtocolBehaviorTimelineUnmappedKeyPolicy::show_by_key;
    auto first = transition("ctx.switch", {lane("b", 1, 1), lane("a", 2, 1)}, "early");
    first.group_order = -1;
    auto r = timeline_recording({shown, first},
                                {keyed(10, 0, 7), keyed(20, 0, 3), keyed(30, 0, 3), keyed(40, 0, 0), keyed(50, 3, 2)});
    auto p =
        project_event_stream_behavior_timeline_buckets(r, viewport(0, 100, 10, 10), 2048, {}, {}, {}, "unterminated");
    ASSERT_TRUE(p && *p) << debug_text(p.error());
    std::vector<std::string> ids;
    for (const auto& l : (*p)->lanes) ids.push_back(l.lane_id);
    const std::string prefix = generated_lane_prefix(r.descriptor, shown, 0);
    // Groups sort first, so "early" at -1 leads. Its lanes tie at order 1 and fall back to id
    // order, "a" before "b", despite being declared the other way round.
    EXPECT_EQ(ids, (std::vector<std::string>{"a", "b", "three", "nine", prefix + "7"}));
    // Generated lanes come after the declared ones: the highest declared order is 9, so this one
    // gets 10.
    EXPECT_EQ((*p)->lanes.back().order, 10);
    EXPECT_EQ((*p)->lanes.back().name, "7");
    EXPECT_EQ((*p)->groups[0].group_id, "early");

    // A selected generated lane is accepted even when no event carries its key.
    auto vp = viewport(0, 100, 10, 10);
    vp.selected_channel_ids = {prefix + "12"};
    auto selected = project_event_stream_behavior_timeline_buckets(r, vp, 2048, {}, {}, {}, "u");
    ASSERT_TRUE(selected && *selected);
    ASSERT_EQ((*selected)->lanes.size(), 1u);
    EXPECT_FALSE((*selected)->lanes[0].buckets[0].occupancy);
    // The first three suffixes read as numbers but are not the standard spelling of any key.
    // Accepting them would give one lane several ids, so they are rejected like an unknown
    // channel.
    for (std::string bad : {prefix + "007", prefix + "+7", prefix + "-0", std::string("missing")}) {
        vp.selected_channel_ids = {bad};
        EXPECT_EQ(debug_text(project_event_stream_behavior_timeline_buckets(r, vp, 2048, {}, {}, {}, "u").error()),
                  "UnknownViewChannel { channel_id: Identifier(\"" + bad + "\") }");
    }
}

TEST(TimelineQueryTest, RunningContext) {
    auto ctx = transition("ctx.switch", {lane("c1", 1), lane("c2", 2)}, "ctx");
    ctx.running_context = ProtocolBehaviorTimelineRunningContextMapping{extractor(2, 2)};
    ctx.lanes[0].display_lane = 1;
    // Display lanes reverse the declaration order, which is why "c2" is listed first below.
    ctx.lanes[1].display_lane = 0;
    auto r = timeline_recording({ctx}, {keyed(10, 3, 1), keyed(20, 3, 1), keyed(30, 3, 1, {}, 1), keyed(40, 3, 2)});
    auto p =
        project_event_stream_behavior_timeline_buckets(r, viewport(0, 45, 10, 10), 2048, {}, {}, {}, "unterminated");
    ASSERT_TRUE(p && *p);
    const auto& rc = *(*p)->running_context;
    EXPECT_EQ(rc.contexts[0].context_id, "c2");
    ASSERT_EQ(rc.intervals.size(), 3u);
    EXPECT_EQ(rc.intervals[0].t_end_us, 30u);  // the same key and depth does not split
    EXPECT_EQ(rc.intervals[1].nesting_depth, 1u);
    EXPECT_EQ(rc.intervals[2].context_id, "c2");
    EXPECT_EQ(rc.intervals[2].quality_flags, (std::vector<std::string>{"unterminated"}));
    // The open interval ends one microsecond after the last event at 40, not at the viewport end
    // of 45.
    EXPECT_EQ(rc.intervals[2].t_end_us, 41u);

    // The depth is read as signed, so the stored bytes 0xFF, 0xFF come back as -1 and the
    // projection fails instead of clamping to 0.
    auto negative = timeline_recording({ctx}, {keyed(10, 3, 1, {}, -1)});
    EXPECT_EQ(
        debug_text(
            project_event_stream_behavior_timeline_buckets(negative, viewport(0, 45), 8, {}, {}, {}, "u").error()),
        "InvalidViewProjection { reason: \"behavior timeline running_context nesting_depth must be non-negative\" }");
}

TEST(TimelineQueryTest, OccupancyBuckets) {
    auto ranges = compute_lane_occupancy_buckets(viewport(0, 10), 3, std::nullopt, {});
    ASSERT_TRUE(ranges);
    // Boundaries are i * 10 / 3 rounded down: 0, 3, 6, 10. The last bucket takes the remainder, so
    // the buckets cover the viewport without gaps.
    EXPECT_EQ((*ranges)[1].t_start_us, 3u);
    EXPECT_EQ((*ranges)[2].t_start_us, 6u);
    EXPECT_EQ((*ranges)[2].t_end_us, 10u);
    // Buckets are 2 wide. The overlapping intervals fill 2 to 4, which counts once as 1.0 rather
    // than 2.0, and 4 to 5 fills half of the next bucket. Buckets with no activity have no value
    // instead of 0, and are marked sparse.
    auto b = compute_lane_occupancy_buckets(viewport(0, 10), 5, std::nullopt,
                                            {{{"unterminated"}, 2, 5}, {{"unterminated"}, 2, 4}});
    ASSERT_TRUE(b);
    std::vector<std::optional<double>> occupancy;
    for (const auto& bucket : *b) occupancy.push_back(bucket.occupancy);
    EXPECT_EQ(occupancy, (std::vector<std::optional<double>>{std::nullopt, 1.0, 0.5, std::nullopt, std::nullopt}));
    EXPECT_EQ((*b)[0].coverage, ProtocolPlorimethBucketCoverage::sparse);
    EXPECT_EQ((*b)[2].coverage, ProtocolPlorimethBucketCoverage::representative);
    // Two intervals contribute the same flag, which is listed once.
    EXPECT_EQ((*b)[1].quality_flags, (std::vector<std::string>{"unterminated"}));
    EXPECT_FALSE(compute_lane_occupancy_buckets(viewport(100, 100), 3, std::nullopt, {}));
}

TEST(TimelineQueryTest, PayloadKeys) {
    using E = ProtocolBehaviorTimelinePayloadEndian;
    // An empty `key` means the extraction must fail. Offset 2 with width 2 ends exactly at the
    // 4-byte payload's end and is accepted, while offset 3 would need a fifth byte. Eight 0xFF
    // bytes give -1 even when read as unsigned, because the result is a signed 64-bit key and the
    // bit pattern is kept.
    struct Case {
        std::vector<std::uint8_t> payload;
        ProtocolBehaviorTimelinePayloadScalarExtractor x;
        std::optional<std::int64_t> key;
    } cases[] = {
        {{1, 2, 3, 4}, {1, 2, false, E::little}, 0x0302},
        {{1, 2, 3, 4}, {1, 2, false, E::big}, 0x0203},
        {{0xFF, 0x7F}, {0, 2, true, E::little}, 32767},
        {{0xFF, 0xFF}, {0, 2, true, E::little}, -1},
        {{0xFF, 0xFF}, {0, 2, false, E::little}, 65535},
        {{0xFF}, {0, 1, true, E::little}, -1},
        {{1, 2, 3, 4}, {2, 2, false, E::little}, 0x0403},
        {{1, 2, 3, 4}, {3, 2, false, E::little}, std::nullopt},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, {0, 8, false, E::little}, -1},
    };
    for (const auto& c : cases) {
        auto r = extract_payload_scalar(c.payload, c.x);
        if (c.key)
            EXPECT_EQ(r.value(), *c.key);
        else
            EXPECT_EQ(debug_text(r.error()),
                      "InvalidBehaviorTimelineMapping { reason: \"behavior timeline payload extractor exceeds record "
                      "payload bounds\" }");
    }
}

}  // namespace
