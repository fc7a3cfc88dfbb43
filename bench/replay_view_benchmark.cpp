// The plot view of a recorded sample stream projected from its raw samples
// into 2000 display buckets, beside a plain scan (a sum of every sample of
// the same frame bytes), so the projection's throughput reads as a fraction
// of what touching the bytes costs.  Each projection starts from a fresh
// cache that already holds the decoded samples, as after the first view of
// an open recording, so tiles and buckets are computed every time.
//
// The same view from the recording's tile sidecar: the coarse levels of the
// writer's pyramid (base 100 us x 2^i, i = 8 ... 15) are packed and published
// with the writer's own routines once per length; each projection opens the
// manifest and reads its tiles again, as every view request does.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "observation-core/sample_stream/display_bucket.h"
#include "observation-core/sample_stream/recording.h"
#include "observation-core/sample_stream/tile_sidecar.h"
#include "observation-core/stream_artifact/sample_stream_index.h"
#include "protocol/sample_stream/descriptor.h"
#include "runtime/protocol_dispatch/observation_replay/raw_bucket_projection.h"
#include "runtime/protocol_dispatch/observation_replay/tiles.h"

namespace {

using namespace sample_stream;
namespace cache_ns = observation_replay_cache;

constexpr std::uint64_t kRate = 10000;  // samples per second
constexpr std::size_t kChannels = 4;

std::shared_ptr<const SampleStreamRecording> recording_of(std::uint64_t seconds) {
    SampleStreamDescriptor d;
    d.format_id = "sample-stream";
    d.format_version = 2;
    d.series_start_time = "t0";
    d.rate_numerator = kRate;
    d.rate_denominator = 1;
    for (const char* id : {"a", "b", "c", "d"}) {
        SampleChannelDescriptor c;
        c.id = id;
        c.name = id;
        c.sample_type = SampleType::I16;
        c.scale_num = 1;
        c.scale_den = 10;
        d.channels.push_back(c);
    }
    const std::uint64_t frames = seconds * kRate;
    const std::uint64_t frame_size = 2 + 2 * kChannels;
    std::vector<std::uint8_t> bytes(frames * frame_size);
    for (std::uint64_t k = 0; k < frames; ++k) {
        std::uint8_t* f = bytes.data() + k * frame_size;
        const std::uint8_t service = (k % 100000 == 0) ? 0x01 : 0x00;
        f[0] = service;
        f[1] = static_cast<std::uint8_t>(service ^ 0xFF);
        for (std::size_t c = 0; c < kChannels; ++c) {
            const auto v = static_cast<std::int16_t>(1000 * std::sin(0.001 * static_cast<double>(k) + c));
            std::memcpy(f + 2 + 2 * c, &v, 2);
        }
    }
    auto loaded = load_sample_stream_recording(std::move(d), 0, 0, bytes);
    if (!loaded) std::abort();
    return std::make_shared<const SampleStreamRecording>(std::move(*loaded));
}

const std::shared_ptr<const SampleStreamRecording>& cached_recording(std::uint64_t seconds) {
    static std::shared_ptr<const SampleStreamRecording> minute = recording_of(60);
    static std::shared_ptr<const SampleStreamRecording> hour = recording_of(3600);
    return seconds == 60 ? minute : hour;
}

void BM_ViewProjectionFromRawSamples(benchmark::State& state) {
    const std::uint64_t seconds = static_cast<std::uint64_t>(state.range(0));
    const auto& data = cached_recording(seconds);
    const cache_ns::ReplayCacheKey key{"cap-1", "sample-1", "artifact://sample-streams/sample-1", "revision"};
    ProtocolPlorimethViewViewport viewport;
    viewport.visible_start_us = 0;
    viewport.visible_end_us = seconds * 1000000;
    viewport.plot_pixel_width = 2000;
    viewport.plot_pixel_height = 400;
    viewport.device_pixel_ratio = 1.0;
    const observation_replay::SampleDataLoader never = [] {
        return stream_artifact::ArtifactResult<SampleStreamRecording>(std::unexpected(
            stream_artifact::RuntimeStreamArtifactError(stream_artifact::artifact_error::Codec{"not loaded here"})));
    };
    for (auto _ : state) {
        state.PauseTiming();
        auto cache = cache_ns::new_observation_replay_cache();
        cache->sample_data.insert(cache_ns::sample_data_key_text(key), data);
        state.ResumeTiming();
        auto projected = observation_replay::project_plorimeth_view_buckets(*cache, key, viewport, never);
        if (!projected || projected->projection.channels.size() != kChannels) state.SkipWithError("projection failed");
        benchmark::DoNotOptimize(projected);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data->frame_bytes.size()));
}

void BM_PlainScanOfFrameBytes(benchmark::State& state) {
    const auto& data = cached_recording(static_cast<std::uint64_t>(state.range(0)));
    const std::uint64_t frames = data->frame_count();
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (std::uint64_t k = 0; k < frames; ++k) {
            const std::uint8_t* f = data->frame_data(k);
            for (std::size_t c = 0; c < kChannels; ++c) {
                std::int16_t v;
                std::memcpy(&v, f + 2 + 2 * c, 2);
                sum += v;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data->frame_bytes.size()));
}

namespace fs = std::filesystem;

