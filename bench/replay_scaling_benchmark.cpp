// What one replay read costs as the recording grows: the same reads of a
// 1-minute, a 1-hour and a 10-hour recording (1 kHz, 4 channels), each asked
// through the replay router and written as the text the page receives, of a
// runtime that stays open (as a viewer session does).  A read's cost should
// follow what it reads, not the recording's length:
//
// - the sample frame at a cursor in the middle of the recording;
// - the spectrum of a fixed 4096-sample window;
// - the view of a new 10-second window on every iteration (the windows walk
//   through the recording, so no answer is served from a cache);
// - the event overlay (one marker a second) of a new 10-second window, and
//   of the same window asked again (answered from the kept answer while the
//   recording's files are unchanged).
//
// Argument: the recording's length in minutes.  Every library is written
// once per run by the recording fixture builder.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "bench/recorded_library.h"
#include "protocol/envelope/request_payload.h"
#include "protocol/envelope/response_payload.h"
#include "runtime/protocol_dispatch/observation_replay/replay_dispatch.h"
#include "tools/recording_fixture/recorded_view.h"
#include "tools/recording_fixture/recording_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kRateHz = 1000;

// The runtime goes before the folder it reads.
struct Library : bench_recorded::RecordedLibrary {
    std::unique_ptr<observation_replay::ObservationReplayRuntime> runtime;
};

std::unique_ptr<Library> write_library(std::uint64_t minutes) {
    auto out = std::make_unique<Library>();
    recording_fixture::RecordingFixtureSpec spec;
    recording_fixture::SampleStreamSpec samples;
    samples.channel_count = 4;
    samples.rate_hz = kRateHz;
    samples.frame_count = minutes * 60 * kRateHz;
    samples.frames_per_chunk = 65536;
    spec.sample_streams.push_back(samples);
    recording_fixture::EventStreamSpec markers;
    markers.event_count = minutes * 60;
    markers.spacing_us = 1'000'000;
    spec.event_streams.push_back(markers);
    if (!bench_recorded::write_recorded_library(*out, "replay-scaling-bench", std::to_string(minutes), spec))
        return nullptr;
    auto runtime = recording_fixture::open_replay_runtime(out->root);
    if (!runtime) return nullptr;
    out->runtime = std::make_unique<observation_replay::ObservationReplayRuntime>(std::move(*runtime));
    return out;
}

Library* library(std::uint64_t minutes) {
    static std::map<std::uint64_t, std::unique_ptr<Library>> made;
    auto& slot = made[minutes];
    if (!slot) slot = write_library(minutes);
    return slot.get();
}

// The written answer of one request body; empty when it is not the answer
// `kind` names.
std::string answer(Library& lib, const std::string& body, std::string_view kind) {
    auto request = parse_protocol_request_body(body);
    if (!request) return {};
    auto result = observation_replay::dispatch_viewer_observation_replay_request(*lib.runtime, std::move(*request));
    std::string text;
    if (!result || !write_protocol_response_payload(*result, text)) return {};
    if (text.compare(2, kind.size(), kind) != 0) return {};
    return text;
}

std::string replay_of(const Library& lib) {
    return R"({"replay_id":")" + lib.capture_id + R"("},"sample_artifact_id":")" + lib.artifact_id + R"(")";
}

std::string ten_second_viewport(std::uint64_t start) {
    return R"("viewport":{"session_id":null,"selected_channel_ids":[],"visible_start_us":)" + std::to_string(start) +
           R"(,"visible_end_us":)" + std::to_string(start + 10'000'000) +
           R"(,"plot_pixel_width":2000,"plot_pixel_height":400,"device_pixel_ratio":1.0,)"
           R"("display_scale":{"autoscale":true,"y_min":null,"y_max":null},"quality":"live"})";
}

// Windows 10.001 s apart, taken round the recording: a 1-minute one gives
// 50,000 before one comes again, so no two reads within any cache's reach ask
// for the same window.
std::uint64_t new_window_start(const Library& lib, std::uint64_t turn) {
    return (turn * 10'001'000) % (lib.end_us - 10'000'000);
}

void run_reads(benchmark::State& state, std::string_view kind, const auto& body_of) {
    Library* lib = library(static_cast<std::uint64_t>(state.range(0)));
    if (!lib) return state.SkipWithError("library could not be written");
    std::uint64_t turn = 0;
    if (answer(*lib, body_of(*lib, turn), kind).empty()) return state.SkipWithError("the first read failed");
    for (auto _ : state) {
        const std::string text = answer(*lib, body_of(*lib, ++turn), kind);
        if (text.empty()) return state.SkipWithError("a read failed");
        benchmark::DoNotOptimize(text);
    }
}

void BM_CursorRead(benchmark::State& state) {
    run_reads(state, "observation_replay_sample_frame_at_cursor", [](const Library& lib, std::uint64_t) {
        return R"({"read_observation_replay_sample_frame_at_cursor":{"replay":)" + replay_of(lib) + R"(,"cursor_us":)" +
               std::to_string(lib.end_us / 2) + R"(,"channel_ids":["ch0","ch1"]}})";
    });
}

void BM_Spectrum4096Samples(benchmark::State& state) {
    run_reads(state, "observation_replay_plorimeth_spectrum", [](const Library& lib, std::uint64_t) {
        const std::uint64_t start = lib.end_us / 2;
        return R"({"project_observation_replay_plorimeth_spectrum":{"replay":)" + replay_of(lib) +
               R"(,"channel_id":"ch0","time_range":{"start_us":)" + std::to_string(start) + R"(,"end_us_exclusive":)" +
               std::to_string(start + std::uint64_t{4096} * 1000000 / kRateHz) + R"(},"max_bin_count":null}})";
    });
}

void BM_NewTenSecondWindow(benchmark::State& state) {
    run_reads(state, "observation_replay_plorimeth_view", [](const Library& lib, std::uint64_t turn) {
        const std::uint64_t start = new_window_start(lib, turn);
        return R"({"project_observation_replay_plorimeth_view":{"replay":)" + replay_of(lib) + "," +
               ten_second_viewport(start) + "}}";
    });
}

std::string overlay_body(const Library& lib, std::uint64_t start) {
    return R"({"project_observation_replay_plorimeth_event_overlay":{"replay":{"replay_id":")" + lib.capture_id +
           R"("},)" + ten_second_viewport(start) + "}}";
}

void BM_EventOverlayNewWindow(benchmark::State& state) {
    run_reads(state, "observation_replay_plorimeth_event_overlay",
              [](const Library& lib, std::uint64_t turn) { return overlay_body(lib, new_window_start(lib, turn)); });
}

void BM_EventOverlayRepeated(benchmark::State& state) {
    run_reads(state, "observation_replay_plorimeth_event_overlay",
              [](const Library& lib, std::uint64_t) { return overlay_body(lib, lib.end_us / 2); });
}

void lengths(benchmark::internal::Benchmark* b) { b->Arg(1)->Arg(60)->Arg(600)->Unit(benchmark::kMicrosecond); }

}  // namespace

BENCHMARK(BM_CursorRead)->Apply(lengths);
BENCHMARK(BM_Spectrum4096Samples)->Apply(lengths);
BENCHMARK(BM_NewTenSecondWindow)->Apply(lengths);
BENCHMARK(BM_EventOverlayNewWindow)->Apply(lengths);
BENCHMARK(BM_EventOverlayRepeated)->Apply(lengths);
