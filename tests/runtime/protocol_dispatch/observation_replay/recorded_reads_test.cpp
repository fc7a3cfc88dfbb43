// Reads over recordings written the way a capture leaves them (the fixture
// builder of the tools): a sample stream and a marker event stream.
#include <gtest/gtest.h>

#include "runtime/protocol_dispatch/observation_replay/replay_dispatch.h"
#include "tests/runtime/protocol_dispatch/observation_replay/recorded_fixture.h"
#include "tests/runtime/protocol_dispatch/observation_replay/replay_fixture.h"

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
    return *std::get_if<std::uint64_t>(
        &at(at(at(described, "observation_replay_description"), "summary"), "revision").data);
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

// A plain sample artifact with a tile sidecar takes its extent from the
// sidecar when its generations record none: the description shows it, and
// the raster cursor stays readable up to its end instead of stopping at the
// last marker.
TEST(RecordedReads, SampleExtentFromTheTileSidecar) {
    struct Case {
        const char* name;
        bool tile_sidecar;
        bool extent;  // [0, 100000) described
        bool cursor_past_markers_reads;
    };
    const Case cases[] = {
        {"without a sidecar", false, false, false},
        {"with a sidecar", true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto spec = samples_and_markers();
        spec.sample_streams[0].tile_sidecar = c.tile_sidecar;
        handler_fixture::RecordedFixture recording(spec);
        auto runtime = recording.runtime();
        const std::string replay = recording.replay_id();
        const JsonValue described =
            answer(runtime, R"({"describe_observation_replay":{"replay":{"replay_id":")" + replay + R"("}}})");
        const JsonValue& body = at(described, "observation_replay_description");
        const JsonValue* extent = body.find("sample_time_extent");  // left out when absent
        ASSERT_EQ(extent != nullptr, c.extent) << codec::to_json_text(body);
        if (c.extent) {
            EXPECT_EQ(at(*extent, "start_us"), JsonValue(std::uint64_t{0}));
            EXPECT_EQ(at(*extent, "end_us_exclusive"), JsonValue(std::uint64_t{100000}));
            EXPECT_EQ(at(at(body, "replay_time_extent"), "end_us_exclusive"), JsonValue(std::uint64_t{100000}));
        }
        const std::uint64_t revision = revision_of(runtime, replay);
        const JsonValue got =
            answer(runtime, raster_request(replay, revision, recording.built().artifact_ids.at(1), 9001));
        // Reading a page fails here: the marker stream declares no camera view.
        EXPECT_EQ(got.find("failure") != nullptr, c.cursor_past_markers_reads) << codec::to_json_text(got);
    }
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

// A triggered recording shows its windows one after another on the display
// axis; the markers of every window the visible range crosses are shown.
TEST(RecordedReads, EventOverlayThroughEverySegmentTheWindowCrosses) {
    auto spec = samples_and_markers();
    spec.sample_streams[0].policy = recording_fixture::CapturePolicy::triggered;
    spec.sample_streams[0].trigger_count = 2;  // [0, 50) ms and [50, 100) ms
    spec.event_streams[0].event_count = 100;   // one per millisecond
    handler_fixture::RecordedFixture recording(spec);
    auto runtime = recording.runtime();
    const auto overlay = [&](std::uint64_t start, std::uint64_t end) {
        const JsonValue got = answer(
            runtime, R"({"project_observation_replay_plorimeth_event_overlay":{"replay":{"replay_id":")" +
                         recording.replay_id() +
                         R"("},"event_artifact_id":null,"viewport":{"session_id":null,"selected_channel_ids":[],)"
                         R"("visible_start_us":)" +
                         std::to_string(start) + R"(,"visible_end_us":)" + std::to_string(end) +
                         R"(,"plot_pixel_width":100,"plot_pixel_height":10,"device_pixel_ratio":null,)"
                         R"("display_scale":{"autoscale":true,"y_min":null,"y_max":null},"quality":"live"}}})");
        const JsonValue* body = got.find("observation_replay_plorimeth_event_overlay");
        EXPECT_NE(body, nullptr) << codec::to_json_text(got);
        return body ? at(*body, "overlay") : JsonValue();
    };
    struct Case {
        const char* name;
        std::uint64_t start, end;
        std::uint64_t min_markers, max_markers;
        std::uint64_t first_marker_at_or_after;
    };
    // The second window starts on the display axis after the first one and
    // a gap of an eighth of its window.
    const Case cases[] = {
        {"both windows", 0, 200000, 100, 101, 0},
        {"the second window only", 56250, 200000, 49, 51, 56250},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const JsonValue shown = overlay(c.start, c.end);
        if (shown.is_null()) continue;
        const auto emitted = *std::get_if<std::uint64_t>(&at(shown, "emitted_marker_count").data);
        EXPECT_GE(emitted, c.min_markers);
        EXPECT_LE(emitted, c.max_markers);
        const auto& markers = *at(shown, "markers").as_array();
        ASSERT_FALSE(markers.empty());
        EXPECT_GE(*std::get_if<std::uint64_t>(&at(markers.front(), "timestamp").data), c.first_marker_at_or_after);
    }
}

}  // namespace
