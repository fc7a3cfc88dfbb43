/*
 * Checks how a capture record and its nested parts are read and written: tracks, generations, time
 * extents, adapter identities and log references. A shared minimal record is the base for both the
 * accepted forms and the refusals, and the nested types are then read directly through the same
 * table helper. The rows show which text members are checked for blanks and which are taken as
 * they come.
 */
#include "protocol/stored/capture_record.h"

#include <gtest/gtest.h>

#include "tests/protocol/stored/stored_fixtures.h"
#include "tests/support/codec_cases.h"

using stored_test::kCapture;
using test_support::run_cases;

namespace {

// Appends ready-made JSON members to the shared record by replacing its closing brace. Several
// members can be passed at once if the caller puts the commas between them.
std::string capture_with(const std::string& members) {
    std::string s = kCapture;
    s.pop_back();
    return s + "," + members + "}";
}

TEST(CaptureRecord, MinimalObjectAndArrayForms) {
    auto c = test_support::read_ok<RuntimeStreamCaptureRecord>(kCapture);
    EXPECT_FALSE(c.workflow_run_id);
    EXPECT_TRUE(c.logical_tracks.empty());
    // The array has 18 elements for 19 members; the last falls back to its default, and the result
    // equals the object form.
    EXPECT_EQ(test_support::read_ok<RuntimeStreamCaptureRecord>(
                  R"(["capture-1",1,null,null,null,null,null,null,null,null,null,null,1,1,0,0,12,0])"),
              c);
    // The catalog writer keeps the run and label as null and drops the other absent values.
    EXPECT_EQ(codec::write_json_text(c),
              R"({"capture_id":"capture-1","sequence":1,"workflow_run_id":null,"label":null,)"
              R"("prepared_artifact_count":1,"finalized_artifact_count":1,"rejected_artifact_count":0,)"
              R"("aborted_artifact_count":0,"finalized_payload_bytes":12,"pressure_rejection_count":0})");
    // Omitted keys have to read back as the same absent values, or this would fail.
    test_support::expect_round_trip(c);
}

TEST(CaptureRecord, RefusalsTable) {
    // Shared tail of the two length messages; the rows add the number in front.
    const std::string what = ", expected struct RuntimeStreamCaptureRecord with 19 elements";
    // With four elements the read passes over the optional members at positions 4 to 11, counted
    // from zero, and stops at the first required counter, 12. With two it stops at once, because
    // the run id must have a place in an array even if it is null. Blank checks differ by member:
    // folder_id refuses an empty string while capture_id accepts it, and recorded_at needs some
    // text but not a valid date.
    run_cases<RuntimeStreamCaptureRecord>({
        {"four elements", R"(["c",1,null,null])", ("invalid length 12" + what).c_str()},
        {"two elements", R"(["c",1])", ("invalid length 2" + what).c_str()},
        {"recorded_at null", capture_with(R"("recorded_at":null)").c_str(), "ok"},
        {"recorded_at blank", capture_with(R"("recorded_at":"   ")").c_str(), "timestamp: must not be empty"},
        {"recorded_at not a date", capture_with(R"("recorded_at":"yesterday")").c_str(), "ok"},
        {"folder empty", capture_with(R"("folder_id":"")").c_str(), "identifier: must not be empty"},
        {"capture id empty",
         R"({"capture_id":"","sequence":0,"prepared_artifact_count":0,"finalized_artifact_count":0,"rejected_artifact_count":0,"aborted_artifact_count":0,"finalized_payload_bytes":0,"pressure_rejection_count":0})",
         "ok"},
        {"name twice after null", R"({"name":null,"name":"x"})", "duplicate field `name`"},
        {"logical tracks null", R"({"logical_tracks":null})", "invalid type: null, expected a sequence"},
        {"blank adapter", capture_with(R"("observation_adapter":{"backend_id":"  ","adapter_id":"a"})").c_str(),
         "identifier: must not be empty"},
        {"missing counter", R"({"capture_id":"c","sequence":1})", "missing field `prepared_artifact_count`"},
    });
}

TEST(CaptureRecord, TracksGenerationsAndParts) {
    // Two elements report length 3 because the third member has a default and the fourth does not.
    run_cases<RuntimeStreamCaptureLogicalTrack>({
        {"object kind", R"({"track_id":"t","stream_kind":{"SampleStream":null},"content_revision":"1"})", "ok"},
        {"snake kind", R"({"stream_kind":"sample_stream"})",
         "unknown variant `sample_stream`, expected one of `EventStream`, `SampleStream`, "
         "`ObservationArtifact`, `DerivedJson`"},
        {"blank track", R"({"track_id":"  ","stream_kind":"EventStream","content_revision":"1"})",
         "identifier: must not be empty"},
        {"lacks kind and revision", R"({"track_id":"t"})", "missing field `stream_kind`"},
        {"array short", R"(["t","EventStream"])",
         "invalid length 3, expected struct RuntimeStreamCaptureLogicalTrack with 5 elements"},
    });
    // The blank check reaches into the list of superseded ids, while an empty artifact_id is
    // accepted.
    run_cases<RuntimeStreamCaptureTrackGeneration>({
        {"minimal", R"({"generation_id":"g","role":"append","artifact_id":"","content_revision":"r"})", "ok"},
        {"capital role", R"({"role":"Initial"})",
         "unknown variant `Initial`, expected one of `initial`, `append`, `supersede`"},
        {"blank superseded",
         R"({"generation_id":"g","role":"append","artifact_id":"","content_revision":"r","supersedes_generation_ids":[" "]})",
         "identifier: must not be empty"},
    });
    // The two ends are not compared, so 9 to 1 reads fine; a negative start fails because the type
    // is unsigned.
    run_cases<RuntimeStreamCaptureTimeExtent>({
        {"start after end", R"({"start_us":9,"end_us_exclusive":1})", "ok"},
        {"negative", R"({"start_us":-1})", "invalid value: integer `-1`, expected u64"},
        {"one number", "[1]", "invalid length 1, expected struct RuntimeStreamCaptureTimeExtent with 2 elements"},
    });
    // The display name may be missing even in the array form and may be empty, unlike the two
    // identifiers before it.
    run_cases<RuntimeStreamCaptureObservationAdapterIdentity>({
        {"two identifiers", R"(["b","a"])", "ok"},
        {"one identifier", R"(["b"])",
         "invalid length 1, expected struct RuntimeStreamCaptureObservationAdapterIdentity with 3 elements"},
        {"empty display name", R"({"backend_id":" b ","adapter_id":"a","display_name":""})", "ok"},
    });
    // All six places are needed in the array form. Only the log id is shown to refuse blanks; the
    // third element is empty in the accepted row.
    run_cases<RuntimeStreamCaptureDiagnosticLogReference>({
        {"array of six", R"(["l","a","","empty",0,1])", "ok"},
        {"five", R"(["l","a","","empty",0])",
         "invalid length 5, expected struct RuntimeStreamCaptureDiagnosticLogReference with 6 elements"},
        {"capital state", R"({"content_state":"Complete"})",
         "unknown variant `Complete`, expected one of `complete`, `empty`, `truncated`"},
        {"blank log id", R"(["   ","a","","empty",0,1])", "identifier: must not be empty"},
    });
    auto adapter = test_support::read_ok<RuntimeStreamCaptureObservationAdapterIdentity>(
        R"({"backend_id":" b ","adapter_id":"a"})");
    // The blank check looks past surrounding spaces but does not remove them, so the stored id
    // keeps its exact text.
    EXPECT_EQ(adapter.backend_id, " b ");
}

}  // namespace
