/*
 * Checks how behavior timeline event mappings are read from JSON and how their event source is
 * written. A source is a variant, either a begin/end pair or a transition, wrapped in an object
 * keyed by the variant's name, and each holds an extractor with offset, width, sign and byte
 * order. The cases separate what the reader refuses by type from values it lets through, and show
 * one input that the text and value-tree readers treat differently.
 */
#include "protocol/sample_stream/event_mapping.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string message_of(const std::string& text) {
    auto r = codec::read_json_text<ProtocolBehaviorTimelineEventMapping>(text);
    return r ? std::string() : r.error().message;
}

// Left open on purpose: it ends with a comma and has no closing brace, so a source member must
// follow. The constant below supplies one and also leaves the outer brace to its user.
const std::string kHead = R"({"group_id":"g","group_name":"G","group_order":1,"group_stacking":"lane_rows",)";
const std::string kBeginEnd =
    R"("source":{"event_begin_end":{"begin_event_kind_id":"start","end_event_kind_id":"stop","key":[4,2,false,"big"]}})";

TEST(EventMapping, BeginEndSourceWithArrayExtractor) {
    auto m = codec::read_json_text<ProtocolBehaviorTimelineEventMapping>(kHead + kBeginEnd + "}");
    ASSERT_TRUE(m) << m.error().to_string();
    // Policy, lanes and running context are absent from the input, so these are their defaults.
    EXPECT_EQ(m->unmapped_key_policy, ProtocolBehaviorTimelineUnmappedKeyPolicy::drop);
    EXPECT_TRUE(m->lanes.empty());
    EXPECT_FALSE(m->running_context);
    // std::get throws if the source holds the other variant, which fails the test.
    const auto& source = std::get<ProtocolBehaviorTimelineEventBeginEnd>(m->source.value);
    EXPECT_EQ(source.key, (ProtocolBehaviorTimelinePayloadScalarExtractor{4, 2, false,
                                                                          ProtocolBehaviorTimelinePayloadEndian::big}));
    // Though extractors and variant records may be read from arrays, they are written as objects
    // with named members.
    ProtocolBehaviorTimelineEventSource transition{
        ProtocolBehaviorTimelineEventTransition{"k", {0, 1, true, ProtocolBehaviorTimelinePayloadEndian::little}, -1}};
    EXPECT_EQ(codec::write_json_text(transition),
              R"({"event_transition":{"event_kind_id":"k","key":{"offset_bytes":0,"width_bytes":1,"signed":true,)"
              R"("endian":"little"},"inactive_key":-1}})");
}

TEST(EventMapping, Refusals) {
    struct Case {
        const char* name;
        std::string text;
        std::string error;
    };
    // Null is fine for the optional running context but not for the policy or the lanes. A width
    // of 256 fails only because it exceeds u8, whereas 3 fits and is read. The offset is unsigned
    // and refuses -1, while the inactive key accepts it. An array of four stops before the
    // required `source`; with five the remaining three positions take defaults.
    const Case cases[] = {
        {"policy null", kHead + kBeginEnd + R"(,"unmapped_key_policy":null})", "expected value"},
        {"lanes null", kHead + kBeginEnd + R"(,"lanes":null})", "invalid type: null, expected a sequence"},
        {"running context null", kHead + kBeginEnd + R"(,"running_context":null})", ""},
        {"source as string", kHead + R"("source":"event_transition"})",
         "invalid type: unit variant, expected struct variant"},
        {"missing inactive key",
         kHead + R"("source":{"event_transition":{"event_kind_id":"k","key":[0,1,false,"little"]}}})",
         "missing field `inactive_key`"},
        {"transition as array in text", kHead + R"("source":{"event_transition":["k",[0,1,false,"little"],-1]}})", ""},
        {"width beyond u8", kHead + R"("source":{"event_transition":["k",[0,256,false,"little"],-1]}})",
         "invalid value: integer `256`, expected u8"},
        {"width 3 reads here", kHead + R"("source":{"event_transition":["k",[0,3,false,"little"],-1]}})", ""},
        {"negative offset", kHead + R"("source":{"event_transition":["k",[-1,1,false,"little"],-1]}})",
         "invalid value: integer `-1`, expected u64"},
        {"native endian", kHead + R"("source":{"event_transition":["k",[0,1,false,"native"],-1]}})",
         "unknown variant `native`, expected `little` or `big`"},
        {"endian object", kHead + R"("source":{"event_transition":["k",[0,1,false,{"big":null}],-1]}})", ""},
        {"array of four", R"(["g","G",0,"lane_rows"])",
         "invalid length 4, expected struct ProtocolBehaviorTimelineEventMapping with 8 elements"},
        {"array of five", R"(["g","G",0,"lane_rows",{"event_begin_end":["a","b",[0,1,false,"big"]]}])", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(message_of(c.text), c.error) << c.name;
    auto empty = codec::read_json_text<ProtocolBehaviorTimelineRunningContextMapping>("{}");
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.error().message, "missing field `nesting_depth`");
    // The undeclared `fifth` inside the extractor is skipped, not refused.
    EXPECT_TRUE(codec::read_json_text<ProtocolBehaviorTimelineRunningContextMapping>(
        R"({"nesting_depth":{"offset_bytes":0,"width_bytes":1,"signed":false,"endian":"big","fifth":1}})"));
}

TEST(EventMapping, ValueTreeRefusesVariantRecordAsArray) {
    // The same input reads successfully as text in the table above, so the refusal comes from the
    // value-tree reader alone.
    auto tree = codec::parse_json(kHead + R"("source":{"event_transition":["k",[0,1,false,"little"],-1]}})");
    ASSERT_TRUE(tree);
    EXPECT_FALSE(codec::read_json_value<ProtocolBehaviorTimelineEventMapping>(*tree));
}

}  // namespace
