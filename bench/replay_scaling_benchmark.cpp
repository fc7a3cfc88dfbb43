// How the replay reads that the page repeats grow with the recording's
// length: the same reads of a minute, an hour and ten hours of 1 kHz x 4
// channels (with a marker every 100 ms), each asked through the replay
// router as the page asks it and written as the text the page receives.
//
// - Cursor: the frame at a cursor that moves through the recording.
// - Spectrum: a fixed 4096-sample window in the middle of the recording.
// - View window: a 10-s view the runtime has not drawn before, as a pan
//   brings one.
// - Event overlay: the markers of a 10-s window asked for the first time,
//   and the same window asked again.
//
// A read whose cost depends only on what it reads takes the same time at
// every length; compare the "10h" and "1min" rows of each read, and the
// repeated overlay with the first.  The recordings are written once per run
// by the recording fixture builder (frames in chunks of its default 4096,
// as a capture leaves them) and removed at exit.  Run with
// --benchmark_repetitions=5 for min, median and max.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "protocol/envelope/request_payload.h"
#include "protocol/envelope/response_payload.h"
#include "runtime/protocol_dispatch/observation_replay/replay_dispatch.h"
#include "tools/recording_fixture/recorded_view.h"
#include "tools/recording_fixture/recording_fixture.h"

namespace {

namespace fs = std::filesystem;

double fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
double slowest(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

constexpr std::uint64_t kRateHz = 1000;
constexpr std::uint64_t kMarkerSpacingUs = 100000;
constexpr std::uint64_t kWindowUs = 10000000;

struct Library {
    fs::path root;
    std::string capture_id;
    std::string sample_artifact_id;
    std::uint64_t end_us = 0;
    ~Library() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

std::unique_ptr<Library> write_library(std::uint64_t seconds) {
    auto out = std::make_unique<Library>();
    out->root = fs::temp_directory_path() /
                ("replay-scaling-bench-" + std::to_string(::getpid()) + "-" + std::to_string(seconds));
    fs::remove_all(out->root);
    recording_fixture::RecordingFixtureSpec spec;
    recording_fixture::SampleStreamSpec samples;
    samples.channel_count = 4;
    samples.rate_hz = kRateHz;
    samples.frame_count = seconds * kRateHz;
    spec.sample_streams.push_back(samples);
    recording_fixture::EventStreamSpec markers;
    markers.spacing_us = kMarkerSpacingUs;
    markers.event_count = seconds * 1000000 / kMarkerSpacingUs;
    spec.event_streams.push_back(markers);
    auto built = recording_fixture::write_recording_fixture(out->root, spec);
    if (!built) return nullptr;
    out->capture_id = built->capture_id;
    out->sample_artifact_id = built->artifact_ids.front();
    out->end_us = seconds * 1000000;
    return out;
}

// Arg 0, 1 and 2: a minute, an hour and ten hours.
const Library* library(std::int64_t length) {
    static std::map<std::int64_t, std::unique_ptr<Library>> made;
    auto& slot = made[length];
    if (!slot) slot = write_library(length == 0 ? 60 : length == 1 ? 3600 : 36000);
    return slot.get();
}

void name_length(benchmark::State& state) {
    state.SetLabel(state.range(0) == 0 ? "1min" : state.range(0) == 1 ? "1h" : "10h");
}

std::string viewport(std::uint64_t start_us, std::uint64_t end_us, std::uint32_t width) {
    return R"({"session_id":null,"selected_channel_ids":[],"visible_start_us":)" + std::to_string(start_us) +
           R"(,"visible_end_us":)" + std::to_string(end_us) + R"(,"plot_pixel_width":)" + std::to_string(width) +
           R"(,"plot_pixel_height":400,"device_pixel_ratio":1.0,)"
           R"("display_scale":{"autoscale":true,"y_min":null,"y_max":null},"quality":"live"})";
}

std::string cursor_body(const Library& lib, std::uint64_t cursor_us) {
    return R"({"read_observation_replay_sample_frame_at_cursor":{"replay":{"replay_id":")" + lib.capture_id +
           R"("},"sample_artifact_id":")" + lib.sample_artifact_id + R"(","cursor_us":)" + std::to_string(cursor_us) +
           R"(,"channel_ids":[]}})";
}

std::string spectrum_body(const Library& lib, std::uint64_t start_us) {
    return R"({"project_observation_replay_plorimeth_spectrum":{"replay":{"replay_id":")" + lib.capture_id +
           R"("},"sample_artifact_id":")" + lib.sample_artifact_id +
           R"(","channel_id":"ch1","time_range":{"start_us":)" + std::to_string(start_us) + R"(,"end_us_exclusive":)" +
           std::to_string(start_us + 4096ull * 1000000 / kRateHz) + R"(},"max_bin_count":null}})";
}

std::string overlay_body(const Library& lib, std::uint64_t start_us) {
    return R"({"project_observation_replay_plorimeth_event_overlay":{"replay":{"replay_id":")" + lib.capture_id +
           R"("},"event_artifact_id":null,"viewport":)" + viewport(start_us, start_us + kWindowUs, 1000) + "}}";
}

