/*
 * Checks reading and writing of the artifact manifest and the smaller records it is built from.
 * Rows start from a shared valid manifest or from a short fragment, and run through helpers that
 * compare the read's message with the expected one, with "ok" standing for success. Enumerations
 * that carry data get their own test because their JSON shape depends on the variant.
 */
#include "protocol/stored/artifact_manifest.h"

#include <gtest/gtest.h>

#include "tests/protocol/stored/stored_fixtures.h"
#include "tests/support/codec_cases.h"

using stored_test::kManifest;
using test_support::message;
using test_support::run_cases;

namespace {

// Drops the closing brace of the shared manifest, then adds one member and a new brace. The
// manifest must end in } and already have a member, or the comma would be misplaced. The value is
// pasted in as JSON text, so a string needs its own quotes. Naming a key that is already there
// produces a duplicate on purpose.
std::string manifest_with(const std::string& key, const std::string& value) {
    std::string s = kManifest;
    s.pop_back();
    return s + ",\"" + key + "\":" + value + "}";
}

TEST(ArtifactManifest, ReadsWithNoneForOptionalsAndRoundTrips) {
    auto m = test_support::read_ok<RuntimeStreamArtifactManifest>(kManifest);
    EXPECT_FALSE(m.retained_model);
    EXPECT_FALSE(m.artifact_uri);
    EXPECT_FALSE(m.display_time_origin_us);
    std::string nulls = kManifest;
    // Position 1 is just after the opening brace, hence the trailing comma. Explicit nulls must
    // give the same manifest as leaving the three keys out.
    nulls.insert(1, R"("retained_model":null,"artifact_uri":null,"display_time_origin_us":null,)");
    EXPECT_EQ(test_support::read_ok<RuntimeStreamArtifactManifest>(nulls), m);
    test_support::expect_round_trip(m);
}

TEST(ArtifactManifest, RefusalsTable) {
    // The c_str() pointers refer to temporaries that live until this whole call ends, so the rows
    // must not be kept beyond it. In the array rows the reported length is the position of the
    // first element that has no default: the empty array passes over the optional first member and
    // reports 1, and nine values pass over the tenth and report 10.
    run_cases<RuntimeStreamArtifactManifest>({
        {"missing artifact and format ids", R"({"capture_id":"c"})", "missing field `artifact_id`"},
        {"snake_case kind", R"({"artifact_kind":"event_stream"})",
         "unknown variant `event_stream`, expected one of `EventStream`, `SampleStream`, "
         "`ObservationArtifact`, `DerivedJson`"},
        {"kind given twice", manifest_with("artifact_kind", R"({"EventStream":null})").c_str(),
         "duplicate field `artifact_kind`"},
        {"kind null", R"({"artifact_kind":null})", "expected value"},
        {"rejected as a string", R"({"publication_state":"Rejected"})",
         "invalid type: unit variant, expected struct variant"},
        {"rejected without reason", R"({"publication_state":{"Rejected":{}}})", "missing field `reason`"},
        {"format_version 65536", R"({"format_version":65536})", "invalid value: integer `65536`, expected u16"},
        {"empty array", "[]", "invalid length 1, expected struct RuntimeStreamArtifactManifest with 15 elements"},
        {"first nine values", R"([null,"a","c",null,"EventStream","f",1,["s",null,null],["u",0,0,null,null,false]])",
         "invalid length 10, expected struct RuntimeStreamArtifactManifest with 15 elements"},
        {"undeclared nested key", manifest_with("later", R"({"x":[[]]})").c_str(), "ok"},
        {"bad retained model",
         manifest_with("retained_model",
                       R"({"model_id":" ","display_name":"","format":"","path":"","byte_len":1,"sha256":""})")
             .c_str(),
         "identifier: must not be empty"},
    });
}

TEST(ArtifactManifest, DataCarryingStates) {
    using P = RuntimeStreamArtifactPublicationState;
    // A variant with data can hold its fields as an object or as an array; both read to equal
    // values, and writing picks the object.
    auto rejected = test_support::read_ok<P>(R"({"Rejected":{"reason":"bad"}})");
    EXPECT_EQ(std::get<RuntimeStreamArtifactPublicationStateRejected>(rejected.value).reason, "bad");
    EXPECT_EQ(test_support::read_ok<P>(R"({"Rejected":["bad"]})"), rejected);
    EXPECT_EQ(codec::write_json_text(rejected), R"({"Rejected":{"reason":"bad"}})");
    EXPECT_EQ(test_support::read_ok<RuntimeStreamArtifactKind>(R"({"EventStream":null})"),
              RuntimeStreamArtifactKind::EventStream);
    using I = RuntimeStreamArtifactIntegrityStatus;
    auto verified = test_support::read_ok<I>(R"({"ChecksumVerified":{"checksum_count":3}})");
    EXPECT_EQ(std::get<RuntimeStreamArtifactIntegrityStatusChecksumVerified>(verified.value).checksum_count, 3u);
    // This variant has no data, so a bare string is enough. ChecksumPresent carries data and is
    // refused in that form.
    EXPECT_EQ(message<I>(R"("ChecksumMismatch")"), "ok");
    EXPECT_EQ(message<I>(R"("ChecksumPresent")"), "invalid type: unit variant, expected struct variant");
    // The object form with null is accepted on reading, but a variant without data is written back
    // as a plain string.
    EXPECT_EQ(codec::write_json_text(test_support::read_ok<I>(R"({"Truncated":null})")), R"("Truncated")");
}

TEST(ManifestParts, Table) {
    // An optional key may be left out of an object, yet the array form needs its place filled: two
    // of three elements are refused.
    run_cases<RuntimeStreamArtifactDescriptorRef>({
        {"summary only", R"({"descriptor_summary":""})", "ok"},
        {"summary missing", R"({"descriptor_uri":"x"})", "missing field `descriptor_summary`"},
        {"array of two", R"(["s",null])",
         "invalid length 2, expected struct RuntimeStreamArtifactDescriptorRef with 3 elements"},
    });
    // A null first timestamp is fine, whereas the sidecar flag is required and does not default to
    // false.
    run_cases<RuntimeStreamArtifactPayloadSummary>({
        {"timestamp null",
         R"({"unit_vocabulary":"u","unit_count":0,"byte_count":0,"first_timestamp":null,"derived_json_sidecar_stored":true})",
         "ok"},
        {"sidecar missing", R"({"unit_vocabulary":"u","unit_count":0,"byte_count":0})",
         "missing field `derived_json_sidecar_stored`"},
        {"empty object", "{}", "missing field `unit_vocabulary`"},
    });
    // Text is not converted to a boolean, and the type error comes up before other members are
    // considered.
    run_cases<RuntimeStreamArtifactDiagnostic>({
        {"pressure as text", R"({"storage_pressure":"true"})", "invalid type: string \"true\", expected a boolean"},
    });
    // Names are looked up per enumeration, so DerivedJson, valid as an artifact kind, is unknown
    // as a target kind. The target id may be empty, and a null target_uri still counts as the
    // key's first appearance.
    run_cases<RuntimeStreamArtifactCorrelationReference>({
        {"object form kind", R"({"relation_kind":{"Annotates":null},"target_kind":"Capture","target_id":""})", "ok"},
        {"lower case", R"({"relation_kind":"annotates"})",
         "unknown variant `annotates`, expected one of `ParentCapture`, `DerivedFrom`, "
         "`CorrelatesWithBySession`, `CorrelatesWithByTimebase`, `Annotates`"},
        {"other enumeration's name", R"({"target_kind":"DerivedJson"})",
         "unknown variant `DerivedJson`, expected one of `WorkflowRun`, `Capture`, `StreamArtifact`, "
         "`ObservationArtifact`, `DerivedArtifact`, `EventStreamSession`, `SampleStreamSession`, "
         "`AppendTransaction`"},
        {"uri twice", R"({"target_uri":null,"target_uri":"x"})", "duplicate field `target_uri`"},
        {"three elements", R"(["Annotates","Capture","t"])",
         "invalid length 3, expected struct RuntimeStreamArtifactCorrelationReference with 4 elements"},
    });
}

}  // namespace
