// Decoding sample frames, folding them into display buckets, and the
// spectrum, each beside a plain scan (a sum of the same bytes) in the same
// run, so their throughput can be read as a fraction of what simply touching
// the bytes costs.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

#include "bench/byte_floor.h"
#include "observation-core/sample_stream/display_bucket.h"
#include "observation-core/sample_stream/recording.h"
#include "observation-core/sample_stream/spectrum.h"

namespace {

using namespace sample_stream;

// The layout here must agree with payload(): four I16 channels after two leading bytes make a
// ten-byte frame. The rate of 1000 per second is also what duration_for() assumes, so change them
// together.
SampleStreamDescriptor four_channels() {
    SampleStreamDescriptor d;
    d.format_id = "sample-stream";
    d.format_version = 2;
    d.series_start_time = "t0";
    d.rate_numerator = 1000;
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
    return d;
}

// Frames of four i16 channels: a few service flags, a slow sine per channel.
std::vector<std::uint8_t> payload(std::size_t frames) {
    std::vector<std::uint8_t> out;
    // Two service bytes plus four two-byte samples make 10 bytes a frame, so the pushes below
    // never outgrow the reservation.
    out.reserve(frames * 10);
    for (std::size_t k = 0; k < frames; ++k) {
        // The 997 test comes first, so frame 0, which both divisors divide, gets 0x01; frame 4099
        // gets 0x08.
        const std::uint8_t service = (k % 997 == 0) ? 0x01 : (k % 4099 == 0 ? 0x08 : 0x00);
        out.push_back(service);
        out.push_back(static_cast<std::uint8_t>(service ^ 0xFF));
        for (int c = 0; c < 4; ++c) {
            // A peak of 10000 fits in an int16. Channel 0 repeats about every 6283 frames, and
            // channel 3 four times as fast.
            const auto v = static_cast<std::int16_t>(10000 * std::sin(double(k) * 0.001 * (c + 1)));
            out.push_back(static_cast<std::uint8_t>(v));
            // Samples are stored low byte first: -2 is 0xFFFE and goes out as FE, then FF.
            out.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) >> 8));
        }
    }
    return out;
}

std::uint64_t plain_sum(const std::vector<std::uint8_t>& bytes) {
    // The 64-bit start value sets the accumulator's type. With a plain 0 the sum would be an int,
    // and 10,485,760 bytes of up to 255 could reach 2,673,868,800, past its limit.
    return std::accumulate(bytes.begin(), bytes.end(), std::uint64_t{0});
}

void PlainScan(benchmark::State& state) {
    // The argument counts frames, not bytes, and the payload is built before the loop so that
    // making it is not timed.
    const auto bytes = payload(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(plain_sum(bytes));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}

// The real floor beside it: the same bytes summed with the vector unit.
void VectorScan(benchmark::State& state) {
    const auto bytes = payload(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(bench_floor::vector_byte_sum(bytes.data(), bytes.size()));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}

void DecodeFrames(benchmark::State& state) {
    const auto d = four_channels();
    const auto bytes = payload(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        // The descriptor is passed without a move because every iteration needs it again.
        auto rec = load_sample_stream_recording(d, 0, 0, bytes);
        benchmark::DoNotOptimize(rec->frame_bytes.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}

// Gives the bucket width in microseconds, rounded up so that the buckets together span every
// frame: 1 frame in 3 buckets gives 1002 / 3 = 334, and 3 * 334 covers the 1000. The bucket count
// must not be zero.
std::uint64_t duration_for(std::size_t frames, std::uint64_t buckets) {
    return (frames * 1000 + buckets - 1) / buckets;  // 1 kHz: one millisecond per frame
}

void BucketFrames(benchmark::State& state) {
    const auto frames = static_cast<std::size_t>(state.range(0));
    const auto bytes = payload(frames);
    // Loaded once ahead of the loop, so the figure holds the folding alone.
    const auto rec = *load_sample_stream_recording(four_channels(), 0, 0, bytes);
    const std::uint64_t duration = duration_for(frames, 2000);
    for (auto _ : state) {
        auto grid = fold_recording_into_grid(rec, duration);
        benchmark::DoNotOptimize(grid->data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}

void DecodeAndBucketFrames(benchmark::State& state) {
    const auto frames = static_cast<std::size_t>(state.range(0));
    const auto d = four_channels();
    const auto bytes = payload(frames);
    const std::uint64_t duration = duration_for(frames, 2000);
    for (auto _ : state) {
        // Loading sits inside the loop here, so each iteration pays for both steps while the bytes
        // are counted once.
        auto rec = load_sample_stream_recording(d, 0, 0, bytes);
        auto grid = fold_recording_into_grid(*rec, duration);
        benchmark::DoNotOptimize(grid->data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}

void Spectrum4096(benchmark::State& state) {
    const auto bytes = payload(4096);
    const auto rec = *load_sample_stream_recording(four_channels(), 0, 0, bytes);
    // The end, 4,096,000, is 4096 frames of 1000 microseconds, the whole payload. The id must be
    // one that four_channels() defines.
    const ChannelSpectrumQuery query{"b", std::nullopt, 0, 4096 * 1000};
    for (auto _ : state) {
        auto s = compute_channel_spectrum(rec, query);
        benchmark::DoNotOptimize(s->magnitudes.data());
    }
    // This counts all 40,960 frame bytes, though the queried channel holds only 8192 of them.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}

}  // namespace

// The larger size matches the decode and bucket runs, the smaller one the 4096 frames of the
// spectrum, so each has a scan of equal length.
BENCHMARK(PlainScan)->Arg(1 << 20)->Arg(4096);
BENCHMARK(VectorScan)->Arg(1 << 20)->Arg(4096);
BENCHMARK(DecodeFrames)->Arg(1 << 20);
BENCHMARK(BucketFrames)->Arg(1 << 20);
BENCHMARK(DecodeAndBucketFrames)->Arg(1 << 20);
BENCHMARK(Spectrum4096);
