// Views of recordings as they lie in a library folder, asked through the
// replay router and written as the text the page receives:
//
// - the first view of a 64 MiB recording (a fresh runtime, so nothing is
//   cached: files on disk to answer written), beside the floor of reading its
//   frame files once, with `pread` in process and with `cat` to /dev/null,
//   in the same iterations;
// - the warm redraw of that view and of a 1-hour 10 kHz recording (the
//   runtime and its cache kept), and the writing of a 2000-bucket, 8-channel
//   view answer on its own;
// - views from the tile sidecar the system's own writer makes (every level
//   from the sample period up), for a minute and an hour at 1 kHz.
//
// Every library is written once per run by the recording fixture builder.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "bench/paired.h"
#include "bench/process_floor.h"
#include "bench/recorded_library.h"
#include "observation-core/recording_storage/catalog.h"
#include "protocol/envelope/request_payload.h"
#include "protocol/envelope/response_payload.h"
#include "runtime/protocol_dispatch/observation_replay/replay_dispatch.h"
#include "tools/recording_fixture/recorded_view.h"
#include "tools/recording_fixture/recording_fixture.h"

namespace {

namespace fs = std::filesystem;
using recording_fixture::answer_plot_view;

struct Library : bench_recorded::RecordedLibrary {
    std::vector<fs::path> frame_files;
    std::uint64_t frame_bytes = 0;
};

std::unique_ptr<Library> write_library(const std::string& name, recording_fixture::RecordingFixtureSpec spec) {
    auto out = std::make_unique<Library>();
    if (!bench_recorded::write_recorded_library(*out, "recorded-view-bench", name, spec)) return nullptr;
    const fs::path frames = stream_artifact::sample_stream_artifact_folder(out->root, out->artifact_id) / "frames";
    for (const auto& entry : fs::directory_iterator(frames))
        if (entry.path().extension() == ".bin") {
            out->frame_files.push_back(entry.path());
            out->frame_bytes += entry.file_size();
        }
    return out;
}

const Library* library(const std::string& name) {
    static std::map<std::string, std::unique_ptr<Library>> made;
    auto& slot = made[name];
    if (slot) return slot.get();
    if (name == "64MiB") {
        slot = write_library(name, recording_fixture::sized_recording_fixture_spec(64u << 20));
    } else {
        // One plain sample stream: `hour-10kHz` of 4 channels, or a minute or
        // an hour at 1 kHz of one channel with the writer's tile sidecar.
        recording_fixture::RecordingFixtureSpec spec;
        recording_fixture::SampleStreamSpec samples;
        if (name == "hour-10kHz") {
            samples.channel_count = 4;
            samples.rate_hz = 10000;
            samples.frame_count = 3600ull * 10000;
        } else {
            samples.channel_count = 1;
            samples.rate_hz = 1000;
            samples.frame_count = (name == "sidecar-60" ? 60ull : 3600ull) * 1000;
            samples.tile_sidecar = true;
        }
        samples.frames_per_chunk = 65536;
        spec.sample_streams.push_back(samples);
        slot = write_library(name, spec);
    }
    return slot.get();
}

void view_or_fail(benchmark::State& state, observation_replay::ObservationReplayRuntime& runtime, const Library& lib) {
    auto answer = answer_plot_view(runtime, lib.capture_id, lib.artifact_id, 0, lib.end_us, 2000);
    if (!answer) state.SkipWithError(answer.error().c_str());
    benchmark::DoNotOptimize(answer);
}

// The first view beside its floors, turn about in every iteration: every
// frame file read once with `pread` in large blocks, in process, and the
// same files through `cat` to /dev/null, started directly (no shell).
void BM_FirstViewBesideFrameReads(benchmark::State& state) {
    const Library* lib = library("64MiB");
    if (!lib) return state.SkipWithError("library could not be written");
    std::vector<char> buffer(std::size_t{1} << 20);
    std::vector<std::string> cat{"cat"};
    for (const auto& path : lib->frame_files) cat.push_back(path.string());
    std::string failure;
    const bench_paired::Turn view{"view", [&] {
                                      auto runtime = recording_fixture::open_replay_runtime(lib->root);
                                      if (!runtime) {
                                          failure = runtime.error();
                                          return false;
                                      }
                                      auto answer = answer_plot_view(*runtime, lib->capture_id, lib->artifact_id, 0,
                                                                     lib->end_us, 2000);
                                      if (!answer) failure = answer.error();
                                      return answer.has_value();
                                  }};
    const std::vector<bench_paired::Turn> floors{
        {"pread",
         [&] {
             std::uint64_t total = 0;
             for (const auto& path : lib->frame_files) {
                 const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
                 if (fd < 0) return false;
                 off_t at = 0;
                 for (ssize_t n; (n = ::pread(fd, buffer.data(), buffer.size(), at)) > 0;) {
                     at += n;
                     total += static_cast<std::uint64_t>(n);
                 }
                 ::close(fd);
             }
             return total == lib->frame_bytes;
         }},
        {"cat", [&] { return bench_floor::run_pipeline({cat}); }},
    };
    bench_paired::run_paired(state, view, floors);
    if (!failure.empty()) state.SkipWithError(failure.c_str());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * lib->frame_bytes));
}
BENCHMARK(BM_FirstViewBesideFrameReads)->Unit(benchmark::kMillisecond)->Apply([](benchmark::internal::Benchmark* b) {
    bench_paired::with_spread(b);
});

