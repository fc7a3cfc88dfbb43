// Reads over recordings written the way a capture leaves them (the fixture
// builder of the tools): a sample stream and a marker event stream.
#include <gtest/gtest.h>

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

}  // namespace