struct SidecarFolder {
    fs::path folder;
    RuntimeStreamArtifactManifest manifest;
    ~SidecarFolder() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

std::unique_ptr<SidecarFolder> write_sidecar(const SampleStreamRecording& recording, std::uint64_t seconds) {
    auto out = std::make_unique<SidecarFolder>();
    out->folder = fs::temp_directory_path() / ("view-bench-" + std::to_string(::getpid()) + "-" + std::to_string(seconds));
    fs::remove_all(out->folder);
    fs::create_directories(out->folder);
    auto& m = out->manifest;
    m.artifact_id = "sample-1";
    m.capture_id = "cap-1";
    m.artifact_uri = "artifact://sample-streams/sample-1";
    m.artifact_kind = RuntimeStreamArtifactKind::SampleStream;
    m.payload_summary.unit_count = recording.frame_count();
    auto projected = project_sample_stream_descriptor(recording.descriptor);
    if (!projected) return nullptr;
    std::string descriptor;
    write_protocol_sample_stream_descriptor(*projected, descriptor);
    std::ofstream(out->folder / "descriptor.json", std::ios::binary) << descriptor;

    TileSidecarOutcome outcome;
    outcome.sample_time_extent = ProtocolPlorimethTimeExtent{0, seconds * 1000000};
    outcome.staging_directory = out->folder / ".tmp-stage";
    for (std::uint32_t i = 8; i < 16; ++i) {
        TileLevelSummary level;
        level.level_id = "level-" + std::to_string(i);
        level.bucket_duration_us = std::uint64_t{100} << i;
        const fs::path dir = *outcome.staging_directory / "levels" / level.level_id;
        fs::create_directories(dir);
        auto grid = fold_recording_into_grid(recording, level.bucket_duration_us);
        if (!grid || grid->empty()) return nullptr;
        // Group every channel's buckets by tile, then pack tile after tile.
        std::map<std::uint64_t, std::vector<DisplayBucketChannel>> tiles;
        for (const auto& channel : *grid)
            for (const auto& bucket : channel.buckets) {
                auto& list = tiles[bucket.bucket_index / kTileBucketCount];
                if (list.empty() || list.back().channel_id != channel.channel_id) list.push_back({channel.channel_id, {}});
                list.back().buckets.push_back(bucket);
            }
        std::ofstream body(dir / "tiles.pltile", std::ios::binary);
        std::uint64_t offset = 0;
        for (const auto& [tile, channels] : tiles) {
            std::string packed;
            encode_packed_tile_body(level.level_id, tile, channels, packed);
            body.write(packed.data(), static_cast<std::streamsize>(packed.size()));
            level.packed_tiles.push_back({tile, "levels/" + level.level_id + "/tiles.pltile", offset, packed.size()});
            level.tiles_written.push_back(tile);
            offset += packed.size();
        }
        level.last_bucket_index_exclusive = grid->front().buckets.back().bucket_index + 1;
        level.last_tile_index_exclusive = tiles.rbegin()->first + 1;
        outcome.levels.push_back(std::move(level));
    }
    const TileSidecarIdentity identity{m.artifact_id, *m.artifact_uri, stream_artifact::format_artifact_cache_key(m),
                                       stream_artifact::format_optional_pair_key(m), "bench-v1"};
    if (!publish_tile_sidecar(outcome, recording.descriptor, identity, out->folder)) return nullptr;
    return out;
}

const SidecarFolder* sidecar_of(std::uint64_t seconds) {
    static std::map<std::uint64_t, std::unique_ptr<SidecarFolder>> made;
    auto& slot = made[seconds];
    if (!slot) slot = write_sidecar(*cached_recording(seconds), seconds);
    return slot.get();
}

void BM_ViewProjectionFromTileSidecar(benchmark::State& state) {
    const std::uint64_t seconds = static_cast<std::uint64_t>(state.range(0));
    const SidecarFolder* sidecar = sidecar_of(seconds);
    if (!sidecar) {
        state.SkipWithError("tile sidecar could not be written");
        return;
    }
    ProtocolPlorimethViewViewport viewport;
    viewport.visible_start_us = 0;
    viewport.visible_end_us = seconds * 1000000;
    viewport.plot_pixel_width = 2000;
    viewport.plot_pixel_height = 400;
    viewport.device_pixel_ratio = 1.0;
    const ProtocolObservationReplayIdentity replay{sidecar->manifest.capture_id};
    ProtocolObservationArtifactReference reference;
    reference.artifact_id = sidecar->manifest.artifact_id;
    reference.uri = *sidecar->manifest.artifact_uri;
    std::uint64_t buckets = 0;
    for (auto _ : state) {
        auto view = observation_replay::project_plorimeth_view_from_sidecar(replay, reference, sidecar->manifest,
                                                                            sidecar->folder, viewport);
        if (!view || view->projection.channels.size() != kChannels) {
            state.SkipWithError("sidecar projection failed");
            break;
        }
        buckets = view->projection.bucket_count;
        benchmark::DoNotOptimize(view);
    }
    state.counters["buckets"] = static_cast<double>(buckets);
}

}  // namespace

BENCHMARK(BM_ViewProjectionFromTileSidecar)->Arg(60)->Arg(3600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewProjectionFromRawSamples)->Arg(60)->Arg(3600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainScanOfFrameBytes)->Arg(60)->Arg(3600)->Unit(benchmark::kMillisecond);
