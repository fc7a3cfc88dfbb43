/*
 * Checks three summaries computed from a list of decoded events: markers, lane states, and
 * running-context segments. All three use the same validated timeline descriptor and cap the
 * number of entries they return. The cases look at the edges: what the cap cuts off, how a state
 * is closed, and what happens when one is still open at the end.
 */
#include "observation-core/event_stream/replay_summaries.h"

#include <gtest/gtest.h>

#include "tests/observation-core/event_stream/timeline_fixtures.h"

using namespace fixtures;

namespace {

EventRecord note_at(std::uint64_t t) {
    EventRecord e;
    e.timestamp = t;
    e.event_kind_index = 4;
    return e;
}

TEST(ReplaySummariesTest, EventMarkers) {
    const auto d = validated(timeline_descriptor());
    std::vector<EventRecord> events;
    // These 300 events are of another kind and must not count as markers; the total stays at 5.
    for (int i = 0; i < 300; ++i) events.push_back(keyed(i, 0, 1));
    for (std::uint64_t t : {50, 40, 30, 30, 10}) events.push_back(note_at(t));
    // Index 303 is the second event at time 30, which makes the order of equal times visible.
    events[303].source_index = 1;
    // Events arrive out of order. Markers are sorted by time before the cap, so 10, 30 and 30
    // remain while 40 and 50 are cut.
    auto index = collect_event_markers(d, events, 3);
    ASSERT_TRUE(index);
    EXPECT_EQ(index->total_count, 5u);
    EXPECT_TRUE(index->truncated);
    ASSERT_EQ(index->markers.size(), 3u);
    EXPECT_EQ(index->markers[0].timestamp_us, 10u);
    EXPECT_EQ(index->markers[1].source_id, std::nullopt);  // the first of the two at 30
    EXPECT_EQ(index->markers[2].source_id, "src1");
    // This event, at time 50, was cut by the cap above. Its unknown source still fails the call,
    // so sources are checked for markers that are not returned too.
    events[300].source_index = 9;
    EXPECT_EQ(debug_text(collect_event_markers(d, events, 3).error()), "UnknownSourceIndex { index: 9 }");
}

TEST(ReplaySummariesTest, StateOccurrences) {
    const auto d = validated(timeline_descriptor());
    const std::vector<ProtocolBehaviorTimelineEventMapping> m = {transition("state.mode", {lane("one", 1)})};
    std::vector<EventRecord> events = {keyed(50, 4, 0), keyed(100, 0, 1), keyed(300, 0, 0), keyed(499, 4, 0)};
    auto single = summarise_behavior_lanes(d, events, m, 4096, {{0, 1000, 0}});
    ASSERT_TRUE(single);
    // Observed time runs from the first event at 50 to just past the last: 499 + 1 - 50 = 450. The
    // lane is active from 100 to 300.
    EXPECT_EQ((*single)[0].observed_duration_us, 450u);
    EXPECT_EQ((*single)[0].active_duration_us, 200u);
    EXPECT_EQ((*single)[0].timestamps_us, (std::vector<std::uint64_t>{100}));
    // The cut at 200 falls inside the active stretch. Its halves add up to 200 again, and the
    // second window does not report a new occurrence.
    auto split = summarise_behavior_lanes(d, events, m, 4096, {{0, 200, 0}, {200, 1000, 200}});
    EXPECT_EQ((*split)[0].timestamps_us, (std::vector<std::uint64_t>{100}));
    EXPECT_EQ((*split)[0].active_duration_us, 200u);

    // 5000 separate on and off pairs exceed the cap of 4096; the total must still count every one.
    std::vector<EventRecord> many;
    for (std::uint64_t i = 0; i < 5000; ++i) {
        many.push_back(keyed(10 * i, 0, 1));
        many.push_back(keyed(10 * i + 5, 0, 0));
    }
    auto capped = summarise_behavior_lanes_over_events(d, many, m, 4096);
    EXPECT_EQ((*capped)[0].total_count, 5000u);
    EXPECT_EQ((*capped)[0].timestamps_us.size(), 4096u);
    EXPECT_TRUE((*capped)[0].truncated);
}

TEST(ReplaySummariesTest, RunningContextOccurrences) {
    const auto d = validated(timeline_descriptor());
    auto ctx = transition("ctx.switch", {lane("c1", 1), lane("c2", 2), lane("c3", 3)}, "ctx");
    ctx.running_context = ProtocolBehaviorTimelineRunningContextMapping{extractor(2, 2)};
    for (auto& l : ctx.lanes) l.display_lane = 0;
    const std::vector<ProtocolBehaviorTimelineEventMapping> m = {ctx};
    // Context 1 is repeated at 20, which does not end its segment; the change to 2 at 30 does.
    // Value 0 belongs to no lane and closes context 2 at 40.
    std::vector<EventRecord> events = {keyed(10, 3, 1), keyed(20, 3, 1), keyed(30, 3, 2, {}, 1), keyed(40, 3, 0)};
    auto index = project_running_context_segments(d, events, m, 10000);
    ASSERT_TRUE(index && *index);
    ASSERT_EQ((*index)->contexts.size(), 2u);  // c3 never occurs
    // The requested 10000 is lowered to 4096.
    EXPECT_EQ((*index)->max_occurrences_per_context, 4096u);
    EXPECT_EQ((*index)->contexts[0].occurrences[0].t_end_us, 30u);
    EXPECT_EQ((*index)->contexts[1].occurrences[0].nesting_depth, 1u);
    // Without the event at 40, context 2 has no end. It is closed one microsecond after the last
    // event, 30 + 1, and flagged as open.
    events.pop_back();
    auto open = project_running_context_segments(d, events, m, 10);
    const auto& last = (*open)->contexts[1].occurrences[0];
    EXPECT_EQ(last.t_end_us, 31u);
    EXPECT_EQ(last.quality_flags, (std::vector<std::string>{"open"}));
    // The last argument is the nesting depth, and -1 makes the whole projection fail.
    events.push_back(keyed(50, 3, 1, {}, -1));
    EXPECT_EQ(
        debug_text(project_running_context_segments(d, events, m, 10).error()),
        "InvalidViewProjection { reason: \"behavior timeline running_context nesting_depth must be non-negative\" }");
}

}  // namespace
