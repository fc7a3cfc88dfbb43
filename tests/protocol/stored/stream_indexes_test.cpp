// Packed frame index, packed chunk index and behavior-state index.
#include <gtest/gtest.h>

#include "protocol/stored/stored_document.h"
#include "tests/support/codec_cases.h"

using test_support::run_cases;

namespace {

constexpr const char* kMetadata = R"(["event_batch",16,0,1,4,0,0,0,0,["not_present",null]])";

TEST(PackedFrameIndex, Table) {
    using I = RuntimeSampleStreamPackedFrameIndex;
    run_cases<I>({
        {"values unchecked",
         R"({"format_id":"other","format_version":7,"sample_lane_id":"l","frame_size_bytes":18446744073709551615,"frame_count":0,"chunk_max_bytes":0,"chunks":[["b",0,0,0,"gzip"]],"recording_events":[],"segments":[]})",
         "ok"},
        {"missing events",
         R"({"format_id":"","format_version":2,"sample_lane_id":"l","frame_size_bytes":1,"frame_count":0,"chunk_max_bytes":0,"chunks":[],"segments":[]})",
         "missing field `recording_events`"},
        {"empty object", "{}", "missing field `format_id`"},
        {"lacks max bytes and segments",
         R"({"format_id":"","format_version":2,"sample_lane_id":"l","frame_size_bytes":1,"frame_count":0,"chunks":[],"recording_events":[]})",
         "missing field `chunk_max_bytes`"},
        {"frame size fraction", R"({"frame_size_bytes":1.5})", "invalid type: floating point `1.5`, expected u64"},
        {"case-folded key", R"({"Format_id":"x"})", "missing field `format_id`"},
        {"null chunk", R"({"chunks":[null]})",
         "invalid type: null, expected struct RuntimeSampleStreamPackedFrameChunk"},
    });
    run_cases<RuntimeSampleStreamPackedFrameChunk>({
        {"four elements", R"(["b",0,0,0])",
         "invalid length 4, expected struct RuntimeSampleStreamPackedFrameChunk with 5 elements"},
        {"six elements", R"(["b",0,0,0,"none",1])", "trailing characters"},
    });
    run_cases<RuntimeSampleStreamRecordingEventIndexEntry>({
        {"no reason", R"({"event_id":"","event_time_us":0,"event_kind_id":"k","event_source_id":"s"})", "ok"},
        {"reason twice after null", R"({"reason_code":null,"reason_code":"x"})", "duplicate field `reason_code`"},
    });
    const char* segment_what = ", expected struct RuntimeSampleStreamRecordingSegmentIndexEntry with 14 elements";
    run_cases<RuntimeSampleStreamRecordingSegmentIndexEntry>({
        {"seven required keys",
         R"({"segment_id":"s","lane_range_refs":[],"absolute_start_time_us":0,"capture_policy_id":"p","close_reason_id":"","incomplete_pre":false,"incomplete_post":true})",
         "ok"},
        {"four elements: default then 5", R"(["s",[],0,null])",
         (std::string("invalid length 5") + segment_what).c_str()},
        {"percent 255",
         R"({"trigger_position_percent":255,"segment_id":"s","lane_range_refs":[],"absolute_start_time_us":0,"capture_policy_id":"p","close_reason_id":"","incomplete_pre":false,"incomplete_post":true})",
         "ok"},
        {"percent 256", R"({"trigger_position_percent":256})", "invalid value: integer `256`, expected u8"},
        {"percent -1", R"({"trigger_position_percent":-1})", "invalid value: integer `-1`, expected u8"},
        {"lane refs missing", R"({"segment_id":"s"})", "missing field `lane_range_refs`"},
    });
    run_cases<RuntimeSampleStreamLaneRangeRefIndexEntry>({
        {"array", R"(["",0,10])", "ok"},
        {"two values", R"(["l",0])",
         "invalid length 2, expected struct RuntimeSampleStreamLaneRangeRefIndexEntry with 3 elements"},
        {"undeclared end", R"({"sample_lane_id":"l","first_frame":0,"frame_count":0,"end":5})", "ok"},
        {"lane as number", R"({"sample_lane_id":1})", "invalid type: integer `1`, expected a string"},
    });
    auto seg = test_support::read_ok<RuntimeSampleStreamRecordingSegmentIndexEntry>(
        R"(["s",[["l",0,3]],0,null,null,null,null,null,null,null,"p","c",false,false])");
    EXPECT_EQ(seg.lane_range_refs.at(0).frame_count, 3u);
    test_support::expect_round_trip(seg);
}

TEST(PackedChunkIndex, Table) {
    using I = RuntimeEventStreamPackedChunkIndex;
    run_cases<I>({
        {"array form", R"([null,"runtime.event_stream_packed_chunks",2,64,[]])", "ok"},
        {"empty array", "[]", "invalid length 1, expected struct RuntimeEventStreamPackedChunkIndex with 5 elements"},
        {"chunks null", R"({"chunks":null})", "invalid type: null, expected a sequence"},
        {"version above u16", R"({"format_version":65536})", "invalid value: integer `65536`, expected u16"},
    });
    const std::string ref_tail = std::string(",") + kMetadata + R"(,"body.bin",0,4,"zstd"])";
    run_cases<RuntimeEventStreamPackedChunkRef>({
        {"raster null first", ("[null" + ref_tail).c_str(), "ok"},
        {"raster array of six", (R"([["v",1,2,true,4,null])" + ref_tail).c_str(), "ok"},
        {"ends before metadata", "[]",
         "invalid length 1, expected struct RuntimeEventStreamPackedChunkRef with 6 elements"},
        {"raster twice null", R"({"raster":null,"raster":null})", "duplicate field `raster`"},
        {"body_len as text", R"({"body_len":"4"})", "invalid type: string \"4\", expected u64"},
        {"missing codec",
         (std::string(R"({"metadata":)") + kMetadata + R"(,"body_file":"b","body_offset":0,"body_len":4})").c_str(),
         "missing field `codec`"},
    });
    run_cases<RuntimeRasterChunkIndexEntry>({
        {"five values", R"(["v",1,2,true,4])",
         "invalid length 5, expected struct RuntimeRasterChunkIndexEntry with 6 elements"},
        {"object without dependency", R"({"view_id":"v","sequence":1,"timestamp_us":2,"key":false,"payload_bytes":4})",
         "ok"},
        {"blank view", R"({"view_id":" ","sequence":1,"timestamp_us":2,"key":false,"payload_bytes":4})",
         "identifier: must not be empty"},
        {"key as number", R"({"key":1})", "invalid type: integer `1`, expected a boolean"},
    });
    auto index = stored::read_event_stream_packed_chunk_index_document(
        std::string(
            R"({"format_id":"runtime.event_stream_packed_chunks","format_version":2,"chunk_max_bytes":64,"chunks":[{"metadata":)") +
        kMetadata + R"(,"body_file":"b","body_offset":0,"body_len":4,"codec":"none","x":[{}]}]})");
    ASSERT_TRUE(index) << index.error().to_string();
    EXPECT_FALSE(index->raster_recording_from_sequence);
    EXPECT_FALSE(index->chunks.at(0).raster);
    test_support::expect_round_trip(*index);
}

TEST(BehaviorStateIndex, Table) {
    run_cases<RuntimeEventBehaviorTimelineStateSnapshot>({
        {"three empty lists",
         R"({"event_transition_states":[],"event_begin_end_states":[],"running_context_states":[]})", "ok"},
        {"one list missing", R"({"event_transition_states":[],"event_begin_end_states":[]})",
         "missing field `running_context_states`"},
        {"array of three", R"([[[0,-1,5]],[],[[1,2,3,4]]])", "ok"},
    });
    run_cases<RuntimeEventBehaviorTransitionState>({
        {"negative key", R"({"mapping_index":0,"key":-1,"start_us":0})", "ok"},
        {"negative start", R"({"start_us":-1})", "invalid value: integer `-1`, expected u64"},
        {"key 2^63", R"({"key":9223372036854775808})", "invalid value: integer `9223372036854775808`, expected i64"},
        {"depth skipped here", R"({"mapping_index":0,"key":0,"start_us":0,"nesting_depth":1})", "ok"},
        {"four values", "[0,0,0,1]", "trailing characters"},
    });
    run_cases<RuntimeEventBehaviorRunningContextState>({
        {"three values", "[0,0,0]",
         "invalid length 3, expected struct RuntimeEventBehaviorRunningContextState with 4 elements"},
        {"no depth", R"({"mapping_index":0,"key":0,"start_us":0})", "missing field `nesting_depth`"},
        {"depth 2^32", R"({"nesting_depth":4294967296})", "invalid value: integer `4294967296`, expected u32"},
    });
    run_cases<RuntimeEventStreamBehaviorStateBoundarySnapshot>({
        {"two values", "[0,null]",
         "invalid length 2, expected struct RuntimeEventStreamBehaviorStateBoundarySnapshot with 3 elements"},
        {"one value", "[0]",
         "invalid length 1, expected struct RuntimeEventStreamBehaviorStateBoundarySnapshot with 3 elements"},
        {"state null", R"({"state":null})",
         "invalid type: null, expected struct RuntimeEventBehaviorTimelineStateSnapshot"},
    });
    auto index = stored::read_behavior_state_index_document(
        R"(["runtime.event_stream_behavior_state_snapshots",2,[{"boundary_chunk_index":7,"state":[[],[],[]],"x":{"y":[1]}}]])");
    ASSERT_TRUE(index) << index.error().to_string();
    EXPECT_FALSE(index->boundary_snapshots.at(0).next_chunk_sequence);
    test_support::expect_round_trip(*index);
}

}  // namespace
