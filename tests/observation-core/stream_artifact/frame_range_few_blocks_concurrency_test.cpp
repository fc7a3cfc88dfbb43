// A frame range that may hold only a few blocks at once (a process short of
// mappings), read by loads that run across two blocks: every read ends,
// answers the files' bytes, and reads each block in a bounded number of
// times, on one thread and on several.  Each case runs in a process of its
// own, which ends at once should the range read more blocks than the bound:
// a read that would never end fails there instead of holding the suite.
#include <gtest/gtest.h>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "observation-core/stream_artifact/frame_file_range.h"
#include "observation-core/stream_artifact/frame_file_range_parts.h"
#include "tests/observation-core/stream_artifact/frame_range_files.h"

using namespace stream_artifact;
using namespace frame_range_files;

namespace {

// Files of 400 frames: 4,000 bytes, so that a range of them is read in
// blocks of 256 KiB, and a block's end falls inside a frame at most
// boundaries (262,144 is 4 past a multiple of ten).
constexpr std::uint64_t kFramesEach = 400;
constexpr std::size_t kFiles = 786;  // 3.1 MB: twelve blocks
constexpr std::size_t kBlockBytes = 256 * kKiB;
constexpr std::size_t kBlocks = (kFiles * kFramesEach * kFrame + kBlockBytes - 1) / kBlockBytes;

// Blocks read in (from their files, or lost to zeros) while a case runs, and
// the most it may read before it counts as a read that never ends.
std::atomic<std::size_t> g_fills{0};
std::size_t g_most_fills = 0;

void count_fill(frame_range::FrameRangeStep step) {
    if (step != frame_range::FrameRangeStep::block_read) return;
    if (g_fills.fetch_add(1) + 1 > g_most_fills) {
        static const char kSaid[] = "more blocks read than the bound: a read that never ends\n";
        [[maybe_unused]] const auto said = ::write(2, kSaid, sizeof kSaid - 1);
        ::_exit(2);
    }
}

// Every frame's eight sample bytes of [first, last), each read by one
// unaligned load (a frame that a block's end cuts is read across both
// blocks at once); how many differ from the files'.
std::size_t loads_that_differ(const sample_stream::FrameBytes& bytes, const std::string& expected, std::uint64_t first,
                              std::uint64_t last) {
    std::size_t differ = 0;
    for (std::uint64_t k = first; k < last; ++k) {
        std::uint64_t got = 0, want = 0;
        std::memcpy(&got, bytes.data() + k * kFrame + 2, sizeof got);
        std::memcpy(&want, expected.data() + k * kFrame + 2, sizeof want);
        differ += got != want;
    }
    return differ;
}

// Reads every frame of [first, last) in `threads` parts at once, in one
// read; says on stderr what did not hold.
bool every_load_answers_its_bytes(const sample_stream::FrameBytes& bytes, const Layout& layout, std::uint64_t first,
                                  std::uint64_t last, unsigned threads) {
    const std::uint64_t frames = last - first;
    const FrameLossWatch read(begin_frame_file_read());
    std::vector<std::size_t> differ(threads);
    std::vector<std::thread> parts;
    for (unsigned i = 0; i < threads; ++i)
        parts.emplace_back([&, i] {
            differ[i] = loads_that_differ(bytes, layout.expected, first + frames * i / threads,
                                          first + frames * (i + 1) / threads);
        });
    for (auto& part : parts) part.join();
    bool sound = true;
    for (unsigned i = 0; i < threads; ++i)
        if (differ[i] != 0) {
            std::fprintf(stderr, "part %u: %zu loads answered other bytes\n", i, differ[i]);
            sound = false;
        }
    if (const auto lost = read.lost()) {
        std::fprintf(stderr, "the read failed: %s\n", lost->to_string().c_str());
        sound = false;
    }
    return sound;
}

// Ends a case's process with `code`. That process is the test program run again for the
// case alone, with a folder of its own, which `_exit` would leave behind (it runs no
// destructor).
[[noreturn]] void end_case(const TempFolder& dir, int code) {
    std::error_code ignored;
    std::filesystem::remove_all(dir.path, ignored);
    ::_exit(code);
}

struct FewBlocks {
    std::size_t share;  // of the mapping budget, a range's
    std::size_t held;   // blocks of 256 KiB a range may then hold
};
// The fewest a range holds, and odd and even counts beside it: whether two
// blocks that one load needs made room for each other depended on both.
constexpr FewBlocks kFewBlocks[] = {{10, 2}, {12, 3}, {14, 4}, {17, 5}};

// One thread reads each block in once; several read in at most the blocks
// their parts share once more each (one part let it go before the next
// reached it).  Then one thread reads the first third again, as a window
// after a whole view, reading in at most the blocks it spans.  Never a
// block that a load still needs, whatever the count.
TEST(FrameRangeFewBlocks, LoadsAcrossTwoBlocksEndHavingReadEachBlockInABoundedNumberOfTimes) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempFolder dir;
    const Layout layout = write_many(dir, kFiles, kFramesEach);
    for (const FewBlocks few : kFewBlocks)
        for (const unsigned threads : {1u, 4u}) {
            SCOPED_TRACE(std::to_string(few.held) + " blocks held, " + std::to_string(threads) + " threads");
            EXPECT_EXIT(
                {
                    set_frame_range_map_budget(16 * few.share);
                    const auto bytes = open_range(dir, layout, FrameChecks::as_read);
                    const std::uint64_t frames = bytes.size() / kFrame;
                    g_most_fills = kBlocks + (threads - 1);
                    frame_range::set_frame_range_step_hook(&count_fill);
                    bool sound = every_load_answers_its_bytes(bytes, layout, 0, frames, threads);
                    g_most_fills = g_fills.load() + kBlocks / 3 + 1;
                    sound = every_load_answers_its_bytes(bytes, layout, 0, frames / 3, 1) && sound;
                    frame_range::set_frame_range_step_hook(nullptr);
                    end_case(dir, sound ? 0 : 1);
                },
                testing::ExitedWithCode(0), "");
        }
}

