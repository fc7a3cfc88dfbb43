// Losses met by several threads at once: the first is noted once, whole, and
// a watch on any thread reads it while others are still losing blocks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "observation-core/stream_artifact/frame_file_range.h"
#include "tests/support/files.h"

using namespace stream_artifact;
using test_support::TempFolder;

namespace {

constexpr std::uint64_t kFrame = 4;  // a service byte, its complement and a sample
// Files of 4,000 bytes, about 64 of them a block: 64 blocks.
constexpr std::size_t kFiles = 4096;
constexpr std::size_t kFramesEach = 1000;
constexpr std::size_t kFilesPerBlock = 64;

std::string frames(std::size_t count) {
    std::string out(count * kFrame, '\x05');
    for (std::size_t k = 0; k < count; ++k) {
        out[k * kFrame] = 0;
        out[k * kFrame + 1] = '\xFF';
    }
    return out;
}

}  // namespace

TEST(FrameFileRangeLosses, ThreadsLosingBlocksAtOnceNoteOneWholeFirstLoss) {
    TempFolder dir;
    std::vector<FrameFilePiece> pieces;
    for (std::size_t i = 0; i < kFiles; ++i) {
        const std::string name = "chunk-" + std::to_string(i) + ".bin";
        test_support::write_file(dir / name, frames(kFramesEach));
        pieces.push_back({name, kFramesEach * kFrame});
    }
    auto range = open_frame_file_range("sample-1", dir.path, pieces, {kFrame, 0}, FrameChecks::as_read);
    ASSERT_TRUE(range && *range);
    const sample_stream::FrameBytes& bytes = **range;
    // Every other file is cut short before any read reaches it: each reading
    // thread below loses blocks of its own, all at about the same time.
    for (std::size_t i = 1; i < kFiles; i += 2) ASSERT_EQ(::truncate((dir / pieces[i].path).c_str(), 10), 0);

    constexpr unsigned kReaders = 8;
    std::atomic<unsigned> ready{0};
    std::atomic<bool> done{false};
    std::vector<std::string> seen(kReaders);
    std::vector<unsigned> sums(kReaders);
    std::vector<std::thread> readers;
    for (unsigned t = 0; t < kReaders; ++t)
        readers.emplace_back([&, t] {
            const FrameLossWatch watch;
            ++ready;
            while (ready.load() < kReaders + 1) {
            }
            unsigned sum = 0;
            for (std::size_t i = 17 + t * kFilesPerBlock; i < kFiles; i += kReaders * kFilesPerBlock)
                sum += bytes[i * kFramesEach * kFrame + 6];
            sums[t] = sum;
            if (auto lost = watch.lost()) seen[t] = lost->to_string();
        });
    // A watcher reads whatever loss was noted first while the readers lose.
    std::thread watcher([&] {
        const FrameLossWatch watch;
        ++ready;
        while (!done.load()) {
            if (auto lost = watch.lost()) {
                EXPECT_NE(lost->to_string().find("chunk-"), std::string::npos);
            }
        }
    });
    for (auto& reader : readers) reader.join();
    done = true;
    watcher.join();
    for (unsigned sum : sums) EXPECT_EQ(sum, 0u);  // zeros where bytes were lost
    for (const std::string& text : seen) {
        EXPECT_NE(text.find("stream artifact sample-1 payload body file is unreadable at "), std::string::npos) << text;
        EXPECT_TRUE(text.ends_with(".bin: sample-stream packed frame body is shorter than its index")) << text;
    }
    EXPECT_TRUE(bytes.lost_file());
}
