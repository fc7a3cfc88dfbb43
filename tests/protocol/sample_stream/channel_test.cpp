/*
 * Pins down how a channel descriptor is read from JSON and written back: what may be left out,
 * which input shapes are accepted and how refusals are worded. Text goes through
 * codec::read_json_text into a Result, and the value comes back out either as compact text in a
 * fixed member order or as a value tree whose text has sorted keys. Expected strings are compared
 * in full, so a changed member order, default or message fails here. The tests share only constant
 * text and do not depend on the order they run in.
 */
#include "protocol/sample_stream/channel.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ReadCase {
    const char* name;
    std::string text;
    std::string error;  // empty: reads; else the message without position
};

// Success maps to the empty string, so one string comparison covers both accepted and refused
// rows.
std::string message_of(const codec::Result<ProtocolSampleStreamChannelDescriptor>& r) {
    return r ? std::string() : r.error().message;
}

// The members stand in the order the text writer uses, so this constant serves both as input and
// as expected output.
const std::string kMinimal = R"({"id":"a","name":"A","unit":"V","sample_type":"i16","scale":{"num":1,"den":1000}})";

TEST(ChannelDescriptor, MinimalChannelReadsWithDefaultsAndWritesFiveKeys) {
    auto c = codec::read_json_text<ProtocolSampleStreamChannelDescriptor>(kMinimal);
    ASSERT_TRUE(c) << c.error().to_string();
    EXPECT_EQ(c->kind, ProtocolSampleStreamChannelKind::continuous);
    EXPECT_TRUE(c->presentation.sample_waveform);
    EXPECT_FALSE(c->display_range);
    EXPECT_FALSE(c->color_hint);
    EXPECT_TRUE(c->zones.empty());
    EXPECT_FALSE(c->behavior_timeline);
    EXPECT_EQ(codec::write_json_text(*c), kMinimal);
    // Going through the value tree sorts the keys, inside nested objects too: `sample_type` moves
    // ahead of `unit`, and `den` ahead of `num`.
    EXPECT_EQ(codec::to_json_text(codec::write_json_value(*c)),
              R"({"id":"a","name":"A","sample_type":"i16","scale":{"den":1000,"num":1},"unit":"V"})");
}

TEST(ChannelDescriptor, KindAndPresentationAreWrittenOnlyWhenNotDefault) {
    // Defaults and empty lists spelled out in the input, and the undeclared `extra`, are gone
    // after writing, so the result is the minimal text again.
    auto quiet = codec::read_json_text<ProtocolSampleStreamChannelDescriptor>(
        R"({"id":"a","name":"A","unit":"V","kind":"continuous","presentation":{"sample_waveform":true},)"
        R"("sample_type":"i16","scale":{"num":1,"den":1000},"zones":[],"state_values":[],"extra":[1,{}]})");
    ASSERT_TRUE(quiet) << quiet.error().to_string();
    EXPECT_EQ(codec::write_json_text(*quiet), kMinimal);

    // Alternative spellings are accepted on input: the kind as an object with a null body, and the
    // state value and scale as arrays. Writing settles on one form, so [1,"on"] comes back as an
    // object with value 1 and label "on".
    auto state = codec::read_json_text<ProtocolSampleStreamChannelDescriptor>(
        R"({"id":"s","name":"S","unit":"","kind":{"state":null},"state_values":[[1,"on"]],)"
        R"("presentation":{"sample_waveform":false},"sample_type":"u16","scale":[1,1]})");
    ASSERT_TRUE(state) << state.error().to_string();
    EXPECT_EQ(codec::write_json_text(*state),
              R"({"id":"s","name":"S","unit":"","kind":"state","state_values":[{"value":1,"label":"on"}],)"
              R"("presentation":{"sample_waveform":false},"sample_type":"u16","scale":{"num":1,"den":1}})");
    EXPECT_EQ(codec::write_json_text(ProtocolSampleStreamChannelPresentation{}), "{}");
}

