// Reads over recordings written the way a capture leaves them (the fixture
// builder of the tools): a sample stream and a marker event stream.
#include <gtest/gtest.h>

#include <optional>

#include "observation-core/recording_storage/catalog.h"
#include "runtime/protocol_dispatch/observation_replay/replay_dispatch.h"
#include "tests/runtime/protocol_dispatch/observation_replay/recorded_fixture.h"
#include "tests/runtime/protocol_dispatch/observation_replay/recorded_requests.h"
#include "tests/runtime/protocol_dispatch/observation_replay/replay_fixture.h"

namespace {

using codec::JsonValue;
using replay_fixture::answer;
using replay_fixture::at;
using namespace replay_fixture;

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

// Every track that holds data lies inside the replay extent, which the page
// takes as the whole recording; writers leave the generations' covered
// extents out.  Covered extents, where a writer gives them, and the display
// segments of a segmented recording bound the extent as before.
TEST(RecordedReads, ReplayExtentReachesEveryTrack) {
    using recording_fixture::RecordingFixtureSpec;
    const auto later_markers = [](RecordingFixtureSpec spec) {
        // Listed first, so that the description's event stream is the other one.
        recording_fixture::EventStreamSpec later;
        later.track_id = "later";
        later.spacing_us = 50000;  // ten events from 0 to 450000
        spec.event_streams.insert(spec.event_streams.begin(), later);
        return spec;
    };
    struct Case {
        const char* name;
        RecordingFixtureSpec spec;
        std::optional<RuntimeStreamCaptureTimeExtent> covered;  // given to every generation
        std::uint64_t end_us;
    };
    auto rolling = samples_and_markers();
    rolling.sample_streams[0].policy = recording_fixture::CapturePolicy::rolling_window;
    const Case cases[] = {
        // The continuous samples end at 2 s, the second triggered window at
        // 2.125 s on its display axis; the events end at 0.3 s.
        {"the complete recording", recording_fixture::complete_recording_fixture_spec(), std::nullopt, 2125000},
        {"samples beyond the markers", samples_and_markers(), std::nullopt, 100000},
        {"a marker stream beyond the samples", later_markers(samples_and_markers()), std::nullopt, 450001},
        // The samples' generation says [0, 5 ms); the described markers reach 9 ms.
        {"generations that give their extent", samples_and_markers(), RuntimeStreamCaptureTimeExtent{0, 5000}, 9001},
        // The rolling window's segment, though the later markers reach 450 ms.
        {"a segmented recording", later_markers(rolling), std::nullopt, 100000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        handler_fixture::RecordedFixture recording(c.spec);
        if (c.covered) {
            auto storage = recording_storage::open_recording_storage_from_path(recording.root());
            auto catalog = stream_artifact::load_stream_artifact_catalog(storage);
            ASSERT_TRUE(catalog);
            for (auto& capture : catalog->captures)
                for (auto& track : capture.logical_tracks)
                    for (auto& generation : track.generations) generation.covered_time_extent = c.covered;
            ASSERT_TRUE(stream_artifact::write_stream_artifact_catalog_file(
                stream_artifact::stream_artifact_catalog_path(recording.root()), *catalog));
        }
        auto runtime = recording.runtime();
        const JsonValue described = answer(
            runtime, R"({"describe_observation_replay":{"replay":{"replay_id":")" + recording.replay_id() + R"("}}})");
        const JsonValue& body = at(described, "observation_replay_description");
        EXPECT_EQ(codec::to_json_text(at(body, "replay_time_extent")),
                  R"({"end_us_exclusive":)" + std::to_string(c.end_us) + R"(,"start_us":0})");
    }
}

}  // namespace
