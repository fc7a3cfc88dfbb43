/*
 * Checks how observation records are written to and read from JSON, in text and as parsed values.
 * Most reading tests are tables whose rows hold a pointer to outcome for one type, an input and
 * the string it should give; one loop then runs the rows. Round trips take their records from
 * every_kind in the fixtures header, while the refusal and equivalence tables build many of theirs
 * from kMarker, envelope_with and marker_payload. Expected errors include columns counted over
 * that shared text, so changing it shifts them. The vocabulary tests cast list positions to
 * enumerators and so depend on declaration order.
 */
#include "protocol/observation/observation_record.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/protocol/observation/observation_fixtures.h"

namespace {

using namespace observation_fixtures;

// A marker payload record with only its required members, in text.
constexpr std::string_view kMarker = R"({"session_id":"s","marker_id":"m","role":"start","shape":"point",)"
                                     R"("time_range":{"start":{}},"open":false,"tags":[]})";

// The text before the kind is 69 characters long, so the kind starts at column 70; with the
// default, which ends at column 77, the payload starts at column 89. The refusals rely on this:
// the unknown name note, six characters with its quotes, is reported at column 94. kind and
// payload_text are inserted as raw JSON, so a string must bring its own quotes, and null can be
// passed too.
std::string envelope_with(std::string_view payload_text, std::string_view kind = "\"marker\"") {
    return std::string(R"({"record_id":"r","session_id":"s","ordering_token":"1","record_kind":)") + std::string(kind) +
           R"(,"payload":)" + std::string(payload_text) + "}";
}

// Adds ten characters before the marker and one after it, which makes 125 for the 114 of kMarker.
// In an envelope array the 22 characters up to the payload bring its end to column 147, so the
// comma stands at 148 and whatever follows it at 149, as two refusals expect. The marker may be in
// object or array form.
std::string marker_payload(std::string_view marker) { return "{\"marker\":" + std::string(marker) + "}"; }

// Each record is compared as a whole after a trip through the indented text, the compact text and
// the parsed value, so a member lost or changed on one of these ways shows up along with the
// record's name.
TEST(ObservationRecordRoundTrip, EveryKindReadsBackFromEveryWriter) {
    for (const auto& record : every_kind()) {
        SCOPED_TRACE(record.record_id);
        const std::string pretty = codec::write_json_pretty(record);
        auto from_pretty = codec::read_json_text<ProtocolObservationRecord>(pretty);
        // The fatal check comes before the dereference, because a failed read holds an error and
        // no record. It also prints the text that was refused, and it ends the test, so later
        // records are not tried.
        ASSERT_TRUE(from_pretty) << from_pretty.error().to_string() << "\n" << pretty;
        EXPECT_EQ(*from_pretty, record);

        auto from_compact = codec::read_json_text<ProtocolObservationRecord>(codec::write_json_text(record));
        ASSERT_TRUE(from_compact) << from_compact.error().to_string();
        EXPECT_EQ(*from_compact, record);

        // The record becomes a JsonValue tree and is read back from that tree, so no line or
        // column takes part.
        auto from_value = codec::read_json_value<ProtocolObservationRecord>(codec::write_json_value(record));
        ASSERT_TRUE(from_value) << from_value.error().to_string();
        EXPECT_EQ(*from_value, record);
    }
}

// Stored records are written as held: a kind that disagrees with the payload
// survives, so that the store can report it instead of losing it.
TEST(ObservationRecordRoundTrip, KindThatDisagreesWithPayloadIsKeptAsWritten) {
    auto record = envelope("r", "1", marker(false));
    // envelope has already set the matching kind, marker, so the mismatch has to be made
    // afterwards.
    record.record_kind = ProtocolObservationRecordKind::quality;
    auto back = codec::read_json_text<ProtocolObservationRecord>(codec::write_json_pretty(record));
    ASSERT_TRUE(back) << back.error().to_string();
    EXPECT_EQ(back->record_kind, ProtocolObservationRecordKind::quality);
    // The payload's own kind comes from the key it was written under, not from record_kind, so
    // each keeps its value: quality outside, marker inside.
    EXPECT_EQ(payload_kind(back->payload), ProtocolObservationRecordKind::marker);
}

// An absent optional member keeps its key with a null value, so the set of keys does not depend on
// what is held. The reader accepts a missing key as well, as the equivalence cases show.
TEST(ObservationRecordWriters, AbsentMembersAreWrittenAsNull) {
    EXPECT_EQ(codec::write_json_text(ProtocolObservationTimeAnchor{}),
              R"({"runtime_wall_time":null,"runtime_ordering_token":null,)"
              R"("provider_timestamp":null,"clock_domain_id":null,"clock_quality":null})");
    EXPECT_EQ(codec::write_json_text(lifecycle(false)),
              R"({"session_id":"session-1","state":"completed","terminal_reason":null})");
    // A default policy gives fixed, the first kind in its vocabulary, and an empty retention list
    // is written as [] and not as null; the reader refuses null there.
    EXPECT_EQ(codec::write_json_text(ProtocolObservationBufferPolicy{}),
              R"({"policy_kind":"fixed","byte_budget":null,"sample_budget":null,)"
              R"("event_budget":null,"time_budget":null,"retention":[]})");
}

TEST(ObservationRecordWriters, ArtifactReferenceCompactAndValueForms) {
    ProtocolObservationArtifactReference r;
    // The quote inside the identifier has to be escaped in both written forms, while the empty uri
    // on the next line has to be written as an empty string and not as null.
    r.artifact_id = "a\"1";
    r.uri = "";
    r.retention_class = ProtocolObservationRetentionClass::summary;
    r.status = ProtocolObservationArtifactStatus::expired;
    const std::string compact = codec::write_json_text(r);
    EXPECT_EQ(compact, R"({"artifact_id":"a\"1","uri":"","retention_class":"summary",)"
                       R"("status":"expired","schema_ref":null})");
    // The value form lists its keys alphabetically, with retention_class before uri, while the
    // compact text keeps declaration order. Both hold the same members, so the difference matters
    // only to code that compares text.
    EXPECT_EQ(codec::to_json_text(codec::write_json_value(r)),
              R"({"artifact_id":"a\"1","retention_class":"summary","schema_ref":null,)"
              R"("status":"expired","uri":""})");
    EXPECT_EQ(outcome<ProtocolObservationArtifactReference>(compact), "ok " + compact);
    EXPECT_EQ(codec::write_json_value(ProtocolObservationRetentionClass::summary), codec::JsonValue("summary"));
    EXPECT_EQ(codec::write_json_value(ProtocolObservationArtifactStatus::missing), codec::JsonValue("missing"));
}

