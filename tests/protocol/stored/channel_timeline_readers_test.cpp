// The channel descriptor and behavior-timeline records as the stored
// documents hold them: array positions, defaults, null handling and the
// exact refusals, read from text and from a value tree.
#include <gtest/gtest.h>

#include <string>

#include "protocol/sample_stream/channel.h"
#include "protocol/sample_stream/descriptor.h"
#include "protocol/sample_stream/event_mapping.h"
#include "protocol/sample_stream/timeline_mapping.h"
#include "tests/support/codec_cases.h"

namespace {

// A unit enumeration from a value tree takes a string or a one-key map.
constexpr const char* kTreeEnumNull = "invalid type: null, expected string or map";

// Array form has no keys, so a short array is refused at the first position that is absent and has
// no default. The number in "invalid length" is that index counted from zero: eleven elements lack
// the scale at index 11, ten already lack the sample type at index 10.
TEST(ChannelDescriptorReader, ArrayPositionsAndDefaults) {
    using C = ProtocolSampleStreamChannelDescriptor;
    // A row's last member, where given, is the outcome for the value tree when it differs from the
    // text's. Wrong values are refused as they are met, which is why "kind null" reports the null
    // and not the absent sample type; missing fields are reported after the object closes. "nul"
    // matches the literal until the text runs out, while "nil" already has a wrong second letter,
    // hence two different syntax errors. A range with min above max passes, so code that uses the
    // range cannot rely on its order.
    test_support::run_text_and_value<C>({
        {"twelve with nulls", R"(["a","A","V",null,"#fff",[],"continuous",[],null,{},"i16",[1,1]])", "ok"},
        {"eleven", R"(["a","A","V",null,null,[],"state",[],null,{},"i16"])",
         "invalid length 11, expected struct ProtocolSampleStreamChannelDescriptor with 12 elements"},
        {"two", R"(["a","A"])",
         "invalid length 2, expected struct ProtocolSampleStreamChannelDescriptor with 12 elements"},
        {"ten", R"(["a","A","V",null,null,[],"state",[],null,{}])",
         "invalid length 10, expected struct ProtocolSampleStreamChannelDescriptor with 12 elements"},
        {"neither sample type nor scale", R"({"id":"a","name":"A","unit":"V"})", "missing field `sample_type`"},
        {"empty name and unit", R"({"id":"a","name":"","unit":"","sample_type":"f32","scale":[1,1]})", "ok"},
        {"id of three spaces", R"({"id":"   ","name":"","unit":"","sample_type":"f32","scale":[1,1]})",
         "identifier: must not be empty"},
        {"kind null", R"({"id":"a","name":"A","unit":"V","kind":null})", "expected value", kTreeEnumNull},
        {"presentation null", R"({"id":"a","name":"A","unit":"V","presentation":null})",
         "invalid type: null, expected struct ProtocolSampleStreamChannelPresentation"},
        {"fractional scale", R"({"id":"a","name":"A","unit":"V","sample_type":"i16","scale":{"num":1.5,"den":1}})",
         "invalid type: floating point `1.5`, expected i64"},
        {"negative scale", R"({"id":"a","name":"A","unit":"V","sample_type":"i16","scale":{"num":-3,"den":1}})", "ok"},
        {"zones twice", R"({"id":"a","name":"A","unit":"V","zones":[],"zones":[]})", "duplicate field `zones`", ""},
        {"range whose min exceeds max",
         R"({"id":"a","name":"A","unit":"V","display_range":{"min":10,"max":0},"sample_type":"i16","scale":[1,1]})",
         "ok"},
        {"state value without label", R"({"id":"a","name":"A","unit":"V","state_values":[{"value":-2}]})",
         "missing field `label`"},
        {"nul at the end", R"({"id":"a","name":"A","unit":"V","display_range":nul)", "EOF while parsing a value", ""},
        {"nil for null", R"({"id":"a","name":"A","unit":"V","display_range":nil})", "expected ident", ""},
    });

    // Fills the twelve positions with less usual spellings: integer bounds, an array as colour
    // hint, a zone without a lower bound, the kind as a one-key map and the presentation as an
    // array.
    auto full = test_support::read_ok<C>(
        R"(["a","A","V",[0,10],[1,2],[["danger",null,5]],{"state":null},[[-1,"off"]],null,[false],"u16",[2,3]])");
    ASSERT_TRUE(full.color_hint);
    EXPECT_EQ(std::string(*full.color_hint), "[1,2]");  // any value at the hint's place is its text
    EXPECT_EQ(full.display_range, (ProtocolSampleStreamDisplayRange{0.0, 10.0}));
    ASSERT_EQ(full.zones.size(), 1u);
    // A null bound stays absent and is not read as zero; the 5 beside it becomes the upper bound.
    EXPECT_FALSE(full.zones[0].min);
    EXPECT_EQ(full.zones[0].max, 5.0);
    EXPECT_EQ(full.kind, ProtocolSampleStreamChannelKind::state);
    EXPECT_EQ(full.state_values[0].value, -1);
    EXPECT_FALSE(full.presentation.sample_waveform);
    test_support::expect_round_trip(full);
}

TEST(ChannelDescriptorReader, PresentationTimebaseAndRate) {
    using P = ProtocolSampleStreamChannelPresentation;
    // The waveform flag defaults to true, and both the empty object and the empty array fall back
    // to it. The default covers absence alone: an explicit null is refused below.
    EXPECT_TRUE(test_support::read_ok<P>("{}").sample_waveform);
    EXPECT_TRUE(test_support::read_ok<P>("[]").sample_waveform);
    EXPECT_FALSE(test_support::read_ok<P>("[false]").sample_waveform);
    test_support::run_text_and_value<P>(
        {{"waveform null", R"({"sample_waveform":null})", "invalid type: null, expected a boolean"}});

    // The rate is the one required member, so an empty array stops at index 0. The rate may itself
    // be written as a two-element array.
    test_support::run_text_and_value<ProtocolSampleStreamTimebase>({
        {"rate as array", R"({"samples_per_second":[2,1]})", "ok"},
        {"rate null", R"({"samples_per_second":null})",
         "invalid type: null, expected struct ProtocolSampleStreamRateRational"},
        {"empty array", "[]", "invalid length 0, expected struct ProtocolSampleStreamTimebase with 1 element"},
    });
    // The terms are unsigned, so -1 is refused by type, yet a zero numerator is read without
    // complaint. Code that divides by the numerator must check it for itself.
    test_support::run_text_and_value<ProtocolSampleStreamRateRational>({
        {"zero numerator", R"({"numerator":0,"denominator":1})", "ok"},
        {"negative numerator", R"({"numerator":-1,"denominator":1})", "invalid value: integer `-1`, expected u64"},
        {"one term", "[1]", "invalid length 1, expected struct ProtocolSampleStreamRateRational with 2 elements"},
    });
    // 1e999 exceeds the largest double, about 1.8e308, and is refused before the string after it
    // is looked at. With the order of the reads changed, the message would be about "x".
    test_support::run_text_and_value<ProtocolSampleStreamDisplayRange>({
        {"integer bounds", "[0,5]", "ok"},
        {"min tested before max is read", R"([1e999,"x"])", "number out of range", ""},
    });
}

// The first position, the legend key, is optional, so an empty array gets past it and fails at
// index 1, the value. That explains "invalid length 1" for an array holding nothing.
TEST(TimelineReaders, LaneMappingAndDetails) {
    using L = ProtocolBehaviorTimelineLaneMapping;
    // Here the colour hint must be a string or null, unlike the channel's hint, which takes other
    // values as text. The display lane is a signed 32-bit number, and -2147483649 is one below its
    // minimum. An undeclared key inside a detail is skipped.
    test_support::run_text_and_value<L>({
        {"five values", R"([null,3,"on","On",0])", "ok"},
        {"empty array fails at the value", "[]",
         "invalid length 1, expected struct ProtocolBehaviorTimelineLaneMapping with 8 elements"},
        {"colour hint as number", R"({"value":1,"lane_id":"x","name":"X","order":0,"color_hint":5})",
         "invalid type: integer `5`, expected a string"},
        {"colour hint null", R"({"value":1,"lane_id":"x","name":"X","order":0,"color_hint":null})", "ok"},
        {"empty legend key", R"({"legend_key":"","value":1,"lane_id":"x","name":"X","order":0})",
         "identifier: must not be empty"},
        {"detail value as number",
         R"({"value":1,"lane_id":"x","name":"X","order":0,"details":[{"key":"k","label":"l","value":5}]})",
         "invalid type: integer `5`, expected a string"},
        {"detail with a fourth key",
         R"({"value":1,"lane_id":"x","name":"X","order":0,"details":[{"key":"k","label":"l","value":"v","unit":"s"}]})",
         "ok"},
        {"display lane beyond i32", R"({"value":1,"lane_id":"x","name":"X","order":0,"display_lane":-2147483649})",
         "invalid value: integer `-2147483649`, expected i32"},
    });
    // Five values end after the order, so the last three positions, display lane, colour hint and
    // details, take their defaults. The null in front leaves the legend key absent.
    auto lane = test_support::read_ok<L>(R"([null,3,"on","On",0])");
    EXPECT_FALSE(lane.legend_key);
    EXPECT_FALSE(lane.display_lane);
    EXPECT_FALSE(lane.color_hint);
    EXPECT_TRUE(lane.details.empty());

    // Three values stop before the stacking, which has no default, so the length reported is 3.
    test_support::run_text_and_value<ProtocolBehaviorTimelineChannelMapping>({
        {"lanes twice", R"({"lanes":[],"lanes":[]})", "duplicate field `lanes`", ""},
        {"three values", R"(["g","G",0])",
         "invalid length 3, expected struct ProtocolBehaviorTimelineChannelMapping with 5 elements"},
        {"stacking null", R"({"group_id":"g","group_name":"G","group_order":0,"group_stacking":null})",
         "expected value", kTreeEnumNull},
    });
}

TEST(TimelineReaders, PayloadScalarExtractor) {
    // The width has to fit an unsigned byte and nothing more: 0 and 255 pass, 256 and -1 do not.
    // The largest offset is 2^64 - 1. With several members absent, the first in declared order is
    // named, here the offset. A fifth array value is a syntax error in text, since the reader
    // expects the closing bracket after the fourth.
    test_support::run_text_and_value<ProtocolBehaviorTimelinePayloadScalarExtractor>({
        {"width 0", R"([0,0,false,"little"])", "ok"},
        {"width 255", R"([0,255,false,"little"])", "ok"},
        {"width 256", R"([0,256,false,"little"])", "invalid value: integer `256`, expected u8"},
        {"width -1", R"([0,-1,false,"little"])", "invalid value: integer `-1`, expected u8"},
        {"largest offset", R"([18446744073709551615,1,true,"big"])", "ok"},
        {"first missing in order", R"({"signed":true})", "missing field `offset_bytes`"},
        {"five values", R"([0,1,true,"big",0])", "trailing characters", ""},
        {"endian unknown", R"([0,1,true,"middle"])", "unknown variant `middle`, expected `little` or `big`"},
    });
}

}  // namespace