// The frame whose sample bytes the end of the range's first block cuts.
constexpr std::uint64_t kCutFrame = kBlockBytes / kFrame;
static_assert(kCutFrame * kFrame + 2 < kBlockBytes && kCutFrame * kFrame + 10 > kBlockBytes);

// Sleeps while `word` is `seen`; wakes every thread that sleeps on it.  Raw
// futex calls, since the range calls its step hook from the fault handler.
void sleep_while(std::atomic<std::uint32_t>& word, std::uint32_t seen) {
    ::syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAIT_PRIVATE, seen, nullptr, nullptr, 0);
}
void wake_all(std::atomic<std::uint32_t>& word) {
    ::syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAKE_PRIVATE, INT32_MAX, nullptr, nullptr, 0);
}

// A thread beside the reader that lets a block go whenever asked, as a part
// of a read beside it lets go what it has passed, and answers once it has.
class LetGoBeside {
public:
    explicit LetGoBeside(const sample_stream::FrameBytes& bytes)
        : thread_([this, &bytes] {
              for (;;) {
                  const std::uint32_t asked = asked_.load();
                  if (asked == 0) {
                      sleep_while(asked_, 0);
                  } else if (asked == kStop) {
                      return;
                  } else {
                      const std::size_t b = asked - 1;
                      bytes.drop_touched(b * kBlockBytes, (b + 1) * kBlockBytes);
                      asked_.store(0);
                      done_.fetch_add(1);
                      wake_all(done_);
                  }
              }
          }) {}
    ~LetGoBeside() {
        asked_.store(kStop);
        wake_all(asked_);
        thread_.join();
    }
    // Block `b` let go, from the thread beside; safe in a signal handler.
    void let_go(std::size_t b) {
        const std::uint32_t before = done_.load();
        asked_.store(static_cast<std::uint32_t>(b + 1));
        wake_all(asked_);
        for (std::uint32_t now = before; now == before; now = done_.load()) sleep_while(done_, now);
    }

private:
    static constexpr std::uint32_t kStop = UINT32_MAX;
    std::atomic<std::uint32_t> asked_{0}, done_{0};
    std::thread thread_;
};

// A load across two blocks whose other block another thread lets go every
// time one of them is read in (parts of a read letting go of what they have
// passed may do so) is still bounded: after a few rounds the block is taken
// for lost, for want of room, and the read fails saying so, naming its file,
// rather than reading the two in turn for ever.
TEST(FrameRangeFewBlocks, ALoadWhoseOtherBlockIsLetGoEachTimeFailsForWantOfRoomRatherThanNeverEnding) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempFolder dir;
    const Layout layout = write_many(dir, kFiles, kFramesEach);
    EXPECT_EXIT(
        {
            const auto bytes = open_range(dir, layout, FrameChecks::as_read);
            const FrameLossWatch read(begin_frame_file_read());
            if (bytes[3] != static_cast<std::uint8_t>(layout.expected[3])) end_case(dir, 3);  // block 0 in place
            // Block 1 is read in first (block 0 is in place), then each in
            // turn: the one not being read in is let go.
            static LetGoBeside* beside = nullptr;
            static std::size_t turn = 0;
            LetGoBeside letting_go(bytes);
            beside = &letting_go;
            g_most_fills = 4 * frame_range::kFillsForOneAccess;
            frame_range::set_frame_range_step_hook([](frame_range::FrameRangeStep step) {
                if (step != frame_range::FrameRangeStep::block_read) return;
                beside->let_go(turn++ % 2 == 0 ? 0 : 1);
                count_fill(step);
            });
            const std::size_t differ = loads_that_differ(bytes, layout.expected, kCutFrame, kCutFrame + 1);
            frame_range::set_frame_range_step_hook(nullptr);
            const auto lost = read.lost();
            const std::string said = lost ? lost->to_string() : "";
            std::fprintf(stderr, "%zu block reads, the load %s; %s\n", turn, differ ? "differed" : "answered",
                         said.c_str());
            const bool for_want_of_room =
                said.find("chunk-") != std::string::npos && said.ends_with(std::strerror(ENOMEM));
            end_case(dir, for_want_of_room && turn <= 2 * frame_range::kFillsForOneAccess ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
