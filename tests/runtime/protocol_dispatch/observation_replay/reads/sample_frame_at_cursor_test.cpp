/*
 * Checks which frame is answered for a cursor time, how old it is there, and what is said when no
 * frame covers it. The first tests call locate_plain_sample_frame on small in-memory streams and
 * then mark_unavailable_cursor_sample, which adds the diagnostic for a gap. Later tests send
 * requests through the replay entry, to cover the shared cache and recordings split into trigger
 * windows. A frame holds from its own time until the next one is due, so cursors on both sides of
 * these edges are used.
 */
#include "runtime/protocol_dispatch/observation_replay/reads/sample_frame_at_cursor.h"

#include <gtest/gtest.h>

#include "tests/observation-core/sample_stream/fixture.h"
#include "tests/runtime/protocol_dispatch/observation_replay/replay_fixture.h"
#include "tests/runtime/protocol_dispatch/observation_replay/replay_requests.h"
#include "tests/runtime/protocol_dispatch/observation_replay/segmented_reads_fixture.h"

namespace {

using namespace observation_replay;
using Coverage = ProtocolSampleFrameCursorCoverage;

// Three frames at 1 kHz over channels a and b; frame k holds a = 10k, b = -k.
sample_stream::SampleStreamRecording three_frames(std::uint64_t first_sample_index = 0) {
    // At 1 kHz a frame lasts 1000 us, so the frames stand at 0, 1000 and 2000. A
    // first_sample_index of 5 moves them to 5000, 6000 and 7000, like a rolling window that has
    // dropped its oldest frames.
    const auto d = fixture::descriptor({fixture::channel("a"), fixture::channel("b")});
    fixture::FrameWriter w(d);
    w.frame(0, {0, 0}).frame(16, {10, -1}).frame(0, {20, -2});
    return fixture::recording(d, w.bytes, first_sample_index);
}

ProtocolObservationReplaySampleFrameAtCursor located(const sample_stream::SampleStreamRecording& recording,
                                                     std::uint64_t cursor, std::vector<std::string> channels = {}) {
    ProtocolObservationReplaySampleFrameAtCursor answer;
    // Coverage is set before the call, so an answer in which no frame is located reads as past the
    // end.
    answer.coverage = Coverage::after_last;
    answer.cursor_us = cursor;
    auto done = locate_plain_sample_frame(recording, channels, answer);
    // error() may be called only when there is no value, hence the choice. It is an EXPECT because
    // ASSERT needs a function that returns void.
    EXPECT_TRUE(done) << (done ? "" : done.error().message);
    // Must come after the lookup, since it judges the coverage found there: a gap gets a
    // diagnostic, while after_last stays without one.
    mark_unavailable_cursor_sample(answer);
    return answer;
}

// The frame is the latest one at or before the cursor, and the age is the distance to it: 1999
// gives the frame at 1000 with age 999.
TEST(SampleFrameAtCursor, CoverageFrameAndAge) {
    struct Case {
        const char* name;
        std::uint64_t first_sample_index;
        std::uint64_t cursor;
        Coverage coverage;
        std::optional<std::uint64_t> frame_time;  // none: no frame
        std::uint64_t age;
        bool diagnostic;
    };
    // The end is exclusive: three frames cover 0 to 2999, and 3000 is already after_last. With
    // first index 5 the stream covers 5000 to 7999, so 4000 lies before the retained part and is a
    // gap, 7500 takes the frame at 7000, and 8000 is past the end.
    const Case cases[] = {
        {"exactly at a frame", 0, 1000, Coverage::in_segment, 1000, 0, false},
        {"between frames takes the earlier", 0, 1999, Coverage::in_segment, 1000, 999, false},
        {"first frame", 0, 0, Coverage::in_segment, 0, 0, false},
        {"last frame's period", 0, 2999, Coverage::in_segment, 2000, 999, false},
        {"at the duration", 0, 3000, Coverage::after_last, std::nullopt, 0, false},
        {"rolling window: before the first retained frame", 5, 4000, Coverage::gap, std::nullopt, 0, true},
        {"rolling window: the retained tail is reachable", 5, 7500, Coverage::in_segment, 7000, 500, false},
        {"rolling window: past the retained end", 5, 8000, Coverage::after_last, std::nullopt, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto answer = located(three_frames(c.first_sample_index), c.cursor);
        EXPECT_EQ(answer.coverage, c.coverage);
        EXPECT_EQ(answer.frame_display_time_us, c.frame_time);
        EXPECT_EQ(answer.frame.has_value(), c.frame_time.has_value());
        // Age, segment and timestamp are checked only when a frame is expected, as the frame is
        // dereferenced here.
        if (c.frame_time) {
            EXPECT_EQ(answer.frame_age_us, c.age);
            EXPECT_EQ(answer.segment_id, "continuous");
            EXPECT_EQ(answer.frame->timestamp_us, *c.frame_time);
        }
        ASSERT_EQ(answer.diagnostics.size(), c.diagnostic ? 1u : 0u);
        if (c.diagnostic) {
            EXPECT_EQ(answer.diagnostics[0].code, "sample_frame_unavailable");
            EXPECT_EQ(answer.diagnostics[0].message, "sample at the cursor is unavailable");
        }
    }
}

// Cursor 1200 falls in frame 1, the one written with service value 16. That value comes back
// unchanged and also as a named quality flag. Asking for "b" alone leaves channel a out of the
// samples.
TEST(SampleFrameAtCursor, DecodesTheRequestedChannelsWithTheFrameFlags) {
    const auto answer = located(three_frames(), 1200, {"b"});
    ASSERT_TRUE(answer.frame);
    EXPECT_EQ(answer.frame->sample_index, 1u);
    EXPECT_EQ(answer.frame->service, 16);
    EXPECT_EQ(answer.frame->quality_flags, std::vector<std::string>{"contains_gap_or_overrun"});
    ASSERT_EQ(answer.frame->samples.size(), 1u);
    EXPECT_EQ(answer.frame->samples[0].channel_id, "b");
    // Compares the variants inside the raw values, so both the number and its signed integer type
    // have to match.
    EXPECT_EQ(answer.frame->samples[0].raw_value.value, (ProtocolSampleStreamRawValue{std::int64_t{-1}}.value));
}

// With no frames even cursor 0 is past the end. It is not a gap, so no diagnostic is added.
TEST(SampleFrameAtCursor, EmptyStreamIsAfterLast) {
    const auto d = fixture::descriptor({fixture::channel("a")});
    const auto answer = located(fixture::recording(d, {}), 0);
    EXPECT_EQ(answer.coverage, Coverage::after_last);
    EXPECT_TRUE(answer.diagnostics.empty());
}

// Calls the lookup directly, because located() expects success. The two failures share a code and
// differ in the message, which names the cause.
TEST(SampleFrameAtCursor, Failures) {
    struct Case {
        const char* name;
        std::vector<std::string> channels;
        std::uint64_t rate_numerator;
        const char* message_part;
    };
    const Case cases[] = {
        {"undeclared channel", {"zz"}, 1000, "zz"},
        {"zero timebase numerator", {}, 0, "InvalidTimebase"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto recording = three_frames();
        // Set after the recording is built, so that the bad rate reaches the lookup. The
        // undeclared-channel row keeps the valid 1000, leaving the channel as its only fault.
        recording.descriptor.rate_numerator = c.rate_numerator;
        ProtocolObservationReplaySampleFrameAtCursor answer;
        answer.cursor_us = 1000;
        auto done = locate_plain_sample_frame(recording, c.channels, answer);
        ASSERT_FALSE(done);
        EXPECT_EQ(done.error().code, "sample_frame_unavailable");
        EXPECT_NE(done.error().message.find(c.message_part), std::string::npos) << done.error().message;
    }
}

}  // namespace

// Through the replay entry, over the fixture recording (ten frames at 1 kHz, frame 3 invalid).
namespace {

using namespace replay_fixture;
using codec::JsonValue;

// Cursor 2500 gives frame 2 at 2000 with age 500. Ten frames end at 10000, so that cursor is
// after_last.
TEST(ReplayReads, CursorFrameSharedThroughTheReplayCache) {
    TempRecording recording(default_spec());
    auto runtime = recording.runtime();
    const JsonValue first = answer(runtime, cursor_request(2500));
    const JsonValue& located = at(first, "observation_replay_sample_frame_at_cursor");
    EXPECT_EQ(*at(located, "coverage").as_string(), "in_segment");
    EXPECT_EQ(*at(located, "segment_id").as_string(), "continuous");
    EXPECT_EQ(at(located, "frame_display_time_us"), JsonValue(std::uint64_t{2000}));
    EXPECT_EQ(at(located, "frame_age_us"), JsonValue(std::uint64_t{500}));
    EXPECT_EQ(at(at(located, "frame"), "sample_index"), JsonValue(std::uint64_t{2}));
    const JsonValue past = answer(runtime, cursor_request(10000));
    EXPECT_EQ(*at(at(past, "observation_replay_sample_frame_at_cursor"), "coverage").as_string(), "after_last");
    // Both requests must use the same runtime, as the counters belong to its cache: the first read
    // loads the sample data and the second finds it there, even though its cursor is different.
    EXPECT_EQ(runtime.replay_cache->sample_data.counters.misses, 1u);
    EXPECT_EQ(runtime.replay_cache->sample_data.counters.hits, 1u);
}

}  // namespace

// Through the replay entry, over a recording captured in trigger windows: its
// frames are found on the display axis that lays the windows out one after
// another, not by their position in the stored order.
namespace segmented_reads {

// Channel a holds the frame's position in the stored order, so the value shows which frame was
// picked. Frame 50 opens the second window at 56250, and 60300 gives frame 54 at 56250 + 4 * 1000
// = 60250, with age 50.
TEST_F(SegmentedReads, CursorCoverageOnTheDisplayAxis) {
    struct Case {
        const char* name;
        std::uint64_t cursor;
        const char* coverage;
        bool segment;                           // a segment id is answered
        std::optional<std::uint64_t> frame_at;  // display time of the answered frame
        std::uint64_t age;
        std::int64_t value;  // channel a of the answered frame
    };
    // There are two kinds of gap: 20400 lies inside a window and still has a segment id, while
    // 53000 lies between windows and has none. The rows start in the first window, because the
    // first frame answered sets the segment id the others are compared with.
    const Case cases[] = {
        {"first frame", 0, "in_segment", true, 0, 0, 0},
        {"between frames of the first window", 1500, "in_segment", true, 1000, 500, 1},
        {"a flagged frame is a gap inside the window", 20400, "gap", true, std::nullopt, 0, 0},
        {"between the windows", 53000, "gap", false, std::nullopt, 0, 0},
        // Stored order would put frame 56 here; the display axis gives frame 50.
        {"start of the second window", 56250, "in_segment", true, 56250, 0, 50},
        {"inside the second window", 60300, "in_segment", true, 60250, 50, 54},
        {"past the last window", 106250, "after_last", false, std::nullopt, 0, 0},
    };
    std::optional<std::string> first_segment;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const JsonValue got = cursor(c.cursor);
        if (got.is_null()) continue;
        EXPECT_EQ(*at(got, "coverage").as_string(), c.coverage);
        EXPECT_EQ(!at(got, "segment_id").is_null(), c.segment);
        // as_string() gives a null pointer when the id is null, so an empty string stands in for
        // it. "continuous" is the segment id of recordings without windows and must not appear
        // here.
        EXPECT_NE(at(got, "segment_id").as_string() ? *at(got, "segment_id").as_string() : "", "continuous");
        EXPECT_EQ(number(at(got, "frame_display_time_us")), c.frame_at);
        // Holds for the gap rows too, unlike the plain lookup, where a gap carries a diagnostic.
        EXPECT_TRUE(at(got, "diagnostics").as_array()->empty());
        if (!c.frame_at) {
            EXPECT_TRUE(at(got, "frame").is_null());
            continue;
        }
        EXPECT_EQ(number(at(got, "frame_age_us")), c.age);
        const auto& samples = *at(at(got, "frame"), "samples").as_array();
        ASSERT_EQ(samples.size(), 1u);
        EXPECT_EQ(*at(samples[0], "channel_id").as_string(), "a");
        EXPECT_EQ(codec::to_json_text(at(samples[0], "raw_value")), std::to_string(c.value));
        const std::string segment = *at(got, "segment_id").as_string();
        if (!first_segment) first_segment = segment;
        // 56250 is where the second window starts, so cursors from there on must have a segment id
        // different from that of the first window.
        if (c.cursor >= 56250)
            EXPECT_NE(segment, *first_segment);
        else
            EXPECT_EQ(segment, *first_segment);
    }
}

}  // namespace segmented_reads
