/*
 * Checks which packed frame indexes are accepted and which error text a rejected one gets. Two
 * builders supply valid indexes, one with a single continuous segment and one, derived from it,
 * with three triggered windows. A case alters its own fresh index and passes it to check, which
 * reduces the outcome to a string where empty means accepted. An alteration can break several
 * rules at once, so the expected text also pins which rule is reported first. A last test covers
 * the key texts built from a manifest.
 */
#include "observation-core/stream_artifact/sample_stream_index.h"

#include <gtest/gtest.h>

#include <functional>

using namespace stream_artifact;

namespace {

using Index = RuntimeSampleStreamPackedFrameIndex;

// The entry is filled by position, so the arguments must stay in the order of its members. The
// default source suits the start and stop events; triggers pass their own.
RuntimeSampleStreamRecordingEventIndexEntry event(std::string id, std::uint64_t t, std::string kind,
                                                  std::string source = "runtime.continuous_recording") {
    return {std::move(id), t, std::move(kind), std::move(source), std::nullopt};
}

// A continuous recording of 10 frames of 6 bytes in two chunks.
Index continuous() {
    Index i;
    i.format_id = "runtime.sample_stream_packed_frames";
    i.format_version = 2;
    i.sample_lane_id = "sample-lane-000000000000";
    // These numbers depend on each other: 6 frames of 6 bytes give the first chunk's 36 bytes,
    // which just reach chunk_max_bytes, and 4 frames give 24. The second chunk starts at 6, where
    // the first ends, and 6 + 4 is frame_count.
    i.frame_size_bytes = 6;
    i.frame_count = 10;
    i.chunk_max_bytes = 36;
    i.chunks = {{"frames/body-0.bin", 0, 6, 36, "none"}, {"frames/body-1.bin", 6, 4, 24, "none"}};
    i.recording_events = {event("recording-local-event-000000000000", 100, "recording.start"),
                          event("recording-local-event-000000000001", 200, "recording.stop")};
    RuntimeSampleStreamRecordingSegmentIndexEntry s;
    s.segment_id = "segment-000000000000";
    s.lane_range_refs = {{"sample-lane-000000000000", 0, 10}};
    // The segment repeats the times of the two events it names, 100 and 200. Changing one side
    // alone makes the index invalid.
    s.absolute_start_time_us = 100;
    s.absolute_end_time_us = 200;
    s.start_event_id = "recording-local-event-000000000000";
    s.end_event_id = "recording-local-event-000000000001";
    s.capture_policy_id = "continuous";
    s.close_reason_id = "stop";
    i.segments = {s};
    return i;
}

// Three triggered windows of a multi-shot recording.
Index multi_shot() {
    // Starting from the continuous index keeps its chunks and its start and stop events, so the
    // triggers land at positions 2 to 4 of recording_events. Only the segment is replaced.
    Index i = continuous();
    i.segments.clear();
    for (int n = 0; n < 3; ++n) {
        const std::string trigger = "trigger-" + std::to_string(n);
        i.recording_events.push_back(event(trigger, 110 + 20 * n, "recording.trigger", "trigger.source"));
        RuntimeSampleStreamRecordingSegmentIndexEntry s;
        s.segment_id = "window-" + std::to_string(n);
        // Window n covers three frames from 3n, so the windows take frames 0 to 8 and frame 9
        // belongs to none. The cast is needed because braces refuse to narrow a signed int to an
        // unsigned field.
        s.lane_range_refs = {{"sample-lane-000000000000", static_cast<std::uint64_t>(3 * n), 3}};
        // Each trigger sits in the middle of its window: for n = 1 the window runs from 125 to 135
        // and the trigger is at 130.
        s.absolute_start_time_us = 105 + 20 * n;
        s.absolute_end_time_us = 115 + 20 * n;
        s.cause_event_id = trigger;
        s.window_samples = 3;
        s.trigger_position_percent = 50;
        s.capture_policy_id = "multi_shot_fixed_window";
        s.close_reason_id = "post_window_complete";
        i.segments.push_back(s);
    }
    return i;
}

// The fixed name "sample-1" reappears in the error text, which is why the expected prefixes
// contain it.
std::string check(const Index& i) {
    auto r = check_sample_stream_packed_frame_index("sample-1", i);
    return r ? std::string() : r.error().to_string();
}

// Kept whole: a table of cases; its rows read best side by side.
TEST(SampleStreamIndex, ChecksInOrderWithTheirTexts) {
    const std::string prefix = "stream artifact sample-1 payload index file is invalid: ";
    struct Case {
        const char* name;
        // A function rather than a stored index, so that each row alters a new one and no change
        // reaches another row.
        std::function<Index()> make;
        const char* message;  // "" when accepted
    };
    const Case cases[] = {
        {"continuous", continuous, ""},
        {"multi shot", multi_shot, ""},
        {"version 1",
         [] {
             auto i = continuous();
             i.format_version = 1;
             return i;
         },
         "sample-stream packed frame index header is invalid"},
        {"zero frame size",
         [] {
             auto i = continuous();
             i.frame_size_bytes = 0;
             return i;
         },
         "sample-stream packed frame index header is invalid"},
        {"gap",
         [] {
             auto i = continuous();
             // The first chunk ends before frame 6, so starting at 7 leaves frame 6 in no chunk.
             i.chunks[1].first_sample_index = 7;
             return i;
         },
         "sample-stream packed frame chunk is invalid"},
        {"codec",
         [] {
             auto i = continuous();
             i.chunks[0].codec = "zstd";
             return i;
         },
         "sample-stream packed frame chunk is invalid"},
        {"length",
         [] {
             auto i = continuous();
             // Four frames of 6 bytes need 24, so this is one byte short while the frame numbering
             // still fits.
             i.chunks[1].body_len = 23;
             return i;
         },
         "sample-stream packed frame chunk length is invalid"},
        {"count",
         [] {
             auto i = continuous();
             i.frame_count = 11;
             return i;
         },
         "sample-stream packed frame count is invalid"},
        {"overflowing chunk",
         [] {
             auto i = continuous();
             // UINT64_MAX * 6 does not fit in 64 bits; wrapped, it would be 2^64 - 6. The length
             // rule has to report this before the frame total is compared.
             i.chunks[0].frame_count = UINT64_MAX;
             i.chunks[0].body_len = 6;
             return i;
         },
         "sample-stream packed frame chunk length is invalid"},
        {"no segments",
         [] {
             auto i = continuous();
             i.segments.clear();
             return i;
         },
         "sample-stream recording segment model is invalid"},
        {"repeated event id",
         [] {
             auto i = continuous();
             // The segment's end event id now matches no event either, so the expected text shows
             // that ids are tested for repeats before references are looked up.
             i.recording_events[1].event_id = i.recording_events[0].event_id;
             return i;
         },
         "sample-stream recording event ids are invalid"},
        {"references without events",
         [] {
             auto i = continuous();
             i.recording_events.clear();
             return i;
         },
         "sample-stream recording segment event reference is invalid"},
        {"policy",
         [] {
             auto i = continuous();
             i.segments[0].capture_policy_id = "sometimes";
             return i;
         },
         "sample-stream recording capture policy is invalid"},
        {"stop time off by one",
         [] {
             auto i = continuous();
             i.recording_events[1].event_time_us = 201;
             return i;
         },
         "sample-stream continuous segment metadata is invalid"},
        {"continuous start kind",
         [] {
             auto i = continuous();
             // The same change of kind is reported differently by policy: here as event metadata,
             // and in the rolling-window row below as segment metadata.
             i.recording_events[0].event_kind_id = "x";
             return i;
         },
         "sample-stream recording event metadata is invalid"},
        {"rolling start kind",
         [] {
             auto i = continuous();
             i.segments[0].capture_policy_id = "rolling_window";
             i.recording_events[0].event_kind_id = "x";
             return i;
         },
         "sample-stream rolling-window segment metadata is invalid"},
        {"continuous lane",
         [] {
             auto i = continuous();
             i.segments[0].lane_range_refs[0].frame_count = 9;
             return i;
         },
         "sample-stream continuous segment lane range is invalid"},
        {"single shot with three windows",
         [] {
             auto i = multi_shot();
             for (auto& s : i.segments) s.capture_policy_id = "fixed_window";
             return i;
         },
         "sample-stream single-shot fixed-window segment count is invalid"},
        {"a trigger event short",
         [] {
             auto i = multi_shot();
             i.recording_events.pop_back();
             // Dropping the last event removes trigger-2, so window 2 is pointed at trigger-1 to
             // keep its reference valid. What remains wrong is two trigger events for three
             // windows.
             i.segments[2].cause_event_id = "trigger-1";
             return i;
         },
         "sample-stream fixed-window recording events are invalid"},
        {"missing trigger event",
         [] {
             auto i = multi_shot();
             i.segments[2].cause_event_id = "ghost";
             return i;
         },
         "sample-stream recording segment event reference is invalid"},
        {"trigger at the window start",
         [] {
             auto i = multi_shot();
             // The trigger is at 110, so both ends of the window count as inside: this row moves
             // the start onto it and the next one moves the end.
             i.segments[0].absolute_start_time_us = 110;
             return i;
         },
         ""},
        {"trigger at the window end",
         [] {
             auto i = multi_shot();
             i.segments[0].absolute_end_time_us = 110;
             return i;
         },
         ""},
        {"position 100",
         [] {
             auto i = multi_shot();
             // 100 is the last accepted percentage; the next row shows 101 refused.
             i.segments[0].trigger_position_percent = 100;
             return i;
         },
         ""},
        {"position 101",
         [] {
             auto i = multi_shot();
             i.segments[0].trigger_position_percent = 101;
             return i;
         },
         "sample-stream fixed-window segment metadata is invalid"},
        {"no window size",
         [] {
             auto i = multi_shot();
             i.segments[1].window_samples.reset();
             return i;
         },
         "sample-stream fixed-window window size is missing"},
        {"partial close without stop",
         [] {
             auto i = multi_shot();
             // The close reason stays post_window_complete, which contradicts a window marked as
             // lacking its later part.
             i.segments[2].incomplete_post = true;
             return i;
         },
         "sample-stream fixed-window partial close metadata is invalid"},
        {"empty foreign range",
         [] {
             auto i = multi_shot();
             // A range of zero frames is accepted even though its lane is not the index's own and
             // its start, 99, lies beyond the 10 frames.
             i.segments[0].lane_range_refs.push_back({"other", 99, 0});
             return i;
         },
         ""},
        {"range past the end",
         [] {
             auto i = multi_shot();
             // Window 2 starts at frame 6, so five frames would end at 11 in a recording of 10.
             i.segments[2].lane_range_refs[0].frame_count = 5;
             return i;
         },
         "sample-stream fixed-window segment lane range is invalid"},
    };
    for (const auto& c : cases) {
        // The prefix is added only for rows that expect an error; an accepted index must compare
        // equal to a wholly empty string.
        const std::string expected = *c.message ? prefix + c.message : "";
        EXPECT_EQ(check(c.make()), expected) << c.name;
    }
}

TEST(SampleStreamIndex, SingleShotNeedsOneWindow) {
    auto i = multi_shot();
    // Events and segments are removed in pairs, since a trigger without its window would break a
    // different rule. After both rounds, trigger-0 and window-0 remain beside the start and stop
    // events.
    i.recording_events.pop_back();
    i.segments.pop_back();
    for (auto& s : i.segments) s.capture_policy_id = "fixed_window";
    i.recording_events.pop_back();
    i.segments.pop_back();
    EXPECT_EQ(check(i), "");
    // Two triggers with two windows agree with each other, so only the count of windows is left to
    // object to.
    auto two = multi_shot();
    two.recording_events.pop_back();
    two.segments.pop_back();
    for (auto& s : two.segments) s.capture_policy_id = "fixed_window";
    EXPECT_EQ(check(two),
              "stream artifact sample-1 payload index file is invalid: sample-stream single-shot fixed-window segment "
              "count is invalid");
}

TEST(SampleStreamIndex, RevisionTexts) {
    RuntimeStreamArtifactManifest m;
    m.format_id = "sample-stream";
    m.format_version = 2;
    m.payload_summary.unit_count = 10;
    m.payload_summary.byte_count = 60;
    m.payload_summary.last_timestamp = 99;
    m.integrity_status.value = RuntimeStreamArtifactIntegrityStatusChecksumVerified{3};
    // An optional value prints as Some(...) when set and None when not; only last_timestamp was
    // set above, so the slot before it reads None.
    EXPECT_EQ(format_artifact_cache_key(m),
              "sample-stream:2:10:60:None:Some(99):ChecksumVerified { checksum_count: 3 }");
    m.descriptor_ref.descriptor_summary = "4 channels";
    // Until a descriptor length is assigned, the second half of the key reads 0.
    EXPECT_EQ(format_optional_pair_key(m), "4 channels:0");
    m.descriptor_ref.descriptor_byte_len = 812;
    EXPECT_EQ(format_optional_pair_key(m), "4 channels:812");
    EXPECT_TRUE(all_segments_are_continuous(continuous()));
    EXPECT_FALSE(all_segments_are_continuous(multi_shot()));
}

}  // namespace
