// The plot view through the replay entry, over the fixture recording (ten
// frames at 1 kHz, frame 3 invalid).
#include <gtest/gtest.h>

#include "runtime/protocol_dispatch/observation_replay/replay_dispatch.h"
#include "tests/runtime/protocol_dispatch/observation_replay/replay_fixture.h"
#include "tests/runtime/protocol_dispatch/observation_replay/replay_requests.h"
#include "tests/tools/recording_fixture/sidecar_recording.h"

namespace {

using namespace replay_fixture;
using codec::JsonValue;

TEST(ReplayView, ProjectsRawSamplesIntoDisplayBuckets) {
    TempRecording recording(default_spec());
    auto runtime = recording.runtime();
    const JsonValue first = answer(runtime, view_request());
    const JsonValue& view = at(first, "observation_replay_plorimeth_view");
    const JsonValue& projection = at(view, "projection");
    EXPECT_EQ(at(projection, "bucket_count"), JsonValue(std::uint64_t{10}));
    const auto& channels = *at(projection, "channels").as_array();
    ASSERT_EQ(channels.size(), 2u);  // the state channel is not a waveform
    EXPECT_EQ(*at(channels[0], "channel_id").as_string(), "a");
    const auto& buckets = *at(channels[0], "buckets").as_array();
    ASSERT_EQ(buckets.size(), 10u);
    // Frame k lies at k ms and holds 2k at scale 1/2.
    EXPECT_EQ(at(buckets[2], "y_min"), JsonValue(2.0));
    EXPECT_EQ(at(buckets[2], "sample_count"), JsonValue(std::uint64_t{1}));
    EXPECT_EQ(*at(buckets[2], "coverage").as_string(), "representative");
    // Frame 3 is invalid: counted nowhere, flagged, coverage missing.
    EXPECT_EQ(at(buckets[3], "sample_count"), JsonValue(std::uint64_t{0}));
    EXPECT_TRUE(at(buckets[3], "y_min").is_null());
    EXPECT_EQ(*at(buckets[3], "coverage").as_string(), "missing");
    EXPECT_EQ(*at(buckets[3], "quality_flags").as_array(), (codec::JsonArray{"contains_invalid_frame"}));
    EXPECT_EQ(at(at(view, "sample_time_extent"), "end_us_exclusive"), JsonValue(std::uint64_t{10000}));
    const auto codes = codes_of(at(view, "diagnostics"));
    EXPECT_EQ(codes.back(), "observation_replay_plorimeth_tiles_sidecar_missing");

    // The same request again is one lookup in the projection section.
    EXPECT_EQ(answer(runtime, view_request()), first);
    EXPECT_EQ(runtime.replay_cache->view_projections.counters.hits, 1u);
    EXPECT_EQ(runtime.replay_cache->sample_data.counters.misses, 1u);
}

TEST(ReplayView, AChannelSelectedManyTimesIsPlottedOnce) {
    TempRecording recording(default_spec());
    auto runtime = recording.runtime();
    std::string repeated = R"("b")";
    for (int i = 0; i < 200; ++i) repeated += R"(,"a","b")";
    const JsonValue view = at(answer(runtime, view_request(repeated)), "observation_replay_plorimeth_view");
    const auto& channels = *at(at(view, "projection"), "channels").as_array();
    ASSERT_EQ(channels.size(), 2u);
    EXPECT_EQ(*at(channels[0], "channel_id").as_string(), "b");
    EXPECT_EQ(*at(channels[1], "channel_id").as_string(), "a");
    // The same projection as the channels named once each.
    EXPECT_EQ(at(answer(runtime, view_request(R"("b","a")")), "observation_replay_plorimeth_view"), view);
    // A repeated id does not hide an unknown one.
    const JsonValue unknown = failure_of(answer(runtime, view_request(R"("a","a","zzz","a")")));
    EXPECT_EQ(*at(unknown, "code").as_string(), "observation_replay_plorimeth_channel_unknown");
}

TEST(ReplayView, CapsTheBucketCountAndWarns) {
    TempRecording recording(default_spec());
    auto runtime = recording.runtime();
    std::string request = view_request();
    request.replace(request.find("\"plot_pixel_width\":10"), 21, "\"plot_pixel_width\":3000");
    const JsonValue projection = at(at(answer(runtime, request), "observation_replay_plorimeth_view"), "projection");
    EXPECT_EQ(at(projection, "bucket_count"), JsonValue(std::uint64_t{2048}));
    EXPECT_EQ(at(projection, "drawable_device_pixel_width"), JsonValue(std::uint64_t{3000}));
    EXPECT_EQ(*at(projection, "display_pressure").as_array(), (codec::JsonArray{"projection_bucket_count_capped"}));
}

// The recording's own pressure codes join each answer's projection, never the
// projection the cache shares: asked again, a view carries each code once.
TEST(ReplayView, RecordingPressureJoinsEachAnswerAndNotTheCachedView) {
    TempRecording recording(default_spec());
    recording.catalog.artifacts.at(std::string(kSampleArtifactId))
        .diagnostics.push_back({"transport_loss", "frames lost"});
    recording.write_catalog();
    auto runtime = recording.runtime();
    std::string capped = view_request();
    capped.replace(capped.find("\"plot_pixel_width\":10"), 21, "\"plot_pixel_width\":3000");
    const struct {
        std::string request;
        codec::JsonArray pressure;
    } cases[] = {{view_request(), {"transport_loss"}}, {capped, {"projection_bucket_count_capped", "transport_loss"}}};
    for (const auto& c : cases) {
        const JsonValue first = answer(runtime, c.request);
        EXPECT_EQ(*at(at(at(first, "observation_replay_plorimeth_view"), "projection"), "display_pressure").as_array(),
                  c.pressure);
        EXPECT_EQ(answer(runtime, c.request), first);
    }
    EXPECT_EQ(runtime.replay_cache->view_projections.counters.hits, 2u);
}

// Two diagnostics of one code (their texts differ) are one reason the view
// shows less: the code is listed once, as the event overlay lists it.
TEST(ReplayView, APressureCodeReportedTwiceIsListedOnce) {
    TempRecording recording(default_spec());
    auto& diagnostics = recording.catalog.artifacts.at(std::string(kSampleArtifactId)).diagnostics;
    diagnostics.push_back({"transport_loss", "frames lost"});
    diagnostics.push_back({"capture_pre_window_incomplete", "window started late"});
    diagnostics.push_back({"transport_loss", "producer sequence has a gap"});
    recording.write_catalog();
    auto runtime = recording.runtime();
    const JsonValue projection =
        at(at(answer(runtime, view_request()), "observation_replay_plorimeth_view"), "projection");
    EXPECT_EQ(*at(projection, "display_pressure").as_array(),
              (codec::JsonArray{"transport_loss", "capture_pre_window_incomplete"}));
}

TEST(ReplayView, AnEventOnlyReplayAnswersAnEmptyView) {
    TempRecording recording(default_spec());
    recording.make_event_only(1500);
    auto runtime = recording.runtime();
    const JsonValue view = at(answer(runtime, view_request()), "observation_replay_plorimeth_view");
    EXPECT_EQ(view.find("sample_artifact"), nullptr);
    // The event track's healthy generation covers [0, 10000): that is the
    // replay clock, so the display axis starts at 0 whatever the artifact's
    // own origin.
    EXPECT_EQ(at(view, "display_time_origin_us"), JsonValue(std::uint64_t{0}));
    EXPECT_EQ(at(at(view, "replay_time_extent"), "end_us_exclusive"), JsonValue(std::uint64_t{10000}));
    const JsonValue& projection = at(view, "projection");
    EXPECT_TRUE(at(projection, "channels").as_array()->empty());
    EXPECT_EQ(at(projection, "bucket_count"), JsonValue(std::uint64_t{10}));
    const auto codes = codes_of(at(view, "diagnostics"));
    ASSERT_GE(codes.size(), 2u);
    EXPECT_EQ(codes[codes.size() - 2], "observation_replay_missing_sample_stream");
    EXPECT_EQ(codes.back(), "observation_replay_event_overlay_deferred");

    // An invalid viewport still fails rather than answering an empty view.
    const JsonValue failure = failure_of(answer(runtime, view_request("", 7, 7)));
    EXPECT_EQ(*at(failure, "code").as_string(), "observation_replay_plorimeth_viewport_invalid");
    EXPECT_EQ(*at(failure, "message").as_string(),
              "plorimeth replay projection visible_start_us must be before visible_end_us");
}

}  // namespace

