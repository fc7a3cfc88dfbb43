// The window read: the sample and event dumps of a replay window.
#include "runtime/protocol_dispatch/observation_replay/reads/window.h"

#include <gtest/gtest.h>

#include "runtime/protocol_dispatch/observation_replay/replay_dispatch.h"
#include "tests/runtime/protocol_dispatch/observation_replay/event_stream_reads_fixture.h"
#include "tests/runtime/protocol_dispatch/observation_replay/replay_fixture.h"
#include "tests/runtime/protocol_dispatch/observation_replay/replay_requests.h"
#include "tests/runtime/protocol_dispatch/observation_replay/segment_aware_fixture.h"

namespace {

using namespace replay_fixture;
using codec::JsonValue;

// The bound of 3 stops the dump before the fixture's ten frames are through, so truncated is true.
// At 1 kHz frame k lies at k * 1000 us, which puts the third frame at 2000.
TEST(ReplayEntry, DumpsAWindowOfSampleFrames) {
    TempRecording recording(default_spec());
    auto runtime = recording.runtime();
    const JsonValue window = at(answer(runtime, window_request(sample_bounds("3"))), "observation_replay_window");
    EXPECT_EQ(*at(at(window, "summary"), "replay_id").as_string(), "cap-1");
    const JsonValue& dump = at(window, "sample_dump");
    const auto& frames = *at(dump, "frames").as_array();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(at(frames[2], "timestamp_us"), JsonValue(std::uint64_t{2000}));
    EXPECT_EQ(at(dump, "truncated"), JsonValue(true));
}

}  // namespace

// Over a recording with an event stream, written by the recording fixture builder.
namespace event_stream_reads {

// Only event bounds are given, so the window holds an event dump and no sample dump. As with
// samples, stopping at the bound of 3 is reported as truncated.
TEST(ReplayEventReads, AWindowDumpsEventRecords) {
    Recording recording;
    auto runtime = recording.runtime();
    const JsonValue answer = send(runtime, window(recording, event_bounds("3")));
    const JsonValue& dump = at(at(answer, "observation_replay_window"), "event_dump");
    ASSERT_TRUE(dump.is_object());
    EXPECT_EQ(at(dump, "events").as_array()->size(), 3u);
    EXPECT_EQ(at(dump, "truncated"), JsonValue(true));
    // find gives a null pointer for an absent member, so this requires the key to be left out, not
    // present with a null value.
    EXPECT_FALSE(at(answer, "observation_replay_window").find("sample_dump"));
}

}  // namespace event_stream_reads

// A segment-aware model built in code, dumped the way the window read dumps it.
namespace segment_aware_fixture {

// The second frame's 0x18 is 8 + 16, two flag bits that must come out as two names, the invalid
// frame before the gap. Its display time of 10 is kept apart from its source time of 1'000'010.
TEST(SegmentAwareDump, FramesAtTheirDisplayTimesWithTheirFlags) {
    auto model = model_of({{1, 1}, {2, 2, 0x18}}, {span("a", 0, 30)}, {0, 10});
    sample_stream::SampleStreamDumpBounds bounds;
    // Well above the two frames of the model, so the limit cuts nothing.
    bounds.frame_count_limit = 10;
    auto dump = segment_aware_sample_dump(model, bounds);
    ASSERT_TRUE(dump) << dump.error().message;
    ASSERT_EQ(dump->frame_metadata.size(), 2u);
    EXPECT_EQ(dump->frame_metadata[1].timestamp_us, 10u);
    EXPECT_EQ(dump->frame_metadata[1].source_timestamp_us, 1'000'010u);
    EXPECT_EQ(dump->frame_metadata[1].quality_flags,
              (std::vector<std::string>{"contains_invalid_frame", "contains_gap_or_overrun"}));

    // With two frames the valid indices are 0 and 1. A bad reference fails the whole dump; the
    // good first frame is not returned alone.
    model.frame_references[1].frame_index = 2;  // one past the frames
    auto failed = segment_aware_sample_dump(model, bounds);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().code, "observation_replay_stream_unavailable");
    EXPECT_EQ(failed.error().message, "segment-aware sample frame reference is invalid");
}

}  // namespace segment_aware_fixture
