/*
 * Tests the checks a behavior timeline mapping must pass, at three levels. The diagnostics test
 * runs the validator over whole mapping lists and compares the full ordered list of findings, so
 * an extra, absent or reordered finding fails. The legend test drives one table through successive
 * calls, since the result depends on what earlier calls stored. The recording test shows which
 * problems stop a recording from being created and which do not.
 */
#include "observation-core/event_stream/timeline_mapping_validation.h"

#include <gtest/gtest.h>

#include "tests/observation-core/event_stream/timeline_fixtures.h"

using namespace fixtures;

namespace {

// Keeps the code and path of a diagnostic and leaves out its other contents, so rewording a
// message does not break the table below.
struct Finding {
    std::string code, path;
    bool operator==(const Finding&) const = default;
};

std::vector<Finding> findings(const std::vector<ProtocolBehaviorTimelineEventMapping>& mappings) {
    const auto v = validated(timeline_descriptor());
    std::vector<Finding> out;
    for (const auto& d : validate_behavior_timeline_mappings(v.event_kinds, mappings).diagnostics)
        out.push_back({d.code, d.path});
    return out;
}

TEST(TimelineMappingValidationTest, Diagnostics) {
    auto unknown = transition("nope", {lane("", 1)});
    // This context also lacks a display lane. The unknown kind gives no payload size to check
    // extractors against, yet the lane checks need no kind and still run.
    unknown.running_context = ProtocolBehaviorTimelineRunningContextMapping{extractor(2, 2)};
    auto wide = transition("state.mode", {lane("w", 1)});
    // Offset 3 plus width 3 ends at byte 6, past the 4-byte payload, and 3 is also not an accepted
    // width. Both findings are expected, so the width error must not end the extractor check.
    std::get<0>(wide.source.value).key = extractor(3, 3);
    auto overflow = transition("state.mode", {lane("o", 1)});
    // Offset plus width wraps around to 4, which would appear to fit a 4-byte payload. The
    // overflow therefore has to be detected before the bounds comparison, and it is reported
    // alone.
    std::get<0>(overflow.source.value).key = extractor(UINT64_MAX - 3, 8);
    auto g1 = transition("state.mode", {lane("a", 1)}, "same");
    auto g2 = transition("state.mode", {lane("b", 1)}, "same");
    // Both mappings derive the same group name from "same", leaving the order, 0 against 3, as the
    // sole disagreement. The finding lands on the later mapping.
    g2.group_order = 3;
    auto rc1 = transition("ctx.switch", {lane("c1", 1)}, "ctx");
    rc1.running_context = ProtocolBehaviorTimelineRunningContextMapping{extractor(2, 2)};
    // Setting the display lane here keeps the missing-lane finding out of the result. The copies
    // get new lane ids for the same reason, so just the repeated contexts are reported.
    rc1.lanes[0].display_lane = 0;
    auto rc2 = rc1;
    rc2.lanes[0].lane_id = "c2";
    auto detail = transition("state.mode", {lane("d", 1, 3), lane("d2", 2, 4)}, "det");
    // The value is trimmed before it is compared with the lane order, so " 3 " repeats order 3. On
    // the other lane "04" is not the text "4" and passes.
    detail.lanes[0].details = {{"k", "l", " 3 "}};
    detail.lanes[1].details = {{"k", "l", "04"}};
    auto dup = transition("state.mode", {lane("x", 1), lane("x", 1)}, "dup");
    struct Case {
        const char* name;
        std::vector<ProtocolBehaviorTimelineEventMapping> mappings;
        std::vector<Finding> expected;
    } cases[] = {
        {"no mappings", {}, {}},
        {"unknown kind skips extractor and context checks, lanes still checked",
         {unknown},
         {{"behavior_timeline_event_kind_unknown", "$.behavior_timeline[0].source.event_transition.event_kind_id"},
          {"behavior_timeline_lane_id_empty", "$.behavior_timeline[0].lanes[0].lane_id"},
          {"behavior_timeline_running_context_lane_display_lane_missing",
           "$.behavior_timeline[0].lanes[0].display_lane"}}},
        {"width 3 past a 4-byte payload",
         {wide},
         {{"behavior_timeline_extractor_width_invalid",
           "$.behavior_timeline[0].source.event_transition.key.width_bytes"},
          {"behavior_timeline_extractor_bounds_exceeded", "$.behavior_timeline[0].source.event_transition.key"}}},
        {"offset overflow",
         {overflow},
         {{"behavior_timeline_extractor_offset_overflow", "$.behavior_timeline[0].source.event_transition.key"}}},
        {"group order differs",
         {g1, g2},
         {{"behavior_timeline_group_metadata_inconsistent", "$.behavior_timeline[1]"}}},
        {"three running contexts",
         {rc1, rc2,
          [&] {
              auto m = rc1;
              m.lanes[0].lane_id = "c3";
              return m;
          }()},
         {{"behavior_timeline_running_context_duplicate", "$.behavior_timeline[1].running_context"},
          {"behavior_timeline_running_context_duplicate", "$.behavior_timeline[2].running_context"}}},
        {"detail repeating the order",
         {detail},
         {{"behavior_timeline_detail_duplicates_positioning", "$.behavior_timeline[0].lanes[0].details[0].value"}}},
        {"duplicate lane id and value",
         {dup},
         {{"behavior_timeline_lane_id_duplicate", "$.behavior_timeline[0].lanes[1].lane_id"},
          {"behavior_timeline_lane_value_duplicate", "$.behavior_timeline[0].lanes[1].value"}}},
    };
    for (const auto& c : cases) EXPECT_EQ(findings(c.mappings), c.expected) << c.name;
}

TEST(TimelineMappingValidationTest, SharedLegend) {
    SharedLegendTable table;
    // A rejected call must not leave an entry behind: if the missing colour had been stored, the
    // next call with "#00ff00" would conflict with it.
    EXPECT_EQ(check_shared_legend(table, "run", "Running", std::nullopt),
              "shared legend 'run' requires an explicit color_hint");
    EXPECT_EQ(check_shared_legend(table, "run", "Running", "#00ff00"), std::nullopt);
    // Repeating an identical declaration is accepted, which lets several lanes share one legend.
    EXPECT_EQ(check_shared_legend(table, "run", "Running", "#00ff00"), std::nullopt);
    EXPECT_EQ(check_shared_legend(table, "run", "Running", "#ff0000"),
              "shared legend 'run' must use the same name and color_hint on every lane");
    // A key made of blanks counts as empty.
    EXPECT_EQ(check_shared_legend(table, " ", "Running", "#ff0000"), "shared legend key and name must be non-empty");
}

TEST(TimelineMappingValidationTest, RecordingGate) {
    auto overflow = transition("state.mode", {lane("o", 1)});
    std::get<0>(overflow.source.value).key = extractor(UINT64_MAX - 3, 8);
    // The values differ, 1 and 2, so the repeated id is the one problem this mapping has.
    auto dup = transition("state.mode", {lane("x", 1), lane("x", 2)});
    auto warn_only = transition("note", {lane("n", 1)});
    // A one-byte key on a kind with variable-size payloads does not block creation.
    std::get<0>(warn_only.source.value).key = extractor(0, 1);
    EventStreamRecordingOptions o{16, false, false};
    EXPECT_EQ(debug_text(new_event_stream_recording(timeline_descriptor(), o, {overflow}).error()), "OffsetOverflow");
    EXPECT_EQ(debug_text(new_event_stream_recording(timeline_descriptor(), o, {dup}).error()),
              "InvalidBehaviorTimelineMapping { reason: \"behavior timeline lane 'x' is declared more than once\" }");
    auto created = new_event_stream_recording(timeline_descriptor(), o, {warn_only});
    ASSERT_TRUE(created);
    // Both flags come back true although the options pass false in their last two fields.
    EXPECT_TRUE(created->storage_enabled && created->history_enabled);
}

}  // namespace
