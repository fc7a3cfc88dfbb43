// The stream-data reads end to end: request envelopes through the replay
// entry over the fixture recording (ten frames at 1 kHz, frame 3 invalid).
#include <gtest/gtest.h>

#include "runtime/protocol_dispatch/observation_replay/replay_dispatch.h"
#include "tests/runtime/protocol_dispatch/observation_replay/replay_fixture.h"
#include "tests/runtime/protocol_dispatch/observation_replay/replay_requests.h"

namespace {

using namespace replay_fixture;
using codec::JsonValue;

// The x channel is fixed to "a", so passing "a" for y is how a test asks for the same channel
// twice. The y name goes between quotes that are already in the text, so pass it bare.
std::string xy_request(std::uint64_t start, std::uint64_t end, std::string_view y = "b") {
    return R"({"project_observation_replay_plorimeth_xy":{"replay":{"replay_id":"cap-1"},"sample_artifact_id":null,)"
           R"("x_channel_id":"a","y_channel_id":")" +
           std::string(y) + R"(","time_range":{"start_us":)" + std::to_string(start) + R"(,"end_us_exclusive":)" +
           std::to_string(end) + R"(},"frame_offset":0}})";
}

// The replay id is passed bare as well. Start is inclusive and end exclusive, so at 1 kHz a range
// from 4000 to 10000 covers the frames at 4000 to 9000.
std::string spectrum_request(std::uint64_t start, std::uint64_t end, std::string_view replay = "cap-1") {
    return R"({"project_observation_replay_plorimeth_spectrum":{"replay":{"replay_id":")" + std::string(replay) +
           R"("},"sample_artifact_id":null,"channel_id":"b","time_range":{"start_us":)" + std::to_string(start) +
           R"(,"end_us_exclusive":)" + std::to_string(end) + R"(},"max_bin_count":null}})";
}

// The source is pasted in as a JSON object, so the caller writes its braces and quotes and picks
// the live or the replay form.
std::string model_request(std::string_view source) {
    return R"({"read_observation_model":{"source":)" + std::string(source) + R"(,"sha256":"00"}})";
}

// The replay exists but the event artifact does not, so the read gets as far as looking up the
// artifact and fails there.
std::string scene_request() {
    return R"({"read_observation_replay_scene_frame":{"replay":{"replay_id":"cap-1"},"replay_revision":0,)"
           R"("event_artifact_id":"event-9","view_id":"scene","cursor_us":0,"request_generation":1}})";
}

TEST(ReplayReads, FailuresOfEachRead) {
    struct Case {
        const char* name;
        std::string request;
        const char* code;
    };
    // Some rows also fix which check wins. The raster row has both a wrong revision and an event
    // artifact that the replay lacks, and the revision must be reported. Ids such as "sample-9"
    // keep their quotes inside the raw string because the request builders paste them in as JSON.
    const Case cases[] = {
        {"cursor: unknown sample artifact", cursor_request(0, R"("sample-9")"),
         "observation_replay_sample_artifact_unknown"},
        {"cursor: undeclared channel", cursor_request(2000, "null", R"("zz")"), "sample_frame_unavailable"},
        {"xy: same channel twice", xy_request(0, 10000, "a"), "xy_channels_identical"},
        {"xy: empty range before the replay is read", xy_request(5, 5), "xy_window_empty"},
        {"spectrum: invalid frame in the window", spectrum_request(0, 10000),
         "observation_replay_plorimeth_spectrum_missing_samples"},
        {"spectrum: unknown replay", spectrum_request(0, 10000, "cap-9"), "observation_replay_unknown"},
        {"model: live source", model_request(R"({"live":{"live_session_id":null}})"), "model_unavailable"},
        {"model: recording retains no model", model_request(R"({"replay":{"replay_id":"cap-1"}})"), "unknown_model"},
        {"raster: stale revision before the artifact", raster_request(999999), "raster_replay_revision_changed"},
        {"scene: event artifact not in the replay", scene_request(), "observation_replay_event_artifact_unknown"},
        {"overlay: empty visible window", overlay_request(5, 5), "observation_replay_plorimeth_viewport_invalid"},
        {"overlay: event artifact not in the replay", overlay_request(0, 10, R"("event-9")"),
         "observation_replay_event_artifact_unknown"},
    };
    // Declared before the runtime so that it is destroyed after it. One runtime serves the whole
    // table, so no row may depend on state left by an earlier one.
    TempRecording recording(default_spec());
    auto runtime = recording.runtime();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const JsonValue answer_value = answer(runtime, c.request);
        const JsonValue& failure = at(answer_value, "failure");
        // The full answer is printed on a mismatch, because the code alone seldom shows which step
        // produced it.
        EXPECT_EQ(*at(failure, "code").as_string(), c.code) << codec::to_json_text(answer_value);
    }
}

TEST(ReplayReads, XyAndSpectrumAnswers) {
    TempRecording recording(default_spec());
    auto runtime = recording.runtime();
    const JsonValue xy = answer(runtime, xy_request(0, 10000));
    const JsonValue& page = at(xy, "observation_replay_plorimeth_xy");
    // A reference into the xy value, which therefore has to stay alive while the points are read.
    const auto& points = *at(page, "points").as_array();
    ASSERT_EQ(points.size(), 9u);  // the invalid frame gives none
    // Frame 3, at 3000, gives no point, so index 3 holds frame 4 at 4000. That hole is why the
    // point must start a new run instead of being joined to the one at 2000.
    EXPECT_EQ(at(points[3], "timestamp_us"), JsonValue(std::uint64_t{4000}));
    EXPECT_EQ(at(points[3], "starts_run"), JsonValue(true));
    EXPECT_TRUE(at(page, "next_frame_offset").is_null());

    // The window starts after the invalid frame, since a window containing it is refused. Frames 4
    // to 9 make 6 samples, and the transform length is 4, the largest power of two that fits in 6.
    const JsonValue spectrum = answer(runtime, spectrum_request(4000, 10000));
    const JsonValue& body = at(spectrum, "observation_replay_plorimeth_spectrum");
    EXPECT_EQ(at(body, "sample_count"), JsonValue(std::uint64_t{6}));
    EXPECT_EQ(at(body, "transform_sample_count"), JsonValue(std::uint64_t{4}));
    EXPECT_EQ(*at(at(at(body, "sample_artifact"), "artifact"), "artifact_id").as_string(), "sample-1");
}

}  // namespace
