// The producer-ingestion requests: the start with its intents and capture
// policies, the descriptor submission, the lifecycle requests, publishing
// and appending.  Struct-variant bodies take an array only from text; a
// bare variant name has no fields and is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/replay/producer_ingestion_requests.h"
#include "tests/support/codec_cases.h"

namespace {

using test_support::read_ok;

using Case = test_support::BuiltCase;

template <class T> void run(const std::vector<Case>& cases) { test_support::run_built_cases<T>(cases); }

// Reported when an array read from text has more elements than the struct has members. Each case
// that uses it adds a second message, because a reading from a built value sees the whole array
// and reports its length or its type instead.
const char* kSurplus = "trailing characters";
// Holds the two required members without braces so that start_with can append to them. The kind is
// events throughout, even where a sample intent or policy follows.
const std::string kStart = R"("producer_id":"p","stream_kind":"events")";

// Expects the member without a leading comma; several members can be passed as one string if they
// are comma-separated.
std::string start_with(const std::string& member) { return "{" + kStart + "," + member + "}"; }

TEST(ProducerIngestionStart, OptionalMembersAndArrayLengths) {
    // Two of the seven members are required. An array may stop after those two, but the refusal of
    // a shorter one still names the full count of 7. Null is accepted for the optional members
    // shown, while a blank session id is refused although the member could have been left out.
    run<ProtocolStartObservationProducerIngestion>({
        {"required only", "{" + kStart + "}", "ok"},
        {"two elements", R"(["p","samples"])", "ok"},
        {"one element", R"(["p"])",
         "invalid length 1, expected struct ProtocolStartObservationProducerIngestion with 7 elements"},
        {"no stream kind", R"({"producer_id":"p"})", "missing field `stream_kind`"},
        {"unknown stream kind", R"({"producer_id":"p","stream_kind":"frames"})",
         "unknown variant `frames`, expected `samples` or `events`"},
        {"blank producer", R"({"producer_id":"","stream_kind":"events"})", "identifier: must not be empty"},
        {"blank session", start_with(R"("observation_session_id":" ")"), "identifier: must not be empty"},
        {"optionals null", start_with(R"("sample_stream_intent":null,"event_stream_capture":null)"), "ok"},
        {"eight elements", R"(["p","samples",null,null,null,null,null,1])", kSurplus,
         "invalid length 8, expected fewer elements in array"},
    });
    const auto r = read_ok<ProtocolStartObservationProducerIngestion>("{" + kStart + "}");
    // The object and the two-element array must read to equal requests; the check after it makes
    // sure that this equality rests on five empty optionals.
    EXPECT_TRUE(r == read_ok<ProtocolStartObservationProducerIngestion>(R"(["p","events"])"));
    EXPECT_FALSE(r.sample_stream_intent || r.event_stream_intent || r.sample_stream_capture || r.event_stream_capture ||
                 r.observation_session_id);
}

TEST(ProducerIngestionStart, EventStreamIntentDefaultsToStopAtLimit) {
    // The limit policy has a default rather than being optional: it may be missing, but null is
    // refused. With storage and visualization required, an array of two passes and an array of one
    // fails against the full length of 4.
    run<ProtocolStartObservationProducerIngestion>({
        {"storage and visualization",
         start_with(R"("event_stream_intent":{"storage":"none","visualization":"trace_timeline"})"), "ok"},
        {"policy null",
         start_with(R"("event_stream_intent":{"storage":"none","visualization":"none","recording_limit_policy":null})"),
         "expected value", "invalid type: null, expected string or map"},
        {"no visualization", start_with(R"("event_stream_intent":{"storage":"temporary"})"),
         "missing field `visualization`"},
        {"intent of one element", start_with(R"("event_stream_intent":["none"])"),
         "invalid length 1, expected struct ProtocolObservationProducerEventStreamIntent with 4 elements"},
        {"intent of two elements", start_with(R"("event_stream_intent":["none","none"])"), "ok"},
    });
    const auto r = read_ok<ProtocolStartObservationProducerIngestion>(
        start_with(R"("event_stream_intent":{"storage":"none","visualization":"none"})"));
    // Stops the test here if the intent is absent, since the next lines dereference it.
    ASSERT_TRUE(r.event_stream_intent);
    EXPECT_EQ(r.event_stream_intent->recording_limit_policy, ProtocolEventStreamRecordingLimitPolicy::stop_at_limit);
    EXPECT_FALSE(r.event_stream_intent->recording_limit_bytes);
}

TEST(ProducerIngestionStart, CapturePolicyBodies) {
    // From text the refusal names the type and variant; from a built value it says only struct
    // variant. That is why several cases below carry two messages.
    const std::string multi = "struct variant ProtocolSampleStreamCapturePolicy::MultiShotFixedWindow";
    const std::string single = "struct variant ProtocolEventStreamCapturePolicy::SingleShotFixedWindow";
    // Reading checks types, not sense: a sample policy passes on an events stream, and a duration
    // of 0 with a percent of 255 is taken. 256 fails because the percent is a u8, -1 and 1.5
    // because the duration is a u64. An array body follows member order and must fit exactly:
    // multi takes [1,50,4096] and refuses [1,50], single has two members and refuses [1,2,3]. A
    // repeated member is noticed before the missing percent.
    run<ProtocolStartObservationProducerIngestion>({
        {"events with a sample policy",
         start_with(
             R"("sample_stream_capture":{"single_shot_fixed_window":{"window_duration_us":0,"trigger_position_percent":255}})"),
         "ok"},
        {"percent 256",
         start_with(
             R"("sample_stream_capture":{"single_shot_fixed_window":{"window_duration_us":1,"trigger_position_percent":256}})"),
         "invalid value: integer `256`, expected u8"},
        {"duration -1",
         start_with(
             R"("event_stream_capture":{"single_shot_fixed_window":{"window_duration_us":-1,"trigger_position_percent":1}})"),
         "invalid value: integer `-1`, expected u64"},
        {"duration 1.5",
         start_with(
             R"("event_stream_capture":{"single_shot_fixed_window":{"window_duration_us":1.5,"trigger_position_percent":1}})"),
         "invalid type: floating point `1.5`, expected u64"},
        {"multi without staged bytes",
         start_with(
             R"("sample_stream_capture":{"multi_shot_fixed_window":{"window_duration_us":1,"trigger_position_percent":1}})"),
         "missing field `max_staged_bytes`"},
        {"multi as three numbers", start_with(R"("sample_stream_capture":{"multi_shot_fixed_window":[1,50,4096]})"),
         "ok", "invalid type: sequence, expected struct variant"},
        {"multi as two numbers", start_with(R"("sample_stream_capture":{"multi_shot_fixed_window":[1,50]})"),
         "invalid length 2, expected " + multi + " with 3 elements", "invalid type: sequence, expected struct variant"},
        {"single as three numbers", start_with(R"("event_stream_capture":{"single_shot_fixed_window":[1,2,3]})"),
         kSurplus, "invalid type: sequence, expected struct variant"},
        {"single with trailing comma", start_with(R"("event_stream_capture":{"single_shot_fixed_window":[1,2,]})"),
         "trailing comma", ""},
        {"event policy has no multi shot",
         start_with(
             R"("event_stream_capture":{"multi_shot_fixed_window":{"window_duration_us":1,"trigger_position_percent":1,"max_staged_bytes":1}})"),
         "unknown variant `multi_shot_fixed_window`, expected `single_shot_fixed_window`"},
        {"bare name", start_with(R"("event_stream_capture":"single_shot_fixed_window")"),
         "invalid type: unit variant, expected struct variant"},
        {"body a number", start_with(R"("event_stream_capture":{"single_shot_fixed_window":7})"),
         "invalid type: integer `7`, expected " + single, "invalid type: integer `7`, expected struct variant"},
        {"second variant key",
         start_with(
             R"("event_stream_capture":{"single_shot_fixed_window":{"window_duration_us":1,"trigger_position_percent":1},"x":{}})"),
         "expected value", "invalid value: map, expected map with a single key"},
        {"repeated member",
         start_with(
             R"("event_stream_capture":{"single_shot_fixed_window":{"window_duration_us":1,"window_duration_us":1}})"),
         "duplicate field `window_duration_us`", ""},
    });
}

const std::string kEventDescriptor =
    R"({"format_id":"event-stream","format_version":1,"producer_id":"p",)"
    R"("timebase":{"timestamp_unit":"us","origin":"session_start"},"event_kinds":[],"sources":[],"event_flags":[]})";
// Version 2 states its interval as dt_us and has no timebase member; the submission test checks
// the rate the reader derives from it.
const std::string kLegacySampleDescriptor =
    R"({"format_id":"sample-stream","format_version":2,"series_start_time":"t0","dt_us":1000,"frame_size_bytes":4,)"
    R"("channels":[{"id":"a","name":"A","unit":"V","sample_type":"i16","scale":{"num":1,"den":1}}]})";

TEST(ProducerDescriptorSubmission, BothDescriptorsAndTheTimeline) {
    // Left open at the end so that a case can either close it or add a timeline first.
    const std::string event = R"({"ingestion_session_id":"i","descriptor":{"event_stream":)" + kEventDescriptor + "}";
    // A missing timeline reads as an empty list, but null is refused. With two members in the
    // descriptor, the text reader goes into the first body and trips over its missing format_id,
    // while the built value is refused for its two keys. A dt_us of 0 has no reciprocal to serve
    // as a rate and gets its own message, even with no channels listed.
    run<ProtocolSubmitObservationProducerDescriptor>({
        {"event descriptor", event + "}", "ok"},
        {"timeline null", event + R"(,"behavior_timeline":null})", "invalid type: null, expected a sequence"},
        {"two elements", R"(["i",{"event_stream":)" + kEventDescriptor + "}]", "ok"},
        {"one element", R"(["i"])",
         "invalid length 1, expected struct ProtocolSubmitObservationProducerDescriptor with 3 elements"},
        {"no descriptor", R"({"ingestion_session_id":"i"})", "missing field `descriptor`"},
        {"bare descriptor name", R"({"ingestion_session_id":"i","descriptor":"event_stream"})",
         "invalid type: unit variant, expected newtype variant"},
        {"descriptor of two members",
         R"({"ingestion_session_id":"i","descriptor":{"event_stream":{},"sample_stream":{}}})",
         "missing field `format_id`", "invalid value: map, expected map with a single key"},
        {"unknown descriptor", R"({"ingestion_session_id":"i","descriptor":{"scene":{}}})",
         "unknown variant `scene`, expected `sample_stream` or `event_stream`"},
        {"event descriptor refused", R"({"ingestion_session_id":"i","descriptor":{"event_stream":{}}})",
         "missing field `format_id`"},
        {"legacy zero interval",
         R"({"ingestion_session_id":"i","descriptor":{"sample_stream":{"format_id":"sample-stream","format_version":2,)"
         R"("series_start_time":"t0","dt_us":0,"frame_size_bytes":4,"channels":[]}}})",
         "legacy sample-stream dt_us must be greater than zero"},
    });
    const auto e = read_ok<ProtocolSubmitObservationProducerDescriptor>(event + "}");
    // The index follows the order of the alternatives: 0 is the sample stream, 1 the event stream.
    EXPECT_EQ(e.descriptor.value.index(), 1u);
    EXPECT_TRUE(e.behavior_timeline.empty());
    const auto s = read_ok<ProtocolSubmitObservationProducerDescriptor>(
        R"({"ingestion_session_id":"i","descriptor":{"sample_stream":)" + kLegacySampleDescriptor + "}}");
    // Must hold before std::get<0> below, which throws when another alternative is held.
    ASSERT_EQ(s.descriptor.value.index(), 0u);
    const auto& rate = std::get<0>(s.descriptor.value).timebase.samples_per_second;
    // 1000 microseconds per sample gives 1,000,000 / 1000 = 1000 samples per second, kept as the
    // fraction 1000/1.
    EXPECT_EQ(rate.numerator, 1000u);
    EXPECT_EQ(rate.denominator, 1u);
}

TEST(ProducerIngestionLifecycle, TriggerStatusFinishAbort) {
    // One of the four members is required, so an array may hold the session id alone. The source
    // is an identifier and may not be blank, three spaces included; the reason is plain text and
    // may be empty. The anchor reaches up to the largest u64, 18446744073709551615, and refuses
    // -1.
    run<ProtocolCommitObservationProducerTrigger>({
        {"identifier only", R"({"ingestion_session_id":"i"})", "ok"},
        {"array of the identifier", R"(["i"])", "ok"},
        {"empty array", "[]",
         "invalid length 0, expected struct ProtocolCommitObservationProducerTrigger with 4 elements"},
        {"five elements", R"(["i",null,null,null,1])", kSurplus, "invalid length 5, expected fewer elements in array"},
        {"blank source", R"({"ingestion_session_id":"i","event_source_id":"   "})", "identifier: must not be empty"},
        {"empty reason", R"({"ingestion_session_id":"i","reason_code":""})", "ok"},
        {"largest anchor", R"({"ingestion_session_id":"i","anchor_producer_sequence":18446744073709551615})", "ok"},
        {"anchor -1", R"({"ingestion_session_id":"i","anchor_producer_sequence":-1})",
         "invalid value: integer `-1`, expected u64"},
        {"identifier null", R"({"ingestion_session_id":null})", "invalid type: null, expected a string"},
    });
    run<ProtocolInspectObservationProducerIngestionStatus>({
        {"identifier", R"({"ingestion_session_id":"i"})", "ok"},
        {"empty array", "[]",
         "invalid length 0, expected struct ProtocolInspectObservationProducerIngestionStatus with 1 element"},
    });
    // With a single required member, an empty object is refused by the member's name and an empty
    // array by its length.
    run<ProtocolFinishObservationProducerIngestion>({
        {"nothing", "{}", "missing field `ingestion_session_id`"},
        {"empty array", "[]",
         "invalid length 0, expected struct ProtocolFinishObservationProducerIngestion with 1 element"},
    });
    // Unlike the trigger's reason, this one must be given, though an empty string will do.
    run<ProtocolAbortObservationProducerIngestion>({
        {"empty reason", R"({"ingestion_session_id":"i","reason":""})", "ok"},
        {"no reason", R"({"ingestion_session_id":"i"})", "missing field `reason`"},
        {"one element", R"(["i"])",
         "invalid length 1, expected struct ProtocolAbortObservationProducerIngestion with 2 elements"},
    });
}

TEST(ProducerIngestionPublication, PublishAndAppend) {
    // Both the class and the references must be given, if only as an empty list; when neither is,
    // the class is the one reported. Class names are matched with case and may also be written as
    // an object with a null value. A correlation reference has four members, of which the last may
    // be missing: three texts pass, two do not, and the third may be empty.
    run<ProtocolPublishObservationProducerStreamArtifact>({
        {"empty references", R"({"ingestion_session_id":"i","retention_class":"pinned","correlation_refs":[]})", "ok"},
        {"no references", R"({"ingestion_session_id":"i","retention_class":"pinned"})",
         "missing field `correlation_refs`"},
        {"neither class nor references", R"({"ingestion_session_id":"i"})", "missing field `retention_class`"},
        {"identifier twice", R"({"ingestion_session_id":"i","ingestion_session_id":"i"})",
         "duplicate field `ingestion_session_id`", ""},
        {"capital class", R"({"ingestion_session_id":"i","retention_class":"Pinned","correlation_refs":[]})",
         "unknown variant `Pinned`, expected one of `temporary`, `promote_on_complete`, `raw_retained`, `pinned`"},
        {"class as object",
         R"({"ingestion_session_id":"i","retention_class":{"promote_on_complete":null},"correlation_refs":[]})", "ok"},
        {"reference of three texts",
         R"({"ingestion_session_id":"i","retention_class":"temporary","correlation_refs":[["x","y",""]]})", "ok"},
        {"reference of two texts",
         R"({"ingestion_session_id":"i","retention_class":"temporary","correlation_refs":[["x","y"]]})",
         "invalid length 2, expected struct ProtocolObservationProducerArtifactCorrelationReference with 4 elements"},
    });
    // Ends with a comma and the tail starts with one, so a case drops its source in between and
    // keeps the other five members valid. A revision of 0 is accepted.
    const std::string head = R"({"replay":{"replay_id":"r"},"expected_replay_revision":0,"append_id":"a",)";
    const std::string tail = R"(,"retention_class":"raw_retained","correlation_refs":[]})";
    const std::string source = "struct variant ProtocolObservationReplayAppendSource::ProducerIngestion";
    // An undeclared key in the source body is passed over, unlike in the presentation host
    // requests. The array body works from text only and must hold the session id. The request's
    // last member is required, so five elements fall short of 6, and a request lacking several
    // members is refused for the revision, the first one missing.
    run<ProtocolAppendObservationReplay>({
        {"object source", head + R"("source":{"producer_ingestion":{"ingestion_session_id":"i","x":1}})" + tail, "ok"},
        {"array source", head + R"("source":{"producer_ingestion":["i"]})" + tail, "ok",
         "invalid type: sequence, expected struct variant"},
        {"empty array source", head + R"("source":{"producer_ingestion":[]})" + tail,
         "invalid length 0, expected " + source + " with 1 element", "invalid type: sequence, expected struct variant"},
        {"bare source", head + R"("source":"producer_ingestion")" + tail,
         "invalid type: unit variant, expected struct variant"},
        {"empty source body", head + R"("source":{"producer_ingestion":{}})" + tail,
         "missing field `ingestion_session_id`"},
        {"blank source identifier", head + R"("source":{"producer_ingestion":{"ingestion_session_id":" "}})" + tail,
         "identifier: must not be empty"},
        {"unknown source", head + R"("source":{"replay":{}})" + tail,
         "unknown variant `replay`, expected `producer_ingestion`"},
        {"no revision", R"({"replay":{"replay_id":"r"}})", "missing field `expected_replay_revision`"},
        {"five elements", R"([{"replay_id":"r"},0,"a",{"producer_ingestion":{"ingestion_session_id":"i"}},"pinned"])",
         "invalid length 5, expected struct ProtocolAppendObservationReplay with 6 elements"},
    });
}

}  // namespace
