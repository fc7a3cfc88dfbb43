// Reads over recordings written the way a capture leaves them (the fixture
// builder of the tools): a sample stream and a marker event stream.
#include <gtest/gtest.h>

#include "runtime/protocol_dispatch/observation_replay/replay_dispatch.h"
#include "tests/runtime/handlers/recorded_fixture.h"
#include "tests/runtime/protocol_dispatch/replay_fixture.h"

namespace {

using codec::JsonValue;
using replay_fixture::answer;
using replay_fixture::at;

recording_fixture::RecordingFixtureSpec samples_and_markers() {
    recording_fixture::RecordingFixtureSpec spec;
    recording_fixture::SampleStreamSpec samples;
    samples.frame_count = 100;  // [0, 100000) at 1 kHz
    spec.sample_streams.push_back(samples);
    recording_fixture::EventStreamSpec markers;
    markers.event_count = 10;  // every millisecond from 0
    spec.event_streams.push_back(markers);
    return spec;
}

std::uint64_t revision_of(observation_replay::ObservationReplayRuntime& runtime, const std::string& replay) {
    const JsonValue described =
        answer(runtime, R"({"describe_observation_replay":{"replay":{"replay_id":")" + replay + R"("}}})");
    return *std::get_if<std::uint64_t>(&at(at(at(described, "observation_replay_description"), "summary"), "revision").data);
}

std::string raster_request(const std::string& replay, std::uint64_t revision, const std::string& artifact,
                           std::uint64_t cursor) {
    return R"({"read_observation_replay_raster_prefix":{"replay":{"replay_id":")" + replay +
           R"("},"replay_revision":)" + std::to_string(revision) + R"(,"event_artifact_id":")" + artifact +
           R"(","view_id":"camera","cursor_us":)" + std::to_string(cursor) +
           R"(,"request_generation":1,"after_sequence":null,"max_payload_bytes":1024}})";
}

// Past the end of what the replay covers the cursor answers "after_last"
// without reading a page; before it a page is read, and a view the stream
// does not declare fails there.  The sample generations of these recordings
// carry no covered extent, so the end is the selected event stream's (its
// last marker at 9000 us).
TEST(RecordedReads, RasterCursorAgainstTheRecordedEnd) {
    handler_fixture::RecordedFixture recording(samples_and_markers());
    auto runtime = recording.runtime();
    const std::string replay = recording.replay_id();
    const std::string events = recording.built().artifact_ids.at(1);
    const std::uint64_t revision = revision_of(runtime, replay);

    const JsonValue past = answer(runtime, raster_request(replay, revision, events, 9001));
    const JsonValue& body = at(past, "observation_replay_raster_prefix");
    EXPECT_EQ(*at(body, "coverage").as_string(), "after_last");
    EXPECT_TRUE(at(body, "packets").as_array()->empty());
    EXPECT_TRUE(at(body, "last_sequence").is_null());

    const JsonValue inside = answer(runtime, raster_request(replay, revision, events, 9000));
    ASSERT_NE(inside.find("failure"), nullptr) << codec::to_json_text(inside);
}

TEST(RecordedReads, ViewTracksOfASampleAndAnEventTrack) {
    handler_fixture::RecordedFixture recording(samples_and_markers());
    auto runtime = recording.runtime();
    const std::string request =
        R"({"project_observation_replay_plorimeth_view_tracks":{"replay":{"replay_id":")" + recording.replay_id() +
        R"("},"viewport":{"session_id":null,"selected_channel_ids":[],"visible_start_us":0,"visible_end_us":100000,)"
        R"("plot_pixel_width":100,"plot_pixel_height":10,"device_pixel_ratio":null,)"
        R"("display_scale":{"autoscale":true,"y_min":null,"y_max":null},"quality":"live"},)"
        R"("selected_track_ids":[],"filter":{},"bounds":{}}})";
    const JsonValue tracks = answer(runtime, request);
    const JsonValue& body = at(tracks, "observation_replay_plorimeth_view_tracks");
    const auto& views = *at(body, "view_tracks").as_array();
    // Neither stream maps behavior states, so no timeline view track.
    ASSERT_EQ(views.size(), 2u) << codec::to_json_text(body);
    EXPECT_EQ(*at(views[0], "kind").as_string(), "sample_waveform");
    EXPECT_EQ(*at(views[1], "kind").as_string(), "event_markers");
    EXPECT_EQ(*at(views[1], "status").as_string(), "healthy");
    EXPECT_EQ(at(at(views[1], "event_markers"), "emitted_marker_count"), JsonValue(std::uint64_t{10}));
    const JsonValue& extent = at(body, "replay_time_extent");
    EXPECT_EQ(at(extent, "start_us"), JsonValue(std::uint64_t{0}));
    EXPECT_EQ(at(extent, "end_us_exclusive"), JsonValue(std::uint64_t{100000}));
}

}  // namespace
