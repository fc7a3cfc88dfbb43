/*
 * Checks the behavior timeline that accompanies the view tracks of a replay. Two tests send a JSON
 * request through the replay entry over a recording written to a temporary folder, and look for
 * the timeline among the view tracks of the answer. They show that a timeline which cannot be
 * built is reported as a failed view track while the request itself is still answered. The last
 * test calls the projection directly, to check how a clock offset is added to the viewport and
 * taken off the resulting times again.
 */
#include "runtime/protocol_dispatch/observation_replay/projection/view_track_timeline.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>

#include "tests/runtime/protocol_dispatch/observation_replay/replay_fixture.h"

namespace {

using namespace observation_replay;
using codec::JsonValue;
using replay_fixture::at;

// The default range of 0 to 10000 us spans the fixture's ten frames at 1 kHz. The replay id has to
// match the one the fixture recording carries, and the empty selections leave the tracks
// unrestricted.
std::string view_tracks_request(std::uint64_t start = 0, std::uint64_t end = 10000) {
    return R"({"project_observation_replay_plorimeth_view_tracks":{"replay":{"replay_id":"cap-1"},)"
           R"("viewport":{"session_id":null,"selected_channel_ids":[],"visible_start_us":)" +
           std::to_string(start) + R"(,"visible_end_us":)" + std::to_string(end) +
           R"(,"plot_pixel_width":10,"plot_pixel_height":10,"device_pixel_ratio":null,)"
           R"("display_scale":{"autoscale":true,"y_min":null,"y_max":null},"quality":"live"},)"
           R"("selected_track_ids":[],"filter":{},"bounds":{}}})";
}

// The result points into the answer, so the caller must keep the answer alive while using it. Null
// means that no timeline view track was added, which one case below expects.
const JsonValue* timeline_view(const JsonValue& answer) {
    for (const auto& view : *at(at(answer, "observation_replay_plorimeth_view_tracks"), "view_tracks").as_array())
        if (*at(view, "kind").as_string() == "behavior_timeline") return &view;
    return nullptr;
}

TEST(ViewTrackTimeline, SampleTrackThroughTheEntry) {
    using Spec = replay_fixture::RecordingSpec;
    using Recording = replay_fixture::TempRecording;
    struct Case {
        const char* name;
        // The edit changes the specification before the recording is written, the damage changes
        // the files afterwards. A case can therefore ask for a valid recording of another shape or
        // for a broken one.
        void (*edit)(Spec&);
        void (*damage)(const Recording&);
        bool timeline;
        // Null where no timeline is expected; the loop moves on before reading it in that case.
        const char* status;
        const char* code;  // of the timeline view track's last diagnostic, when it failed
    };
    const auto keep = [](Spec&) {};
    const auto intact = [](const Recording&) {};
    // The second case removes the only timeline mapping, so a missing mapping means no view track
    // at all. The third leaves a lone brace as the descriptor, which is not valid JSON, and there
    // the view track must appear and say that it failed.
    const Case cases[] = {
        {"mapped state channel", keep, intact, true, "healthy", nullptr},
        {"no mapped channel reads no frames and adds no timeline",
         [](Spec& s) { s.channels[2].behavior_timeline.reset(); }, intact, false, nullptr, nullptr},
        {"unreadable descriptor fails the timeline too", keep,
         [](const Recording& r) { std::ofstream(r.sample_folder() / "descriptor.json", std::ios::trunc) << "{"; }, true,
         "failed", "observation_replay_saved_data_corrupt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto spec = replay_fixture::default_spec();
        c.edit(spec);
        replay_fixture::TempRecording recording(spec);
        // The damage has to be done before the request is sent, so that the read meets the broken
        // file.
        c.damage(recording);
        auto runtime = recording.runtime();
        const JsonValue answer = replay_fixture::answer(runtime, view_tracks_request());
        const JsonValue* view = timeline_view(answer);
        ASSERT_EQ(view != nullptr, c.timeline);
        if (!view) continue;
        EXPECT_EQ(*at(*view, "status").as_string(), c.status);
        if (c.code) {
            const auto& diagnostics = *at(*view, "diagnostics").as_array();
            ASSERT_FALSE(diagnostics.empty());
            EXPECT_EQ(*at(diagnostics.back(), "code").as_string(), c.code);
            // A failed view leaves these keys out altogether rather than sending them as null or
            // half filled.
            EXPECT_EQ(view->find("sample_artifact"), nullptr);
            EXPECT_EQ(view->find("behavior_timeline"), nullptr);
            continue;
        }
        const JsonValue& timeline = at(*view, "behavior_timeline");
        const auto& lanes = *at(timeline, "lanes").as_array();
        ASSERT_EQ(lanes.size(), 1u);
        EXPECT_EQ(*at(lanes[0], "lane_id").as_string(), "mode-on");
        EXPECT_EQ(*at(at(at(*view, "sample_artifact"), "artifact"), "artifact_id").as_string(), "sample-1");
        // This timeline comes from the samples, so only the sample artifact is named as its
        // source.
        EXPECT_EQ(view->find("event_artifact"), nullptr);
        const JsonValue& extent = at(*view, "time_extent");
        EXPECT_EQ(at(extent, "start_us"), JsonValue(std::uint64_t{0}));
        // The last of the ten frames starts at 9000 us and lasts one period of 1000 us, which
        // makes the exclusive end 10000.
        EXPECT_EQ(at(extent, "end_us_exclusive"), JsonValue(std::uint64_t{10000}));
    }
}

TEST(ViewTrackTimeline, EventTrackWhoseStreamCannotBeReadFailsOnlyItsTimeline) {
    replay_fixture::TempRecording recording(replay_fixture::default_spec());
    recording.make_event_only(0);
    auto runtime = recording.runtime();
    const JsonValue answer = replay_fixture::answer(runtime, view_tracks_request());
    const JsonValue* view = timeline_view(answer);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(*at(*view, "status").as_string(), "failed");
    const auto& diagnostics = *at(*view, "diagnostics").as_array();
    ASSERT_FALSE(diagnostics.empty());
    // A search with rfind from position 0 can match only at the start, so this tests the prefix
    // and leaves the exact code open.
    EXPECT_EQ(at(diagnostics.back(), "code").as_string()->rfind("observation_replay_", 0), 0u);
}

TEST(ViewTrackTimeline, OffsetShiftsTheViewportAndLowersTimesSaturating) {
    replay_fixture::TempRecording recording(replay_fixture::default_spec());
    const auto context = new_replay_request_context(
        recording_storage::open_recording_storage_from_path(recording.root()), recording.store);
    ProtocolPlorimethViewViewport viewport;
    viewport.visible_start_us = 0;
    // Adding the offset of 10 to an end 5 below the maximum passes the top of the range. Both
    // optional arguments are empty here as well, so the overflow is reported before the lack of
    // anything to project.
    viewport.visible_end_us = std::numeric_limits<std::uint64_t>::max() - 5;
    auto overflow = project_view_track_behavior_timeline(context, 10, std::nullopt, std::nullopt, viewport);
    ASSERT_FALSE(overflow);
    EXPECT_EQ(overflow.error().code, "replay_clock_overflow");
    EXPECT_EQ(overflow.error().message, "Replay clock exceeds timestamp range");
    // Having nothing to project is a success that holds no timeline, which callers must keep apart
    // from a failure.
    auto nothing = project_view_track_behavior_timeline(context, 0, std::nullopt, std::nullopt, viewport);
    ASSERT_TRUE(nothing);
    EXPECT_FALSE(*nothing);

    ProtocolBehaviorTimelineProjection timeline;
    timeline.lanes.resize(1);
    timeline.lanes[0].buckets.resize(2);
    timeline.lanes[0].buckets[0].t_start_us = 400;
    timeline.lanes[0].buckets[0].t_end_us = 1400;
    timeline.lanes[0].buckets[1].t_start_us = 1400;
    timeline.lanes[0].buckets[1].t_end_us = 2400;
    timeline.running_context.emplace();
    timeline.running_context->intervals.resize(1);
    timeline.running_context->intervals[0].t_start_us = 999;
    timeline.running_context->intervals[0].t_end_us = 5000;
    // Each time is lowered by 1000 and stops at 0, since an unsigned 400 - 1000 would wrap to a
    // huge value. So 400 becomes 0, 1400 becomes 400 and 999 becomes 0. The two buckets still
    // meet, at 400, and the intervals of the running context move together with the lanes.
    lower_timeline_times(timeline, 1000);
    EXPECT_EQ(timeline.lanes[0].buckets[0].t_start_us, 0u);
    EXPECT_EQ(timeline.lanes[0].buckets[0].t_end_us, 400u);
    EXPECT_EQ(timeline.lanes[0].buckets[1].t_start_us, 400u);
    EXPECT_EQ(timeline.running_context->intervals[0].t_start_us, 0u);
    EXPECT_EQ(timeline.running_context->intervals[0].t_end_us, 4000u);
}

}  // namespace
