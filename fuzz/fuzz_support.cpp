/*
 * Builds small recordings on disk and in memory, turns them into replay request bodies, and sends
 * requests through the viewer's router so that fuzz targets can check the answers. Every failed
 * setup step or broken expectation ends in broken(), which aborts the process. Scratch folders are
 * collected in one process-wide list and deleted at normal exit, so paths in a returned recording
 * stay usable until then.
 */
#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>

#include "plorimeth-replay-viewer/library/library_routes.h"
#include "protocol/codec/codec.h"
#include "protocol/codec/source.h"
#include "tools/recording_fixture/recording_fixture.h"

namespace fuzz_support {
namespace {

std::vector<std::filesystem::path>& made_folders() {
    static std::vector<std::filesystem::path> folders;
    return folders;
}

void remove_made_folders() {
    for (const auto& folder : made_folders()) {
        // The error-code overload reports failure without throwing a filesystem error, so one
        // folder that cannot be removed does not keep the rest from being tried.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
}

}  // namespace

// Each call makes a new folder, even for the same purpose. After an abort the folders stay on
// disk, because abort() does not run exit handlers.
std::filesystem::path scratch_folder(std::string_view purpose) {
    static std::once_flag registered;
    std::call_once(registered, [] {
        // The list first, so that it is destroyed after the handler has run.
        made_folders();
        std::atexit(remove_made_folders);
    });
    // An empty TMPDIR counts as unset. With neither a value nor a fallback in use, the path would
    // start at the root; purpose "recording" under /tmp gives /tmp/plorimeth-fuzz-recording- and
    // six generated characters.
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/plorimeth-fuzz-" +
                          std::string(purpose) + "-XXXXXX";
    // mkdtemp replaces the six X characters in place, so from here on the pattern holds the real
    // path.
    if (::mkdtemp(pattern.data()) == nullptr) broken("could not make a scratch folder", pattern);
    made_folders().emplace_back(pattern);
    return pattern;
}

namespace {

// Writes the storage first, because the export needs the capture id the builder returns, then
// reads the exported package back into memory. The result carries both forms of the same
// recording.
SmallRecording export_fixture(const recording_fixture::RecordingFixtureSpec& spec) {
    SmallRecording out;
    const std::filesystem::path root = scratch_folder("recording");
    out.storage = root / "storage";
    auto built = recording_fixture::write_recording_fixture(out.storage, spec);
    if (!built) broken("the fixture builder failed", built.error());
    const std::filesystem::path package = root / "small.rcrd";
    if (auto size = recording_fixture::export_recording_fixture(out.storage, built->capture_id, package); !size) {
        broken("the fixture export failed", size.error());
    }
    std::ifstream in(package, std::ios::binary);
    // Stream-buffer iterators copy every byte; formatted reading would skip whitespace bytes in
    // the package.
    out.package.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    out.capture_id = built->capture_id;
    out.artifact_ids = built->artifact_ids;
    return out;
}

recording_fixture::SampleStreamSpec small_spatial_stream() {
    recording_fixture::SampleStreamSpec spatial =
        recording_fixture::spatial_sample_stream_spec(recording_fixture::box_model_glb());
    spatial.track_id = "pose";
    spatial.frame_count = 16;
    return spatial;
}

}  // namespace

namespace {

// Two chunks of frames and of markers, so that the indexes and the reads
// have a boundary to get wrong, a posed stream and a scene view.
recording_fixture::RecordingFixtureSpec small_fixture(std::string name, bool tile_sidecar) {
    using namespace recording_fixture;
    RecordingFixtureSpec spec;
    spec.name = std::move(name);
    SampleStreamSpec samples;
    samples.channel_count = 2;
    samples.frame_count = 64;
    // 64 frames at 32 a chunk put the boundary between frames 31 and 32.
    samples.frames_per_chunk = 32;
    // The sidecar of 64 frames still has all 16 levels.
    samples.tile_sidecar = tile_sidecar;
    // The streams go in as samples, pose, then markers, and replay_request_bodies takes artifact
    // id 0 for samples and id 2 for markers. Check those indexes before reordering these streams
    // or putting another ahead of the markers.
    spec.sample_streams.push_back(samples);
    spec.sample_streams.push_back(small_spatial_stream());
    EventStreamSpec markers;
    markers.event_count = 8;
    // 8 events at 4 a chunk give two full chunks.
    markers.events_per_chunk = 4;
    markers.annotated = true;
    spec.event_streams.push_back(markers);
    spec.scene_streams.push_back(SceneStreamSpec{});
    return spec;
}

}  // namespace

SmallRecording build_small_recording() { return export_fixture(small_fixture("Fuzz seed recording", false)); }

// Extends the small fixture with a tile sidecar, a behavior timeline and a raster stream, for
// targets that need more kinds of artifact than the plain recording holds.
SmallRecording build_every_artifact_recording() {
    using namespace recording_fixture;
    RecordingFixtureSpec spec = small_fixture("Fuzz seed recording of every artifact", true);
    EventStreamSpec behavior;
    behavior.track_id = "behavior";
    behavior.event_count = 12;
    // 12 events split into chunks of 5, 5 and 2, so the last one is only partly filled.
    behavior.events_per_chunk = 5;  // states open across chunk boundaries
    behavior.behavior_timeline = true;
    spec.event_streams.push_back(behavior);
    spec.raster_streams.push_back(RasterStreamSpec{});
    return export_fixture(spec);
}

// Needs at least three artifact ids, since at() throws on a shorter list. Ids are pasted between
// quotes without JSON escaping, so they must not contain quotes or backslashes.
std::vector<std::string> replay_request_bodies(const SmallRecording& r) {
    const std::string replay = R"({"replay_id":")" + r.capture_id + R"("})";
    const std::string samples = '"' + r.artifact_ids.at(0) + '"';
    const std::string markers = '"' + r.artifact_ids.at(2) + '"';
    const std::string viewport =
        R"({"session_id":null,"selected_channel_ids":[],"visible_start_us":0,"visible_end_us":64000,)"
        R"("plot_pixel_width":64,"plot_pixel_height":32,"device_pixel_ratio":1.0,)"
        R"("display_scale":{"autoscale":true,"y_min":null,"y_max":null},"quality":"live"})";
    // The replay and viewport fragments are complete objects, so the closing braces in each body
    // belong to the request around them. The last body is a bare JSON string, not an object.
    return {
        R"({"describe_observation_replay":{"replay":)" + replay + "}}",
        R"({"list_observation_replays":{"max_replays":null,"cursor":null}})",
        R"({"inspect_observation_replay_window":{"replay":)" + replay +
            R"(,"sample_bounds":{"frame_count_limit":16},"event_bounds":null}})",
        R"({"project_observation_replay_plorimeth_view":{"replay":)" + replay + R"(,"sample_artifact_id":)" + samples +
            R"(,"viewport":)" + viewport + "}}",
        R"({"project_observation_replay_plorimeth_view_tracks":{"replay":)" + replay + R"(,"viewport":)" + viewport +
            "}}",
        R"({"project_observation_replay_plorimeth_event_overlay":{"replay":)" + replay + R"(,"event_artifact_id":)" +
            markers + R"(,"viewport":)" + viewport + "}}",
        R"({"read_observation_replay_sample_frame_at_cursor":{"replay":)" + replay + R"(,"sample_artifact_id":)" +
            samples + R"(,"cursor_us":1000}})",
        R"({"project_observation_replay_plorimeth_spectrum":{"replay":)" + replay + R"(,"sample_artifact_id":)" +
            samples +
            R"(,"channel_id":"ch0","time_range":{"start_us":0,"end_us_exclusive":32000},"max_bin_count":16}})",
        R"({"read_observation_model":{"source":{"replay":)" + replay + R"(},"sha256":"00"}})",
        R"("inspect_runtime_health")",
    };
}

void reset_library(const std::filesystem::path& library_folder) {
    std::error_code ignored;
    std::filesystem::remove_all(library_folder, ignored);
    // Throws if the folder cannot be made, so a failed removal may pass unnoticed but a missing
    // library folder does not.
    std::filesystem::create_directories(library_folder);
    // An empty package has to be refused, so a result that tests true is itself a failure. This is
    // checked on every reset.
    if (viewer::import_library_recording(library_folder, "")) broken("an empty package was imported");
}

viewer::RouteResponse route(std::string_view method, std::string_view path, std::string body,
                            const std::filesystem::path& library_folder, viewer::ReplaySession& session) {
    const viewer::ViewerRequest request{
        std::string(method), "plorimeth://app/" + std::string(path), {}, std::move(body)};
    viewer::RouteContext context{path, false, {}, {}, request, library_folder, session};
    return viewer::route_viewer_request(context);
}

// For callers that go on to read the answer. broken() aborts, so the dereference is reached only
// when parsing succeeded.
codec::JsonValue parsed_answer(const viewer::RouteBody& answer, std::string_view what) {
    auto parsed = codec::parse_json(answer.body);
    if (!parsed)
        broken(std::string(what) + " answered success with a body that is not JSON", parsed.error().to_string());
    return std::move(*parsed);
}

// Checks the syntax without handing back a value, for callers that only need to know the body is
// JSON.
void check_answer(const viewer::RouteBody& answer, std::string_view what) {
    codec::TextSource source(answer.body);
    auto checked = source.skip();
    // Runs only after a successful skip, so the error reported is the first one met.
    if (checked) checked = source.finish();
    if (!checked)
        broken(std::string(what) + " answered success with a body that is not JSON", checked.error().to_string());
}

// Does not return, and callers rely on that when they use a result right after their check.
void broken(std::string_view what, std::string_view detail) {
    // A string_view need not end in a null byte, so the length is passed as the precision, which
    // printf takes as an int.
    std::fprintf(stderr, "broken promise: %.*s\n", static_cast<int>(what.size()), what.data());
    if (!detail.empty()) std::fprintf(stderr, "%.*s\n", static_cast<int>(detail.size()), detail.data());
    std::abort();
}

}  // namespace fuzz_support
