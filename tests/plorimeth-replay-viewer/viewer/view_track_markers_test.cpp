// The markers of a raster stream's event track, read through the viewer's
// worker with the view-track request the page sends for a waveform: every
// window the page can zoom to answers the stream's packets that lie in it,
// whether or not it takes in the key packet they depend on, on the plain
// time axis and on the one that lays trigger windows out one after another.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/codec/codec.h"
#include "tests/plorimeth-replay-viewer/opened_package.h"
#include "tools/recording_fixture/recording_fixture.h"

namespace {

using codec::JsonValue;

// The fixture's raster view: key, delta, delta, key, delta, 40 ms apart.
const std::vector<std::uint64_t> kCameraPackets = {0, 40000, 80000, 120000, 160000};

// The fixture's recording, opened as the page opens it.
class OpenedPackage : public viewer_test::OpenedPackage {
public:
    using viewer_test::OpenedPackage::OpenedPackage;

    std::string replay_id() const {
        const JsonValue* replay = open_answer().find("replay");
        const JsonValue* id = replay ? replay->find("replay_id") : nullptr;
        return id && id->as_string() ? *id->as_string() : "";
    }

    // The tracks the page selects for the view of one sample track: that
    // track and every track that is no sample stream.
    std::string selected_track_ids(std::string_view sample_track) const {
        std::string ids;
        const JsonValue* description = open_answer().find("description");
        if (description) description = description->find("observation_replay_description");
        const JsonValue* summary = description ? description->find("summary") : nullptr;
        const JsonValue* tracks = summary ? summary->find("tracks") : nullptr;
        if (tracks && tracks->as_array())
            for (const JsonValue& track : *tracks->as_array()) {
                const std::string& id = *track.find("track_id")->as_string();
                if (*track.find("stream_kind")->as_string() == "sample_stream" && id != sample_track) continue;
                ids += (ids.empty() ? "\"" : ",\"") + id + "\"";
            }
        EXPECT_FALSE(ids.empty()) << codec::to_json_text(open_answer()).substr(0, 300);
        return "[" + ids + "]";
    }
};

// The page's view-track request for a 900 px plot; `roles` adds the event
// kind roles the filter lets through (the page sends none: markers alone).
std::string view_tracks(const OpenedPackage& package, std::string_view sample_track, std::uint64_t start,
                        std::uint64_t end, std::string_view roles, std::optional<std::uint64_t> max_markers) {
    return R"({"project_observation_replay_plorimeth_view_tracks":{"replay":{"replay_id":")" + package.replay_id() +
           R"("},"selected_track_ids":)" + package.selected_track_ids(sample_track) +
           R"(,"viewport":{"session_id":null,"selected_channel_ids":[],"visible_start_us":)" + std::to_string(start) +
           R"(,"visible_end_us":)" + std::to_string(end) +
           R"(,"plot_pixel_width":900,"plot_pixel_height":300,"device_pixel_ratio":1,)"
           R"("display_scale":{"autoscale":true,"y_min":null,"y_max":null},"quality":"live"},)"
           R"("filter":{"event_kind_ids":[],"event_kind_indexes":[],"source_ids":[],"source_indexes":[])" +
           (roles.empty() ? std::string() : R"(,"event_kind_roles":)" + std::string(roles)) +
           R"(},"bounds":{"max_markers":)" + (max_markers ? std::to_string(*max_markers) : "null") +
           R"(,"max_markers_per_bucket":null}}})";
}

// The camera's event track of a view-track answer: its status, the words of
// its diagnostics, the end of the time it says it covers, and the recorded
// times of its markers.
struct CameraTrack {
    std::string status, diagnostics;
    std::optional<std::uint64_t> extent_end;
    std::vector<std::uint64_t> packets;
};
CameraTrack camera_track(const std::string& answer) {
    CameraTrack out;
    const auto parsed = codec::parse_json(answer);
    const JsonValue* body = parsed ? parsed->find("observation_replay_plorimeth_view_tracks") : nullptr;
    const JsonValue* tracks = body ? body->find("view_tracks") : nullptr;
    if (!tracks || !tracks->as_array()) {
        ADD_FAILURE() << "no view tracks in " << answer.substr(0, 600);
        return out;
    }
    for (const JsonValue& track : *tracks->as_array()) {
        if (*track.find("source_track_id")->as_string() != "camera" ||
            *track.find("kind")->as_string() != "event_markers")
            continue;
        out.status = *track.find("status")->as_string();
        for (const JsonValue& diagnostic : *track.find("diagnostics")->as_array())
            out.diagnostics += *diagnostic.find("message")->as_string() + "\n";
        if (const JsonValue* extent = track.find("time_extent"); extent && !extent->is_null())
            out.extent_end = std::get<std::uint64_t>(extent->find("end_us_exclusive")->data);
        const JsonValue* markers = track.find("event_markers");
        if (!markers || markers->is_null()) return out;
        for (const JsonValue& marker : *markers->find("markers")->as_array()) {
            const JsonValue* source = marker.find("source_timestamp");
            out.packets.push_back(
                std::get<std::uint64_t>((source && !source->is_null() ? *source : *marker.find("timestamp")).data));
        }
        return out;
    }
    ADD_FAILURE() << "no camera event track in " << answer.substr(0, 600);
    return out;
}

