/*
 * Covers merging several timeline projections into one, where the result is a variant: nothing to
 * show, a merged projection, or a failure with a message. The success test follows how lanes,
 * groups, pressure labels and the optional running context are combined and sorted. The failure
 * test pairs projections that differ in one respect, so each expected message can be traced to a
 * single conflict. Local builders supply compatible defaults, and a test then changes just the
 * field it is about.
 */
#include "observation-core/event_stream/timeline_merge.h"

#include <gtest/gtest.h>

namespace {

ProtocolBehaviorTimelineLane lane(std::string id, std::string group, std::int32_t order = 0) {
    ProtocolBehaviorTimelineLane l;
    l.lane_id = std::move(id);
    l.group_id = std::move(group);
    l.name = l.lane_id;
    l.order = order;
    return l;
}

// Projections built here share viewport, bucket count and group metadata, so two of them merge
// unless their lanes clash or a test alters a field.
ProtocolBehaviorTimelineProjection projection(std::vector<ProtocolBehaviorTimelineLane> lanes,
                                              std::vector<ProtocolBehaviorTimelineGroup> groups = {{"g", "G", 0}}) {
    ProtocolBehaviorTimelineProjection p;
    p.visible_end_us = 100;
    p.bucket_count = 10;
    p.drawable_device_pixel_width = 800;
    p.lanes = std::move(lanes);
    p.groups = std::move(groups);
    return p;
}

// Success and the empty result both map to an empty string, so a merge that unexpectedly succeeds
// shows up as a mismatch with the expected message.
std::string failure_of(const TimelineMergeResult& r) {
    const auto* f = std::get_if<TimelineMergeFailure>(&r);
    return f ? f->message : "";
}

TEST(TimelineMergeTest, SelectionAndFolding) {
    EXPECT_TRUE(std::holds_alternative<std::monostate>(merge_behavior_timeline_projections({})));
    // A projection without lanes counts as nothing to merge, even though it declares a group.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(merge_behavior_timeline_projections({projection({})})));

    // A single input is still normalized. Lane "x" has the lowest order, -5, but its group is not
    // declared, so group placement outranks lane order.
    auto one = projection({lane("b", "g", 2), lane("a", "g", 1), lane("x", "nowhere", -5)});
    one.display_pressure = {"z", "a", "z"};
    auto merged = merge_behavior_timeline_projections({one});
    const auto& p = std::get<ProtocolBehaviorTimelineProjection>(merged);
    // Labels are sorted and duplicates removed: z, a, z becomes a, z.
    EXPECT_EQ(p.display_pressure, (std::vector<std::string>{"a", "z"}));
    std::vector<std::string> ids;
    for (const auto& l : p.lanes) ids.push_back(l.lane_id);
    EXPECT_EQ(ids, (std::vector<std::string>{"a", "b", "x"}));  // unknown groups sort last

    auto wide = projection({lane("c", "g")});
    // Pixel width is not part of the metadata that must agree. Inputs of 800 and 1200 merge, and
    // the result reports 1200.
    wide.drawable_device_pixel_width = 1200;
    wide.running_context = ProtocolBehaviorTimelineRunningContextProjection{};
    auto two = merge_behavior_timeline_projections({projection({lane("a", "g")}), wide});
    const auto& q = std::get<ProtocolBehaviorTimelineProjection>(two);
    EXPECT_EQ(q.drawable_device_pixel_width, 1200u);
    EXPECT_TRUE(q.running_context);
    // Both inputs declare group "g" with equal metadata, so it appears once.
    EXPECT_EQ(q.groups.size(), 1u);
}

TEST(TimelineMergeTest, Failures) {
    auto other_buckets = projection({lane("b", "g")});
    other_buckets.bucket_count = 11;
    auto with_session = projection({lane("b", "g")});
    // An absent session differs from a present one; it does not act as a wildcard.
    with_session.session_id = "s";
    auto renamed = projection({lane("b", "g")}, {{"g", "Other", 0}});
    auto rc = projection({lane("b", "g")});
    rc.running_context = ProtocolBehaviorTimelineRunningContextProjection{};
    // The lane id is "c" rather than "b" so that the duplicate-lane check cannot fire before the
    // running-context check.
    auto rc2 = projection({lane("c", "g")});
    rc2.running_context = ProtocolBehaviorTimelineRunningContextProjection{};
    auto legend_a = lane("a", "g");
    legend_a.legend_key = "run";
    legend_a.color_hint = "#00ff00";
    auto legend_b = lane("b", "g");
    legend_b.legend_key = "run";
    // Legend names come from lane names, so this aligns the two and leaves the colour as the
    // difference under test.
    legend_b.name = "a";
    legend_b.color_hint = "#ff0000";
    struct Case {
        const char* name;
        std::vector<ProtocolBehaviorTimelineProjection> input;
        std::string expected;
    } cases[] = {
        {"bucket count",
         {projection({lane("a", "g")}), other_buckets},
         "behavior timeline projections use inconsistent viewport/grid metadata"},
        {"session only on one side",
         {projection({lane("a", "g")}), with_session},
         "behavior timeline projections use inconsistent viewport/grid metadata"},
        {"group renamed",
         {projection({lane("a", "g")}), renamed},
         "behavior timeline group 'g' has inconsistent metadata"},
        {"lane twice",
         {projection({lane("a", "g")}), projection({lane("a", "g")})},
         "behavior timeline lane 'a' is declared more than once"},
        {"two running contexts", {rc, rc2}, "behavior timeline projections declare more than one running_context"},
        {"legend colours differ",
         {projection({legend_a}), projection({legend_b})},
         "shared legend 'run' must use the same name and color_hint on every lane"},
    };
    for (auto& c : cases) EXPECT_EQ(failure_of(merge_behavior_timeline_projections(c.input)), c.expected) << c.name;
}

}  // namespace