// Reading refusals.  Each case pins the whole text a caller would show,
// position included.
struct Refusal {
    const char* name;
    // One instance of the outcome template; its address fixes the type to read, so a plain
    // function pointer lets rows for different types share the table. It is given the input and
    // returns either the error text or ok followed by the record.
    std::string (*read)(std::string_view);
    // Held as a std::string because several inputs are joined from kMarker and the helpers at run
    // time.
    std::string input;
    // Compared in full, columns included. A value that is read whole and then refused is reported
    // at its last character: in {"role":"middle"} the value fills columns 9 to 16, hence column
    // 16. A short array is reported at its closing bracket, and one that is too long at the first
    // character of the extra element, as in the lifecycle array of four, where the fourth element
    // starts at column 23.
    const char* expected;
};

// Kept whole: a table of cases; its rows read best side by side.
TEST(ObservationRecordReading, Refusals) {
    const std::string marker_list = "expected one of `start`, `stop`, `center`, `marker`";
    // Errors come in reading order, so a bad value is reported before a missing key: {"tags":null}
    // fails on the null although session_id is absent too. Missing keys are looked for at the
    // closing brace, and the first in declaration order is named: an empty quality object gives
    // session_id at column 2. A repeated declared key is refused straight after the key, so the
    // text nonsense behind a second payload is never reached. A count of 18446744073709551616 is
    // one past the largest unsigned 64-bit value and is refused as a floating point number.
    const std::vector<Refusal> cases = {
        // Envelope.
        {"envelope without payload", &outcome<ProtocolObservationRecord>,
         R"({"record_id":"r","session_id":"s","ordering_token":"1","record_kind":"marker"})",
         "missing field `payload` at line 1 column 78"},
        {"envelope names the first missing key", &outcome<ProtocolObservationRecord>,
         R"({"session_id":"s","ordering_token":"1","record_kind":"marker"})",
         "missing field `record_id` at line 1 column 62"},
        {"envelope lacking kind and payload", &outcome<ProtocolObservationRecord>,
         R"({"record_id":"r","session_id":"s","ordering_token":"1"})",
         "missing field `record_kind` at line 1 column 55"},
        {"envelope of four elements", &outcome<ProtocolObservationRecord>, R"(["r","s","1","marker"])",
         "invalid length 4, expected struct ProtocolObservationRecord with 5 elements at line 1 "
         "column 22"},
        {"envelope of six elements", &outcome<ProtocolObservationRecord>,
         "[\"r\",\"s\",\"1\",\"marker\"," + marker_payload(kMarker) + ",0]",
         "trailing characters at line 1 column 149"},
        {"envelope array with a trailing comma", &outcome<ProtocolObservationRecord>,
         "[\"r\",\"s\",\"1\",\"marker\"," + marker_payload(kMarker) + ",]", "trailing comma at line 1 column 149"},
        {"envelope as a string", &outcome<ProtocolObservationRecord>, R"("r")",
         "invalid type: string \"r\", expected struct ProtocolObservationRecord at line 1 column 3"},
        {"envelope with a second payload key", &outcome<ProtocolObservationRecord>,
         R"({"record_id":"r","payload":{},"payload":nonsense})", "expected value at line 1 column 29"},
        {"envelope repeating payload before reading it", &outcome<ProtocolObservationRecord>,
         "{\"payload\":" + marker_payload(kMarker) + ",\"payload\":nonsense}",
         "duplicate field `payload` at line 1 column 146"},
        {"record kind with a capital letter", &outcome<ProtocolObservationRecord>,
         envelope_with(marker_payload(kMarker), "\"Marker\""),
         "unknown variant `Marker`, expected one of `lifecycle`, `channel_declared`, `marker`, "
         "`provider_record`, `quality`, `artifact_reference` at line 1 column 77"},
        {"record kind null", &outcome<ProtocolObservationRecord>, envelope_with(marker_payload(kMarker), "null"),
         "expected value at line 1 column 70"},
        // Payload union.
        {"payload as a bare kind name", &outcome<ProtocolObservationRecord>, envelope_with(R"("marker")"),
         "invalid type: unit variant, expected newtype variant at line 1 column 97"},
        {"payload as an unknown name", &outcome<ProtocolObservationRecord>, envelope_with(R"("note")"),
         "unknown variant `note`, expected one of `lifecycle`, `channel_declared`, `marker`, "
         "`provider_record`, `quality`, `artifact_reference` at line 1 column 94"},
        {"payload key with a capital letter", &outcome<ProtocolObservationRecordPayload>,
         "{\"Marker\":" + std::string(kMarker) + "}",
         "unknown variant `Marker`, expected one of `lifecycle`, `channel_declared`, `marker`, "
         "`provider_record`, `quality`, `artifact_reference` at line 1 column 9"},
        {"payload with a second member", &outcome<ProtocolObservationRecordPayload>,
         "{\"marker\":" + std::string(kMarker) + R"(,"quality":{}})", "expected value at line 1 column 124"},
        {"empty payload object", &outcome<ProtocolObservationRecordPayload>, "{}", "expected value at line 1 column 2"},
        {"payload key that is no string", &outcome<ProtocolObservationRecordPayload>, "{1:2}",
         "key must be a string at line 1 column 2"},
        {"payload ending after its brace", &outcome<ProtocolObservationRecordPayload>, "{",
         "EOF while parsing an object at line 1 column 1"},
        {"payload as an array", &outcome<ProtocolObservationRecordPayload>, "[]", "expected value at line 1 column 1"},
        {"payload as null", &outcome<ProtocolObservationRecordPayload>, "null", "expected value at line 1 column 1"},
        {"carried record's error passes unchanged", &outcome<ProtocolObservationRecordPayload>,
         R"({"marker":{"session_id":"s"}})", "missing field `marker_id` at line 1 column 28"},
        // Marker.
        {"marker without tags", &outcome<ProtocolObservationMarkerRecord>,
         R"({"session_id":"s","marker_id":"m","role":"start","shape":"point","time_range":{"start":{}},"open":false})",
         "missing field `tags` at line 1 column 104"},
        {"marker without open", &outcome<ProtocolObservationMarkerRecord>,
         R"({"session_id":"s","marker_id":"m","role":"start","shape":"point","time_range":{"start":{}},"tags":[],"label":null})",
         "missing field `open` at line 1 column 114"},
        {"marker lacking role and shape", &outcome<ProtocolObservationMarkerRecord>,
         R"({"session_id":"s","marker_id":"m","time_range":{"start":{}},"open":false,"tags":[]})",
         "missing field `role` at line 1 column 83"},
        {"marker tags null", &outcome<ProtocolObservationMarkerRecord>, R"({"tags":null})",
         "invalid type: null, expected a sequence at line 1 column 12"},
        {"marker tags as one string", &outcome<ProtocolObservationMarkerRecord>, R"({"tags":"a"})",
         "invalid type: string \"a\", expected a sequence at line 1 column 11"},
        {"marker tag that is no string", &outcome<ProtocolObservationMarkerRecord>, R"({"tags":["a",1]})",
         "invalid type: integer `1`, expected a string at line 1 column 14"},
        {"marker open as a string", &outcome<ProtocolObservationMarkerRecord>, R"({"open":"true"})",
         "invalid type: string \"true\", expected a boolean at line 1 column 14"},
        {"marker open as a number", &outcome<ProtocolObservationMarkerRecord>, R"({"open":1})",
         "invalid type: integer `1`, expected a boolean at line 1 column 9"},
        {"marker role outside its names", &outcome<ProtocolObservationMarkerRecord>, R"({"role":"middle"})",
         "unknown variant `middle`, expected one of `start`, `stop`, `center`, `marker` at line "
         "1 column 16"},
        {"marker time range null", &outcome<ProtocolObservationMarkerRecord>, R"({"time_range":null})",
         "invalid type: null, expected struct ProtocolObservationTimeRange at line 1 column 18"},
        {"marker of ten elements", &outcome<ProtocolObservationMarkerRecord>,
         R"(["s","m",null,"start","point",{"start":{}},false,null,[],null])",
         "invalid length 10, expected struct ProtocolObservationMarkerRecord with 11 elements at "
         "line 1 column 62"},
        {"marker label twice, both null", &outcome<ProtocolObservationMarkerRecord>, R"({"label":null,"label":null})",
         "duplicate field `label` at line 1 column 21"},
        // Provider.
        {"provider without its kind", &outcome<ProtocolObservationProviderRecord>,
         R"({"session_id":"s","record_id":"p"})", "missing field `provider_record_kind` at line 1 column 34"},
        {"provider kind null", &outcome<ProtocolObservationProviderRecord>, R"({"provider_record_kind":null})",
         "invalid type: null, expected a string at line 1 column 28"},
        {"provider label null then text", &outcome<ProtocolObservationProviderRecord>, R"({"label":null,"label":"x"})",
         "duplicate field `label` at line 1 column 21"},
        // Quality.
        {"empty quality object", &outcome<ProtocolObservationQualityRecord>, "{}",
         "missing field `session_id` at line 1 column 2"},
        {"quality lacking completeness and source", &outcome<ProtocolObservationQualityRecord>, R"({"session_id":"s"})",
         "missing field `completeness` at line 1 column 18"},
        {"quality completeness in capitals", &outcome<ProtocolObservationQualityRecord>,
         R"({"completeness":"OVERFLOWED"})",
         "unknown variant `OVERFLOWED`, expected one of `complete`, `partial`, `truncated`, "
         "`overflowed`, `degraded`, `failed`, `canceled` at line 1 column 28"},
        {"quality negative count", &outcome<ProtocolObservationQualityRecord>, R"({"dropped_sample_count":-1})",
         "invalid value: integer `-1`, expected u64 at line 1 column 26"},
        {"quality fractional count", &outcome<ProtocolObservationQualityRecord>, R"({"missed_event_count":1.5})",
         "invalid type: floating point `1.5`, expected u64 at line 1 column 25"},
        {"quality count beyond 64 bits", &outcome<ProtocolObservationQualityRecord>,
         R"({"dropped_sample_count":18446744073709551616})",
         "invalid type: floating point `1.8446744073709552e19`, expected u64 at line 1 column 44"},
        {"quality count as a string", &outcome<ProtocolObservationQualityRecord>, R"({"dropped_sample_count":"3"})",
         "invalid type: string \"3\", expected u64 at line 1 column 27"},
        {"quality of six elements", &outcome<ProtocolObservationQualityRecord>,
         R"(["s",null,"complete","real",null,null])",
         "invalid length 6, expected struct ProtocolObservationQualityRecord with 7 elements at "
         "line 1 column 38"},
        // Time anchor and range.
        {"anchor of four elements", &outcome<ProtocolObservationTimeAnchor>, "[null,null,null,null]",
         "invalid length 4, expected struct ProtocolObservationTimeAnchor with 5 elements at "
         "line 1 column 21"},
        {"anchor from the empty array", &outcome<ProtocolObservationTimeAnchor>, "[]",
         "invalid length 0, expected struct ProtocolObservationTimeAnchor with 5 elements at "
         "line 1 column 2"},
        {"anchor clock quality as a number", &outcome<ProtocolObservationTimeAnchor>, R"({"clock_quality":5})",
         "invalid type: integer `5`, expected a string at line 1 column 18"},
        {"range with only an end", &outcome<ProtocolObservationTimeRange>, R"({"end":{}})",
         "missing field `start` at line 1 column 10"},
        {"range of one anchor", &outcome<ProtocolObservationTimeRange>, "[{}]",
         "invalid length 1, expected struct ProtocolObservationTimeRange with 2 elements at "
         "line 1 column 4"},
        {"range start null", &outcome<ProtocolObservationTimeRange>, R"({"start":null})",
         "invalid type: null, expected struct ProtocolObservationTimeAnchor at line 1 column 13"},
        {"range end twice", &outcome<ProtocolObservationTimeRange>, R"({"end":null,"end":{}})",
         "duplicate field `end` at line 1 column 17"},
        // Presentation hint and artifact reference.
        {"hint from the empty array", &outcome<ProtocolObservationPresentationHint>, "[]",
         "invalid length 0, expected struct ProtocolObservationPresentationHint with 5 elements "
         "at line 1 column 2"},
        {"hint severity outside its names", &outcome<ProtocolObservationPresentationHint>, R"({"severity":"fatal"})",
         "unknown variant `fatal`, expected one of `info`, `attention`, `warning`, `error` at "
         "line 1 column 19"},
        {"artifact without status", &outcome<ProtocolObservationArtifactReference>,
         R"({"artifact_id":"a","uri":"","retention_class":"raw"})", "missing field `status` at line 1 column 52"},
        {"artifact lacking uri and status", &outcome<ProtocolObservationArtifactReference>,
         R"({"artifact_id":"a","retention_class":"raw"})", "missing field `uri` at line 1 column 43"},
        {"artifact retention outside its names", &outcome<ProtocolObservationArtifactReference>,
         R"({"retention_class":"pinned"})",
         "unknown variant `pinned`, expected one of `raw`, `decoded`, `summary`, `derived` at "
         "line 1 column 27"},
        {"artifact of four elements", &outcome<ProtocolObservationArtifactReference>, R"(["a","","raw","available"])",
         "invalid length 4, expected struct ProtocolObservationArtifactReference with 5 elements "
         "at line 1 column 26"},
        // Lifecycle.
        {"lifecycle state outside its names", &outcome<ProtocolObservationLifecycleRecord>,
         R"({"session_id":"s","state":"finished"})",
         "unknown variant `finished`, expected one of `configured`, `starting`, `running`, "
         "`stopping`, `completed`, `failed`, `canceled` at line 1 column 36"},
        {"lifecycle state key in another case", &outcome<ProtocolObservationLifecycleRecord>,
         R"({"session_id":"s","State":"running"})", "missing field `state` at line 1 column 36"},
        {"lifecycle lacking both keys", &outcome<ProtocolObservationLifecycleRecord>, R"({"terminal_reason":null})",
         "missing field `session_id` at line 1 column 24"},
        {"lifecycle of two elements", &outcome<ProtocolObservationLifecycleRecord>, R"(["s","completed"])",
         "invalid length 2, expected struct ProtocolObservationLifecycleRecord with 3 elements "
         "at line 1 column 17"},
        {"lifecycle of four elements", &outcome<ProtocolObservationLifecycleRecord>, R"(["s","completed",null,null])",
         "trailing characters at line 1 column 23"},
        // Channel declaration, safety declaration, buffer policy.
        {"channel without safety", &outcome<ProtocolObservationChannelDeclaration>,
         R"({"session_id":"s","channel_id":"c","channel_kind":"k","value_shape":"scalar",)"
         R"("sample_policy":"burst","direction":"in","buffer_policy":{"policy_kind":"ring","retention":[]}})",
         "missing field `safety` at line 1 column 172"},
        {"channel lacking session and safety", &outcome<ProtocolObservationChannelDeclaration>, R"({"channel_id":"c"})",
         "missing field `session_id` at line 1 column 18"},
        {"channel lacking channel id and safety", &outcome<ProtocolObservationChannelDeclaration>,
         R"({"session_id":"s"})", "missing field `channel_id` at line 1 column 18"},
        {"channel declared rate as a number", &outcome<ProtocolObservationChannelDeclaration>,
         R"({"declared_rate":50})", "invalid type: integer `50`, expected a string at line 1 column 19"},
        {"channel direction outside its names", &outcome<ProtocolObservationChannelDeclaration>,
         R"({"direction":"inout"})",
         "unknown variant `inout`, expected one of `in`, `out`, `bidi` at line 1 column 20"},
        {"channel units null then text", &outcome<ProtocolObservationChannelDeclaration>,
         R"({"units":null,"units":"V"})", "duplicate field `units` at line 1 column 21"},
        {"channel of eleven elements", &outcome<ProtocolObservationChannelDeclaration>,
         R"(["s","c",null,"k",null,"scalar","burst","in",null,null,)"
         R"(["read_only","read_only","read_only","read_only","in"]])",
         "invalid length 11, expected struct ProtocolObservationChannelDeclaration with 12 "
         "elements at line 1 column 110"},
        {"channel as a number", &outcome<ProtocolObservationChannelDeclaration>, "7",
         "invalid type: integer `7`, expected struct ProtocolObservationChannelDeclaration at "
         "line 1 column 1"},
        {"safety without teardown", &outcome<ProtocolObservationSafetyDeclaration>,
         R"({"start":"read_only","stop":"read_only","read":"read_only","channel_direction":"in"})",
         "missing field `teardown` at line 1 column 84"},
        {"safety lacking stop and direction", &outcome<ProtocolObservationSafetyDeclaration>,
         R"({"start":"read_only"})", "missing field `stop` at line 1 column 21"},
        {"safety of four classes only", &outcome<ProtocolObservationSafetyDeclaration>,
         R"(["read_only","read_only","read_only","read_only"])",
         "invalid length 4, expected struct ProtocolObservationSafetyDeclaration with 5 elements "
         "at line 1 column 49"},
        {"safety of six elements", &outcome<ProtocolObservationSafetyDeclaration>,
         R"(["read_only","read_only","read_only","read_only","in","in"])", "trailing characters at line 1 column 55"},
        {"safety read twice", &outcome<ProtocolObservationSafetyDeclaration>, R"({"read":"unknown","read":"unknown"})",
         "duplicate field `read` at line 1 column 24"},
        {"safety class outside its names", &outcome<ProtocolObservationSafetyDeclaration>, R"({"start":"safe"})",
         "unknown variant `safe`, expected one of `read_only`, `safe_write`, `dangerous_write`, "
         "`unknown` at line 1 column 15"},
        {"buffer policy without retention", &outcome<ProtocolObservationBufferPolicy>, R"({"policy_kind":"ring"})",
         "missing field `retention` at line 1 column 22"},
        {"buffer policy lacking both required keys", &outcome<ProtocolObservationBufferPolicy>, R"({"byte_budget":1})",
         "missing field `policy_kind` at line 1 column 17"},
        {"buffer policy kind in capitals", &outcome<ProtocolObservationBufferPolicy>, R"({"policy_kind":"Ring"})",
         "unknown variant `Ring`, expected one of `fixed`, `ring`, `drop_oldest`, "
         "`drop_newest`, `backpressure`, `summary_only`, `artifact_only`, `backend_defined` at "
         "line 1 column 21"},
        {"buffer policy kind with a leading space", &outcome<ProtocolObservationBufferPolicy>,
         R"({"policy_kind":" ring"})",
         "unknown variant ` ring`, expected one of `fixed`, `ring`, `drop_oldest`, "
         "`drop_newest`, `backpressure`, `summary_only`, `artifact_only`, `backend_defined` at "
         "line 1 column 22"},
        {"buffer policy retention null", &outcome<ProtocolObservationBufferPolicy>, R"({"retention":null})",
         "invalid type: null, expected a sequence at line 1 column 17"},
        {"buffer policy retention outside its names", &outcome<ProtocolObservationBufferPolicy>,
         R"({"retention":["raw","pinned"]})",
         "unknown variant `pinned`, expected one of `raw`, `decoded`, `summary`, `derived` at "
         "line 1 column 28"},
        {"buffer policy retention trailing comma", &outcome<ProtocolObservationBufferPolicy>,
         R"({"retention":["raw",]})", "trailing comma at line 1 column 21"},
        {"buffer policy budget twice", &outcome<ProtocolObservationBufferPolicy>,
         R"({"byte_budget":null,"byte_budget":1})", "duplicate field `byte_budget` at line 1 column 33"},
        {"buffer policy negative budget", &outcome<ProtocolObservationBufferPolicy>, R"({"sample_budget":-5})",
         "invalid value: integer `-5`, expected u64 at line 1 column 19"},
        {"buffer policy time budget as a number", &outcome<ProtocolObservationBufferPolicy>, R"({"time_budget":30})",
         "invalid type: integer `30`, expected a string at line 1 column 17"},
        {"buffer policy of five elements", &outcome<ProtocolObservationBufferPolicy>, R"(["ring",null,null,null,null])",
         "invalid length 5, expected struct ProtocolObservationBufferPolicy with 6 elements at "
         "line 1 column 28"},
        // Enumeration forms, shown on one member.
        {"one-key enumeration object with true", &outcome<ProtocolObservationMarkerShape>, R"({"interval":true})",
         "invalid type: boolean `true`, expected unit at line 1 column 16"},
        {"one-key enumeration object with a second key", &outcome<ProtocolObservationMarkerShape>,
         R"({"interval":null,"point":null})", "expected value at line 1 column 16"},
        {"enumeration object with a misspelt null", &outcome<ProtocolObservationMarkerShape>, R"({"interval":nul})",
         "expected ident at line 1 column 16"},
        {"enumeration as a number", &outcome<ProtocolObservationMarkerShape>, "0", "expected value at line 1 column 1"},
        {"enumeration as null", &outcome<ProtocolObservationRecordKind>, "null", "expected value at line 1 column 1"},
        {"enumeration ending after its brace", &outcome<ProtocolObservationMarkerShape>, R"({"point":null)",
         "EOF while parsing an object at line 1 column 13"},
        // Null-or-value members.
        {"optional member with a misspelt null", &outcome<ProtocolObservationQualityRecord>, R"({"channel_id":nil})",
         "expected ident at line 1 column 16"},
        {"optional member ending inside null", &outcome<ProtocolObservationQualityRecord>, R"({"channel_id":nu)",
         "EOF while parsing a value at line 1 column 16"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A row that is wrongly accepted fails here as well: read then gives ok and the record,
        // which matches no expected error. The input is printed beside it so that columns can be
        // counted.
        EXPECT_EQ(c.read(c.input), c.expected) << c.input;
    }
}

// Inputs that read as the same record as a plainer spelling of it.
struct Equivalence {
    const char* name;
    std::string (*read)(std::string_view);
    // The unusual spelling, for example an array, keys in another order, one-key enumeration
    // objects or nulls for absent members.
    std::string input;
    // A second spelling that goes through the same reader, so the row states that two texts mean
    // the same record without fixing the written form. It need not be the shorter one: the
    // provider row compares its object to an array of nine elements.
    std::string same_as;
};

TEST(ObservationRecordReading, EquivalentSpellings) {
    // Eleven elements, one for each marker member in declaration order, with null at the places of
    // channel_id, label, payload_ref and presentation. An array has no key names, so a place may
    // hold null but may not be left out, even at the end: the refusal of ten elements shows this.
    // Adding a marker member means adding a place here.
    const std::string marker_array = R"(["s","m",null,"start","point",{"start":{}},false,null,[],null,null])";
    // Within this test quality and channel are these strings and hide the fixture builders of the
    // same names.
    const std::string quality = R"({"session_id":"s","completeness":"overflowed","source_classification":"real"})";
    // Holds only the members a channel must have, with safety and buffer_policy as objects of
    // their own. The rows below either put null keys in front or give the same content as arrays,
    // so its values must stay in step with the array row.
    const std::string channel =
        R"({"session_id":"s","channel_id":"c","channel_kind":"","value_shape":"structured_record",)"
        R"("sample_policy":"externally_paced","direction":"bidi",)"
        R"("safety":{"start":"read_only","stop":"read_only","read":"read_only","teardown":"read_only","channel_direction":"in"},)"
        R"("buffer_policy":{"policy_kind":"ring","retention":[]}})";
    // Rules the rows rest on: declared keys may come in any order, null equals a missing key for
    // optional members, and an undeclared key is skipped with its whole value. Undeclared keys may
    // even repeat, like color and extra, while a repeated declared key is refused. An enumeration
    // may be a string or an object with its name as the single key and null as the value, so
    // {"center":null} equals "center". channel.substr(1) drops the opening brace so that null keys
    // can be put in front.
    const std::vector<Equivalence> cases = {
        {"marker optional keys null", &outcome<ProtocolObservationMarkerRecord>,
         R"({"session_id":"s","marker_id":"m","channel_id":null,"role":"start","shape":"point",)"
         R"("time_range":{"start":{}},"open":false,"label":null,"tags":[],"payload_ref":null,"presentation":null})",
         std::string(kMarker)},
        {"marker array form", &outcome<ProtocolObservationMarkerRecord>, marker_array, std::string(kMarker)},
        {"marker undeclared keys with nested values", &outcome<ProtocolObservationMarkerRecord>,
         R"({"color":{"a":[1,{"b":null}]},"session_id":"s","marker_id":"m","role":"start","shape":"point",)"
         R"("x":[[]],"time_range":{"start":{"end":{}}},"open":false,"tags":[],"color":"again"})",
         std::string(kMarker)},
        {"marker role as one-key object", &outcome<ProtocolObservationMarkerRecord>,
         R"({"session_id":"s","marker_id":"m","role":{"center":null},"shape":"point",)"
         R"("time_range":{"start":{}},"open":false,"tags":[]})",
         R"({"session_id":"s","marker_id":"m","role":"center","shape":"point",)"
         R"("time_range":{"start":{}},"open":false,"tags":[]})"},
        {"envelope keys in any order and undeclared keys", &outcome<ProtocolObservationRecord>,
         R"({"payload":)" + marker_payload(kMarker) +
             R"(,"note":{"deep":[{}]},"record_kind":{"marker":null},"ordering_token":"1","session_id":"s","record_id":"r"})",
         envelope_with(marker_payload(kMarker))},
        {"envelope array form", &outcome<ProtocolObservationRecord>,
         R"(["r","s","1","marker",)" + marker_payload(marker_array) + "]", envelope_with(marker_payload(kMarker))},
        {"white space around every payload token", &outcome<ProtocolObservationRecordPayload>,
         " \t\r\n{ \n\"marker\" \t:\r\n " + std::string(kMarker) + " \n} ", marker_payload(kMarker)},
        {"quality array of seven with nulls", &outcome<ProtocolObservationQualityRecord>,
         R"(["s",null,"overflowed","real",null,null,null])", quality},
        {"provider with only its required keys", &outcome<ProtocolObservationProviderRecord>,
         R"({"session_id":"s","record_id":"p","provider_record_kind":""})",
         R"(["s","p",null,"",null,null,null,null,null])"},
        {"range with end null", &outcome<ProtocolObservationTimeRange>, R"({"start":{},"end":null})",
         R"({"start":{}})"},
        {"range as anchor and null", &outcome<ProtocolObservationTimeRange>, "[{},null]", R"({"start":{}})"},
        {"anchor of five nulls", &outcome<ProtocolObservationTimeAnchor>, "[null,null,null,null,null]", "{}"},
        {"hint of five nulls", &outcome<ProtocolObservationPresentationHint>, "[null,null,null,null,null]", "{}"},
        {"hint severity as one-key object", &outcome<ProtocolObservationPresentationHint>,
         R"({"severity":{"error":null}})", R"({"severity":"error"})"},
        {"artifact schema_ref null or missing", &outcome<ProtocolObservationArtifactReference>,
         R"({"artifact_id":"a","uri":"","retention_class":"raw","status":{"expired":null},"schema_ref":null})",
         R"(["a","","raw","expired",null])"},
        {"lifecycle third element null", &outcome<ProtocolObservationLifecycleRecord>, R"(["s","completed",null])",
         R"({"session_id":"s","state":{"completed":null}})"},
        {"lifecycle terminal reason null", &outcome<ProtocolObservationLifecycleRecord>,
         R"({"session_id":"s","state":"running","terminal_reason":null})", R"({"state":"running","session_id":"s"})"},
        {"channel optional keys null", &outcome<ProtocolObservationChannelDeclaration>,
         R"({"display_name":null,"units":null,"declared_rate":null,"clock_domain_id":null,)" + channel.substr(1),
         channel},
        {"channel array with nulls at its optional places", &outcome<ProtocolObservationChannelDeclaration>,
         R"(["s","c",null,"",null,"structured_record","externally_paced",{"bidi":null},null,null,)"
         R"(["read_only","read_only","read_only","read_only","in"],["ring",null,null,null,null,[]]])",
         channel},
        {"buffer policy array with null budgets", &outcome<ProtocolObservationBufferPolicy>,
         R"(["ring",null,null,null,null,[]])", R"({"policy_kind":"ring","retention":[]})"},
        {"undeclared key repeated", &outcome<ProtocolObservationBufferPolicy>,
         R"({"extra":1,"policy_kind":"ring","extra":[2],"retention":[]})", R"({"policy_kind":"ring","retention":[]})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string got = c.read(c.input);
        // Needed besides the comparison below: if both spellings were refused with the same error,
        // the two strings would still be equal. Searching backwards from position 0 can match only
        // at the start, which makes rfind a test for the prefix.
        EXPECT_EQ(got.rfind("ok ", 0), 0u) << got;
        // Both spellings are written back in compact form, so differences in key order, white
        // space and null keys vanish and only the content is compared.
        EXPECT_EQ(got, c.read(c.same_as));
    }
}

TEST(ObservationRecordReading, ValuesKeptAsWritten) {
    // The input holds values that a tidying reader would alter: an identifier with outer spaces, a
    // time that is no date, an empty tag and a repeated tag.
    auto marker = codec::read_json_text<ProtocolObservationMarkerRecord>(
        R"({"session_id":" s ","marker_id":"m","role":"stop","shape":"point","open":true,)"
        R"("time_range":{"start":{"runtime_wall_time":"not a date"},"end":{}},"tags":["","a","a"]})");
    ASSERT_TRUE(marker) << marker.error().to_string();
    // Spaces around a letter are kept, yet an identifier of spaces alone is refused, as the blank
    // text cases below show.
    EXPECT_EQ(marker->session_id, " s ");  // never trimmed
    EXPECT_TRUE(marker->open);
    // An end of {} counts as a present anchor without members; null or a missing key would leave
    // end absent.
    ASSERT_TRUE(marker->time_range.end.has_value());  // a point with an end reads as written
    EXPECT_EQ(marker->time_range.start.runtime_wall_time, "not a date");
    EXPECT_EQ(marker->tags, (std::vector<std::string>{"", "a", "a"}));

    auto quality = codec::read_json_text<ProtocolObservationQualityRecord>(
        R"({"session_id":"s","completeness":"complete","source_classification":"real",)"
        R"("dropped_sample_count":0,"missed_event_count":18446744073709551615})");
    ASSERT_TRUE(quality) << quality.error().to_string();
    EXPECT_EQ(quality->dropped_sample_count, 0u);  // zero is a count, not absence
    // The largest unsigned 64-bit value has to arrive exact; one more is refused in the table
    // above.
    EXPECT_EQ(quality->missed_event_count, 18446744073709551615ull);

    auto policy = codec::read_json_text<ProtocolObservationBufferPolicy>(
        R"({"policy_kind":"ring","time_budget":"","retention":["raw","raw","summary"]})");
    ASSERT_TRUE(policy) << policy.error().to_string();
    EXPECT_EQ(policy->policy_kind, ProtocolObservationBufferPolicyKind::ring);
    // An empty time budget is present, unlike byte_budget below, whose key is missing and which
    // therefore stays absent.
    EXPECT_EQ(policy->time_budget, "");
    EXPECT_EQ(policy->retention, (std::vector<ProtocolObservationRetentionClass>{
                                     ProtocolObservationRetentionClass::raw, ProtocolObservationRetentionClass::raw,
                                     ProtocolObservationRetentionClass::summary}));
    EXPECT_FALSE(policy->byte_budget.has_value());

    auto lifecycle = codec::read_json_text<ProtocolObservationLifecycleRecord>(
        R"({"session_id":"s","state":"running","terminal_reason":"policy_rejected"})");
    ASSERT_TRUE(lifecycle) << lifecycle.error().to_string();
    EXPECT_EQ(lifecycle->terminal_reason, ProtocolObservationTerminalReason::policy_rejected);
    // policy_rejected is the eleventh name in its vocabulary, so counting from zero it is 10. This
    // pins the number itself and not only the name: an enumerator inserted before it would fail
    // here.
    EXPECT_EQ(static_cast<int>(*lifecycle->terminal_reason), 10);
}

// Skipped values count against the nesting budget, so a crafted store cannot
// exhaust the stack through a key nobody reads.
TEST(ObservationRecordReading, DeepValueUnderUndeclaredKeyFailsCleanly) {
    // The brackets are balanced, 100000 of each, so the text is well formed and depth is the only
    // ground for refusal.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // The deep value comes first, and the two required members follow it: were it skipped without
    // counting depth, the read would succeed and the check below would fail.
    const std::string text = R"({"note":)" + deep + R"(,"policy_kind":"ring","retention":[]})";
    auto r = codec::read_json_text<ProtocolObservationBufferPolicy>(text);
    ASSERT_FALSE(r);
    // Only the message is compared. The column would depend on the depth at which the reader gives
    // up, which this test leaves open.
    EXPECT_EQ(r.error().message, "recursion limit exceeded");
}

// The payload and the kinds travel through a parsed value as they do through
// text, without positions.
TEST(ObservationRecordReading, FromParsedValue) {
    auto value = codec::parse_json(marker_payload(kMarker));
    ASSERT_TRUE(value);
    auto payload = codec::read_json_value<ProtocolObservationRecordPayload>(*value);
    ASSERT_TRUE(payload) << payload.error().to_string();
    EXPECT_EQ(payload_kind(*payload), ProtocolObservationRecordKind::marker);

    // A payload needs a record under its name, so a name alone is refused as it is in text. There
    // the same message ends with a line and column; a value has no text to point into, so
    // to_string gives the message alone.
    auto bare = codec::read_json_value<ProtocolObservationRecordPayload>(codec::JsonValue("marker"));
    ASSERT_FALSE(bare);
    EXPECT_EQ(bare.error().to_string(), "invalid type: unit variant, expected newtype variant");

    // A default JsonValue is null, so this is the value form of {"quality":null}, the one-key
    // object that enumerations accept beside the plain string.
    auto kind = codec::read_json_value<ProtocolObservationRecordKind>(
        codec::JsonValue(codec::JsonObject{{"quality", codec::JsonValue()}}));
    ASSERT_TRUE(kind) << kind.error().to_string();
    EXPECT_EQ(*kind, ProtocolObservationRecordKind::quality);
}

// Wire names typed from the vocabulary tables, so that a slip in a name
// table shows here rather than in a stored file.
template <class E> void expect_names(const std::vector<std::string>& names) {
    // Grows into the list of names that the reader's unknown variant message should show, so the
    // message is checked against the same typed names. For the two marker shapes it becomes point
    // or interval, for the three directions one of in, out, bidi, each name in backquotes.
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The position in names is taken as the enumerator's number, so the lists must follow
        // declaration order and the enumerators must run from zero without gaps. Swapping two
        // names in a list fails both the write and the read.
        const auto value = static_cast<E>(i);
        EXPECT_EQ(codec::write_json_text(value), "\"" + names[i] + "\"");
        auto back = codec::read_json_text<E>("\"" + names[i] + "\"");
        // A fatal failure leaves this function but not the test that called it, so the other
        // vocabularies are still checked. Such checks need a function that returns void.
        ASSERT_TRUE(back) << names[i];
        EXPECT_EQ(*back, value);
        auto object = codec::read_json_text<E>("{ \"" + names[i] + "\" : null }");
        ASSERT_TRUE(object) << names[i];
        EXPECT_EQ(*object, value);
        // The separator goes in front of each name but the first, which leaves none at the end;
        // exactly two names are joined by or.
        if (i) list += names.size() == 2 ? " or " : ", ";
        list += "`" + names[i] + "`";
    }
    // Only lists of three or more get the words one of in front, so with two names the message
    // says expected and then the names.
    if (names.size() > 2) list = "one of " + list;
    // Nope appears in none of the vocabularies, so the same text serves for each type.
    auto unknown = codec::read_json_text<E>("\"Nope\"");
    ASSERT_FALSE(unknown);
    // message leaves out the position, which to_string would add.
    EXPECT_EQ(unknown.error().message, "unknown variant `Nope`, expected " + list);
}

// A new enumerator needs its name at the same place in its list. The unknown variant check notices
// one left out, since the reader's message lists the names it accepts and the list typed here
// would then be too short.
TEST(ObservationRecordVocabularies, WireNamesInDeclarationOrder) {
    expect_names<ProtocolObservationRecordKind>(
        {"lifecycle", "channel_declared", "marker", "provider_record", "quality", "artifact_reference"});
    expect_names<ProtocolObservationLifecycleState>(
        {"configured", "starting", "running", "stopping", "completed", "failed", "canceled"});
    // The last of these eleven is the one whose number, 10, is pinned in ValuesKeptAsWritten.
    expect_names<ProtocolObservationTerminalReason>({"manual_stop", "duration_reached", "sample_budget_reached",
                                                     "byte_budget_reached", "trigger_condition_met",
                                                     "provider_declared_condition_met", "buffer_full", "channel_ended",
                                                     "provider_error", "runtime_canceled", "policy_rejected"});
    expect_names<ProtocolObservationChannelDirection>({"in", "out", "bidi"});
    expect_names<ProtocolObservationOperationSafety>({"read_only", "safe_write", "dangerous_write", "unknown"});
    // enum is a keyword in C++, so the enumerator has to be spelled differently from its wire
    // name; the fixtures use enum_.
    expect_names<ProtocolObservationValueShape>(
        {"scalar", "enum", "bytes", "text", "event", "structured_record", "backend_defined"});
    expect_names<ProtocolObservationSamplePolicy>(
        {"periodic", "event_driven", "burst", "marker_only", "externally_paced", "backend_defined"});
    expect_names<ProtocolObservationBufferPolicyKind>({"fixed", "ring", "drop_oldest", "drop_newest", "backpressure",
                                                       "summary_only", "artifact_only", "backend_defined"});
    expect_names<ProtocolObservationRetentionClass>({"raw", "decoded", "summary", "derived"});
    expect_names<ProtocolObservationArtifactStatus>({"available", "expired", "missing"});
    expect_names<ProtocolObservationMarkerRole>({"start", "stop", "center", "marker"});
    // The one vocabulary of two names in this test, and so the one that reaches the joining with
    // or in expect_names.
    expect_names<ProtocolObservationMarkerShape>({"point", "interval"});
    expect_names<ProtocolObservationCompleteness>(
        {"complete", "partial", "truncated", "overflowed", "degraded", "failed", "canceled"});
    expect_names<ProtocolObservationSourceClassification>(
        {"synthetic", "simulated", "cached", "manual", "real", "backend_defined"});
    expect_names<ProtocolPresentationSeverity>({"info", "attention", "warning", "error"});
}

// Diagnostic names are a second set, in capitalised words such as ChannelDeclared where the wire
// has channel_declared. They are typed here in declaration order, because the loop turns each
// position into an enumerator.
TEST(ObservationRecordVocabularies, DiagnosticNames) {
    const std::vector<std::string_view> kinds = {"Lifecycle",      "ChannelDeclared", "Marker",
                                                 "ProviderRecord", "Quality",         "ArtifactReference"};
    for (std::size_t i = 0; i < kinds.size(); ++i)
        EXPECT_EQ(diagnostic_name(static_cast<ProtocolObservationRecordKind>(i)), kinds[i]);
    const std::vector<std::string_view> states = {"Configured", "Starting", "Running", "Stopping",
                                                  "Completed",  "Failed",   "Canceled"};
    for (std::size_t i = 0; i < states.size(); ++i)
        EXPECT_EQ(diagnostic_name(static_cast<ProtocolObservationLifecycleState>(i)), states[i]);
}

TEST(ObservationRecordPayload, KindAndSessionOfEachVariant) {
    for (const auto& record : every_kind()) {
        SCOPED_TRACE(record.record_id);
        EXPECT_EQ(payload_kind(record.payload), record.record_kind);
        // The pointer gives the session named inside the payload, apart from the envelope's own
        // session_id, and is null when the payload has none.
        const Identifier* session = payload_session_id(record.payload);
        // An artifact reference is the one kind without a session of its own; its session is known
        // only from the envelope around it.
        if (record.record_kind == ProtocolObservationRecordKind::artifact_reference) {
            EXPECT_EQ(session, nullptr);
        } else {
            // Fatal, because the next line dereferences the pointer.
            ASSERT_NE(session, nullptr);
            EXPECT_EQ(*session, "session-1");
        }
    }
}

// Blank validated texts fail where they stand, with their own field names.
struct BlankText {
    const char* name;
    std::string (*read)(std::string_view);
    // Holds only the key under test, so required members may be missing as well; the expected
    // message proves that the blank text is refused as soon as it is read, before missing keys are
    // looked for.
    const char* input;
    // Names the sort of text and not the JSON key: a blank runtime_wall_time speaks of timestamp,
    // and artifact_id, channel_id and session_id of identifier. The position is left off.
    const char* message;
};

TEST(ObservationRecordReading, BlankValidatedTexts) {
    // Blank covers both the empty string and white space alone. The wall time case holds the JSON
    // escape for a tab, since a raw string passes the backslash on to the reader, so the check
    // sees the decoded text.
    const std::vector<BlankText> cases = {
        {"record id of two spaces", &outcome<ProtocolObservationRecord>, R"({"record_id":"  "})",
         "identifier: must not be empty"},
        {"empty ordering token", &outcome<ProtocolObservationRecord>, R"({"ordering_token":""})",
         "ordering_token: must not be empty"},
        {"blank wall time", &outcome<ProtocolObservationTimeAnchor>, R"({"runtime_wall_time":" \t"})",
         "timestamp: must not be empty"},
        {"empty anchor ordering token", &outcome<ProtocolObservationTimeAnchor>, R"({"runtime_ordering_token":""})",
         "ordering_token: must not be empty"},
        {"empty clock domain", &outcome<ProtocolObservationTimeAnchor>, R"({"clock_domain_id":""})",
         "identifier: must not be empty"},
        {"blank artifact id", &outcome<ProtocolObservationArtifactReference>, R"({"artifact_id":"  "})",
         "identifier: must not be empty"},
        {"blank channel id of a marker", &outcome<ProtocolObservationMarkerRecord>, R"({"channel_id":" "})",
         "identifier: must not be empty"},
        {"empty marker dependency", &outcome<ProtocolObservationProviderRecord>, R"({"depends_on_marker_id":""})",
         "identifier: must not be empty"},
        {"blank session of a lifecycle record", &outcome<ProtocolObservationLifecycleRecord>, R"({"session_id":"   "})",
         "identifier: must not be empty"},
        {"empty clock domain of a channel", &outcome<ProtocolObservationChannelDeclaration>,
         R"({"clock_domain_id":""})", "identifier: must not be empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string got = c.read(c.input);
        // Cuts off the position, which starts with the words at line, to compare the message
        // alone. If no position is found, find returns npos and substr keeps the whole string, so
        // an accepted input, which starts with ok, fails the comparison.
        EXPECT_EQ(got.substr(0, got.find(" at line ")), c.message);
    }
}

}  // namespace
