// The replay reads that the page repeats while the cursor moves: the
// spectrum of a 4096-sample window, one XY page of 2048 frames, and the frame
// at the cursor, the last on a 1-minute and a 1-hour 10 kHz recording so
// that its growth with recording length can be read off (it must stay
// logarithmic).  A plain sum of the same frame bytes is measured beside them.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "bench/byte_floor.h"
#include "observation-core/sample_stream/recording.h"
#include "runtime/protocol_dispatch/observation_replay/reads/sample_frame_at_cursor.h"
#include "runtime/protocol_dispatch/observation_replay/reads/spectrum.h"
#include "runtime/protocol_dispatch/observation_replay/reads/xy.h"

namespace {

using namespace sample_stream;
using namespace observation_replay;

SampleStreamDescriptor descriptor(std::uint64_t rate_hz, int channels) {
    SampleStreamDescriptor d;
    d.format_id = "sample-stream";
    d.format_version = 2;
    d.series_start_time = "t0";
    d.rate_numerator = rate_hz;
    d.rate_denominator = 1;
    for (int c = 0; c < channels; ++c) {
        SampleChannelDescriptor channel;
        channel.id = std::string(1, static_cast<char>('a' + c));
        channel.name = channel.id;
        channel.sample_type = SampleType::I16;
        channel.scale_num = 1;
        channel.scale_den = 1;
        d.channels.push_back(channel);
    }
    return d;
}

// Frames of i16 channels, each a sine of its own frequency.
SampleStreamRecording recording(std::uint64_t frames, std::uint64_t rate_hz, int channels) {
    const auto d = descriptor(rate_hz, channels);
    const std::size_t frame_size = 2 + 2 * static_cast<std::size_t>(channels);
    std::vector<std::uint8_t> bytes(frames * frame_size);
    for (std::uint64_t k = 0; k < frames; ++k) {
        std::uint8_t* f = bytes.data() + k * frame_size;
        f[0] = 0;
        f[1] = 0xFF;
        for (int c = 0; c < channels; ++c) {
            const auto v = static_cast<std::int16_t>(1000 * std::sin(2 * std::numbers::pi * (c + 1) * 7 * k / 1000.0));
            f[2 + 2 * c] = static_cast<std::uint8_t>(v);
            f[3 + 2 * c] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) >> 8);
        }
    }
    auto loaded = load_sample_stream_recording(d, 0, 0, bytes);
    if (!loaded) std::abort();
    return std::move(*loaded);
}

void BM_PlainSumOfFrameBytes(benchmark::State& state) {
    const auto r = recording(4096, 1000, 2);
    for (auto _ : state) {
        std::uint64_t sum = 0;
        for (auto b : r.frame_bytes) sum += b;
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(r.frame_bytes.size()));
}
BENCHMARK(BM_PlainSumOfFrameBytes);

// The real floor: the same bytes summed with the vector unit.
void BM_VectorSumOfFrameBytes(benchmark::State& state) {
    const auto r = recording(4096, 1000, 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(bench_floor::vector_byte_sum(r.frame_bytes.data(), r.frame_bytes.size()));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(r.frame_bytes.size()));
}
BENCHMARK(BM_VectorSumOfFrameBytes);

void BM_Spectrum4096SampleWindow(benchmark::State& state) {
    const auto r = recording(10000, 1000, 2);
    ProtocolObservationReplayPlorimethSpectrumRequest request;
    request.replay.replay_id = "replay";
    request.channel_id = "a";
    request.time_range = {1'000'000, 5'096'000};
    for (auto _ : state) {
        auto answer = project_sample_spectrum(r, request, {});
        if (!answer || answer->transform_sample_count != 4096) state.SkipWithError("spectrum failed");
        benchmark::DoNotOptimize(answer);
    }
}
BENCHMARK(BM_Spectrum4096SampleWindow)->Unit(benchmark::kMicrosecond);

void BM_XyPage(benchmark::State& state) {
    const auto r = recording(100'000, 1000, 2);
    ProtocolObservationReplayPlorimethXyRequest request;
    request.replay.replay_id = "replay";
    request.x_channel_id = "a";
    request.y_channel_id = "b";
    request.time_range = {0, 100'000'000};
    request.frame_offset = 4096;
    for (auto _ : state) {
        auto range = xy_frame_range(r, request.time_range);
        auto page = project_xy_points(request, r, range->first, range->second);
        if (!page || page->points.size() != kXyPageFrameCount) state.SkipWithError("xy failed");
        benchmark::DoNotOptimize(page);
    }
}
BENCHMARK(BM_XyPage)->Unit(benchmark::kMicrosecond);

// Argument: recording length in minutes at 10 kHz, one channel.
void BM_CursorLookup10kHz(benchmark::State& state) {
    const std::uint64_t frames = static_cast<std::uint64_t>(state.range(0)) * 60 * 10'000;
    const auto r = recording(frames, 10'000, 1);
    const std::uint64_t duration_us = frames * 100;
    std::uint64_t cursor = 12'345;
    for (auto _ : state) {
        ProtocolObservationReplaySampleFrameAtCursor answer;
        answer.cursor_us = cursor;
        auto done = locate_plain_sample_frame(r, {}, answer);
        if (!done || !answer.frame) state.SkipWithError("cursor lookup failed");
        benchmark::DoNotOptimize(answer);
        cursor = (cursor + 7'777'777) % duration_us;
    }
}
BENCHMARK(BM_CursorLookup10kHz)->Arg(1)->Arg(60)->Unit(benchmark::kMicrosecond);

}  // namespace