// The request read from its text, dispatched and its answer written; an
// answer of another kind than `kind` (a failure) ends the benchmark.
bool ask(benchmark::State& state, observation_replay::ObservationReplayRuntime& runtime, const std::string& body,
         std::string_view kind) {
    auto request = parse_protocol_request_body(body);
    if (!request) {
        state.SkipWithError("request could not be read");
        return false;
    }
    auto result = observation_replay::dispatch_viewer_observation_replay_request(runtime, std::move(*request));
    std::string text;
    if (!result || !write_protocol_response_payload(*result, text)) {
        state.SkipWithError("the read was not answered");
        return false;
    }
    if (text.rfind("{\"" + std::string(kind) + "\"", 0) != 0) {
        state.SkipWithError(text.substr(0, 300).c_str());
        return false;
    }
    benchmark::DoNotOptimize(text);
    return true;
}

// A runtime over the library that has answered one read of each kind, so
// the runs measure repeated reads of an open recording, not its opening.
std::unique_ptr<observation_replay::ObservationReplayRuntime> warm_runtime(benchmark::State& state,
                                                                           const Library& lib) {
    auto runtime = recording_fixture::open_replay_runtime(lib.root);
    if (!runtime) {
        state.SkipWithError(runtime.error().c_str());
        return nullptr;
    }
    auto out = std::make_unique<observation_replay::ObservationReplayRuntime>(std::move(*runtime));
    if (!ask(state, *out, cursor_body(lib, 0), "observation_replay_sample_frame_at_cursor")) return nullptr;
    return out;
}

// Starts of windows spread over the recording that follow no pattern the
// caches could share: the i-th of them.
std::uint64_t spread_start(const Library& lib, std::uint64_t i, std::uint64_t length_us) {
    const std::uint64_t room = lib.end_us - length_us;
    return (i * 7919137 + 104729) % room;
}

void BM_CursorRead(benchmark::State& state) {
    name_length(state);
    const Library* lib = library(state.range(0));
    if (!lib) return state.SkipWithError("library could not be written");
    auto runtime = warm_runtime(state, *lib);
    if (!runtime) return;
    std::uint64_t i = 0;
    for (auto _ : state)
        if (!ask(state, *runtime, cursor_body(*lib, spread_start(*lib, ++i, 1)),
                 "observation_replay_sample_frame_at_cursor"))
            break;
}
BENCHMARK(BM_CursorRead)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", fastest)
    ->ComputeStatistics("max", slowest);

void BM_Spectrum4096Samples(benchmark::State& state) {
    name_length(state);
    const Library* lib = library(state.range(0));
    if (!lib) return state.SkipWithError("library could not be written");
    auto runtime = warm_runtime(state, *lib);
    if (!runtime) return;
    const std::string body = spectrum_body(*lib, lib->end_us / 2);
    for (auto _ : state)
        if (!ask(state, *runtime, body, "observation_replay_plorimeth_spectrum")) break;
}
BENCHMARK(BM_Spectrum4096Samples)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", fastest)
    ->ComputeStatistics("max", slowest);

void BM_NewViewWindow10s(benchmark::State& state) {
    name_length(state);
    const Library* lib = library(state.range(0));
    if (!lib) return state.SkipWithError("library could not be written");
    auto runtime = warm_runtime(state, *lib);
    if (!runtime) return;
    std::uint64_t i = 0;
    for (auto _ : state) {
        const std::uint64_t start = spread_start(*lib, ++i, kWindowUs);
        auto answer = recording_fixture::answer_plot_view(*runtime, lib->capture_id, lib->sample_artifact_id, start,
                                                          start + kWindowUs, 1000);
        if (!answer) {
            state.SkipWithError(answer.error().c_str());
            break;
        }
        benchmark::DoNotOptimize(answer);
    }
}
BENCHMARK(BM_NewViewWindow10s)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", fastest)
    ->ComputeStatistics("max", slowest);

// Arg 1: the window of each read is new; arg 2: always the same window.
void BM_EventOverlay10s(benchmark::State& state) {
    name_length(state);
    const Library* lib = library(state.range(0));
    if (!lib) return state.SkipWithError("library could not be written");
    auto runtime = warm_runtime(state, *lib);
    if (!runtime) return;
    const bool repeated = state.range(1) == 2;
    state.SetLabel(std::string(state.range(0) == 0   ? "1min"
                               : state.range(0) == 1 ? "1h"
                                                     : "10h") +
                   (repeated ? " repeated" : " first"));
    const std::string same = overlay_body(*lib, lib->end_us / 2);
    if (repeated && !ask(state, *runtime, same, "observation_replay_plorimeth_event_overlay")) return;
    std::uint64_t i = 0;
    for (auto _ : state)
        if (!ask(state, *runtime, repeated ? same : overlay_body(*lib, spread_start(*lib, ++i, kWindowUs)),
                 "observation_replay_plorimeth_event_overlay"))
            break;
}
BENCHMARK(BM_EventOverlay10s)
    ->ArgsProduct({{0, 1, 2}, {1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", fastest)
    ->ComputeStatistics("max", slowest);

}  // namespace
