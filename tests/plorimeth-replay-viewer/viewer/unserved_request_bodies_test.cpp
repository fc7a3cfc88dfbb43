// Requests the viewer does not serve, posted to the open recording's read
// route: a body that reads is answered 200 with the unsupported-operation
// failure naming its operation, and a malformed one is refused 400 with the
// reader's text and position before any operation is looked at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/plorimeth-replay-viewer/test_folder.h"
#include "unserved_operations.h"

namespace {

using viewer::ViewerResponse;

// The shared pieces are bare members without outer braces, so a row can wrap one alone or join
// several with commas. This one is 26 characters long and stands in several refused bodies, so a
// longer id would move the columns those rows expect.
const std::string kReplay = R"("replay":{"replay_id":"r"})";
// The smallest viewport the rows need in order to read. It appears in accepted bodies alone, so a
// change to its length moves no expected column.
const std::string kViewport =
    R"("viewport":{"selected_channel_ids":[],"visible_start_us":0,"visible_end_us":10,"plot_pixel_width":100,)"
    R"("plot_pixel_height":50,"display_scale":{"autoscale":true},"quality":"live"})";
// An event-stream descriptor whose lists are all empty, which is enough for it to read. It is a
// whole object, not a member, because it is placed after two different keys: `descriptor` in the
// session below and `event_stream` in the producer row.
const std::string kEventDescriptor =
    R"({"format_id":"event-stream","format_version":1,"producer_id":"p",)"
    R"("timebase":{"timestamp_unit":"us","origin":"session_start"},"event_kinds":[],"sources":[],"event_flags":[]})";
// The time step must stay above zero: a row of the table sends the same kind of descriptor with
// `dt_us` 0 and expects it to be refused for that alone.
const std::string kSampleDescriptor =
    R"({"format_id":"sample-stream","format_version":2,"series_start_time":"t0","dt_us":1000,)"
    R"("frame_size_bytes":0,"channels":[]})";
// Built from the descriptor when the program starts, so it must stay below it: strings in one
// source file are constructed in the order they are defined. It comes to 209 characters, and the
// dump row's refused body, with two braces more, ends at column 29 + 211 = 240.
const std::string kEventSession = R"("session":{"descriptor":)" + kEventDescriptor + R"(,"chunks":[]})";
// Depends on the sample descriptor above in the same way. Its 158 characters count towards column
// 203, where the sample dump row's null bounds end.
const std::string kSampleSession = R"("session":{"descriptor":)" + kSampleDescriptor + R"(,"frames":[]})";
// Both fields are needed: the preview row leaves out `health_check_depth` and is refused for it.
// The run row appends an entry limit after this text, so its length is part of that row's column.
const std::string kPolicy = R"("policy":{"cleanup_stale_temporary":false,"health_check_depth":"none"})";
// Reused by the producer rows, accepted and refused alike. The id must not be empty or blank,
// since a row sends a single space and expects the identifier to be refused.
const std::string kIngestion = R"("ingestion_session_id":"i")";
// The project id belongs inside the scope. The refresh row repeats it beside the scope to show
// that it is an unknown field there.
const std::string kScope = R"("scope":{"project_id":"p"})";
// The full set of fields the scene-frame request knows. The raster-packets request needs
// `max_payload_bytes` as well, so the same text is a good body for one row and, closed as it
// stands, a bad one for the other.
const std::string kLiveFrame =
    R"("live_session_id":"l","ingestion_session_id":"i","view_id":"v","request_generation":0)";
// Begins with a comma because it follows the replay member, and stops inside the `source` object
// just after a key. The row must supply that key's value and then a brace that closes `source`
// before it goes on.
const std::string kAppend = R"(,"expected_replay_revision":0,"append_id":"a","source":{"producer_ingestion":)";

// One row for each operation. The same operation name wraps both bodies, so a difference between
// the two answers comes from the body alone.
struct Case {
    // The key of the request envelope. Its length sets the column at which the body starts, so
    // renaming an operation shifts the position in its refusal text.
    const char* operation;
    // The operation's name as the unsupported-operation failure spells it. It is written out in
    // each row rather than derived from the key, so a wrong pairing in the viewer would show.
    const char* message_name;
    // Some of these are arrays, not objects: a request may also be given as its fields in order,
    // as in `["i"]` for the trigger commit.
    std::string good;     // a body that reads
    // Each body is broken in one chosen way, such as a missing, repeated or unknown field, a wrong
    // type, a number out of range, or an array too short or too long.
    std::string bad;      // a body that does not
    // Compared in full. The column counts from 1 over the whole envelope: the body starts after
    // the operation's length plus four characters. For `archive_observation_replay` that is 26 + 4
    // = 30, so `{}` takes columns 31 and 32, and the missing field is reported at 32, the closing
    // brace.
    std::string refusal;  // the whole 400 text for the bad body, position included
};

// Kept whole: a table of cases; its rows read best side by side.
std::vector<Case> cases() {
    // Where a column falls depends on the fault. A missing field is noticed at the object's
    // closing brace, an unknown or repeated one at the closing quote of its key, a number out of
    // range at its last digit, and an element too many at its first character. The length in an
    // array refusal is the place where a needed element was lacking, not the array's size: `[]`
    // gives length 3 for the live deltas request. When adding a row, count the column from the
    // finished envelope, with the shared pieces expanded.
    return {
        {"inspect_event_stream_descriptor", "InspectEventStreamDescriptor", "{" + kEventSession + "}", "{}",
         "missing field `session` at line 1 column 37"},
        {"inspect_event_stream_session_summary", "InspectEventStreamSessionSummary", "{" + kEventSession + "}",
         R"({"session":{"chunks":[]}})", "missing field `descriptor` at line 1 column 64"},
        {"inspect_event_stream_chunk_metadata", "InspectEventStreamChunkMetadata", "{" + kEventSession + "}",
         R"({"session":null})",
         "invalid type: null, expected struct ProtocolEventStreamInspectionSession at line 1 column 54"},
        {"inspect_event_stream_dump", "InspectEventStreamDump", "{" + kEventSession + R"(,"bounds":{}})",
         "{" + kEventSession + "}", "missing field `bounds` at line 1 column 240"},
        {"inspect_event_stream_artifact_descriptor", "InspectEventStreamArtifactDescriptor", R"({"artifact":{}})",
         R"({"artifact":{"substrate_kind":"video"}})",
         "unknown variant `video`, expected `event_stream` or `sample_stream` at line 1 column 81"},
        {"inspect_event_stream_artifact_chunk_metadata", "InspectEventStreamArtifactChunkMetadata",
         R"({"artifact":[]})", R"({"artifact":[null,null,null,null]})", "trailing characters at line 1 column 77"},
        {"inspect_event_stream_artifact_dump", "InspectEventStreamArtifactDump", R"({"artifact":{},"bounds":{}})",
         R"({"artifact":{},"bounds":{"byte_limit":-1}})",
         "invalid value: integer `-1`, expected u64 at line 1 column 78"},
        {"preview_stream_artifact_maintenance", "PreviewStreamArtifactMaintenance", "{" + kPolicy + "}",
         R"({"policy":{"cleanup_stale_temporary":false}})", "missing field `health_check_depth` at line 1 column 82"},
        {"run_stream_artifact_maintenance", "RunStreamArtifactMaintenance", "{" + kPolicy + "}",
         "{" + kPolicy + R"(,"max_entries":4294967296})",
         "invalid value: integer `4294967296`, expected u32 at line 1 column 131"},
        {"inspect_sample_stream_descriptor", "InspectSampleStreamDescriptor", "{" + kSampleSession + "}", "[]",
         "invalid length 0, expected struct ProtocolSampleStreamInspectRequest with 1 element at line 1 column 38"},
        {"inspect_sample_stream_session_summary", "InspectSampleStreamSessionSummary", "{" + kSampleSession + "}",
         R"({"session":{"frames":[]}})", "missing field `descriptor` at line 1 column 65"},
        {"inspect_sample_stream_frame_metadata", "InspectSampleStreamFrameMetadata", "{" + kSampleSession + "}",
         R"({"session":{"descriptor":{"format_id":"s","format_version":2,"series_start_time":"t0","dt_us":0,)"
         R"("frame_size_bytes":0,"channels":[]},"frames":[]}})",
         "legacy sample-stream dt_us must be greater than zero at line 1 column 171"},
        {"inspect_sample_stream_dump", "InspectSampleStreamDump", "{" + kSampleSession + R"(,"bounds":{}})",
         "{" + kSampleSession + R"(,"bounds":null})",
         "invalid type: null, expected struct ProtocolSampleStreamDumpBounds at line 1 column 203"},
        {"inspect_sample_stream_artifact_descriptor", "InspectSampleStreamArtifactDescriptor", R"({"artifact":{}})",
         R"({"artifact":{"artifact_uri":5}})", "invalid type: integer `5`, expected a string at line 1 column 74"},
        {"inspect_sample_stream_artifact_frame_metadata", "InspectSampleStreamArtifactFrameMetadata",
         R"({"artifact":{}})", R"({"artifact":"a"})",
         "invalid type: string \"a\", expected struct ProtocolStreamArtifactIdentity at line 1 column 64"},
        {"inspect_sample_stream_artifact_dump", "InspectSampleStreamArtifactDump", R"({"artifact":{},"bounds":{}})",
         R"({"artifact":{}})", "missing field `bounds` at line 1 column 54"},
        {"start_observation_producer_ingestion", "StartObservationProducerIngestion",
         R"({"producer_id":"p","stream_kind":"samples"})",
         R"({"producer_id":"p","stream_kind":"events","sample_stream_capture":{"single_shot_fixed_window":)"
         R"({"window_duration_us":1,"trigger_position_percent":256}}})",
         "invalid value: integer `256`, expected u8 at line 1 column 188"},
        {"submit_observation_producer_descriptor", "SubmitObservationProducerDescriptor",
         "{" + kIngestion + R"(,"descriptor":{"event_stream":)" + kEventDescriptor + "}}",
         "{" + kIngestion + R"(,"descriptor":"event_stream"})",
         "invalid type: unit variant, expected newtype variant at line 1 column 98"},
        {"commit_observation_producer_trigger", "CommitObservationProducerTrigger", R"(["i"])", "[]",
         "invalid length 0, expected struct ProtocolCommitObservationProducerTrigger with 4 elements at line 1 column "
         "41"},
        {"inspect_observation_producer_ingestion_status", "InspectObservationProducerIngestionStatus",
         "{" + kIngestion + "}", R"({"ingestion_session_id":" "})",
         "identifier: must not be empty at line 1 column 77"},
        {"finish_observation_producer_ingestion", "FinishObservationProducerIngestion", "{" + kIngestion + "}",
         R"(["i","j"])", "trailing characters at line 1 column 47"},
        {"abort_observation_producer_ingestion", "AbortObservationProducerIngestion",
         "{" + kIngestion + R"(,"reason":""})", R"(["i"])",
         "invalid length 1, expected struct ProtocolAbortObservationProducerIngestion with 2 elements at line 1 column "
         "45"},
        {"publish_observation_producer_stream_artifact", "PublishObservationProducerStreamArtifact",
         "{" + kIngestion + R"(,"retention_class":"temporary","correlation_refs":[]})",
         "{" + kIngestion + R"(,"retention_class":"Pinned","correlation_refs":[]})",
         "unknown variant `Pinned`, expected one of `temporary`, `promote_on_complete`, `raw_retained`, `pinned` at "
         "line 1 column 102"},
        {"append_observation_replay", "AppendObservationReplay",
         "{" + kReplay + kAppend + R"({"ingestion_session_id":"i"}},"retention_class":"pinned","correlation_refs":[]})",
         "{" + kReplay + kAppend + R"([]},"retention_class":"pinned","correlation_refs":[]})",
         "invalid length 0, expected struct variant ProtocolObservationReplayAppendSource::ProducerIngestion with 1 "
         "element at line 1 column 135"},
        {"preview_observation_replay_repair", "PreviewObservationReplayRepair", "{}", R"({"reason_code":1})",
         "invalid type: integer `1`, expected a string at line 1 column 53"},
        {"run_observation_replay_repair", "RunObservationReplayRepair", "[]", R"([null,null])",
         "trailing characters at line 1 column 40"},
        {"set_observation_replay_viewing", "SetObservationReplayViewing", R"({"replay":null})",
         R"({"replay":{"replay_id":""}})", "identifier: must not be empty at line 1 column 60"},
        {"list_archived_observation_replays", "ListArchivedObservationReplays", "{}", R"({"max_replays":-1})",
         "invalid value: integer `-1`, expected u32 at line 1 column 54"},
        {"update_observation_replay_metadata", "UpdateObservationReplayMetadata",
         "{" + kReplay + R"(,"name":"","description":""})", "{" + kReplay + R"(,"name":""})",
         "missing field `description` at line 1 column 76"},
        {"archive_observation_replay", "ArchiveObservationReplay", "{" + kReplay + "}", "{}",
         "missing field `replay` at line 1 column 32"},
        {"export_observation_recording", "ExportObservationRecording", "{" + kReplay + R"(,"destination_path":"d"})",
         "{" + kReplay + R"(,"destination_path":null})", "invalid type: null, expected a string at line 1 column 83"},
        {"import_observation_recording", "ImportObservationRecording", R"({"source_path":"s"})", R"("s")",
         "invalid type: string \"s\", expected struct ProtocolImportObservationRecording at line 1 column 35"},
        {"restore_observation_replay", "RestoreObservationReplay", "{" + kReplay + "}",
         "{" + kReplay + "," + kReplay + "}", "duplicate field `replay` at line 1 column 66"},
        {"delete_archived_observation_replay_permanently", "DeleteArchivedObservationReplayPermanently",
         "{" + kReplay + "}", "[]",
         "invalid length 0, expected struct ProtocolDeleteArchivedObservationReplayPermanently with 1 element at line "
         "1 column 52"},
        {"project_observation_live_view", "ProjectObservationLiveView", "{" + kViewport + "}", R"(["s"])",
         "invalid length 1, expected struct ProtocolObservationLiveViewRequest with 5 elements at line 1 column 38"},
        {"read_observation_live_plorimeth_deltas", "ReadObservationLivePlorimethDeltas", "{" + kViewport + "}", "[]",
         "invalid length 3, expected struct ProtocolReadObservationLivePlorimethDeltas with 6 elements at line 1 "
         "column 44"},
        {"open_observation_live_plorimeth_delta_stream", "OpenObservationLivePlorimethDeltaStream",
         "{" + kViewport + "}", R"({"viewport":null})",
         "invalid type: null, expected struct ProtocolPlorimethViewViewport at line 1 column 64"},
        {"ack_observation_live_plorimeth_delta_stream", "AckObservationLivePlorimethDeltaStream",
         R"({"stream_session_id":"s","through_stream_sequence":0,"through_live_sequence":0})",
         R"({"stream_session_id":"s","through_stream_sequence":-1,"through_live_sequence":0})",
         "invalid value: integer `-1`, expected u64 at line 1 column 100"},
        {"read_observation_live_sample_crossings", "ReadObservationLiveSampleCrossings",
         R"({"channel_id":"c","time_range":{"start_us":9,"end_us_exclusive":1},"level":0,"slope":"rising"})", "[]",
         "invalid length 1, expected struct ProtocolReadObservationLiveSampleCrossings with 6 elements at line 1 "
         "column 44"},
        {"read_observation_live_raster_packets", "ReadObservationLiveRasterPackets",
         "{" + kLiveFrame + R"(,"max_payload_bytes":1})", "{" + kLiveFrame + "}",
         "missing field `max_payload_bytes` at line 1 column 127"},
        {"read_observation_live_scene_frame", "ReadObservationLiveSceneFrame", "{" + kLiveFrame + "}",
         "{" + kLiveFrame + R"(,"x":1})",
         "unknown field `x`, expected one of `live_session_id`, `ingestion_session_id`, `view_id`, "
         "`request_generation` at line 1 column 127"},
        {"connect_observation_live_session", "ConnectObservationLiveSession", R"({"projection":{)" + kViewport + "}}",
         R"({"projection":{}})", "missing field `viewport` at line 1 column 52"},
        {"disconnect_observation_live_session", "DisconnectObservationLiveSession", "{}", R"({"live_session_id":""})",
         "identifier: must not be empty at line 1 column 61"},
        {"start_observation_live_capture", "StartObservationLiveCapture", R"({"projection":{)" + kViewport + "}}",
         R"({"recording_limit_policy":null})", "expected value at line 1 column 61"},
        {"stop_observation_live_capture", "StopObservationLiveCapture", "[]", "1",
         "invalid type: integer `1`, expected struct ProtocolStopObservationLiveCapture at line 1 column 34"},
        {"save_observation_live_capture", "SaveObservationLiveCapture", "{" + kReplay + R"(,"name":""})", "[]",
         "invalid length 0, expected struct ProtocolSaveObservationLiveCapture with 4 elements at line 1 column 35"},
        {"set_project_catalog_entry_archived", "SetProjectCatalogEntryArchived",
         R"({"kind":"build_variant","entry_id":"e","archived":false})",
         R"({"kind":"build_variant","entry_id":"e","archived":false,"x":0})",
         "unknown field `x`, expected one of `kind`, `entry_id`, `archived` at line 1 column 97"},
        {"apply_observation_adapter_selection", "ApplyObservationAdapterSelection", "{}",
         R"({"compatibility_risk_confirmed":null})", "invalid type: null, expected a boolean at line 1 column 75"},
        {"revoke_observation_hardware_access", "RevokeObservationHardwareAccess",
         R"({"adapter_session_id":"s","interaction_generation":0})", R"(["s"])",
         "invalid length 1, expected struct ProtocolRevokeObservationHardwareAccess with 2 elements at line 1 column "
         "43"},
        {"update_observation_adapter_hardware_policy", "UpdateObservationAdapterHardwarePolicy", "{}",
         R"({"trust_overrides":null})", "invalid type: null, expected a sequence at line 1 column 69"},
        {"invoke_observation_adapter_action", "InvokeObservationAdapterAction",
         R"({"action_id":"a","actor_policy":"user_mediated"})",
         R"({"action_id":"a","actor_policy":"user_mediated","payload":null})",
         "invalid type: null, expected internally tagged enum ProtocolObservationAdapterActionPayload at line 1 column "
         "99"},
        {"refresh_connection_discovery", "RefreshConnectionDiscovery", "{" + kScope + "}",
         "{" + kScope + R"(,"project_id":"p"})", "unknown field `project_id`, expected `scope` at line 1 column 72"},
        {"inspect_connection_discovery_refresh", "InspectConnectionDiscoveryRefresh", "[{\"project_id\":\"p\"}]", "[]",
         "invalid length 0, expected struct ProtocolConnectionDiscoveryRefreshRequest with 1 element at line 1 column "
         "42"},
        {"read_connection_authority_snapshot", "ReadConnectionAuthoritySnapshot", "{" + kScope + "}", "[]",
         "invalid length 1, expected struct ProtocolReadConnectionAuthoritySnapshot with 3 elements at line 1 column "
         "40"},
    };
}

// Wraps a body as an object with the operation as its single key. The body is inserted as it
// stands, neither checked nor escaped, which is what lets malformed ones through to the viewer.
std::string envelope(const char* operation, const std::string& body) {
    return "{\"" + std::string(operation) + "\":" + body + "}";
}

// Holds the folder each test works in. The test framework builds a new fixture object for every
// test, so the two tests do not share a recording.
class UnservedRequestBodies : public testing::Test {
protected:
    // Sends all the bodies in one call against one opened recording and returns the answers in the
    // order of the bodies, which is what the callers index by.
    std::vector<ViewerResponse> read_after_open(const std::vector<std::string>& bodies) {
        // The library path lies two levels below the test's own folder, so what is written there
        // stays inside it.
        return viewer_test::serve_after_fixture_open(root / "Plorimeth Replay" / "Library", bodies);
    }

