// Replay reads of an event stream through the replay entry, over recordings
// written by the recording fixture builder: the segment-mapped overlay, and
// the failures of the event reads that a fixture can provoke.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "runtime/protocol_dispatch/observation_replay/projection/segment_event_overlay.h"
#include "tests/runtime/protocol_dispatch/observation_replay/event_stream_reads_fixture.h"

namespace event_stream_reads {

// Each case builds a fresh recording, optionally damages its files, sends one request and reads
// the failure object of the answer. A damaged recording therefore cannot affect the next case.
TEST(ReplayEventReads, FailuresOfTheEventReads) {
    struct Case {
        std::string name;
        // May be left empty, as in the bounds case, where the request alone provokes the failure.
        std::function<void(const Recording&)> damage;
        std::function<std::string(const Recording&)> request;
        std::string code;
        std::string message;  // empty: not compared
    };
    const Case cases[] = {
        {"empty event bounds",
         {},
         [](const Recording& r) { return window(r, event_bounds("null")); },
         "observation_replay_window_bounds_empty",
         "event replay window bounds are empty"},
        {"event descriptor missing", [](const Recording& r) { fs::remove(r.event_folder() / "descriptor.json"); },
         [](const Recording& r) { return describe(r); }, "observation_replay_saved_data_missing", ""},
        {"event chunk index unreadable as a dump",
         [](const Recording& r) {
             // Truncates each regular file below the chunks folder to the single byte "x". The
             // files still exist, so the expected code is the one for corrupt data and not the one
             // for missing data.
             for (const auto& entry : fs::recursive_directory_iterator(r.event_folder() / "chunks"))
                 if (entry.is_regular_file()) std::ofstream(entry.path(), std::ios::binary | std::ios::trunc) << "x";
         },
         [](const Recording& r) { return window(r, event_bounds("3")); }, "observation_replay_saved_data_corrupt", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Recording recording;
        // Calling an empty std::function throws std::bad_function_call, hence the test first. The
        // damage is done before the runtime is created, so no read through it can come earlier.
        if (c.damage) c.damage(recording);
        auto runtime = recording.runtime();
        const JsonValue answer = send(runtime, c.request(recording));
        const JsonValue& failure = at(answer, "failure");
        EXPECT_EQ(*at(failure, "code").as_string(), c.code);
        if (!c.message.empty()) {
            EXPECT_EQ(*at(failure, "message").as_string(), c.message);
        }
    }
}

// Projects the overlay through two segments that leave a gap in source time, then moves the
// viewport past the end of the replay.
TEST(ReplayEventReads, SegmentMappedOverlayShowsOnlyWhatTheSegmentsShow) {
    Recording recording;
    auto runtime = recording.runtime();
    auto context = observation_replay::new_replay_request_context(runtime.storage, runtime.publication_store);
    // Events at 0, 1000, ..., 9000.  Replay [0, 2500) shows source [0, 2500];
    // replay [2500, 5000) shows source [6000, 8500].
    const std::vector<observation_replay::DisplaySegment> segments{{"a", 0, 2500, 0, 2500},
                                                                   {"b", 2500, 5000, 6000, 8500}};
    // The viewport is given in replay time: 5000 us over 50 pixels makes 100 us per bucket.
    ProtocolPlorimethViewViewport viewport;
    viewport.visible_start_us = 0;
    viewport.visible_end_us = 5000;
    viewport.plot_pixel_width = 50;
    viewport.plot_pixel_height = 10;
    auto overlay = observation_replay::project_segment_mapped_event_overlay(context, recording.event_artifact_id,
                                                                            segments, viewport, {}, {});
    ASSERT_TRUE(overlay) << overlay.error().message;
    std::vector<std::uint64_t> times;
    for (const auto& m : overlay->markers) times.push_back(m.timestamp);
    // Source events 0, 1000 and 2000 keep their times. Source 6000, 7000 and 8000 move back by
    // 3500 (6000 - 2500) to 2500, 3500 and 4500. Events 3000, 4000, 5000 and 9000 lie in neither
    // source interval.
    EXPECT_EQ(times, (std::vector<std::uint64_t>{0, 1000, 2000, 2500, 3500, 4500}));
    EXPECT_EQ(overlay->bucket_count, 50u);
    // The fourth marker stands at replay time 2500, so its bucket is 2500 * 50 / 5000 = 25.
    EXPECT_EQ(overlay->markers[3].x_bucket_index, 25u);
    // Events between the two source intervals never reach the caps.
    EXPECT_EQ(overlay->omitted_marker_count, 0u);

    // The source stream does have events at 6000 and 7000, so an empty result also shows that the
    // viewport is not read as source time.
    viewport.visible_start_us = 6000;  // beyond every segment
    viewport.visible_end_us = 7000;
    auto empty = observation_replay::project_segment_mapped_event_overlay(context, recording.event_artifact_id,
                                                                          segments, viewport, {}, {});
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->markers.empty());
    // With no segment in view the result is a success with zero buckets, not a failure and not 50
    // empty buckets.
    EXPECT_EQ(empty->bucket_count, 0u);
}

}  // namespace event_stream_reads
