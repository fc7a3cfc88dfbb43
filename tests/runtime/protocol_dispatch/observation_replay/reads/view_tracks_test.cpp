/*
 * Checks how a replay's source tracks turn into view tracks, first by calling single functions and
 * then by sending whole requests. Tracks built in memory go straight into artifactless_view_track
 * and select_view_source_tracks. The later tests send JSON text through the replay entry, over the
 * small fixture recording or one from the recording fixture builder, and read the answer back as
 * JSON. The last test damages a stored index before it makes the runtime, then compares the
 * failure reported inside one track with the failure of a plot view that reads the same stream
 * alone.
 */
#include "runtime/protocol_dispatch/observation_replay/reads/view_tracks.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "runtime/protocol_dispatch/observation_replay/replay_dispatch.h"
#include "tests/runtime/protocol_dispatch/observation_replay/recorded_fixture.h"
#include "tests/runtime/protocol_dispatch/observation_replay/recorded_requests.h"
#include "tests/runtime/protocol_dispatch/observation_replay/replay_fixture.h"

namespace {

using namespace observation_replay;
using Status = ProtocolObservationReplayPlorimethViewTrackStatus;
using GenerationStatus = ProtocolObservationReplayTrackGenerationStatus;
using codec::JsonValue;

// Lays the generations out from time 0, each covering 10 us and starting 100 us after the one
// before: the first covers [0, 10), the second [100, 110). An empty list gives a track without
// generations, enough for the selection test, which looks only at ids.
ProtocolObservationReplayTrack track(
    std::string id, std::vector<GenerationStatus> generations,
    ProtocolStreamArtifactSubstrateKind kind = ProtocolStreamArtifactSubstrateKind::sample_stream) {
    ProtocolObservationReplayTrack t;
    t.track_id = std::move(id);
    t.stream_kind = kind;
    std::uint64_t start = 0;
    for (auto status : generations) {
        ProtocolObservationReplayTrackGeneration g;
        g.generation_id = "g";
        g.status = status;
        g.covered_time_extent = ProtocolPlorimethTimeExtent{start, start + 10};
        // The step is wider than the extent, so a hole lies between generations. Two healthy ones
        // must then give {0, 110}, the first start to the last end, and not a summed length of 20.
        start += 100;
        t.backing_generations.push_back(g);
    }
    return t;
}

// With no artifact to read, the generations decide the status. A rejected or aborted one means
// failed, even beside a healthy one, and a superseded one alone means unavailable. Only healthy
// generations count toward the extent: the aborted one at [100, 110) does not widen {0, 10}, and
// with no healthy one there is no extent. Two healthy generations on an event track still give
// unavailable.
TEST(ViewTracks, TrackWithoutArtifact) {
    struct Case {
        const char* name;
        ProtocolObservationReplayTrack track;
        ProtocolObservationReplayPlorimethViewTrackKind kind;
        Status status;
        std::optional<ProtocolPlorimethTimeExtent> extent;
    };
    using Kind = ProtocolObservationReplayPlorimethViewTrackKind;
    const Case cases[] = {
        {"rejected generation", track("s", {GenerationStatus::rejected}), Kind::sample_waveform, Status::failed,
         std::nullopt},
        {"aborted beside a healthy one", track("s", {GenerationStatus::healthy, GenerationStatus::aborted}),
         Kind::sample_waveform, Status::failed, ProtocolPlorimethTimeExtent{0, 10}},
        {"only superseded", track("s", {GenerationStatus::superseded}), Kind::sample_waveform, Status::unavailable,
         std::nullopt},
        {"event track, two healthy",
         track("e", {GenerationStatus::healthy, GenerationStatus::healthy},
               ProtocolStreamArtifactSubstrateKind::event_stream),
         Kind::event_markers, Status::unavailable, ProtocolPlorimethTimeExtent{0, 110}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto view = artifactless_view_track(c.track);
        EXPECT_EQ(view.kind, c.kind);
        EXPECT_EQ(view.status, c.status);
        EXPECT_EQ(view.time_extent, c.extent);
        EXPECT_FALSE(view.sample_view);
        EXPECT_TRUE(view.display_pressure.empty());
    }
}

// The result follows the order of the tracks and not that of the selection, so {"b", "x", "a"}
// gives a, then b. An empty selection stands for all tracks, while {"x"} matches none and gives an
// empty result; an unknown id is skipped here without an error.
TEST(ViewTracks, SelectionKeepsReplayOrderAndTakesEachTrackOnce) {
    const std::vector<ProtocolObservationReplayTrack> tracks{track("a", {}), track("b", {})};
    struct Case {
        std::vector<Identifier> selected;
        std::vector<std::string> ids;
    };
    const Case cases[] = {
        {{}, {"a", "b"}},
        {{"b", "x", "a"}, {"a", "b"}},
        {{"a", "a"}, {"a"}},
        {{"x"}, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> ids;
        for (const auto* t : select_view_source_tracks(tracks, c.selected)) ids.push_back(t->track_id.text());
        EXPECT_EQ(ids, c.ids);
    }
}

// Both text arguments are pasted into the JSON as they are: selected must hold ids already in
// quotes and parted by commas, and ratio must be a JSON literal such as null or 0.0. The default
// range of 10000 us spans the fixture's ten frames at 1 kHz.
std::string view_tracks_request(std::string_view selected, std::uint64_t start = 0, std::uint64_t end = 10000,
                                std::string_view ratio = "null") {
    return R"({"project_observation_replay_plorimeth_view_tracks":{"replay":{"replay_id":"cap-1"},)"
           R"("viewport":{"session_id":null,"selected_channel_ids":[],"visible_start_us":)" +
           std::to_string(start) + R"(,"visible_end_us":)" + std::to_string(end) +
           R"(,"plot_pixel_width":10,"plot_pixel_height":10,"device_pixel_ratio":)" + std::string(ratio) +
           R"(,"display_scale":{"autoscale":true,"y_min":null,"y_max":null},"quality":"live"},)"
           R"("selected_track_ids":[)" +
           std::string(selected) + R"(],"filter":{},"bounds":{}}})";
}

TEST(ViewTracks, FixtureRecordingThroughTheEntry) {
    replay_fixture::TempRecording recording(replay_fixture::default_spec());
    auto runtime = recording.runtime();
    const JsonValue all = replay_fixture::answer(runtime, view_tracks_request(""));
    const JsonValue& body = replay_fixture::at(all, "observation_replay_plorimeth_view_tracks");
    const auto& views = *replay_fixture::at(body, "view_tracks").as_array();
    // The sample waveform, then the timeline of its mapped state channel.
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(*replay_fixture::at(views[1], "kind").as_string(), "behavior_timeline");
    EXPECT_EQ(*replay_fixture::at(views[0], "kind").as_string(), "sample_waveform");
    // Either status goes with a drawn waveform, so the test does not depend on whether a display
    // limit was reached. The check of sample_view after it shows that there is data.
    const std::string status = *replay_fixture::at(views[0], "status").as_string();
    EXPECT_TRUE(status == "healthy" || status == "capped") << status;
    EXPECT_FALSE(replay_fixture::at(views[0], "sample_view").is_null());

    // A channel listed many times draws one waveform channel.
    std::string repeated = view_tracks_request("");
    std::string ids;
    // Each turn leaves a trailing comma, and the "a" added in the replacement closes the list,
    // which makes 101 mentions of one channel.
    for (int i = 0; i < 100; ++i) ids += R"("a",)";
    // 25 is the length of the searched text, with its quotes, colon and brackets. It has to change
    // together with the wording in view_tracks_request, and if the text is not found, replace
    // throws.
    repeated.replace(repeated.find(R"("selected_channel_ids":[])"), 25,
                     R"("selected_channel_ids":[)" + ids + R"("a"])");
    const JsonValue once = replay_fixture::answer(runtime, repeated);
    const auto& once_views =
        *replay_fixture::at(replay_fixture::at(once, "observation_replay_plorimeth_view_tracks"), "view_tracks")
             .as_array();
    ASSERT_FALSE(once_views.empty());
    const JsonValue& sample_view = replay_fixture::at(once_views[0], "sample_view");
    ASSERT_FALSE(sample_view.is_null());
    EXPECT_EQ(replay_fixture::at(sample_view, "channels").as_array()->size(), 1u);

    // An unknown track id does not fail the request. The answer keeps its normal shape with no
    // view tracks, and the last diagnostic names the id that was not found.
    const JsonValue unknown = replay_fixture::answer(runtime, view_tracks_request(R"("x")"));
    const JsonValue& unknown_body = replay_fixture::at(unknown, "observation_replay_plorimeth_view_tracks");
    EXPECT_TRUE(replay_fixture::at(unknown_body, "view_tracks").as_array()->empty());
    const auto& diagnostics = *replay_fixture::at(unknown_body, "diagnostics").as_array();
    ASSERT_FALSE(diagnostics.empty());
    EXPECT_EQ(*replay_fixture::at(diagnostics.back(), "message").as_string(),
              "observation replay source track 'x' is not present");

    // A bad viewport fails the whole request instead of marking single tracks as failed. The first
    // request has both an empty range and a zero ratio; the second has a valid range, so it shows
    // that a negative ratio is enough by itself.
    for (const auto& request : {view_tracks_request("", 5, 5, "0.0"), view_tracks_request("", 0, 5, "-1.0")}) {
        const JsonValue failed = replay_fixture::answer(runtime, request);
        EXPECT_EQ(*replay_fixture::at(replay_fixture::at(failed, "failure"), "code").as_string(),
                  "observation_replay_plorimeth_viewport_invalid");
    }
}

}  // namespace

// Over a recording written the way a capture leaves it (the fixture builder of the tools).
namespace {

using namespace replay_fixture;
using codec::JsonValue;
using replay_fixture::answer;
using replay_fixture::at;

// The positions matter as well as the kinds: the waveform comes first and the markers second. This
// event track has recorded data to read and is healthy, whereas an event track without an artifact
// is unavailable even if its generations are healthy. With an empty filter and empty bounds it
// emits ten markers.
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

// A view track that fails says why in words where its failure does: a stored
// file's failure holds its bare code as its message and its words in its
// presentation, which the track's diagnostic then carries, summary and detail
// one to a line.  The plot view of the same stream, read on its own, fails
// with the same failure.
namespace {

// Works on one part of a failure's presentation, its summary or its detail. The string is
// dereferenced unchecked, so the part must have a text at reference.fallback_text.
std::string fallback_text(const JsonValue& part) { return *at(at(part, "reference"), "fallback_text").as_string(); }

TEST(RecordedReads, AFailedViewTrackCarriesTheWordsOfItsFailure) {
    // Of its sample streams, the second is read by no description: its failure is its track's.
    handler_fixture::RecordedFixture recording(recording_fixture::complete_recording_fixture_spec());
    const std::string artifact = "sample-000000000002";
    // Its frame index claims 64 MiB for its first chunk.
    std::filesystem::path index;
    // The index lies in a directory just below the one named after the artifact, so the
    // grandparent's name is compared. Matching the file name alone could pick the index of another
    // stream.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(recording.root()))
        if (entry.path().filename() == "packed-index.json" &&
            entry.path().parent_path().parent_path().filename() == artifact)
            index = entry.path();
    ASSERT_FALSE(index.empty());
    std::string text = test_support::read_file(index);
    const std::size_t at_len = text.find("\"body_len\":");
    ASSERT_NE(at_len, std::string::npos);
    // Replaces the key and its old number up to the next comma, which keeps the file valid JSON;
    // this relies on another member following body_len. The first match in the text is the first
    // chunk's, and 67108864 is 64 * 1024 * 1024.
    text.replace(at_len, text.find(',', at_len) - at_len, "\"body_len\":67108864");
    test_support::write_file(index, text);
    // Made only after the index is rewritten, so both reads below meet the damaged file.
    auto runtime = recording.runtime();
    // Both requests share this viewport, so they differ in the kind of read and not in what they
    // ask to see.
    const std::string viewport =
        R"("viewport":{"session_id":null,"selected_channel_ids":[],"visible_start_us":0,"visible_end_us":100000,)"
        R"("plot_pixel_width":100,"plot_pixel_height":10,"device_pixel_ratio":null,)"
        R"("display_scale":{"autoscale":true,"y_min":null,"y_max":null},"quality":"live"})";
    const std::string replay = R"("replay":{"replay_id":")" + recording.replay_id() + R"("})";
    const JsonValue tracks = answer(runtime, R"({"project_observation_replay_plorimeth_view_tracks":{)" + replay + "," +
                                                 viewport + R"(,"selected_track_ids":[],"filter":{},"bounds":{}}})");
    // Will point into the array held by tracks, which must therefore stay alive and unchanged
    // while it is used.
    const JsonValue* failed = nullptr;
    for (const JsonValue& view : *at(at(tracks, "observation_replay_plorimeth_view_tracks"), "view_tracks").as_array())
        if (*at(view, "kind").as_string() == "sample_waveform" && *at(view, "source_track_id").as_string() == "rolling")
            failed = &view;
    ASSERT_NE(failed, nullptr) << codec::to_json_text(tracks);
    ASSERT_EQ(*at(*failed, "status").as_string(), "failed") << codec::to_json_text(*failed);
    // The failure's own diagnostic is expected last, whatever others the track lists before it.
    const JsonValue& diagnostic = at(*failed, "diagnostics").as_array()->back();

    // Names the artifact directly. Here the damaged stream fails the whole answer, whereas the
    // request for view tracks still answers and reports the failure within one track.
    const JsonValue alone = answer(runtime, R"({"project_observation_replay_plorimeth_view":{)" + replay +
                                                R"(,"sample_artifact_id":")" + artifact + R"(",)" + viewport + "}}");
    const JsonValue& failure = at(alone, "failure");
    // Taken from the answer and not written out: the test requires that both reads agree on the
    // code, without fixing which code it is.
    const std::string code = *at(failure, "code").as_string();
    EXPECT_EQ(*at(failure, "message").as_string(), code) << "a stored file's failure says only its code";
    EXPECT_EQ(*at(diagnostic, "code").as_string(), code);
    const JsonValue& presentation = at(failure, "presentation");
    EXPECT_EQ(*at(diagnostic, "message").as_string(),
              fallback_text(at(presentation, "summary")) + "\n" + fallback_text(at(presentation, "detail")));
}

}  // namespace