    // Declared in the fixture so that it outlives the call that serves the requests and lasts
    // until the test ends.
    viewer_test::TestFolder root;
};

// Checks both halves of every row in one run. Expectations inside the loop do not stop it, so one
// failing operation still leaves the others reported.
TEST_F(UnservedRequestBodies, ReadBodiesAreUnsupportedAndMalformedOnesRefused) {
    // Kept in a local for the whole test, because the loops below hold references into it.
    const auto table = cases();
    std::vector<std::string> bodies;
    // Each row adds its good body and then its bad one. The answers are read back by that order,
    // so the two pushes must not be swapped or made conditional.
    for (const auto& c : table) {
        bodies.push_back(envelope(c.operation, c.good));
        bodies.push_back(envelope(c.operation, c.bad));
    }
    // Everything goes through the same open recording, so a refused body is followed by the next
    // row's good one. That one must still get its 200, which shows that a refusal does not spoil
    // later requests.
    const auto answers = read_after_open(bodies);
    // Fatal on purpose: the loop below indexes up to twice the row count and would run past the
    // end if an answer were lacking. The count also shows that the answer to the open itself is
    // not in the list.
    ASSERT_EQ(answers.size(), 2 * table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        const Case& c = table[i];
        // Adds the operation to any failure message, since the same few checks run for every row.
        SCOPED_TRACE(c.operation);
        // Row i has its good answer at 2i and its bad one at 2i + 1, so row 3 reads answers 6 and
        // 7.
        const ViewerResponse& good = answers[2 * i];
        // An operation that is not served is still answered 200. The failure is carried in the
        // body, so the status alone does not tell a caller that nothing was done.
        EXPECT_EQ(good.status, 200);
        EXPECT_EQ(good.body, viewer_test::unsupported_failure(c.message_name));
        const ViewerResponse& bad = answers[2 * i + 1];
        EXPECT_EQ(bad.status, 400);
        // A refusal is the reader's bare text, not a JSON failure like the one above, and its
        // content type has to say so.
        EXPECT_EQ(viewer_test::content_type(bad), "text/plain");
        // Prints the complete request when the text differs, so the expected column can be counted
        // off against what was sent.
        EXPECT_EQ(bad.body, c.refusal) << envelope(c.operation, c.bad);
    }
}

// A deep array under an undeclared key is skipped within the nesting budget,
// never by recursion without bound.
TEST_F(UnservedRequestBodies, DeepUndeclaredValueEndsAtTheNestingBudget) {
    // The brackets balance, so the value is well formed and its depth is the one thing about it
    // that can be refused.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // This request passes over keys it does not know, unlike the scene-frame request, which
    // refuses them. That is why the reader goes into the value at all instead of stopping at the
    // key `x`.
    const auto answers = read_after_open({envelope("read_observation_live_sample_crossings", R"({"x":)" + deep + "}")});
    // Fatal, because the checks below read the first answer.
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].status, 400);
    // The operation name is 38 characters, so the body starts at column 43 and the first bracket,
    // after `{"x":`, is at 48. Column 173 is then the 126th bracket. With the envelope and the
    // body object around it, that is the 128th level of nesting. The reader stops there, before it
    // can reach the body's end and report the missing fields.
    EXPECT_EQ(answers[0].body, "recursion limit exceeded at line 1 column 173");
}

}  // namespace