// The same view asked again of the same runtime: its cache holds the frames.
void BM_WarmRedraw(benchmark::State& state) {
    const Library* lib = library(state.range(0) == 0 ? "64MiB" : "hour-10kHz");
    if (!lib) return state.SkipWithError("library could not be written");
    auto runtime = recording_fixture::open_replay_runtime(lib->root);
    if (!runtime) return state.SkipWithError(runtime.error().c_str());
    view_or_fail(state, *runtime, *lib);
    for (auto _ : state) view_or_fail(state, *runtime, *lib);
}
// 0: the 64 MiB recording (8 channels); 1: one hour at 10 kHz (4 channels).
BENCHMARK(BM_WarmRedraw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Writing alone: the 2000-bucket view answer of the 8-channel recording.
void BM_WriteViewAnswer2000Buckets8Channels(benchmark::State& state) {
    const Library* lib = library("64MiB");
    if (!lib) return state.SkipWithError("library could not be written");
    auto runtime = recording_fixture::open_replay_runtime(lib->root);
    if (!runtime) return state.SkipWithError(runtime.error().c_str());
    const std::string body =
        R"({"project_observation_replay_plorimeth_view":{"replay":{"replay_id":")" + lib->capture_id +
        R"("},"sample_artifact_id":")" + lib->artifact_id +
        R"(","viewport":{"session_id":null,"selected_channel_ids":[],"visible_start_us":0,"visible_end_us":)" +
        std::to_string(lib->end_us) +
        R"(,"plot_pixel_width":2000,"plot_pixel_height":400,"device_pixel_ratio":1.0,)"
        R"("display_scale":{"autoscale":true,"y_min":null,"y_max":null},"quality":"live"}}})";
    auto request = parse_protocol_request_body(body);
    if (!request) return state.SkipWithError("request");
    auto answer = observation_replay::dispatch_viewer_observation_replay_request(*runtime, std::move(*request));
    if (!answer) return state.SkipWithError("dispatch");
    std::size_t size = 0;
    for (auto _ : state) {
        std::string text;
        if (!write_protocol_response_payload(*answer, text)) state.SkipWithError("write");
        size = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["answer_bytes"] = static_cast<double>(size);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_WriteViewAnswer2000Buckets8Channels)->Unit(benchmark::kMillisecond);

// A whole-recording view answered from the writer's tile sidecar.  The
// first view of a runtime parses the manifest; later ones reuse the parse.
void BM_ViewFromWritersTileSidecar(benchmark::State& state) {
    const std::uint64_t seconds = static_cast<std::uint64_t>(state.range(0));
    const Library* lib = library("sidecar-" + std::to_string(seconds));
    if (!lib) return state.SkipWithError("library could not be written");
    auto runtime = recording_fixture::open_replay_runtime(lib->root);
    if (!runtime) return state.SkipWithError(runtime.error().c_str());
    std::string first;
    if (auto answer = answer_plot_view(*runtime, lib->capture_id, lib->artifact_id, 0, lib->end_us, 2000))
        first = std::move(*answer);
    // Served by the sidecar, not by the raw samples it would fall back to.
    if (first.empty() || first.find("observation_replay_plorimeth_tiles_") != std::string::npos)
        return state.SkipWithError("the view fell back to the raw samples");
    for (auto _ : state) view_or_fail(state, *runtime, *lib);
    std::uint64_t sidecar_bytes = 0;
    const fs::path sidecar =
        stream_artifact::sample_stream_artifact_folder(lib->root, lib->artifact_id) / "plorimeth-tiles";
    for (const auto& entry : fs::recursive_directory_iterator(sidecar))
        if (entry.is_regular_file()) sidecar_bytes += entry.file_size();
    state.counters["sidecar_bytes"] = static_cast<double>(sidecar_bytes);
    state.counters["manifest_bytes"] = static_cast<double>(fs::file_size(sidecar / "manifest.json"));
}
BENCHMARK(BM_ViewFromWritersTileSidecar)->Arg(60)->Arg(3600)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
