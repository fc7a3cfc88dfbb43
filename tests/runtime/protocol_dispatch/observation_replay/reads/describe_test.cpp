// The describe read: what a recording's description carries.
#include <gtest/gtest.h>

#include "runtime/protocol_dispatch/observation_replay/replay_dispatch.h"
#include "tests/runtime/protocol_dispatch/observation_replay/event_stream_reads_fixture.h"
#include "tests/runtime/protocol_dispatch/observation_replay/replay_fixture.h"
#include "tests/runtime/protocol_dispatch/observation_replay/replay_requests.h"

namespace {

using namespace replay_fixture;
using codec::JsonValue;

// The fixture recording has ten frames at 1 kHz and no event stream. That absence is only a
// diagnostic: the summary, the sample descriptor and the state index must still be complete.
TEST(ReplayEntry, DescribesTheFixtureRecording) {
    TempRecording recording(default_spec());
    auto runtime = recording.runtime();
    // Held by value because the answer is a temporary that ends with this statement; a reference
    // into it would dangle. The references below point into this copy.
    const JsonValue described = at(answer(runtime, describe_request()), "observation_replay_description");
    const JsonValue& summary = at(described, "summary");
    EXPECT_EQ(*at(summary, "replay_id").as_string(), "cap-1");
    EXPECT_EQ(*at(summary, "name").as_string(), "Bench run");
    EXPECT_EQ(*at(at(summary, "timebase"), "timebase_id").as_string(), "cap-1-runtime-ingestion-monotonic");
    const auto& tracks = *at(summary, "tracks").as_array();
    ASSERT_EQ(tracks.size(), 1u);
    EXPECT_EQ(*at(at(tracks[0], "artifact"), "uri").as_string(), "artifact://sample-streams/sample-1");
    EXPECT_EQ(codes_of(at(summary, "diagnostics")),
              std::vector<std::string>{"observation_replay_missing_event_stream"});
    EXPECT_EQ(at(at(described, "sample_descriptor"), "channels").as_array()->size(), 3u);
    const JsonValue& extent = at(described, "sample_time_extent");
    EXPECT_EQ(at(extent, "start_us"), JsonValue(std::uint64_t{0}));
    // Ten periods of 1000 us; the end is exclusive, so it lies one period after the start of the
    // last frame at 9000.
    EXPECT_EQ(at(extent, "end_us_exclusive"), JsonValue(std::uint64_t{10000}));
    EXPECT_EQ(at(described, "sample_displays_applicable"), JsonValue(true));
    // The invalid frame 3 ends the state's run: it begins again at frame 4.
    const JsonValue& occurrences = at(described, "state_occurrence_index");
    const auto& states = *at(occurrences, "states").as_array();
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(*at(states[0], "lane_id").as_string(), "mode-on");
    EXPECT_EQ(*at(states[0], "timestamps_us").as_array(), (codec::JsonArray{std::uint64_t{0}, std::uint64_t{4000}}));
    // Frames 0 to 2 and 4 to 9 are active, nine periods of 1000 us. The invalid frame adds
    // nothing, so the duration is 9000 although the recording lasts 10000.
    EXPECT_EQ(at(states[0], "active_duration_us"), JsonValue(std::uint64_t{9000}));
    EXPECT_EQ(at(occurrences, "total_occurrence_count"), JsonValue(std::uint64_t{2}));
    // The limit is part of the answer, so a reader can compare it with the number of occurrences
    // listed.
    EXPECT_EQ(at(occurrences, "max_occurrences_per_state"), JsonValue(std::uint64_t{4096}));
}

}  // namespace

// Over a recording with an event stream, written by the recording fixture builder.
namespace event_stream_reads {

// The counterpart of the test above: with events present, the description also carries their
// descriptor and a marker index.
TEST(ReplayEventReads, TheDescriptionCarriesTheEventStream) {
    Recording recording;
    auto runtime = recording.runtime();
    const JsonValue answer = send(runtime, describe(recording));
    const JsonValue& described = at(answer, "observation_replay_description");
    EXPECT_TRUE(at(described, "event_descriptor").is_object());
    const JsonValue& markers = at(described, "event_marker_index");
    // The total, the length of the list and the truncated flag must agree: all ten markers are
    // listed, so nothing was cut.
    EXPECT_EQ(number(at(markers, "total_count")), 10u);
    EXPECT_EQ(at(markers, "markers").as_array()->size(), 10u);
    EXPECT_EQ(at(markers, "truncated"), JsonValue(false));
    EXPECT_EQ(at(described, "sample_displays_applicable"), JsonValue(true));
    EXPECT_TRUE(at(described, "display_time_origin_us").is_number());
    // The replay extent covers the event stream's own extent too.
    const JsonValue& extent = at(described, "replay_time_extent");
    // An exclusive end must be at least 9001 to contain the time 9000. It is a lower bound because
    // the extent covers more than the events and may end later.
    EXPECT_GE(number(at(extent, "end_us_exclusive")), 9001u);
}

}  // namespace event_stream_reads
