#include "protocol/event_stream/event_stream_descriptor.h"

#include <gtest/gtest.h>

#include "tests/support/codec_cases.h"

using test_support::Case;
using test_support::message;
using test_support::run_cases;

namespace {

constexpr const char* kMinimal = R"({"format_id":"event-stream","format_version":1,"producer_id":"p",)"
                                 R"("timebase":{"timestamp_unit":"us","origin":"session_start"},)"
                                 R"("event_kinds":[],"sources":[],"event_flags":[]})";

std::string with(const std::string& extra) {
    std::string s = kMinimal;
    s.pop_back();
    return s + "," + extra + "}";
}

TEST(EventStreamDescriptor, MinimalObjectWritesSevenKeysAndReadsBack) {
    auto d = test_support::read_ok<ProtocolEventStreamDescriptor>(kMinimal);
    EXPECT_TRUE(d.scene_views.empty());
    EXPECT_TRUE(d.views.empty());
    EXPECT_TRUE(d.acquisition_capabilities.is_default());
    EXPECT_EQ(codec::write_json_text(d), kMinimal);
    test_support::expect_round_trip(d);
}

TEST(EventStreamDescriptor, ObjectFormTable) {
    run_cases<ProtocolEventStreamDescriptor>({
        {"undeclared nested key skipped", with(R"("x":{"a":[1,{"b":null}]})").c_str(), "ok"},
        {"duplicate format_id", R"({"format_id":"a","format_id":"a"})", "duplicate field `format_id`"},
        {"first missing in order", R"({"format_version":1,"producer_id":"p"})", "missing field `format_id`"},
        {"case differs: skipped then missing",
         R"({"Format_id":"e","format_version":1,"producer_id":"p","timebase":["us","session_start"],"event_kinds":[],"sources":[],"event_flags":[]})",
         "missing field `format_id`"},
        {"format_version 65535", with(R"("scene_views":[])").c_str(), "ok"},
        {"format_version too large", R"({"format_id":"","format_version":65536})",
         "invalid value: integer `65536`, expected u16"},
        {"format_version negative", R"({"format_id":"","format_version":-1})",
         "invalid value: integer `-1`, expected u16"},
        {"format_version fraction", R"({"format_id":"","format_version":1.0})",
         "invalid type: floating point `1.0`, expected u16"},
        {"scene_views null", R"({"scene_views":null})", "invalid type: null, expected a sequence"},
        {"acquisition_capabilities null", R"({"acquisition_capabilities":null})",
         "invalid type: null, expected struct ProtocolEventStreamAcquisitionCapabilities"},
        {"duplicate defaulted key", R"({"scene_views":[],"scene_views":[]})", "duplicate field `scene_views`"},
        {"origin other name", R"({"timebase":{"timestamp_unit":"us","origin":"epoch"}})",
         "unknown variant `epoch`, expected `session_start`"},
        {"origin missing", R"({"timebase":{"timestamp_unit":"us"}})", "missing field `origin`"},
        {"timebase short array", R"({"timebase":["us"]})",
         "invalid length 1, expected struct ProtocolEventStreamTimebase with 2 elements"},
    });
}

TEST(EventStreamDescriptor, ArrayFormPositionsOfFirstMissingRequired) {
    const std::string full = R"([[],[],"event-stream",1,"p",["us","session_start"],{},[],[],[]])";
    EXPECT_EQ(message<ProtocolEventStreamDescriptor>(full), "ok");
    EXPECT_EQ(test_support::read_ok<ProtocolEventStreamDescriptor>(full),
              test_support::read_ok<ProtocolEventStreamDescriptor>(kMinimal));
    const std::string what = ", expected struct ProtocolEventStreamDescriptor with 10 elements";
    struct {
        const char* text;
        int position;
    } cases[] = {
        {"[]", 2},
        {"[[],[]]", 2},
        {R"([[],[],"e"])", 3},
        {R"([[],[],"e",1,"p",["us","session_start"]])", 7},
        {R"([[],[],"e",1,"p",["us","session_start"],{}])", 7},
        {R"([[],[],"e",1,"p",["us","session_start"],{},[],[]])", 9},
    };
    for (const auto& c : cases)
        EXPECT_EQ(message<ProtocolEventStreamDescriptor>(c.text), "invalid length " + std::to_string(c.position) + what)
            << c.text;
    EXPECT_EQ(message<ProtocolEventStreamDescriptor>(R"([[],[],"e",1,"p",["us","session_start"],{},[],[],[],[]])"),
              "trailing characters");
}

TEST(EventStreamDescriptor, TimestampUnitAndEmptyTextsKeptUnchecked) {
    auto d = test_support::read_ok<ProtocolEventStreamDescriptor>(
        R"({"format_id":"","format_version":0,"producer_id":"","timebase":{"timestamp_unit":"ns","origin":{"session_start":null}},"event_kinds":[],"sources":[],"event_flags":[]})");
    EXPECT_EQ(d.timebase.timestamp_unit, "ns");
    EXPECT_EQ(d.format_id, "");
    test_support::expect_round_trip(d);
}

TEST(EventStreamDescriptor, CapabilitiesWrittenOnlyWhenNotDefault) {
    auto d = test_support::read_ok<ProtocolEventStreamDescriptor>(
        with(R"("acquisition_capabilities":{"limitations":["slow"]})"));
    const std::string text = codec::write_json_text(d);
    EXPECT_NE(text.find(R"("acquisition_capabilities":{"limitations":["slow"]})"), std::string::npos) << text;
    auto plain = test_support::read_ok<ProtocolEventStreamDescriptor>(with(R"("acquisition_capabilities":[])"));
    EXPECT_EQ(codec::write_json_text(plain), kMinimal);
}

TEST(EventKinds, ObjectAndArrayForms) {
    run_cases<ProtocolEventStreamEventKindDescriptor>({
        {"five keys", R"({"index":0,"id":"k","source_policy":"none","payload_layout":"none","presence_bitset_bits":0})",
         "ok"},
        {"role null", R"({"index":0,"id":"k","event_kind_role":null})", "expected value"},
        {"bitset 256", R"({"index":0,"id":"k","presence_bitset_bits":256})",
         "invalid value: integer `256`, expected u8"},
        {"index max",
         R"({"index":18446744073709551615,"id":"","source_policy":"required","payload_layout":"none","presence_bitset_bits":255})",
         "ok"},
        {"index negative", R"({"index":-1})", "invalid value: integer `-1`, expected u64"},
        {"missing source_policy", R"({"index":0,"id":"k"})", "missing field `source_policy`"},
        {"array of 1", R"([0])",
         "invalid length 1, expected struct ProtocolEventStreamEventKindDescriptor with 7 elements"},
        {"array of 2 defaults then 4", R"([0,"k"])",
         "invalid length 4, expected struct ProtocolEventStreamEventKindDescriptor with 7 elements"},
        {"array of 4", R"([0,"k",null,"marker"])",
         "invalid length 4, expected struct ProtocolEventStreamEventKindDescriptor with 7 elements"},
        {"array of 6", R"([0,"k",null,"marker","none","none"])",
         "invalid length 6, expected struct ProtocolEventStreamEventKindDescriptor with 7 elements"},
        {"array role null", R"([0,"k",null,null,"none","none",0])", "expected value"},
        {"bad role name", R"({"event_kind_role":"minor"})",
         "unknown variant `minor`, expected `marker` or `structural`"},
        {"bad policy name", R"({"source_policy":"some"})",
         "unknown variant `some`, expected one of `none`, `optional`, `required`"},
    });
}

TEST(EventKinds, DefaultsAndStructuralWriteAllKeys) {
    auto k = test_support::read_ok<ProtocolEventStreamEventKindDescriptor>(
        R"({"index":3,"id":"k","display_label":null,"source_policy":"optional","payload_layout":{"fixed_fields":{"schema_ref":"s","size":4}},"presence_bitset_bits":3})");
    EXPECT_FALSE(k.display_label);
    EXPECT_EQ(k.event_kind_role, ProtocolEventStreamEventKindRole::marker);
    EXPECT_EQ(codec::write_json_text(k),
              R"({"index":3,"id":"k","source_policy":"optional",)"
              R"("payload_layout":{"fixed_fields":{"schema_ref":"s","size":4}},"presence_bitset_bits":3})");
    k.display_label = "Label";
    k.event_kind_role = ProtocolEventStreamEventKindRole::structural;
    EXPECT_EQ(codec::write_json_text(k),
              R"({"index":3,"id":"k","display_label":"Label","event_kind_role":"structural",)"
              R"("source_policy":"optional","payload_layout":{"fixed_fields":{"schema_ref":"s","size":4}},)"
              R"("presence_bitset_bits":3})");
    test_support::expect_round_trip(k);
}

TEST(PayloadLayout, TextAndValueForms) {
    using L = ProtocolEventStreamPayloadLayout;
    EXPECT_EQ(message<L>(R"("none")"), "ok");
    EXPECT_EQ(message<L>(R"({"none":null})"), "ok");
    EXPECT_EQ(message<L>(R"("fixed_bytes")"), "invalid type: unit variant, expected struct variant");
    EXPECT_EQ(message<L>(R"("other")"),
              "unknown variant `other`, expected one of `none`, `fixed_bytes`, `fixed_fields`, "
              "`variable_bytes`, `payload_ref`");
    auto fixed = test_support::read_ok<L>(R"({"fixed_bytes":{"size":16}})");
    EXPECT_EQ(std::get<ProtocolEventStreamPayloadLayoutFixedBytes>(fixed.value).size, 16u);
    EXPECT_EQ(test_support::read_ok<L>(R"({"fixed_bytes":[16]})"), fixed);
    EXPECT_EQ(test_support::value_outcome<L>(R"({"fixed_bytes":[16]})"),
              "invalid type: sequence, expected struct variant");
    EXPECT_EQ(test_support::value_outcome<L>(R"({"fixed_bytes":{"size":16},"none":null})"),
              "invalid value: map, expected map with a single key");
    EXPECT_EQ(message<L>(R"({"fixed_fields":{"size":4}})"), "missing field `schema_ref`");
    EXPECT_EQ(
        message<L>(R"({"fixed_fields":["s"]})"),
        "invalid length 1, expected struct variant ProtocolEventStreamPayloadLayout::FixedFields with 2 elements");
    EXPECT_EQ(message<L>(R"({"variable_bytes":{"max_size":8,"extra":[1]}})"), "ok");
    EXPECT_NE(message<L>(R"({"fixed_bytes":{"size":1},"none":null})"), "ok");
    EXPECT_EQ(codec::write_json_text(test_support::read_ok<L>(R"({"none":null})")), R"("none")");
}

TEST(SourcesAndFlags, Forms) {
    run_cases<ProtocolEventStreamSourceDescriptor>({
        {"empty source kind", R"({"index":0,"id":"s","source_kind":""})", "ok"},
        {"missing source_kind", R"({"index":0,"id":"s"})", "missing field `source_kind`"},
        {"array of 2 defaults label then 3", R"([0,"s"])",
         "invalid length 3, expected struct ProtocolEventStreamSourceDescriptor with 4 elements"},
    });
    run_cases<ProtocolEventStreamEventFlagDescriptor>({
        {"array", R"([1,"f"])", "ok"},
        {"array of 3", R"([1,"f",2])", "trailing characters"},
    });
    auto s = test_support::read_ok<ProtocolEventStreamSourceDescriptor>(R"([0,"s",null,"cpu"])");
    EXPECT_EQ(codec::write_json_text(s), R"({"index":0,"id":"s","source_kind":"cpu"})");
}

TEST(AcquisitionCapabilities, DefaultsAndForms) {
    using C = ProtocolEventStreamAcquisitionCapabilities;
    EXPECT_TRUE(test_support::read_ok<C>("{}").is_default());
    EXPECT_TRUE(test_support::read_ok<C>("[]").is_default());
    EXPECT_EQ(codec::write_json_text(C{}), "{}");
    run_cases<C>({
        {"null", "null", "invalid type: null, expected struct ProtocolEventStreamAcquisitionCapabilities"},
        {"continuous null", R"({"continuous":null})", "ok"},
        {"modes null", R"({"modes":null})", "invalid type: null, expected a sequence"},
        {"mode object form", R"({"modes":[{"bounded_window":null}]})", "ok"},
        {"mode object non-null", R"({"modes":[{"bounded_window":1}]})", "invalid type: integer `1`, expected unit"},
        {"unknown mode", R"({"modes":["always"]})",
         "unknown variant `always`, expected one of `continuous`, `bounded_window`, `triggered_window`"},
        {"six elements", R"([[],null,[],[],[],1])", "trailing characters"},
        {"duplicate continuous after null", R"({"continuous":null,"continuous":null})", "duplicate field `continuous`"},
    });
    auto two = test_support::read_ok<C>(R"([["continuous","continuous"],{"completeness":"best_effort"}])");
    EXPECT_EQ(two.modes.size(), 2u);
    ASSERT_TRUE(two.continuous);
    EXPECT_FALSE(two.continuous->max_sustained_events_per_second);
    EXPECT_EQ(codec::write_json_text(two),
              R"({"modes":["continuous","continuous"],"continuous":{"completeness":"best_effort"}})");
    test_support::expect_round_trip(two);
}

TEST(AcquisitionCapabilities, ContinuousAndBufferArrays) {
    run_cases<ProtocolEventStreamContinuousAcquisition>({
        {"two elements", R"(["complete",5000])", "ok"},
        {"empty array", "[]",
         "invalid length 0, expected struct ProtocolEventStreamContinuousAcquisition with 2 elements"},
        {"empty object", "{}", "missing field `completeness`"},
    });
    run_cases<ProtocolEventStreamAcquisitionBuffer>({
        {"two elements", R"(["on_target",true])", "ok"},
        {"one element", R"(["on_target"])",
         "invalid length 1, expected struct ProtocolEventStreamAcquisitionBuffer with 7 elements"},
        {"capacity null", R"({"buffer_kind":"on_target","available":false,"capacity_events":null})", "ok"},
        {"notes null", R"({"buffer_kind":"on_target","available":false,"notes":null})",
         "invalid type: null, expected a sequence"},
        {"missing available", R"({"buffer_kind":"hardware_trace"})", "missing field `available`"},
        {"available as text", R"({"available":"true"})", "invalid type: string \"true\", expected a boolean"},
    });
    auto b = test_support::read_ok<ProtocolEventStreamAcquisitionBuffer>(
        R"({"buffer_kind":"on_target","available":true,"capacity_bytes":10,"pre_trigger_capacity_bytes":20})");
    EXPECT_EQ(codec::write_json_text(b),
              R"({"buffer_kind":"on_target","available":true,"capacity_bytes":10,"pre_trigger_capacity_bytes":20})");
    auto c = test_support::read_ok<ProtocolEventStreamContinuousAcquisition>(R"(["complete",5000])");
    EXPECT_EQ(c.max_sustained_events_per_second, 5000u);
}

}  // namespace

