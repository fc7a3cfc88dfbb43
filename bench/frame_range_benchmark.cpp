// A recording's frames read from their files as they are touched (a frame
// range), the first read after an open: every frame's sample bytes loaded
// once, each load across a block's end wherever a frame lies across it, on
// one thread and on four, with the range holding few blocks (a process short
// of mappings) or as many as it may.  Beside it, the floor: the same files
// read whole with pread into one buffer, every frame checked as the range
// checks it, and the same loads.  Files come in the recorder's three shapes
// (512, 4,096 and 65,536 frames of ten bytes a file), 64 MB in all, kept in
// the page cache by the first round.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "observation-core/sample_stream/recording.h"
#include "observation-core/stream_artifact/frame_file_range.h"

namespace {

namespace fs = std::filesystem;
using stream_artifact::FrameFilePiece;

constexpr std::uint64_t kFrame = 10;
constexpr std::uint64_t kTotalFrames = (std::uint64_t{64} << 20) / kFrame;

// The files of one shape, written once for the run and gone after it.
struct Files {
    fs::path folder;
    std::vector<FrameFilePiece> pieces;
    ~Files() {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
};

const Files& files_of(std::uint64_t frames_each) {
    static std::map<std::uint64_t, Files> made;
    if (auto found = made.find(frames_each); found != made.end()) return found->second;
    Files& files = made[frames_each];
    char name[] = "/tmp/frame-range-bench-XXXXXX";
    files.folder = ::mkdtemp(name);
    std::vector<std::uint8_t> bytes(frames_each * kFrame);
    for (std::uint64_t file = 0, first = 0; first < kTotalFrames; ++file, first += frames_each) {
        for (std::uint64_t k = 0; k < frames_each; ++k) {
            std::uint8_t* f = bytes.data() + k * kFrame;
            f[0] = 0;
            f[1] = 0xFF;
            for (std::uint64_t b = 2; b < kFrame; ++b) f[b] = static_cast<std::uint8_t>(first + k + b * 7);
        }
        const std::string piece = "chunk-" + std::to_string(file) + ".bin";
        std::FILE* out = std::fopen((files.folder / piece).c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
        files.pieces.push_back({piece, bytes.size()});
    }
    return files;
}

// Every frame's eight sample bytes of [first, last), one unaligned load each.
std::uint64_t load_frames(const std::uint8_t* bytes, std::uint64_t first, std::uint64_t last) {
    std::uint64_t sum = 0;
    for (std::uint64_t k = first; k < last; ++k) {
        std::uint64_t v = 0;
        std::memcpy(&v, bytes + k * kFrame + 2, sizeof v);
        sum += v;
    }
    return sum;
}

std::uint64_t load_in_parts(const std::uint8_t* bytes, std::uint64_t frames, unsigned threads) {
    std::vector<std::uint64_t> sums(threads);
    std::vector<std::thread> parts;
    for (unsigned i = 1; i < threads; ++i)
        parts.emplace_back([&, i] { sums[i] = load_frames(bytes, frames * i / threads, frames * (i + 1) / threads); });
    sums[0] = load_frames(bytes, 0, frames / threads);
    for (auto& part : parts) part.join();
    std::uint64_t sum = 0;
    for (const std::uint64_t s : sums) sum += s;
    return sum;
}

// Args: frames a file, threads, a range's share of the mapping budget (0:
// the system's own budget).
void BM_FrameRangeFirstRead(benchmark::State& state) {
    const Files& files = files_of(static_cast<std::uint64_t>(state.range(0)));
    const auto threads = static_cast<unsigned>(state.range(1));
    const std::size_t share = static_cast<std::size_t>(state.range(2));
    const std::size_t before = stream_artifact::set_frame_range_map_budget(0);
    stream_artifact::set_frame_range_map_budget(share != 0 ? 16 * share : before);
    for (auto _ : state) {
        auto range = stream_artifact::open_frame_file_range("bench", files.folder, files.pieces, {kFrame, 0},
                                                            stream_artifact::FrameChecks::as_read);
        if (!range || !*range) {
            state.SkipWithError("no range");
            break;
        }
        const stream_artifact::FrameLossWatch read(stream_artifact::begin_frame_file_read());
        benchmark::DoNotOptimize(load_in_parts((*range)->data(), (*range)->size() / kFrame, threads));
        if (read.lost()) state.SkipWithError("the read failed");
    }
    stream_artifact::set_frame_range_map_budget(before);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTotalFrames * kFrame));
}

// The floor: each file opened, read with pread into one buffer (its pages
// already the process's) and closed, every frame's head bytes checked, then
// the same loads; in parts of whole files on `threads` threads.
void BM_PreadWholeFloor(benchmark::State& state) {
    const Files& files = files_of(static_cast<std::uint64_t>(state.range(0)));
    const auto threads = static_cast<unsigned>(state.range(1));
    // Pages given once, before the rounds: a first read needs new memory,
    // but the floor is what the reading itself costs.
    std::vector<std::uint8_t> bytes(kTotalFrames * kFrame, 1);
    const std::size_t count = files.pieces.size();
    const std::uint64_t each = files.pieces.front().length;  // every file alike
    const auto read_part = [&](unsigned i) -> std::uint64_t {
        const std::size_t lo = count * i / threads, hi = count * (i + 1) / threads;
        for (std::size_t p = lo; p < hi; ++p) {
            std::uint8_t* into = bytes.data() + p * each;
            const int fd = ::open((files.folder / files.pieces[p].path).c_str(), O_RDONLY | O_CLOEXEC);
            for (std::size_t done = 0; done < each;) {
                const ssize_t got = ::pread(fd, into + done, each - done, static_cast<off_t>(done));
                if (got <= 0) break;
                done += static_cast<std::size_t>(got);
            }
            ::close(fd);
        }
        const std::uint64_t first = lo * each / kFrame, frames = (hi - lo) * each / kFrame;
        if (sample_stream::first_failing_frame(bytes.data() + first * kFrame, frames, kFrame) != frames) return 0;
        return load_frames(bytes.data(), first, first + frames);
    };
    for (auto _ : state) {
        std::vector<std::uint64_t> sums(threads);
        std::vector<std::thread> parts;
        for (unsigned i = 1; i < threads; ++i) parts.emplace_back([&, i] { sums[i] = read_part(i); });
        sums[0] = read_part(0);
        for (auto& part : parts) part.join();
        benchmark::DoNotOptimize(sums.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTotalFrames * kFrame));
}

void shapes(benchmark::internal::Benchmark* b, bool shares) {
    for (const std::int64_t frames_each : {512, 4096, 65536})
        for (const std::int64_t threads : {1, 4}) {
            if (!shares) {
                b->Args({frames_each, threads});
                continue;
            }
            // Shares of 10, 12 and 14 give two, three and four blocks.
            for (const std::int64_t share : {10, 12, 14, 0}) b->Args({frames_each, threads, share});
        }
}

BENCHMARK(BM_FrameRangeFirstRead)
    ->ArgNames({"frames_a_file", "threads", "share"})
    ->Apply([](benchmark::internal::Benchmark* b) { shapes(b, true); })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_PreadWholeFloor)
    ->ArgNames({"frames_a_file", "threads"})
    ->Apply([](benchmark::internal::Benchmark* b) { shapes(b, false); })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
