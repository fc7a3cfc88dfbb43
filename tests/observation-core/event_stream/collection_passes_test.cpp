/*
 * Checks two list-wide passes of the event stream code: conversion of event kind and source
 * descriptors between their protocol and core forms, and projection of lane intervals into
 * bucketed timeline lanes. The conversion test goes out and back, so a field lost on the round
 * trip shows up as a difference from the input. The lane test hands over results that point into
 * one mapping and compares the projected lanes with it. Both check that output positions follow
 * input positions.
 */
#include <gtest/gtest.h>

#include "observation-core/event_stream/descriptor_validation.h"
#include "observation-core/event_stream/timeline_query.h"
#include "tests/observation-core/event_stream/timeline_fixtures.h"

namespace {

using namespace fixtures;

TEST(EventStreamEntryConversion, KindsAndSourcesKeepOrderFieldsAndIndexes) {
    // Indexes deliberately out of order: the conversion must not sort or renumber.
    const std::vector<ProtocolEventStreamEventKindDescriptor> kinds{
        {3, "state.mode", "Mode", ProtocolEventStreamEventKindRole::structural,
         ProtocolEventStreamSourcePolicy::required, fixed(4), 2},
        {0, "note", std::nullopt, ProtocolEventStreamEventKindRole::marker, ProtocolEventStreamSourcePolicy::none,
         variable(64), 0},
    };
    const std::vector<ProtocolEventStreamSourceDescriptor> sources{{1, "core1", "Core 1", "cpu"},
                                                                   {0, "dma", std::nullopt, "bus"}};

    const auto core_kinds = convert_event_kinds_from_protocol(kinds);
    ASSERT_EQ(core_kinds.size(), 2u);
    EXPECT_EQ(core_kinds[0].index, std::optional<std::uint64_t>(3));
    EXPECT_EQ(core_kinds[0].id, "state.mode");
    EXPECT_EQ(core_kinds[0].display_label, "Mode");
    EXPECT_EQ(core_kinds[0].source_policy, ProtocolEventStreamSourcePolicy::required);
    EXPECT_EQ(core_kinds[0].payload_layout, fixed(4));
    EXPECT_EQ(core_kinds[0].presence_bitset_bits, 2);
    EXPECT_EQ(core_kinds[1].payload_layout, variable(64));
    EXPECT_FALSE(core_kinds[1].display_label);

    const auto core_sources = convert_event_sources_from_protocol(sources);
    ASSERT_EQ(core_sources.size(), 2u);
    EXPECT_EQ(core_sources[0].index, std::optional<std::uint64_t>(1));
    EXPECT_EQ(core_sources[1].source_kind, "bus");

    // Back from the validated entries: the same records as went in.
    std::vector<EventKindEntry> entries;
    // An entry holds a plain index where the converted descriptor has an optional one, so the
    // dereference relies on both inputs above giving an index. The braces fill EventKindEntry by
    // position, with layout and index ahead of role and policy, so this line depends on the member
    // order.
    for (const auto& k : core_kinds)
        entries.push_back({k.id, k.display_label, k.payload_layout, *k.index, k.event_kind_role, k.source_policy,
                           k.presence_bitset_bits});
    EXPECT_EQ(convert_event_kinds_to_protocol(entries), kinds);
    std::vector<EventSourceEntry> source_entries;
    for (const auto& s : core_sources) source_entries.push_back({s.id, s.display_label, s.source_kind, *s.index});
    EXPECT_EQ(convert_event_sources_to_protocol(source_entries), sources);

    // An empty catalog converts to an empty list; refusing it is the job of descriptor validation,
    // which reports EmptyEventKindCatalog.
    EXPECT_TRUE(convert_event_kinds_from_protocol({}).empty());
}

TEST(BehaviorTimelineLanePass, BuildsEveryLaneInOrderAndStopsAtTheFirstFailure) {
    auto mapping = transition("state.mode", {lane("idle", 0, 2), lane("run", 1, 1)});
    mapping.lanes[1].legend_key = "running";
    mapping.lanes[1].color_hint = "#00ff00";
    mapping.lanes[1].display_lane = 4;
    mapping.lanes[1].details = {{"k", "Key", "v"}};
    // The results hold pointers into mapping.lanes, so that vector must not grow or be replaced
    // from here on. They name the lanes in the reverse of mapping order, which lets the checks
    // below tell that the output follows the results.
    const std::vector<BehaviorTimelineLaneResult> results{
        {&mapping, &mapping.lanes[1], ProtocolBehaviorTimelineLaneSourceKind::event_transition, {{{}, 0, 50}}},
        {&mapping, &mapping.lanes[0], ProtocolBehaviorTimelineLaneSourceKind::event_begin_end, {{{}, 50, 100}}},
    };

    auto lanes = project_behavior_timeline_lanes(results, viewport(0, 100), 4, std::nullopt);
    ASSERT_TRUE(lanes);
    ASSERT_EQ(lanes->size(), 2u);
    const auto& run = (*lanes)[0];
    EXPECT_EQ(run.lane_id, "run");
    EXPECT_EQ(run.group_id, "g");
    EXPECT_EQ(run.name, "Lane run");
    EXPECT_EQ(run.order, 1);
    EXPECT_EQ(run.legend_key, "running");
    EXPECT_EQ(run.color_hint, "#00ff00");
    EXPECT_EQ(run.display_lane, 4);
    EXPECT_EQ(run.details, mapping.lanes[1].details);
    EXPECT_EQ(run.source_kind, ProtocolBehaviorTimelineLaneSourceKind::event_transition);
    EXPECT_EQ(run.source_key, 1);
    EXPECT_FALSE(run.source_value);
    EXPECT_FALSE(run.source_channel_id);
    // A window of 100 us in 4 buckets gives 25 us each: run, active from 0 to 50, fills buckets 0
    // and 1, and idle, from 50 to 100, fills buckets 2 and 3.
    ASSERT_EQ(run.buckets.size(), 4u);
    EXPECT_EQ(run.buckets[0].occupancy, 1.0);
    EXPECT_FALSE(run.buckets[3].occupancy);  // nothing of the lane in it
    EXPECT_EQ(run.buckets[3].coverage, ProtocolPlorimethBucketCoverage::sparse);
    EXPECT_EQ((*lanes)[1].lane_id, "idle");
    EXPECT_EQ((*lanes)[1].source_kind, ProtocolBehaviorTimelineLaneSourceKind::event_begin_end);
    EXPECT_EQ((*lanes)[1].buckets[3].occupancy, 1.0);

    // A start equal to the end leaves no time to divide into buckets, so the whole call fails
    // instead of returning lanes without buckets.
    auto empty_window = project_behavior_timeline_lanes(results, viewport(100, 100), 4, std::nullopt);
    ASSERT_FALSE(empty_window);
    EXPECT_EQ(debugging_form(empty_window.error()),
              "InvalidViewProjection { reason: \"visible_start_us must be before visible_end_us\" }");

    // Having no results is a success with no lanes, not an error.
    auto none = project_behavior_timeline_lanes({}, viewport(0, 100), 4, std::nullopt);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
}

}  // namespace