// The plot view over a recording with the writer's tile sidecar.
namespace sidecar_recording {

TEST(TileSidecarRoundTrip, AViewFallsBackToRawSamplesOnlyForSidecarFaults) {
    SidecarRecording stale;
    stale.rewrite([](auto& m) { m.descriptor_revision += "-old"; });
    const JsonValue fallback =
        at(answer(stale, stale.view_request(0, 100000, 100)), "observation_replay_plorimeth_view");
    bool found = false;
    for (const auto& d : *at(fallback, "diagnostics").as_array())
        found |= *at(d, "code").as_string() == "observation_replay_plorimeth_tiles_sidecar_stale";
    EXPECT_TRUE(found);

    // Only the 1 ms level: a 3 s view needs 3000 of its buckets, more than
    // a view may hold, so the plan cannot fit and the raw samples answer.
    SidecarRecording fine;
    fine.rewrite([](auto& m) { m.levels.resize(1); });
    const JsonValue wide = at(answer(fine, fine.view_request(0, 3'000'000, 2000)), "observation_replay_plorimeth_view");
    EXPECT_EQ(u64(at(at(wide, "projection"), "bucket_count")), 2000u);
    bool too_large = false;
    for (const auto& d : *at(wide, "diagnostics").as_array())
        too_large |=
            *at(d, "message").as_string() == "native replay plorimeth tile projection cannot fit bounded admission";
    EXPECT_TRUE(too_large);
    const JsonValue narrow =
        at(answer(fine, fine.view_request(0, 1'000'000, 100)), "observation_replay_plorimeth_view");
    EXPECT_EQ(u64(at(at(at(narrow, "projection"), "tile_grid"), "resolution_bucket_us")), 1000u);
    EXPECT_EQ(u64(at(at(narrow, "projection"), "bucket_count")), 1000u);
}

}  // namespace sidecar_recording
