// Inspection, dump and maintenance records of stream artifacts: the request
// side reads with its defaults and refusals, the answer side writes its
// exact key sets.
#include <limits>

#include "protocol/replay/event_stream_dumps.h"
#include "protocol/replay/sample_stream_dumps.h"
#include "protocol/replay/stream_artifact.h"

#include <gtest/gtest.h>

#include "tests/protocol/replay/replay_test_support.h"

using test_support::expect_written;
using test_support::read_ok;
using test_support::run_read_cases;

namespace {

// Pins how stream identity, maintenance, dump and inspection records pass between JSON and their
// structs. Read cases are table rows of a label, a JSON text and the expected result, either `ok`
// or the exact error with its column; a fourth text gives a second expected outcome that differs
// from the third. Write cases fill a few members of a default record and compare the whole text,
// so key order and the values of untouched members are pinned too. Each test builds its own
// records and shares no state with the others.
TEST(StreamArtifactIdentity, EveryMemberMayBeLeftOut) {
    run_read_cases<ProtocolStreamArtifactIdentity>({
        {"empty object", "{}", "ok"},
        {"empty array", "[]", "ok"},
        {"kind only", R"([null,null,"sample_stream"])", "ok"},
        {"uri a number", R"({"artifact_uri":5})", "invalid type: integer `5`, expected a string at line 1 column 17"},
        {"unknown kind", R"({"substrate_kind":"video"})",
         "unknown variant `video`, expected `event_stream` or `sample_stream` at line 1 column 25"},
        {"uri twice", R"({"artifact_uri":"a","artifact_uri":"a"})",
         "duplicate field `artifact_uri` at line 1 column 34", "ok"},
    });
    // The array form fills members by position, so one element sets `artifact_uri` and leaves the
    // members after it absent.
    const auto only_uri = read_ok<ProtocolStreamArtifactIdentity>(R"(["artifact://x"])");
    EXPECT_EQ(only_uri.artifact_uri, "artifact://x");
    EXPECT_FALSE(only_uri.artifact_id.has_value());
}

TEST(StreamArtifactMaintenance, PolicyDefaultsOnlyBeforeItsRequiredMembers) {
    // The two leading members may be missing or null, but the last two are required. That is why
    // `[]` reports length 2, not 0: the first two places take their defaults and reading stops at
    // the third. `[5,7,true]` gets one place further and reports 3.
    run_read_cases<ProtocolStreamArtifactMaintenancePolicy>({
        {"array of four", R"([5,null,true,"deep"])", "ok"},
        {"array of three", R"([5,7,true])",
         "invalid length 3, expected struct ProtocolStreamArtifactMaintenancePolicy with 4 elements at line 1 column "
         "10"},
        {"empty array", "[]",
         "invalid length 2, expected struct ProtocolStreamArtifactMaintenancePolicy with 4 elements at line 1 column "
         "2"},
        {"depth as object", R"({"cleanup_stale_temporary":false,"health_check_depth":{"shallow":null}})", "ok"},
        {"no depth", R"({"cleanup_stale_temporary":false})", "missing field `health_check_depth` at line 1 column 33"},
    });
    // `policy` comes first and has no default, so here `[]` does report length 0. 4294967296 is
    // one more than a u32 can hold, and it is refused at its last digit, column 25, before the
    // missing `policy` is noticed.
    run_read_cases<ProtocolStreamArtifactMaintenanceRequest>({
        {"policy only", R"({"policy":{"cleanup_stale_temporary":true,"health_check_depth":"none"}})", "ok"},
        {"policy null", R"({"policy":null})",
         "invalid type: null, expected struct ProtocolStreamArtifactMaintenancePolicy at line 1 column 14"},
        {"empty array", "[]",
         "invalid length 0, expected struct ProtocolStreamArtifactMaintenanceRequest with 3 elements at line 1 column "
         "2"},
        {"entries overflow", R"({"max_entries":4294967296})",
         "invalid value: integer `4294967296`, expected u32 at line 1 column 25"},
    });
    // The nested policy may use the array form inside an object, and an explicit `max_entries` of
    // 0 is read as 0, not refused.
    EXPECT_EQ(
        read_ok<ProtocolStreamArtifactMaintenanceRequest>(R"({"policy":[null,null,false,"deep"],"max_entries":0})")
            .max_entries,
        0u);

    // Only the id and the status are set. The other enum members are written with their default
    // names, and unset strings appear as `""`; no key is dropped.
    ProtocolStreamArtifactMaintenanceEntry entry;
    entry.artifact_id = "a";
    entry.status = ProtocolStreamArtifactMaintenanceActionStatus::skipped;
    EXPECT_EQ(
        codec::write_json_text(entry),
        R"({"artifact_id":"a","artifact_kind":"event_stream","action_kind":"cleanup_stale_temporary","status":"skipped","reason":"","before_publication_state":"","before_integrity_status":""})");
    // The text of an all-zero summary, kept apart so that the expectation below shows only the
    // outer keys around it.
    const std::string summary =
        R"({"catalog_record_count":0,"health_checked_count":0,"unhealthy_marked_count":0,"selected_for_cleanup_count":0,"cleanup_completed_count":0,"cleanup_failed_count":0,"evicted_finalized_count":0,"cleaned_temporary_count":0,"cascaded_derived_cache_count":0})";
    EXPECT_EQ(codec::write_json_text(ProtocolStreamArtifactMaintenance{}),
              R"({"summary":)" + summary + R"(,"entries":[],"entries_truncated":false,"diagnostics":[]})");
}

TEST(SampleStreamDumpBounds, ReadAnyOrderWrittenOnlyWhenSet) {
    // No bound is required, and undeclared keys are skipped with whatever they hold. Reading does
    // not compare start with end, so 5 to 2 is accepted. Nine elements fit by position; the tenth,
    // the `1` at column 45, is refused. The eighth place is given as `[]` because it is a list,
    // while the others accept null.
    run_read_cases<ProtocolSampleStreamDumpBounds>({
        {"empty object", "{}", "ok"},
        {"empty array", "[]", "ok"},
        {"null limit", R"({"frame_count_limit":null})", "ok"},
        {"undeclared only", R"({"x":{"y":[1]}})", "ok"},
        {"reversed range", R"({"start_sample_index":5,"end_sample_index":2})", "ok"},
        {"ten elements", R"([null,null,null,null,null,null,null,[],null,1])", "trailing characters at line 1 column 45",
         "invalid length 10, expected fewer elements in array"},
    });
    expect_written(ProtocolSampleStreamDumpBounds{}, "{}", "{}");
    // An unset bound is left out altogether, not written as null, so a single limit gives an
    // object with a single key.
    ProtocolSampleStreamDumpBounds only_bytes;
    only_bytes.byte_limit = 4096;
    EXPECT_EQ(codec::write_json_text(only_bytes), R"({"byte_limit":4096})");
    // The list follows the same rule: it is written once it holds an entry, while the empty list
    // of a default record leaves no key.
    ProtocolSampleStreamDumpBounds only_channel;
    only_channel.channel_ids.push_back(replay_test::id("c"));
    EXPECT_EQ(codec::write_json_text(only_channel), R"({"channel_ids":["c"]})");
}

TEST(SampleStreamInspectionIntent, StorageIntentCarriesItsName) {
    // Closes the object that a row leaves open, hence the leading comma and the final brace. Since
    // it comes after the value under test, it does not shift the expected columns: the bare
    // `promote_on_complete` ends at column 55 with or without it.
    const std::string tail =
        R"(,"storage_overflow":"strict_lossless","max_stream_bytes":0,"storage_buffer_max_bytes":0})";
    // `temporary` stands as a plain string, while `promote_on_complete` must be an object with a
    // `name`, which may be empty. Rows without the tail can omit other members because a bad value
    // ends the reading before absent ones are looked for. Variant names are matched with their
    // case.
    run_read_cases<ProtocolSampleStreamInspectionIntent>({
        {"no limit policy", R"({"visualization":"none","storage":"temporary")" + tail, "ok"},
        {"promote with empty name", R"({"visualization":"none","storage":{"promote_on_complete":{"name":""}})" + tail,
         "ok"},
        {"promote bare", R"({"visualization":"none","storage":"promote_on_complete")" + tail,
         "invalid type: unit variant, expected struct variant at line 1 column 55"},
        {"promote without name", R"({"storage":{"promote_on_complete":{}}})",
         "missing field `name` at line 1 column 36"},
        {"temporary holding 0", R"({"storage":{"temporary":0}})",
         "invalid type: integer `0`, expected unit at line 1 column 25"},
        {"capital visualization", R"({"visualization":"Plorimeth"})",
         "unknown variant `Plorimeth`, expected `none` or `plorimeth` at line 1 column 28"},
        {"max bytes negative", R"({"max_stream_bytes":-1})",
         "invalid value: integer `-1`, expected u64 at line 1 column 22"},
    });
    // A `recording_limit_policy` that is left out reads as `stop_at_limit`; the first row above
    // only shows that leaving it out is accepted.
    EXPECT_EQ(read_ok<ProtocolSampleStreamInspectionIntent>(R"({"visualization":"none","storage":"temporary")" + tail)
                  .recording_limit_policy,
              ProtocolSampleStreamRecordingLimitPolicy::stop_at_limit);
}

TEST(SampleStreamAnswers, RawValuesFramesAndSummary) {
    ProtocolSampleStreamJsonFrame frame;
    frame.sequence = 2;
    frame.source_timestamp_us = 11;
    // One sample for each way a raw value is written: a whole number without a fraction, a
    // fractional number, and an infinity, which JSON cannot express and which therefore becomes
    // null.
    frame.samples = {{"a", {std::int64_t{7}}}, {"b", {-0.5}}, {"c", {std::numeric_limits<double>::infinity()}}};
    // Both texts hold the same content: the first has the keys in the record's own order, the
    // second has them sorted by name at every level.
    expect_written(
        frame,
        R"({"sequence":2,"sample_index":0,"timestamp_us":0,"source_timestamp_us":11,"service":0,"quality_flags":[],"samples":[{"channel_id":"a","raw_value":7},{"channel_id":"b","raw_value":-0.5},{"channel_id":"c","raw_value":null}]})",
        R"({"quality_flags":[],"sample_index":0,"samples":[{"channel_id":"a","raw_value":7},{"channel_id":"b","raw_value":-0.5},{"channel_id":"c","raw_value":null}],"sequence":2,"service":0,"source_timestamp_us":11,"timestamp_us":0})");

    // The time range is written as a two-element array, `[1,9]`. Unlike the dump bounds, absent
    // members of this summary keep their keys with null, as `retained_time_extent` and
    // `published_storage` show.
    ProtocolSampleStreamSessionSummary summary;
    summary.time_range_us = std::array<std::uint64_t, 2>{1, 9};
    EXPECT_EQ(
        codec::write_json_text(summary),
        R"({"sink_admission":{"storage":"not_requested","visualization":"not_requested"},"accepted_frame_count":0,"retained_first_frame_index":0,"retained_frame_count":0,"retained_time_extent":null,"visualization_frame_count":0,"byte_count":0,"time_range_us":[1,9],"storage_pressure":{"status":"ok","writer_lag_bytes":0,"buffer_max_bytes":0,"max_stream_bytes_reached":false,"last_session_replay_available":false,"message":null},"published_storage":null,"diagnostics":[]})");
}

TEST(EventStreamDumpRecords, BoundsEventsAndSummary) {
    // `[5]` shows that everything after the first member may be missing. A list may be left out
    // but not given as null, and a timestamp of 1.5 is refused, not rounded.
    run_read_cases<ProtocolEventStreamDumpBounds>({
        {"only the count", "[5]", "ok"},
        {"kinds null", R"({"event_kind_indexes":null})", "invalid type: null, expected a sequence at line 1 column 26"},
        {"start fraction", R"({"start_timestamp":1.5})",
         "invalid type: floating point `1.5`, expected u64 at line 1 column 22"},
    });
    expect_written(ProtocolEventStreamDumpBounds{}, "{}", "{}");

    // An absent source is written as null and empty flag lists as `[]`, so the event keeps its
    // full key set. The payload is already hex text and is written as it stands.
    ProtocolEventStreamDumpEvent event;
    event.event_kind_id = "unknown:7";
    event.event_kind_index = 7;
    event.payload_hex = "0aff";
    EXPECT_EQ(
        codec::write_json_text(event),
        R"({"timestamp":0,"event_kind_id":"unknown:7","event_kind_index":7,"source_id":null,"source_index":null,"event_flag_ids":[],"event_flag_indexes":[],"payload_hex":"0aff"})");

    ProtocolEventStreamSessionSummary summary;
    // The second member of a loss signal is absent here and its key is dropped, leaving only
    // `code`; absent sources in the event above are written as null instead.
    summary.loss_signals.push_back({"transport_loss", std::nullopt});
    EXPECT_EQ(
        codec::write_json_text(summary),
        R"({"sink_admission":{"storage":"not_requested","visualization":"not_requested"},"accepted_event_count":0,"chunk_count":0,"retained_event_count":0,"retained_chunk_count":0,"dropped_event_count":0,"filtered_event_count":0,"overwritten_event_count":0,"recording_limit_policy":"stop_at_limit","loss_signals":[{"code":"transport_loss"}],"producer_event_flag_counts":[],"diagnostics":[]})");
}

TEST(InspectionRequests, BoundsKeyIsRequiredInDumps) {
    // The `bounds` key must be present although everything inside it is optional: `{}` is enough,
    // but leaving the key out fails at the closing brace. `[{}]` fills only `artifact` and so
    // reports length 1.
    run_read_cases<ProtocolSampleStreamArtifactDumpRequest>({
        {"empty bounds", R"({"artifact":{},"bounds":{}})", "ok"},
        {"no bounds", R"({"artifact":{}})", "missing field `bounds` at line 1 column 15"},
        {"short array", R"([{}])",
         "invalid length 1, expected struct ProtocolSampleStreamArtifactDumpRequest with 2 elements at line 1 column "
         "4"},
    });
    // The event stream request keeps the same rule, here with both members given as empty arrays,
    // which read as records with nothing set.
    run_read_cases<ProtocolEventStreamArtifactDumpRequest>({
        {"empty bounds", R"({"artifact":[],"bounds":[]})", "ok"},
        {"no bounds", R"({"artifact":{}})", "missing field `bounds` at line 1 column 15"},
    });
    // The null timeline is refused as soon as it is met, at column 36, so the row needs no other
    // session members.
    run_read_cases<ProtocolEventStreamInspectRequest>({
        {"timeline null", R"({"session":{"behavior_timeline":null}})",
         "invalid type: null, expected a sequence at line 1 column 36"},
        {"no session", "{}", "missing field `session` at line 1 column 2"},
    });
}

}  // namespace
