// The closed vocabularies of observation, sample-stream and event-stream
// records as stored documents spell them: a name in a string or a one-member
// object holding null, exact bytes, no numbers, each reader its own list.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/observation/observation_record.h"
#include "protocol/sample_stream/channel.h"
#include "protocol/sample_stream/event_mapping.h"
#include "protocol/sample_stream/timeline_mapping.h"
#include "protocol/event_stream/event_stream_chunk.h"
#include "protocol/event_stream/event_stream_descriptor.h"

namespace {

// Gives the written value or the error text, so a table row can expect either. An enumeration
// given as a one-member object comes back as a plain string, which shows that both spellings mean
// the same value.
template <class T> std::string read(const std::string& text) {
    auto r = codec::read_json_text<T>(text);
    if (!r) return r.error().to_string();
    return codec::write_json_text(*r);
}

// Lists the written names of T by counting up from zero and sending each number through the writer
// and the reader. It finds names only while the enumerators run 0, 1, 2 without a gap; a gap would
// cut the list short.
template <class T> std::vector<std::string> names() {
    std::vector<std::string> out;
    for (std::size_t i = 0;; ++i) {
        auto r = codec::read_json_text<T>(codec::write_json_text(static_cast<T>(i)));
        // Ends the list at the first number that cannot be read back or reads back as a different
        // one. The bound caps the result at 17 names, for 0 to 16, should that never happen. `!r`
        // has to come before `*r`, since a failed read holds no value.
        if (i > 16 || !r || static_cast<std::size_t>(*r) != i) break;
        out.push_back(codec::write_json_text(*r));
    }
    return out;
}

TEST(UnitEnumerations, SampleStreamAndEventStreamNamesInDeclarationOrder) {
    using V = std::vector<std::string>;
    // Whole lists are compared, so an added, removed, renamed or reordered enumerator fails here.
    // The inner quotes belong to the names because `names` returns JSON texts. For the sample
    // type, 0 to 3 give the four names and 4 ends the loop.
    EXPECT_EQ(names<ProtocolSampleStreamChannelKind>(), (V{"\"continuous\"", "\"state\""}));
    EXPECT_EQ(names<ProtocolSampleStreamSampleType>(), (V{"\"i16\"", "\"u16\"", "\"i32\"", "\"f32\""}));
    EXPECT_EQ(names<ProtocolSampleStreamZoneClass>(), (V{"\"normal\"", "\"outside_normal\"", "\"danger\""}));
    EXPECT_EQ(names<ProtocolBehaviorTimelineGroupStacking>(), (V{"\"lane_rows\""}));
    EXPECT_EQ(names<ProtocolBehaviorTimelinePayloadEndian>(), (V{"\"little\"", "\"big\""}));
    EXPECT_EQ(names<ProtocolBehaviorTimelineUnmappedKeyPolicy>(), (V{"\"drop\"", "\"show_by_key\""}));
    EXPECT_EQ(names<ProtocolEventStreamTimebaseOrigin>(), (V{"\"session_start\""}));
    EXPECT_EQ(names<ProtocolEventStreamChunkKind>(), (V{"\"descriptor_amendment\"", "\"event_batch\"", "\"other\""}));
    EXPECT_EQ(names<ProtocolEventStreamChunkIntegrityStatus>(),
              (V{"\"not_present\"", "\"provided\"", "\"verified\"", "\"invalid\""}));
    EXPECT_EQ(names<ProtocolEventStreamSourcePolicy>(), (V{"\"none\"", "\"optional\"", "\"required\""}));
    EXPECT_EQ(names<ProtocolEventStreamEventKindRole>(), (V{"\"marker\"", "\"structural\""}));
    // `continuous` is also a channel kind above; each enumeration has its own list, so equal
    // spellings do not tie the two types together.
    EXPECT_EQ(names<ProtocolEventStreamAcquisitionMode>(),
              (V{"\"continuous\"", "\"bounded_window\"", "\"triggered_window\""}));
    EXPECT_EQ(names<ProtocolEventStreamContinuousCompleteness>(),
              (V{"\"complete\"", "\"best_effort\"", "\"activity_only\""}));
    EXPECT_EQ(names<ProtocolEventStreamAcquisitionBufferKind>(), (V{"\"on_target\"", "\"hardware_trace\""}));
    EXPECT_EQ(names<ProtocolEventStreamTriggerFamily>(),
              (V{"\"manual\"", "\"event_keyed\"", "\"cross_stream_sample_keyed\"", "\"predicate_subset\""}));
}

TEST(UnitEnumerations, StoredDocumentForms) {
    struct Case {
        std::string got;
        const char* expected;
    };
    // The one-member object needs null as its value and closes right after it: with two keys the
    // reader stops at column 12, the end of the first null, because a comma follows instead of a
    // brace. `marker` belongs to both role enumerations, but `structural` to only one of them, so
    // the other refuses it and lists its own names. In the payload layout `none` carries no data
    // and may be a bare string, while `fixed_bytes` needs its content, as an object or as an array
    // by position; both are written back as an object.
    const std::vector<Case> cases = {
        {read<ProtocolObservationLifecycleState>(R"("running")"), R"("running")"},
        {read<ProtocolObservationLifecycleState>("{ \"running\" :\n null }"), R"("running")"},
        {read<ProtocolObservationLifecycleState>(R"("Running")"),
         "unknown variant `Running`, expected one of `configured`, `starting`, `running`, `stopping`, "
         "`completed`, `failed`, `canceled` at line 1 column 9"},
        {read<ProtocolBehaviorTimelineGroupStacking>(R"({"lane_rows":true})"),
         "invalid type: boolean `true`, expected unit at line 1 column 17"},
        {read<ProtocolSampleStreamChannelKind>("0"), "expected value at line 1 column 1"},
        {read<ProtocolSampleStreamChannelKind>("null"), "expected value at line 1 column 1"},
        {read<ProtocolEventStreamSourcePolicy>(R"({"none":null,"optional":null})"),
         "expected value at line 1 column 12"},
        {read<ProtocolEventStreamEventKindRole>(R"("marker")"), R"("marker")"},
        {read<ProtocolObservationMarkerRole>(R"("structural")"),
         "unknown variant `structural`, expected one of `start`, `stop`, `center`, `marker` at line 1 column 12"},
        {read<ProtocolEventStreamPayloadLayout>(R"("none")"), R"("none")"},
        {read<ProtocolEventStreamPayloadLayout>(R"("fixed_bytes")"),
         "invalid type: unit variant, expected struct variant"},
        {read<ProtocolEventStreamPayloadLayout>(R"({"fixed_bytes":{"size":8}})"), R"({"fixed_bytes":{"size":8}})"},
        {read<ProtocolEventStreamPayloadLayout>(R"({"fixed_bytes":[8]})"), R"({"fixed_bytes":{"size":8}})"},
        {read<ProtocolEventStreamPayloadLayout>(R"({"fixed_fields":["s",2]})"),
         R"({"fixed_fields":{"schema_ref":"s","size":2}})"},
        {read<ProtocolEventStreamPayloadLayout>(R"({"none":null})"), R"("none")"},
    };
    // The zero-based index identifies the failing row, and the later rows still run.
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(cases[i].got, cases[i].expected) << "case " << i;
}

}  // namespace
