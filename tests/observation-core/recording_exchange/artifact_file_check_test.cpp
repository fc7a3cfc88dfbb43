/*
 * Breaks stream artifact files and packed indexes in small ways and checks the exact refusal text.
 * The on-disk test builds a library in a temporary folder, lets a case damage a file or the
 * manifest, then calls verify_stream_artifact_files with that manifest. The StreamIndexChecks
 * tables work in memory: a case changes an index that passes, and
 * check_sample_stream_packed_frame_index must name the rule it broke. In these tables an empty
 * expected text means that the check must pass. The last test fixes the wording of the cache key
 * and revision texts made from a manifest.
 */
#include "observation-core/recording_exchange/artifact_file_check.h"

#include <gtest/gtest.h>

#include <functional>

#include "exchange_fixture.h"
#include "observation-core/stream_artifact/event_stream_index.h"
#include "observation-core/stream_artifact/sample_stream_index.h"

namespace {

using namespace exchange_test;
using namespace recording_exchange;

// Takes chunk objects already joined by commas; an empty string gives an index with no chunks. The
// bound of 1000 leaves room for the 100 and 50 byte chunks below, so those cases do not fail on
// chunk size.
std::string event_index(const std::string& chunks) {
    return R"({"format_id":"runtime.event_stream_packed_chunks","format_version":2,"chunk_max_bytes":1000,"chunks":[)" +
           chunks + "]}";
}

// The length goes into both the metadata and body_len, so the two agree. The base is the sixth
// metadata element, which the time order case varies. The chunks share one body file, so the
// offsets of consecutive chunks must join up: 0 with length 100 is followed by 100.
std::string event_chunk(std::uint64_t offset, std::uint64_t length, std::uint64_t base = 0) {
    return R"({"metadata":["event_batch",16,0,1,)" + std::to_string(length) + "," + std::to_string(base) +
           R"(,0,0,0,["not_present",null]],"body_file":"chunks/body-0.bin","body_offset":)" + std::to_string(offset) +
           R"(,"body_len":)" + std::to_string(length) + R"(,"codec":"none"})";
}

// Kept whole: a table of cases; its rows read best side by side.
TEST(ArtifactFileCheck, OutcomesPerBrokenFile) {
    // The expected text comes from the function and not from a field, because several messages
    // contain the path of a temporary folder that exists only while the case runs.
    struct Case {
        const char* name;
        bool sample;  // which artifact is checked
        // Breaks the artifact folder; gives the expected text ("" passes).
        std::function<std::string(const fs::path& folder, RuntimeStreamArtifactManifest& m)> breaks;
    };
    const Case cases[] = {
        {"sample intact", true, [](const fs::path&, auto&) { return std::string(); }},
        {"event intact", false, [](const fs::path&, auto&) { return std::string(); }},
        {"sample body one byte short", true,
         [](const fs::path& f, auto&) {
             // The fixture's index declares 3 frames of 4 bytes, so 11 bytes is one short of the
             // 12 needed.
             write_file(f / "frames/chunk-0.bin", std::string(11, 'x'));
             return "sample-stream packed frame body is truncated at " + (f / "frames/chunk-0.bin").string();
         }},
        {"longer sample body passes", true,
         [](const fs::path& f, auto&) {
             // The declared length is a lower bound for the file: a thirteenth byte that no chunk
             // covers is accepted.
             write_file(f / "frames/chunk-0.bin", std::string(13, 'x'));
             return std::string();
         }},
        {"sample body missing", true,
         [](const fs::path& f, auto&) {
             fs::remove(f / "frames/chunk-0.bin");
             return "sample-stream packed frame body check failed at " + (f / "frames/chunk-0.bin").string() +
                    ": No such file or directory";
         }},
        {"descriptor missing", true,
         [](const fs::path& f, auto&) {
             fs::remove(f / "descriptor.json");
             return "descriptor check failed at " + (f / "descriptor.json").string() + ": No such file or directory";
         }},
        {"sample descriptor unreadable as a descriptor", true,
         [](const fs::path& f, auto&) {
             // An empty array is well-formed JSON, so this reaches the step that turns JSON into a
             // descriptor rather than failing as broken text.
             write_file(f / "descriptor.json", "[]");
             return std::string("sample-stream descriptor is invalid: ");
         }},
        {"frame index missing", true,
         [](const fs::path& f, auto&) {
             fs::remove(f / "frames/packed-index.json");
             return "sample-stream packed frame index check failed at " + (f / "frames/packed-index.json").string() +
                    ": No such file or directory";
         }},
        {"frame index not JSON", true,
         [](const fs::path& f, auto&) {
             write_file(f / "frames/packed-index.json", "{");
             return std::string("sample-stream packed frame index is invalid: ");
         }},
        {"frame index of another format", true,
         [](const fs::path& f, auto&) {
             auto text = read_file(f / "frames/packed-index.json");
             // Swaps the leading "runtime" for the equally long "another". The file stays valid
             // JSON with the same fields, so it parses and is then refused by the header check,
             // whose message names the artifact.
             text.replace(text.find("runtime.sample_stream_packed_frames"), 7, "another");
             write_file(f / "frames/packed-index.json", text);
             return std::string(
                 "stream artifact sample-000000000001 payload index file is invalid: "
                 "sample-stream packed frame index header is invalid");
         }},
        {"event bodies of two chunks need 150 bytes", false,
         [](const fs::path& f, auto&) {
             write_file(f / "chunks/packed-index.json.gz",
                        gzip(event_index(event_chunk(0, 100) + "," + event_chunk(100, 50))));
             // The second chunk ends at 100 + 50 = 150, so 149 bytes would hold the first chunk
             // but not both.
             write_file(f / "chunks/body-0.bin", std::string(149, 'x'));
             return "event-stream packed body is truncated at " + (f / "chunks/body-0.bin").string();
         }},
        {"event bodies of 150 bytes pass", false,
         [](const fs::path& f, auto&) {
             write_file(f / "chunks/packed-index.json.gz",
                        gzip(event_index(event_chunk(0, 100) + "," + event_chunk(100, 50))));
             // Exactly 150 bytes is enough. The body is filler and no real event data, so a pass
             // also shows that this check measures the body without decoding it.
             write_file(f / "chunks/body-0.bin", std::string(150, 'x'));
             return std::string();
         }},
        {"event chunks out of place", false,
         [](const fs::path& f, auto&) {
             // The first chunk ends at 100 and the second starts at 101, which leaves a gap of one
             // byte. The fixture's 4 byte body is too short as well, yet the index error is the
             // one expected, so the index has to be judged before the body's length.
             write_file(f / "chunks/packed-index.json.gz",
                        gzip(event_index(event_chunk(0, 100) + "," + event_chunk(101, 50))));
             return std::string(
                 "stream artifact event-000000000002 payload index file is invalid: "
                 "event-stream packed chunk offsets are invalid");
         }},
        {"event chunks going back in time", false,
         [](const fs::path& f, auto&) {
             // The offsets join up correctly, so the base going from 10 back to 5 is the fault
             // under test.
             write_file(f / "chunks/packed-index.json.gz",
                        gzip(event_index(event_chunk(0, 100, 10) + "," + event_chunk(100, 50, 5))));
             return std::string(
                 "stream artifact event-000000000002 payload index file is invalid: "
                 "event-stream packed chunk time order is invalid");
         }},
        {"event index not compressed", false,
         [](const fs::path& f, auto&) {
             // Plain JSON under the .gz name. The end of the message is zlib's own text for input
             // that does not start with a valid header.
             write_file(f / "chunks/packed-index.json.gz", event_index(""));
             return std::string("event-stream packed chunk index is invalid: incorrect header check");
         }},
        {"event index with trailing bytes", false,
         [](const fs::path& f, auto&) {
             // The compressed index itself is complete, so the check has to notice the byte left
             // over after the end of the gzip stream.
             write_file(f / "chunks/packed-index.json.gz", gzip(event_index("")) + "x");
             return std::string("event-stream packed chunk index is invalid: event index has trailing compressed data");
         }},
        {"event index missing", false,
         [](const fs::path& f, auto&) {
             fs::remove(f / "chunks/packed-index.json.gz");
             return "event-stream packed chunk index check failed at " + (f / "chunks/packed-index.json.gz").string() +
                    ": No such file or directory";
         }},
        {"event body missing", false,
         [](const fs::path& f, auto&) {
             fs::remove(f / "chunks/body-0.bin");
             return "event-stream packed body check failed at " + (f / "chunks/body-0.bin").string() +
                    ": No such file or directory";
         }},
        {"artifact without URI", true,
         [](const fs::path&, RuntimeStreamArtifactManifest& m) {
             // This case and the next leave the folder intact and change the manifest, so the
             // refusal comes from the manifest's own fields.
             m.artifact_uri.reset();
             return std::string("stream artifact sample-000000000001 has no runtime-owned artifact uri");
         }},
        {"observation artifact", true,
         [](const fs::path&, RuntimeStreamArtifactManifest& m) {
             m.artifact_kind = RuntimeStreamArtifactKind::ObservationArtifact;
             return std::string("stream artifact sample-000000000001 has unsupported kind observation_artifact");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder and library per case keep one case's damage from reaching the next.
        TempFolder dir;
        auto lib = build_library(dir.path);
        // A copy, so that a case can change the manifest without touching the catalog.
        auto manifest = lib.catalog.artifacts.at(c.sample ? kSampleId : kEventId);
        const auto folder = c.sample ? stream_artifact::sample_stream_artifact_folder(dir.path, kSampleId)
                                     : stream_artifact::event_stream_artifact_folder(dir.path, kEventId);
        // Has to run before the check, as it does the damage as well as giving the expected text.
        const std::string expected = c.breaks(folder, manifest);
        auto r = verify_stream_artifact_files(lib.storage, manifest);
        if (expected.empty()) {
            EXPECT_TRUE(r) << r.error().to_string();
        } else {
            ASSERT_FALSE(r);
            // A trailing space marks an expected text that is just the start of the message, as in
            // "sample-stream descriptor is invalid: ". The text is known to be non-empty here, so
            // back() is valid.
            if (expected.back() == ' ')
                EXPECT_TRUE(r.error().to_string().starts_with(expected))
                    << r.error().to_string();  // then the parser's own text
            else
                EXPECT_EQ(r.error().to_string(), expected);
        }
    }
}

// The manifest is neither added to the catalog nor saved; its files are simply placed in the
// folder its id leads to. The check must pass from the storage and the manifest alone, without
// needing a catalog entry.
TEST(ArtifactFileCheck, ArtifactMissingFromTheCatalogIsCheckedAsGiven) {
    TempFolder dir;
    auto lib = build_library(dir.path);
    const auto manifest = sample_manifest("sample-000000000077", kCaptureId);
    for (const auto& [rel, bytes] : sample_artifact_files())
        write_file(stream_artifact::sample_stream_artifact_folder(dir.path, manifest.artifact_id) / rel, bytes);
    EXPECT_TRUE(verify_stream_artifact_files(lib.storage, manifest));
}

TEST(StreamIndexChecks, SampleChunkLayout) {
    RuntimeSampleStreamPackedFrameIndex index;
    index.format_id = "runtime.sample_stream_packed_frames";
    index.format_version = 2;
    index.frame_size_bytes = 4;
    index.chunk_max_bytes = 8;
    index.frame_count = 3;
    // Three frames of 4 bytes split 2 and 1, so the bodies are 8 and 4 bytes. The larger one
    // equals chunk_max_bytes, which shows that the bound itself is allowed.
    index.chunks = {{"frames/a.bin", 0, 2, 8, "none"}, {"frames/b.bin", 2, 1, 4, "none"}};
    // Must follow the frame count, which it copies into the segment's lane range.
    set_continuous_model(index);
    struct Case {
        const char* name;
        std::function<void(RuntimeSampleStreamPackedFrameIndex&)> mutate;
        const char* error;
    };
    // The first chunk covers frames 0 and 1, so a second one starting at 3 skips frame 2. A bound
    // of 7 is one below the first body's 8 bytes.
    const Case cases[] = {
        {"valid", [](auto&) {}, ""},
        {"zero frame size", [](auto& i) { i.frame_size_bytes = 0; },
         "sample-stream packed frame index header is invalid"},
        {"gap between chunks", [](auto& i) { i.chunks[1].first_sample_index = 3; },
         "sample-stream packed frame chunk is invalid"},
        {"compressed chunk", [](auto& i) { i.chunks[0].codec = "gzip"; },
         "sample-stream packed frame chunk is invalid"},
        {"chunk above the bound", [](auto& i) { i.chunk_max_bytes = 7; },
         "sample-stream packed frame chunk is invalid"},
        {"length not frames times size",
         [](auto& i) {
             // One frame of 4 bytes needs a length of 4. The wrong value 5 still lies under the
             // bound of 8, so the length rule is the one that fails.
             i.chunks[1].body_len = 5;
             i.chunk_max_bytes = 8;
         },
         "sample-stream packed frame chunk length is invalid"},
        {"length overflowing",
         [](auto& i) {
             // (2^63 - 1) * 4 does not fit in 64 bits, so the product must not be trusted to wrap.
             // The total count is wrong too, but the length error is expected, so lengths are
             // judged before the total.
             i.chunks[1].frame_count = UINT64_MAX / 2;
             i.frame_count = 0;
         },
         "sample-stream packed frame chunk length is invalid"},
        {"total count differs", [](auto& i) { i.frame_count = 4; }, "sample-stream packed frame count is invalid"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto copy = index;
        c.mutate(copy);
        auto r = stream_artifact::check_sample_stream_packed_frame_index("sample-1", copy);
        // Looks at the first character, since comparing a const char pointer with "" would compare
        // addresses.
        if (*c.error == '\0') {
            EXPECT_TRUE(r);
        } else {
            ASSERT_FALSE(r);
            EXPECT_EQ(r.error().to_string(),
                      std::string("stream artifact sample-1 payload index file is invalid: ") + c.error);
        }
    }
}

// Two triggered windows of a multi-shot recording; the second was cut short by the stop.
RuntimeSampleStreamPackedFrameIndex fixed_window_index() {
    RuntimeSampleStreamPackedFrameIndex index;
    index.format_id = "runtime.sample_stream_packed_frames";
    index.format_version = 2;
    index.frame_size_bytes = 4;
    index.chunk_max_bytes = 64;
    // Ten frames of 4 bytes give the one chunk its 40 bytes, under the bound of 64.
    index.frame_count = 10;
    index.chunks = {{"frames/a.bin", 0, 10, 40, "none"}};
    // Supplies the lane id and the start and stop events, which stay at positions 0 and 1. The
    // triggers are appended after them, and the continuous segment it adds is replaced at the end.
    // Cases below rely on these positions.
    set_continuous_model(index);
    index.recording_events.push_back({"trigger-1", 1200, "recording.trigger", "threshold", std::nullopt});
    index.recording_events.push_back({"trigger-2", 1900, "recording.trigger", "threshold", std::nullopt});
    RuntimeSampleStreamRecordingSegmentIndexEntry first;
    first.segment_id = "window-1";
    // Frames 0 to 5, as many as window_samples says. The trigger at 1200 lies inside the window's
    // times, 1100 to 1300.
    first.lane_range_refs = {{"sample-lane-000000000000", 0, 6}};
    first.absolute_start_time_us = 1100;
    first.absolute_end_time_us = 1300;
    first.cause_event_id = "trigger-1";
    first.window_samples = 6;
    first.trigger_position_percent = 50;
    first.capture_policy_id = "multi_shot_fixed_window";
    first.close_reason_id = "post_window_complete";
    // The copy carries over the policy, the window size and the trigger position, so the fields
    // set below are the ones in which the windows differ.
    auto second = first;
    second.segment_id = "window-2";
    // Frames 6 to 9, ending exactly at the lane's 10 frames. The extra empty range on another lane
    // must not disturb the check.
    second.lane_range_refs = {{"sample-lane-000000000000", 6, 4}, {"other-lane", 99, 0}};
    second.absolute_start_time_us = 1800;
    second.absolute_end_time_us = 2000;
    second.cause_event_id = "trigger-2";
    // The window holds 4 of its 6 samples. A window marked this way has to end with the stop event
    // and the close reason "stop"; its end time, 2000, is that event's time.
    second.incomplete_post = true;
    second.end_event_id = "recording-local-event-000000000001";
    second.close_reason_id = "stop";
    index.segments = {first, second};
    return index;
}

TEST(StreamIndexChecks, RecordingModels) {
    using Index = RuntimeSampleStreamPackedFrameIndex;
    struct Case {
        const char* name;
        std::function<Index()> make;
        const char* error;
    };
    // Setting the continuous model again drops the triggers and both windows, leaving two events
    // and one segment over the 10 frames.
    const auto continuous = [] {
        Index i = fixed_window_index();
        set_continuous_model(i);
        return i;
    };
    // Wraps a maker in another that applies one change. Both are captured by value and the index
    // is built anew on each call, so cases do not share state.
    const auto with = [](std::function<Index()> base, std::function<void(Index&)> f) {
        return [base, f] {
            Index i = base();
            f(i);
            return i;
        };
    };
    // Two cases sit right at a limit: an end of 1199 puts the trigger at 1200 just outside its
    // window, and a range of 5 frames from 6 ends at 11, past the lane's 10.
    const Case cases[] = {
        {"continuous", continuous, ""},
        {"rolling window", with(continuous, [](Index& i) { i.segments[0].capture_policy_id = "rolling_window"; }), ""},
        {"multi-shot windows", fixed_window_index, ""},
        {"other lane", with(continuous, [](Index& i) { i.sample_lane_id = "lane-1"; }),
         "sample-stream recording segment model is invalid"},
        {"no segments", with(continuous, [](Index& i) { i.segments.clear(); }),
         "sample-stream recording segment model is invalid"},
        {"repeated event id",
         with(continuous, [](Index& i) { i.recording_events[1].event_id = i.recording_events[0].event_id; }),
         "sample-stream recording event ids are invalid"},
        {"reference to an unknown event", with(continuous, [](Index& i) { i.segments[0].cause_event_id = "nope"; }),
         "sample-stream recording segment event reference is invalid"},
        {"reference without events", with(continuous, [](Index& i) { i.recording_events.clear(); }),
         "sample-stream recording segment event reference is invalid"},
        {"unknown policy", with(continuous, [](Index& i) { i.segments[0].capture_policy_id = "burst"; }),
         "sample-stream recording capture policy is invalid"},
        {"continuous with a third event",
         with(continuous,
              [](Index& i) {
                  // The id is new and no segment refers to it, so neither the id rule nor the
                  // reference rule applies. A continuous recording has to have just its start and
                  // stop events.
                  i.recording_events.push_back({"x", 1, "k", "s", std::nullopt});
              }),
         "sample-stream continuous recording events are invalid"},
        {"start event renamed",
         with(continuous,
              [](Index& i) {
                  i.recording_events[0].event_id = "x";
                  // Renamed together with the event so that the reference still resolves;
                  // otherwise the case would not reach the rule about the missing start event.
                  i.segments[0].start_event_id = "x";
              }),
         "sample-stream recording start event is missing"},
        {"stop of another source", with(continuous, [](Index& i) { i.recording_events[1].event_source_id = "user"; }),
         "sample-stream recording event metadata is invalid"},
        {"segment ends elsewhere", with(continuous, [](Index& i) { i.segments[0].absolute_end_time_us = 1999; }),
         "sample-stream continuous segment metadata is invalid"},
        {"segment covers part of the lane",
         with(continuous, [](Index& i) { i.segments[0].lane_range_refs[0].frame_count = 9; }),
         "sample-stream continuous segment lane range is invalid"},
        {"rolling window open at the end",
         with(continuous,
              [](Index& i) {
                  i.segments[0].capture_policy_id = "rolling_window";
                  // The same policy with its end time in place passes in the second case of this
                  // table.
                  i.segments[0].absolute_end_time_us.reset();
              }),
         "sample-stream rolling-window segment metadata is invalid"},
        {"single shot with two windows",
         with(fixed_window_index,
              [](Index& i) {
                  // Both windows change policy, since two windows are valid under
                  // multi_shot_fixed_window but not under fixed_window.
                  for (auto& s : i.segments) s.capture_policy_id = "fixed_window";
              }),
         "sample-stream single-shot fixed-window segment count is invalid"},
        {"window without trigger", with(fixed_window_index, [](Index& i) { i.segments[0].cause_event_id.reset(); }),
         "sample-stream fixed-window trigger reference is missing"},
        {"window without size", with(fixed_window_index, [](Index& i) { i.segments[0].window_samples.reset(); }),
         "sample-stream fixed-window window size is missing"},
        {"window without trigger position",
         with(fixed_window_index, [](Index& i) { i.segments[1].trigger_position_percent.reset(); }),
         "sample-stream fixed-window trigger position is missing"},
        {"trigger outside its window",
         with(fixed_window_index, [](Index& i) { i.segments[0].absolute_end_time_us = 1199; }),
         "sample-stream fixed-window segment metadata is invalid"},
        {"trigger position above 100",
         with(fixed_window_index, [](Index& i) { i.segments[0].trigger_position_percent = 101; }),
         "sample-stream fixed-window segment metadata is invalid"},
        {"cut window not closed by the stop",
         with(fixed_window_index, [](Index& i) { i.segments[1].close_reason_id = "x"; }),
         "sample-stream fixed-window partial close metadata is invalid"},
        {"complete window with an end event",
         with(fixed_window_index, [](Index& i) { i.segments[0].end_event_id = "recording-local-event-000000000001"; }),
         "sample-stream fixed-window complete close metadata is invalid"},
        {"window past the lane",
         with(fixed_window_index, [](Index& i) { i.segments[1].lane_range_refs[0].frame_count = 5; }),
         "sample-stream fixed-window segment lane range is invalid"},
        {"events not segments plus two",
         with(fixed_window_index,
              [](Index& i) {
                  i.recording_events.pop_back();
                  // With trigger-2 gone, three events remain where two segments need four.
                  // Pointing the second window at trigger-1 keeps its reference valid. That
                  // trigger lies outside the window's times, yet the event count is what must be
                  // reported.
                  i.segments[1].cause_event_id = "trigger-1";
              }),
         "sample-stream fixed-window recording events are invalid"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = stream_artifact::check_sample_stream_packed_frame_index("sample-1", c.make());
        if (*c.error == '\0') {
            EXPECT_TRUE(r) << r.error().to_string();
        } else {
            ASSERT_FALSE(r);
            EXPECT_EQ(r.error().to_string(),
                      std::string("stream artifact sample-1 payload index file is invalid: ") + c.error);
        }
    }
}

TEST(StreamIndexChecks, RevisionTexts) {
    auto m = sample_manifest("sample-1", "capture-1");
    // The last timestamp stays unset, so the key shows both forms, Some(5) and None. The numbers
    // before them are the format version 2, 3 units and 12 bytes.
    m.payload_summary.first_timestamp = 5;
    m.integrity_status.value = RuntimeStreamArtifactIntegrityStatusChecksumVerified{2};
    EXPECT_EQ(stream_artifact::format_artifact_cache_key(m),
              "sample-stream:2:3:12:Some(5):None:ChecksumVerified { checksum_count: 2 }");
    // A missing descriptor length is written as 0.
    m.descriptor_ref.descriptor_byte_len.reset();
    EXPECT_EQ(stream_artifact::format_optional_pair_key(m), "summary:0");
    auto e = event_manifest("event-2", "capture-1");
    e.publication_state.value = RuntimeStreamArtifactPublicationStatePendingCleanup{"gone"};
    // Unlike the cache key, this text also names the capture and the artifact, and it writes the
    // pending cleanup reason in quotes.
    EXPECT_EQ(stream_artifact::format_artifact_revision_text(e),
              "capture=capture-1;artifact=event-2;kind=event_stream;format=event-stream:1;descriptor=summary:10;"
              "payload=3:12:None:None;state=PendingCleanup { reason: \"gone\" };integrity=NotChecked");
}

}  // namespace
