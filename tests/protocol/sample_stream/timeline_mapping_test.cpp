/*
 * Checks how timeline channel and lane mappings are read from JSON objects and arrays, which input
 * is refused and with what message, and how they are written back. Tables of input text go through
 * one helper that turns a read into its error message. The write tests then show which optional
 * members vanish from the text and which values survive at the edge of their range.
 */
#include "protocol/sample_stream/timeline_mapping.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Gives an empty string when the read succeeds, so "" in the error column of the tables below
// means that the text is accepted.
template <class T> std::string message_of(const std::string& text) {
    auto r = codec::read_json_text<T>(text);
    return r ? std::string() : r.error().message;
}

TEST(TimelineChannelMapping, ReadsAndWritesWithoutEmptyLanes) {
    // The same string serves as input and expected output. That works only because it has no
    // spaces, keeps the writer's key order and leaves out lanes, which the writer drops when
    // empty.
    const std::string text = R"({"group_id":"g","group_name":"G","group_order":0,"group_stacking":"lane_rows"})";
    auto m = codec::read_json_text<ProtocolBehaviorTimelineChannelMapping>(text);
    ASSERT_TRUE(m) << m.error().to_string();
    EXPECT_TRUE(m->lanes.empty());
    EXPECT_EQ(codec::write_json_text(*m), text);
    // Four elements are enough for a five-member record since the last one, lanes, falls back to
    // an empty list.
    auto arr = codec::read_json_text<ProtocolBehaviorTimelineChannelMapping>(R"(["g","G",0,"lane_rows"])");
    ASSERT_TRUE(arr);
    EXPECT_EQ(*arr, *m);
}

TEST(TimelineChannelMapping, Refusals) {
    struct Case {
        const char* name;
        std::string text;
        std::string error;
    };
    // A unit variant may be a string or a one-key object holding null; any other value in that
    // object is refused. The array row stops before the required stacking, so it reports 3
    // elements found against all 5 declared. An identifier made of one space counts as empty.
    const Case cases[] = {
        {"stacking as one-key object",
         R"({"group_id":"g","group_name":"G","group_order":0,"group_stacking":{"lane_rows":null}})", ""},
        {"unknown stacking", R"({"group_id":"g","group_name":"G","group_order":0,"group_stacking":"stacked"})",
         "unknown variant `stacked`, expected `lane_rows`"},
        {"stacking object with value",
         R"({"group_id":"g","group_name":"G","group_order":0,"group_stacking":{"lane_rows":1}})",
         "invalid type: integer `1`, expected unit"},
        {"missing stacking", R"({"group_id":"g","group_name":"G","group_order":0})", "missing field `group_stacking`"},
        {"array without stacking", R"(["g","G",0])",
         "invalid length 3, expected struct ProtocolBehaviorTimelineChannelMapping with 5 elements"},
        {"blank group id", R"({"group_id":" ","group_name":"G","group_order":0,"group_stacking":"lane_rows"})",
         "identifier: must not be empty"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(message_of<ProtocolBehaviorTimelineChannelMapping>(c.text), c.error) << c.name;
}

TEST(TimelineLaneMapping, ReadRules) {
    struct Case {
        const char* name;
        std::string text;
        std::string error;
    };
    // Null suits the optional legend_key but not the details list. Duplicates are detected by key,
    // so a second legend_key is refused even though the first was null. 2147483648 is one past the
    // i32 maximum, and 1.0 is not taken as an integer. A ninth array element is reported as
    // trailing characters, not as a wrong length.
    const Case cases[] = {
        {"legend null", R"({"legend_key":null,"value":1,"lane_id":"x","name":"X","order":0})", ""},
        {"details null", R"({"value":1,"lane_id":"x","name":"X","order":0,"details":null})",
         "invalid type: null, expected a sequence"},
        {"blank lane id", R"({"value":1,"lane_id":"   ","name":"X","order":0})", "identifier: must not be empty"},
        {"empty name accepted", R"({"value":1,"lane_id":"x","name":"","order":0})", ""},
        {"name twice", R"({"value":1,"lane_id":"x","name":"X","name":"X","order":0})", "duplicate field `name`"},
        {"repeat after null", R"({"legend_key":null,"legend_key":"k","value":1,"lane_id":"x","name":"X","order":0})",
         "duplicate field `legend_key`"},
        {"first missing in order", R"({"lane_id":"x","order":0})", "missing field `value`"},
        {"short array", R"([null,3])",
         "invalid length 2, expected struct ProtocolBehaviorTimelineLaneMapping with 8 elements"},
        {"array too long", R"([null,3,"on","On",1,null,null,[],1])", "trailing characters"},
        {"fractional value", R"({"value":1.0,"lane_id":"x","name":"X","order":0})",
         "invalid type: floating point `1.0`, expected i64"},
        {"order beyond i32", R"({"value":1,"lane_id":"x","name":"X","order":2147483648})",
         "invalid value: integer `2147483648`, expected i32"},
    };
    for (const auto& c : cases) EXPECT_EQ(message_of<ProtocolBehaviorTimelineLaneMapping>(c.text), c.error) << c.name;
}

TEST(TimelineLaneMapping, WritesPresentMembersInOrder) {
    // The array ends after order, leaving the last three members at their defaults, and the null
    // legend key is dropped on writing.
    auto lane = codec::read_json_text<ProtocolBehaviorTimelineLaneMapping>(R"([null,3,"on","On",1])");
    ASSERT_TRUE(lane);
    EXPECT_EQ(codec::write_json_text(*lane), R"({"value":3,"lane_id":"on","name":"On","order":1})");
    ProtocolBehaviorTimelineLaneMapping full = *lane;
    // The lowest i64 must come out digit for digit, which a detour through a double-based number
    // would not ensure in general.
    full.value = INT64_MIN;
    // Zero is a present value, so the key is written; omission depends on the member being unset,
    // not on it being zero.
    full.display_lane = 0;
    full.details = {{"k", "l", "v"}, {"k2", "", ""}};
    EXPECT_EQ(codec::write_json_text(full),
              R"({"value":-9223372036854775808,"lane_id":"on","name":"On","order":1,"display_lane":0,)"
              R"("details":[{"key":"k","label":"l","value":"v"},{"key":"k2","label":"","value":""}]})");
}

}  // namespace
