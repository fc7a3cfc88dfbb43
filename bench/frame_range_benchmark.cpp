// A recording's frames read from their files as they are touched (a frame
// range), the first read after an open: every frame's sample bytes loaded
// once, each load across a block's end wherever a frame lies across it, on
// one thread and on four, with the range holding few blocks (a process short
// of mappings) or as many as it may.  Beside it, the floor: the same files
// read whole with pread into one buffer, every frame checked as the range
// checks it, and the same loads.  Files come in the recorder's three shapes
// (512, 4,096 and 65,536 frames of ten bytes a file, the last file holding
// what is left), 64 MB in all, kept in the page cache by the first round.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "bench/scratch_folder.h"
#include "observation-core/sample_stream/recording.h"
#include "observation-core/stream_artifact/frame_file_range.h"

namespace {

namespace fs = std::filesystem;
using stream_artifact::FrameFilePiece;

constexpr std::uint64_t kFrame = 10;
constexpr std::uint64_t kTotalFrames = (std::uint64_t{64} << 20) / kFrame;

// The files of one shape, written once for the run and gone after it (or,
// should the run end otherwise, once it has ended: new_scratch_folder).
// Together they hold exactly kTotalFrames frames; `starts` holds where each
// begins among them, in bytes.
struct Files {
    fs::path folder;
    std::vector<FrameFilePiece> pieces;
    std::vector<std::uint64_t> starts;
    ~Files() {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
};

const Files* files_of(std::uint64_t frames_each) {
    static std::map<std::uint64_t, Files> made;
    if (auto found = made.find(frames_each); found != made.end()) return &found->second;
    Files& files = made[frames_each];
    files.folder = bench_scratch::new_scratch_folder("frame-range-bench");
    if (files.folder.empty()) return nullptr;
    std::vector<std::uint8_t> bytes(frames_each * kFrame);
    for (std::uint64_t file = 0, first = 0; first < kTotalFrames; ++file, first += frames_each) {
        const std::uint64_t count = std::min(frames_each, kTotalFrames - first);
        for (std::uint64_t k = 0; k < count; ++k) {
            std::uint8_t* f = bytes.data() + k * kFrame;
            f[0] = 0;
            f[1] = 0xFF;
            for (std::uint64_t b = 2; b < kFrame; ++b) f[b] = static_cast<std::uint8_t>(first + k + b * 7);
        }
        const std::string piece = "chunk-" + std::to_string(file) + ".bin";
        std::FILE* out = std::fopen((files.folder / piece).c_str(), "wb");
        const bool written = out != nullptr && std::fwrite(bytes.data(), 1, count * kFrame, out) == count * kFrame;
        if (out == nullptr || std::fclose(out) != 0 || !written) return nullptr;
        files.pieces.push_back({piece, count * kFrame});
        files.starts.push_back(first * kFrame);
    }
    return &files;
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
    const Files* written = files_of(static_cast<std::uint64_t>(state.range(0)));
    if (written == nullptr) {
        state.SkipWithError("the frame files could not be written");
        return;
    }
    const Files& files = *written;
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
// the same loads; in parts of whole files on `threads` threads.  A part
// that cannot read its files fails the benchmark, as the range's read would.
void BM_PreadWholeFloor(benchmark::State& state) {
    const Files* written = files_of(static_cast<std::uint64_t>(state.range(0)));
    if (written == nullptr) {
        state.SkipWithError("the frame files could not be written");
        return;
    }
    const Files& files = *written;
    const auto threads = static_cast<unsigned>(state.range(1));
    // Pages given once, before the rounds: a first read needs new memory,
    // but the floor is what the reading itself costs.
    std::vector<std::uint8_t> bytes(kTotalFrames * kFrame, 1);
    const std::size_t count = files.pieces.size();
    const auto part_start = [&](std::size_t p) { return p < count ? files.starts[p] : kTotalFrames * kFrame; };
    // Part i's sum of loads into `sum`; false when it could not read its
    // files or a frame failed its check.
    const auto read_part = [&](unsigned i, std::uint64_t& sum) {
        const std::size_t lo = count * i / threads, hi = count * (i + 1) / threads;
        for (std::size_t p = lo; p < hi; ++p) {
            std::uint8_t* into = bytes.data() + files.starts[p];
            const std::uint64_t length = files.pieces[p].length;
            const int fd = ::open((files.folder / files.pieces[p].path).c_str(), O_RDONLY | O_CLOEXEC);
            std::uint64_t done = 0;
            while (fd >= 0 && done < length) {
                const ssize_t got = ::pread(fd, into + done, length - done, static_cast<off_t>(done));
                if (got <= 0) break;
                done += static_cast<std::uint64_t>(got);
            }
            if (fd >= 0) ::close(fd);
            if (done != length) return false;
        }
        const std::uint64_t first = part_start(lo) / kFrame, frames = (part_start(hi) - part_start(lo)) / kFrame;
        if (sample_stream::first_failing_frame(bytes.data() + first * kFrame, frames, kFrame) != frames) return false;
        sum = load_frames(bytes.data(), first, first + frames);
        return true;
    };
    for (auto _ : state) {
        std::vector<std::uint64_t> sums(threads);
        // Not vector<bool>, whose elements share bytes that threads write.
        std::vector<char> read(threads);
        std::vector<std::thread> parts;
        for (unsigned i = 1; i < threads; ++i) parts.emplace_back([&, i] { read[i] = read_part(i, sums[i]); });
        read[0] = read_part(0, sums[0]);
        for (auto& part : parts) part.join();
        benchmark::DoNotOptimize(sums.data());
        if (std::find(read.begin(), read.end(), 0) != read.end()) {
            state.SkipWithError("a part of the floor could not read its frames");
            break;
        }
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
