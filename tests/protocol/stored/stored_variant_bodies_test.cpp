// The bodies of the stored enumerations that carry data: the event source of
// a timeline mapping, the payload layout of an event kind, and the
// publication and integrity states of an artifact manifest.
#include <gtest/gtest.h>

#include "protocol/sample_stream/event_mapping.h"
#include "protocol/stored/artifact_manifest.h"
#include "protocol/event_stream/event_stream_descriptor.h"
#include "tests/support/codec_cases.h"

namespace {

// A value tree takes a variant's body only as an object, and its type errors
// name no variant.
constexpr const char* kTreeArray = "invalid type: sequence, expected struct variant";

TEST(StoredVariantBodies, PayloadLayout) {
    using L = ProtocolEventStreamPayloadLayout;
    test_support::run_text_and_value<L>({
        {"fixed bytes object", R"({"fixed_bytes":{"size":16}})", "ok"},
        {"fixed bytes array", R"({"fixed_bytes":[16]})", "ok", kTreeArray},
        {"fixed bytes empty array", R"({"fixed_bytes":[]})",
         "invalid length 0, expected struct variant ProtocolEventStreamPayloadLayout::FixedBytes with 1 element",
         kTreeArray},
        {"fixed bytes bare number", R"({"fixed_bytes":16})",
         "invalid type: integer `16`, expected struct variant ProtocolEventStreamPayloadLayout::FixedBytes",
         "invalid type: integer `16`, expected struct variant"},
        {"fixed fields names schema_ref first", R"({"fixed_fields":{"size":4}})", "missing field `schema_ref`"},
        {"fixed fields array", R"({"fixed_fields":["s",4]})", "ok", kTreeArray},
        {"variable bytes negative", R"({"variable_bytes":{"max_size":-1}})",
         "invalid value: integer `-1`, expected u64"},
        {"payload ref undeclared key skipped", R"({"payload_ref":{"max_size":8,"note":[1,{}]}})", "ok"},
        {"bare none", R"("none")", "ok"},
        {"bare data variant", R"("fixed_bytes")", "invalid type: unit variant, expected struct variant"},
    });
    EXPECT_EQ(test_support::message<L>(R"({"fixed_bytes":[16,17]})"), "trailing characters");
    EXPECT_EQ(test_support::message<L>(R"({"fixed_bytes":{"size":1,"size":2}})"), "duplicate field `size`");
    auto layout = test_support::read_ok<L>(R"({"fixed_fields":["schema:x",12]})");
    EXPECT_EQ(std::get<ProtocolEventStreamPayloadLayoutFixedFields>(layout.value),
              (ProtocolEventStreamPayloadLayoutFixedFields{"schema:x", 12}));
}

TEST(StoredVariantBodies, TimelineEventSource) {
    using S = ProtocolBehaviorTimelineEventSource;
    const char* key = R"([0,1,true,"little"])";
    const std::string transition = std::string(R"({"event_transition":{"event_kind_id":"k","key":)") + key;
    const std::string max_i64 = transition + R"(,"inactive_key":9223372036854775807}})";
    const std::string above_i64 = transition + R"(,"inactive_key":9223372036854775808}})";
    const std::string minus_one = transition + R"(,"inactive_key":-1}})";
    const std::string begin_end_extra =
        std::string(R"({"event_begin_end":{"begin_event_kind_id":"b","end_event_kind_id":"e","key":)") + key +
        R"(,"inactive_key":3}})";
    test_support::run_text_and_value<S>({
        {"inactive key -1", minus_one.c_str(), "ok"},
        {"inactive key at the i64 top", max_i64.c_str(), "ok"},
        {"inactive key above i64", above_i64.c_str(), "invalid value: integer `9223372036854775808`, expected i64"},
        {"begin/end ignores an undeclared key", begin_end_extra.c_str(), "ok"},
        {"empty kind id reads", R"({"event_transition":{"event_kind_id":"","key":[0,1,false,"big"],"inactive_key":0}})",
         "ok"},
        {"short array", R"({"event_begin_end":["b","e"]})",
         "invalid length 2, expected struct variant ProtocolBehaviorTimelineEventSource::EventBeginEnd with 3 elements",
         kTreeArray},
        {"body as string", R"({"event_transition":"k"})",
         "invalid type: string \"k\", expected struct variant ProtocolBehaviorTimelineEventSource::EventTransition",
         "invalid type: string \"k\", expected struct variant"},
        {"unknown variant", R"({"event_edge":{}})",
         "unknown variant `event_edge`, expected `event_transition` or `event_begin_end`"},
        {"unknown bare name", R"("event_edge")",
         "unknown variant `event_edge`, expected `event_transition` or `event_begin_end`"},
    });
    // What may stand around the body, from text.
    test_support::run_cases<S>({
        {"a second key after the body", R"({"event_transition":["k",[0,1,false,"big"],0],"event_begin_end":{}})",
         "expected value"},
        {"text ends after the body", R"({"event_transition":["k",[0,1,false,"big"],0])", "EOF while parsing an object"},
        {"text ends before a value", "  ", "EOF while parsing a value"},
        {"a number", "7", "expected value"},
        {"null", "null", "expected value"},
    });
}

TEST(StoredVariantBodies, ArtifactStates) {
    using P = RuntimeStreamArtifactPublicationState;
    using I = RuntimeStreamArtifactIntegrityStatus;
    test_support::run_text_and_value<P>({
        {"empty reason", R"({"Rejected":{"reason":""}})", "ok"},
        {"null reason", R"({"Rejected":{"reason":null}})", "invalid type: null, expected a string"},
        {"reason as array", R"({"PendingCleanup":["disk full"]})", "ok", kTreeArray},
        {"cleaned body empty", R"({"Cleaned":{}})", "missing field `reason`"},
        {"aborted empty array", R"({"Aborted":[]})",
         "invalid length 0, expected struct variant RuntimeStreamArtifactPublicationState::Aborted with 1 element",
         kTreeArray},
        {"unit state as object", R"({"Finalized":null})", "ok"},
        {"snake case name", R"("finalized")",
         "unknown variant `finalized`, expected one of `Temporary`, `Finalized`, `PendingCleanup`, `Cleaned`, "
         "`Aborted`, `Rejected`"},
    });
    test_support::run_text_and_value<I>({
        {"verified count", R"({"ChecksumVerified":{"checksum_count":3}})", "ok"},
        {"present as array", R"({"ChecksumPresent":[0]})", "ok", kTreeArray},
        {"count as text", R"({"ChecksumPresent":{"checksum_count":"3"}})", "invalid type: string \"3\", expected u64"},
        {"count twice", R"({"ChecksumVerified":{"checksum_count":1,"checksum_count":2}})",
         "duplicate field `checksum_count`", ""},
        {"bare data state", R"("ChecksumVerified")", "invalid type: unit variant, expected struct variant"},
        {"body as number", R"({"ChecksumVerified":3})",
         "invalid type: integer `3`, expected struct variant RuntimeStreamArtifactIntegrityStatus::ChecksumVerified",
         "invalid type: integer `3`, expected struct variant"},
    });
    auto verified = test_support::read_ok<I>(R"({"ChecksumVerified":[7]})");
    EXPECT_EQ(std::get<RuntimeStreamArtifactIntegrityStatusChecksumVerified>(verified.value).checksum_count, 7u);
}

}  // namespace
