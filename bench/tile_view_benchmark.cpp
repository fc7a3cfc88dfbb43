// The plot view of a recorded sample stream (10 kHz, 4 channels) projected
// into 2000 display buckets from its tile sidecar, for a 1-minute and a
// 1-hour recording.  The sidecar is written once per length by the stream
// core's tile sidecar writer through the fixture builder; each projection
// opens the manifest and reads its tiles again, as every view request does.
// The raw-sample road of the same view is measured by
// replay_view_benchmark.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>

#include "observation-core/recording_storage/storage.h"
#include "observation-core/recording_storage/working_copy.h"
#include "observation-core/stream_artifact/catalog.h"
#include "runtime/protocol_dispatch/observation_replay/tiles.h"
#include "tools/recording_fixture/recording_fixture.h"

namespace {

namespace fs = std::filesystem;

struct SidecarRecording {
    fs::path root;
    fs::path folder;
    RuntimeStreamArtifactManifest manifest;
    ~SidecarRecording() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

std::unique_ptr<SidecarRecording> write_recording(std::uint64_t seconds) {
    auto out = std::make_unique<SidecarRecording>();
    out->root = fs::temp_directory_path() /
                ("tile-view-bench-" + std::to_string(::getpid()) + "-" + std::to_string(seconds));
    fs::remove_all(out->root);
    recording_fixture::RecordingFixtureSpec spec;
    recording_fixture::SampleStreamSpec samples;
    samples.channel_count = 4;
    samples.rate_hz = 10000;
    samples.frame_count = seconds * 10000;
    samples.frames_per_chunk = 1 << 20;
    samples.tile_sidecar = true;
    spec.sample_streams.push_back(samples);
    auto built = recording_fixture::write_recording_fixture(out->root, spec);
    if (!built) return nullptr;
    const auto storage = recording_storage::open_recording_storage_from_path(out->root);
    auto catalog = stream_artifact::load_stream_artifact_catalog(storage);
    if (!catalog) return nullptr;
    out->manifest = catalog->artifacts.at(built->artifact_ids.at(0));
    auto folder = recording_storage::resolve_readable_artifact_folder(storage, out->manifest);
    if (!folder) return nullptr;
    out->folder = *folder;
    // The frames are not needed any more: only the sidecar is read here.
    fs::remove_all(out->folder / "frames");
    return out;
}

const SidecarRecording* recording_of(std::uint64_t seconds) {
    static std::map<std::uint64_t, std::unique_ptr<SidecarRecording>> made;
    auto& slot = made[seconds];
    if (!slot) slot = write_recording(seconds);
    return slot.get();
}

void BM_ViewProjectionFromTileSidecar(benchmark::State& state) {
    const std::uint64_t seconds = static_cast<std::uint64_t>(state.range(0));
    const SidecarRecording* recording = recording_of(seconds);
    if (!recording) {
        state.SkipWithError("fixture recording could not be written");
        return;
    }
    ProtocolPlorimethViewViewport viewport;
    viewport.visible_start_us = 0;
    viewport.visible_end_us = seconds * 1000000;
    viewport.plot_pixel_width = 2000;
    viewport.plot_pixel_height = 400;
    viewport.device_pixel_ratio = 1.0;
    const ProtocolObservationReplayIdentity replay{recording->manifest.capture_id};
    const ProtocolObservationArtifactReference reference{recording->manifest.artifact_id,
                                                         recording->manifest.artifact_uri.value_or("")};
    std::uint64_t buckets = 0;
    for (auto _ : state) {
        auto view = observation_replay::project_plorimeth_view_from_sidecar(replay, reference, recording->manifest,
                                                                            recording->folder, viewport);
        if (!view || view->projection.channels.size() != 4) {
            state.SkipWithError(view ? "wrong channel count" : view.error().message.c_str());
            break;
        }
        buckets = view->projection.bucket_count;
        benchmark::DoNotOptimize(view);
    }
    state.counters["buckets"] = static_cast<double>(buckets);
}

}  // namespace

BENCHMARK(BM_ViewProjectionFromTileSidecar)->Arg(60)->Arg(3600)->Unit(benchmark::kMillisecond);