namespace {

TEST(EventStreamDescriptor, ValueTreeFormsAndSortedValueWriter) {
    auto tree = codec::parse_json(
        R"([[],[],"event-stream",1,"p",["us","session_start"],{},[{"index":0,"id":"k","source_policy":"none","payload_layout":{"variable_bytes":{"max_size":8}},"presence_bitset_bits":3}],[],[]])");
    ASSERT_TRUE(tree);
    auto d = codec::read_json_value<ProtocolEventStreamDescriptor>(*tree);
    ASSERT_TRUE(d) << d.error().message;
    EXPECT_EQ(d->event_kinds.at(0).presence_bitset_bits, 3);
    auto surplus = codec::read_json_value<ProtocolEventStreamEventFlagDescriptor>(*codec::parse_json(R"([1,"f",2])"));
    ASSERT_FALSE(surplus);
    EXPECT_EQ(surplus.error().message, "invalid length 3, expected fewer elements in array");
    // The value form keeps members in key order; the text form in declaration order.
    EXPECT_EQ(codec::to_json_text(codec::write_json_value(d->timebase)),
              R"({"origin":"session_start","timestamp_unit":"us"})");
    EXPECT_EQ(codec::write_json_text(d->timebase), R"({"timestamp_unit":"us","origin":"session_start"})");
}

TEST(EventStreamDescriptor, ErrorsCarryTheirPosition) {
    EXPECT_EQ(test_support::text_outcome<ProtocolEventStreamDescriptor>("{\n  \"format_version\": 70000}"),
              "invalid value: integer `70000`, expected u16 at line 2 column 25");
    EXPECT_EQ(test_support::text_outcome<ProtocolEventStreamDescriptor>(R"({"format_id":"a","format_id":"a"})"),
              "duplicate field `format_id` at line 1 column 28");
}

}  // namespace