// The tool's default recording, whose own sample stream (the last one) is
// continuous: its event tracks are read on the recorded time axis.
recording_fixture::RecordingFixtureSpec default_recording() {
    return recording_fixture::complete_recording_fixture_spec();
}

// The same streams with the triggered samples alone, which then lay out the
// display axis every event track is mapped onto.
recording_fixture::RecordingFixtureSpec triggered_recording() {
    auto spec = recording_fixture::complete_recording_fixture_spec();
    std::erase_if(spec.sample_streams, [](const auto& s) { return s.track_id != "triggered"; });
    return spec;
}

TEST(ViewTrackMarkers, EveryWindowOfTheTriggeredViewAnswersTheCameraPacketsInIt) {
    struct Window {
        const char* name;
        std::uint64_t start, end;
        std::optional<std::uint64_t> max_markers;
        std::vector<std::uint64_t> shown;  // of the packets in the window, those drawn
        const char* status;                // with the packets' role let through
    };
    // The whole triggered recording is 2,125,000 us on the display axis; one
    // wheel notch in at a third of the plot shows 118,056 to 1,888,889, two
    // notches a quarter of the way across 159,854 to 1,635,548, which begins
    // after the last key packet.
    const Window windows[] = {
        {"the whole recording", 0, 2125000, std::nullopt, kCameraPackets, "healthy"},
        {"one zoom step: from the second key packet on", 118056, 1888889, std::nullopt, {120000, 160000}, "healthy"},
        {"two zoom steps: the last delta alone", 159854, 1635548, std::nullopt, {160000}, "healthy"},
        {"the deltas after the first key packet", 30000, 100000, std::nullopt, {40000, 80000}, "healthy"},
        {"a delta and the key after it", 70000, 130000, std::nullopt, {80000, 120000}, "healthy"},
        {"between two packets", 50000, 70000, std::nullopt, {}, "empty"},
        {"after the last packet", 170000, 2125000, std::nullopt, {}, "empty"},
        // The key packet before the window is admitted, never drawn: it
        // takes none of the window's one marker.
        {"one marker allowed", 30000, 100000, 1, {40000}, "capped"},
    };
    // The track covers the packets on the recorded axis, the trigger windows
    // on theirs.
    const struct {
        const char* name;
        recording_fixture::RecordingFixtureSpec spec;
        std::uint64_t extent_end;
    } recordings[] = {
        {"recorded time axis", default_recording(), 160001},
        {"trigger windows' display axis", triggered_recording(), 2125000},
    };
    for (const auto& recording : recordings) {
        SCOPED_TRACE(recording.name);
        const OpenedPackage package(recording.spec);
        std::vector<std::string> bodies;
        for (const Window& w : windows) {
            bodies.push_back(view_tracks(package, "triggered", w.start, w.end, "", w.max_markers));
            bodies.push_back(view_tracks(package, "triggered", w.start, w.end, R"(["structural"])", w.max_markers));
        }
        const auto answers = package.serve(bodies);
        ASSERT_EQ(answers.size(), bodies.size() + 1);
        for (std::size_t i = 0; i < std::size(windows); ++i) {
            const Window& w = windows[i];
            SCOPED_TRACE(w.name);
            // The page's own filter: packets are no markers, and the track
            // says so rather than failing.
            const CameraTrack markers_only = camera_track(answers[1 + 2 * i].body);
            EXPECT_EQ(markers_only.status, "empty") << markers_only.diagnostics;
            EXPECT_EQ(markers_only.packets, std::vector<std::uint64_t>{});
            const CameraTrack packets = camera_track(answers[2 + 2 * i].body);
            EXPECT_EQ(packets.status, w.status) << packets.diagnostics;
            EXPECT_EQ(packets.extent_end, recording.extent_end);
            EXPECT_EQ(packets.packets, w.shown);
        }
    }
}

}  // namespace