TEST(ChannelDescriptor, ColorHintTakesAnyValueAsTextAndNullAsNone) {
    struct Case {
        const char* hint;
        std::optional<std::string> expected;
    };
    // A string hint is kept without its quotes, while other values are kept as their JSON text
    // with sorted keys, so {"b":1,"a":[2]} is stored with `a` first. Null leaves the hint unset.
    const Case cases[] = {
        {R"("#12abEF")", "#12abEF"}, {"255", "255"}, {"true", "true"}, {R"({"b":1,"a":[2]})", R"({"a":[2],"b":1})"},
        {"null", std::nullopt},
    };
    for (const auto& c : cases) {
        // The hint is spliced in as raw JSON, which is why the string case carries its own quotes.
        const std::string text = R"({"id":"a","name":"A","unit":"V","color_hint":)" + std::string(c.hint) +
                                 R"(,"sample_type":"i16","scale":{"num":1,"den":1}})";
        auto r = codec::read_json_text<ProtocolSampleStreamChannelDescriptor>(text);
        ASSERT_TRUE(r) << c.hint << ": " << r.error().to_string();
        if (c.expected) {
            ASSERT_TRUE(r->color_hint) << c.hint;
            EXPECT_EQ(std::string(*r->color_hint), *c.expected);
        } else {
            EXPECT_FALSE(r->color_hint) << c.hint;
        }
    }
}

TEST(ChannelDescriptor, RefusalsAndEdgeCases) {
    const std::string head = R"({"id":"a","name":"A","unit":"V","sample_type":"i16","scale":{"num":1,"den":1}})";
    // Rows cut the closing brace off `head` and append one more member with a new brace. Null
    // means none for the optional display range but is refused for the zones list. The
    // three-element array is reported as length 10 because the positions after `unit` that have
    // defaults are passed over until a required one is missing.
    const ReadCase cases[] = {
        {"display range null is none", head.substr(0, head.size() - 1) + R"(,"display_range":null})", ""},
        {"display range as array", head.substr(0, head.size() - 1) + R"(,"display_range":[0,1]})", ""},
        {"display range missing max", head.substr(0, head.size() - 1) + R"(,"display_range":{"min":0}})",
         "missing field `max`"},
        {"display range extra key", head.substr(0, head.size() - 1) + R"(,"display_range":{"min":0,"max":1,"unit":2}})",
         "unknown field `unit`, expected `min` or `max`"},
        // The JSON reader already refuses a number beyond the float range.
        {"display bound beyond range", head.substr(0, head.size() - 1) + R"(,"display_range":{"min":0,"max":1e999}})",
         "number out of range"},
        {"zones null", head.substr(0, head.size() - 1) + R"(,"zones":null})",
         "invalid type: null, expected a sequence"},
        {"zone array needs three", head.substr(0, head.size() - 1) + R"(,"zones":[["danger"]]})",
         "invalid length 1, expected struct ProtocolSampleStreamZone with 3 elements"},
        {"zone array with null bound", head.substr(0, head.size() - 1) + R"(,"zones":[["danger",null,5]]})", ""},
        {"zone extra key", head.substr(0, head.size() - 1) + R"(,"zones":[{"class":"danger","mid":1}]})",
         "unknown field `mid`, expected one of `class`, `min`, `max`"},
        {"kind with capital", head.substr(0, head.size() - 1) + R"(,"kind":"State"})",
         "unknown variant `State`, expected `continuous` or `state`"},
        {"blank id", R"({"id":"  ","name":"A","unit":"V","sample_type":"i16","scale":{"num":1,"den":1}})",
         "identifier: must not be empty"},
        {"id twice", R"({"id":"a","id":"b","name":"A","unit":"V","sample_type":"i16","scale":{"num":1,"den":1}})",
         "duplicate field `id`"},
        {"den zero is accepted here",
         R"({"id":"a","name":"A","unit":"V","sample_type":"i16","scale":{"num":1,"den":0}})", ""},
        {"missing scale", R"({"id":"a","name":"A","unit":"V","sample_type":"i16"})", "missing field `scale`"},
        {"three-element array", R"(["a","A","V"])",
         "invalid length 10, expected struct ProtocolSampleStreamChannelDescriptor with 12 elements"},
        {"waveform as string", head.substr(0, head.size() - 1) + R"(,"presentation":{"sample_waveform":"no"}})",
         "invalid type: string \"no\", expected a boolean"},
    };
    for (const auto& c : cases) {
        auto r = codec::read_json_text<ProtocolSampleStreamChannelDescriptor>(c.text);
        EXPECT_EQ(message_of(r), c.error) << c.name;
    }
}

TEST(ChannelDescriptor, ZoneWithoutBoundsIsWrittenWithNulls) {
    auto zone = codec::read_json_text<ProtocolSampleStreamZone>(R"({"class":"danger"})");
    ASSERT_TRUE(zone);
    // Unset zone bounds are written as null, unlike the descriptor's unset optional members, which
    // are left out.
    EXPECT_EQ(codec::write_json_text(*zone), R"({"class":"danger","min":null,"max":null})");
    EXPECT_EQ(codec::to_json_text(codec::write_json_value(*zone)), R"({"class":"danger","max":null,"min":null})");
}

}  // namespace
