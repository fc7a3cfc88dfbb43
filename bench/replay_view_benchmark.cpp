// The plot view of a recorded sample stream projected from its raw samples
// into 2000 display buckets, beside two scans of the same frame bytes: a
// scalar sum of every sample, and the real floor, a vectorised sum of every
// byte.  Each projection starts from a fresh cache that already holds the
// decoded samples, as after the first view of an open recording, so tiles
// and buckets are computed every time.  (Views from stored files, tile
// sidecars and answer writing are in recorded_view_benchmark.cpp.)

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/byte_floor.h"
#include "observation-core/sample_stream/display_bucket.h"
#include "observation-core/sample_stream/recording.h"
#include "observation-core/stream_artifact/sample_stream_index.h"
#include "protocol/replay/plot_views.h"
#include "protocol/sample_stream/descriptor.h"
#include "runtime/protocol_dispatch/observation_replay/projection/raw_bucket_projection.h"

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

// The whole recording in 2000 display buckets, its samples already in the
// cache (the loader is never called).
struct RawView {
    cache_ns::ReplayCacheKey key;
    ProtocolPlorimethViewViewport viewport;
    observation_replay::SampleDataLoader never;
    static RawView of(std::uint64_t seconds) {
        RawView v{{"cap-1", "sample-1", "artifact://sample-streams/sample-1", "revision"}, {}, [] {
                      return stream_artifact::ArtifactResult<SampleStreamRecording>(
                          std::unexpected(stream_artifact::RuntimeStreamArtifactError(
                              stream_artifact::artifact_error::Codec{"not loaded here"})));
                  }};
        v.viewport.visible_start_us = 0;
        v.viewport.visible_end_us = seconds * 1000000;
        v.viewport.plot_pixel_width = 2000;
        v.viewport.plot_pixel_height = 400;
        v.viewport.device_pixel_ratio = 1.0;
        return v;
    }
};

// With `into_answer`, the answer record is also made from the shared
// projection as the view handler makes it (it shares the projection the
// cache keeps), so the projection's own figure is not read as the whole of a
// view.
void project_raw_view(benchmark::State& state, bool into_answer) {
    const std::uint64_t seconds = static_cast<std::uint64_t>(state.range(0));
    const auto& data = cached_recording(seconds);
    const RawView view = RawView::of(seconds);
    const auto& [key, viewport, never] = view;
    for (auto _ : state) {
        state.PauseTiming();
        auto cache = cache_ns::new_observation_replay_cache();
        cache->sample_data.insert(cache_ns::sample_data_key_text(key), data);
        state.ResumeTiming();
        auto projected = observation_replay::project_plorimeth_view_buckets(*cache, key, viewport, never);
        if (!projected || projected->projection->channels.size() != kChannels) state.SkipWithError("projection failed");
        if (into_answer && projected) {
            ProtocolObservationReplayPlorimethView answer;
            answer.sample_time_extent = projected->sample_time_extent;
            answer.projection = projected->projection;
            benchmark::DoNotOptimize(answer);
        }
        benchmark::DoNotOptimize(projected);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data->frame_bytes.size()));
}

void BM_ViewProjectionFromRawSamples(benchmark::State& state) { project_raw_view(state, false); }

void BM_ViewProjectionIntoAnswer(benchmark::State& state) { project_raw_view(state, true); }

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

// The floor: every byte of the same frames summed with the vector unit.
void BM_VectorSumOfFrameBytes(benchmark::State& state) {
    const auto& data = cached_recording(static_cast<std::uint64_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(bench_floor::vector_byte_sum(data->frame_bytes.data(), data->frame_bytes.size()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data->frame_bytes.size()));
}

// The projection and the floor in turn within each iteration, so both are
// timed in the same moments: on a shared machine the two separate
// benchmarks above run seconds apart, and the machine's speed drifts by a
// third over seconds, which the ratio of their figures then carries.
// Reports the projection's time and, as counters, the floor's time over the
// same iterations and the floor's share of the projection's.
void BM_ViewProjectionBesideVectorSum(benchmark::State& state) {
    const std::uint64_t seconds = static_cast<std::uint64_t>(state.range(0));
    const auto& data = cached_recording(seconds);
    const RawView view = RawView::of(seconds);
    const auto& [key, viewport, never] = view;
    using Clock = std::chrono::steady_clock;
    Clock::duration projecting{}, floor{};
    for (auto _ : state) {
        auto cache = cache_ns::new_observation_replay_cache();
        cache->sample_data.insert(cache_ns::sample_data_key_text(key), data);
        const auto start = Clock::now();
        {
            auto projected = observation_replay::project_plorimeth_view_buckets(*cache, key, viewport, never);
            if (!projected || projected->projection->channels.size() != kChannels)
                state.SkipWithError("projection failed");
            benchmark::DoNotOptimize(projected);
            cache.reset();
        }
        const auto between = Clock::now();
        benchmark::DoNotOptimize(bench_floor::vector_byte_sum(data->frame_bytes.data(), data->frame_bytes.size()));
        const auto end = Clock::now();
        projecting += between - start;
        floor += end - between;
        state.SetIterationTime(std::chrono::duration<double>(between - start).count());
    }
    const double p = std::chrono::duration<double>(projecting).count(),
                 f = std::chrono::duration<double>(floor).count();
    const double n = static_cast<double>(state.iterations());
    state.counters["floor_ms"] = n != 0 ? 1000 * f / n : 0;
    state.counters["floor_share"] = p != 0 ? f / p : 0;
}

}  // namespace

BENCHMARK(BM_ViewProjectionBesideVectorSum)->Arg(60)->Arg(3600)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewProjectionFromRawSamples)->Arg(60)->Arg(3600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewProjectionIntoAnswer)->Arg(60)->Arg(3600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainScanOfFrameBytes)->Arg(60)->Arg(3600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VectorSumOfFrameBytes)->Arg(60)->Arg(3600)->Unit(benchmark::kMillisecond);
