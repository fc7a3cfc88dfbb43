// Every stored enumeration: each wire name reads in both forms and writes back
// as itself, in declaration order; an unknown name lists them all.
#include <gtest/gtest.h>

#include "protocol/stored/capture_record.h"
#include "protocol/event_stream/event_stream_chunk.h"
#include "protocol/event_stream/event_stream_descriptor.h"

namespace {

template <class E> void expect_names(std::initializer_list<const char*> names) {
    std::string list;
    std::size_t i = 0;
    for (const char* name : names) {
        const std::string quoted = std::string("\"") + name + "\"";
        auto bare = codec::read_json_text<E>(quoted);
        ASSERT_TRUE(bare) << name << ": " << bare.error().to_string();
        EXPECT_EQ(static_cast<std::size_t>(*bare), i) << name;
        auto keyed = codec::read_json_text<E>("{" + quoted + ":null}");
        ASSERT_TRUE(keyed) << name;
        EXPECT_EQ(*keyed, *bare);
        EXPECT_EQ(codec::write_json_text(*bare), quoted);
        auto from_value = codec::read_json_value<E>(codec::JsonValue(std::string(name)));
        ASSERT_TRUE(from_value) << name;
        EXPECT_EQ(*from_value, *bare);
        list += (i ? ", `" : "`") + std::string(name) + "`";
        ++i;
    }
    auto unknown = codec::read_json_text<E>(R"("no_such_name")");
    ASSERT_FALSE(unknown);
    const std::string expected = names.size() == 1   ? list
                                 : names.size() == 2 ? list.replace(list.find(", "), 2, " or ")
                                                     : "one of " + list;
    EXPECT_EQ(unknown.error().message, "unknown variant `no_such_name`, expected " + expected);
}

TEST(StoredEnumerations, NamesInDeclarationOrder) {
    expect_names<ProtocolEventStreamTimebaseOrigin>({"session_start"});
    expect_names<ProtocolEventStreamEventKindRole>({"marker", "structural"});
    expect_names<ProtocolEventStreamSourcePolicy>({"none", "optional", "required"});
    expect_names<ProtocolEventStreamAcquisitionMode>({"continuous", "bounded_window", "triggered_window"});
    expect_names<ProtocolEventStreamContinuousCompleteness>({"complete", "best_effort", "activity_only"});
    expect_names<ProtocolEventStreamAcquisitionBufferKind>({"on_target", "hardware_trace"});
    expect_names<ProtocolEventStreamTriggerFamily>(
        {"manual", "event_keyed", "cross_stream_sample_keyed", "predicate_subset"});
    expect_names<ProtocolEventStreamChunkKind>({"descriptor_amendment", "event_batch", "other"});
    expect_names<ProtocolEventStreamChunkIntegrityStatus>({"not_present", "provided", "verified", "invalid"});
    expect_names<ProtocolSceneViewKind>({"timed_scene"});
    expect_names<ProtocolEventStreamViewKind>({"timed_raster"});
    expect_names<RuntimeStreamArtifactKind>({"EventStream", "SampleStream", "ObservationArtifact", "DerivedJson"});
    expect_names<RuntimeStreamArtifactRetentionClass>({"Temporary", "PromoteOnComplete", "RawRetained", "Pinned"});
    expect_names<RuntimeStreamArtifactCorrelationRelationKind>(
        {"ParentCapture", "DerivedFrom", "CorrelatesWithBySession", "CorrelatesWithByTimebase", "Annotates"});
    expect_names<RuntimeStreamArtifactCorrelationTargetKind>(
        {"WorkflowRun", "Capture", "StreamArtifact", "ObservationArtifact", "DerivedArtifact", "EventStreamSession",
         "SampleStreamSession", "AppendTransaction"});
    expect_names<RuntimeStreamCaptureTrackGenerationRole>({"initial", "append", "supersede"});
    expect_names<RuntimeStreamCaptureDiagnosticLogContentState>({"complete", "empty", "truncated"});
}

TEST(StoredEnumerations, ValueTreeForms) {
    using K = RuntimeStreamArtifactKind;
    auto parse = [](const char* text) { return *codec::parse_json(text); };
    auto second_member = codec::read_json_value<K>(parse(R"({"EventStream":null,"SampleStream":null})"));
    ASSERT_FALSE(second_member);
    EXPECT_EQ(second_member.error().message, "invalid value: map, expected map with a single key");
    auto number = codec::read_json_value<K>(parse("1"));
    ASSERT_FALSE(number);
    EXPECT_EQ(number.error().message, "invalid type: integer `1`, expected string or map");
    auto text_second = codec::read_json_text<K>(R"({"EventStream":null,"SampleStream":null})");
    ASSERT_FALSE(text_second);
    EXPECT_EQ(text_second.error().message, "expected value");
}

}  // namespace
