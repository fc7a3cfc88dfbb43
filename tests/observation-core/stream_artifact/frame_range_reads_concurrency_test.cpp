// A frame range's reads beside one another: a new read beginning while
// another touches blocks, and the watches that learn of a read's losses on
// whichever thread met them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "observation-core/stream_artifact/frame_file_range.h"
#include "observation-core/stream_artifact/frame_file_range_parts.h"
#include "tests/observation-core/stream_artifact/frame_range_files.h"

using namespace stream_artifact;
using namespace frame_range_files;

namespace {

// A test's hook at the frame range's steps, for as long as it lives.
struct StepHook {
    static inline std::function<void(frame_range::FrameRangeStep)> on_step;
    static void call(frame_range::FrameRangeStep step) { on_step(step); }
    explicit StepHook(std::function<void(frame_range::FrameRangeStep)> action) {
        on_step = std::move(action);
        frame_range::set_frame_range_step_hook(&StepHook::call);
    }
    ~StepHook() {
        frame_range::set_frame_range_step_hook(nullptr);
        on_step = nullptr;
    }
};

// Rewrites the file in place with other frames: its identity changes.
void rewrite_with_other_frames(const std::filesystem::path& file) {
    settle_file_times(file);
    const std::string other = frames(512, 77);
    const int fd = ::open(file.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, other.data(), other.size(), 0), static_cast<ssize_t>(other.size()));
    ::close(fd);
}

// A new read may begin while another thread touches a block or reads one in:
// whatever their order, the new read never uses a block that nobody looked
// at since it began.  Each case forces one interleaving through the range's
// steps, with the block's file changed before the new read begins.
TEST(FrameFileRange, ANewReadUsesNoBlockUnlookedAtWhateverRunsBesideItsBeginning) {
    using frame_range::FrameRangeStep;
    const std::size_t at = 200 * 512 * kFrame + 13;  // in chunk-200.bin
    const std::string changed = "sample-stream packed frame body changed while the recording was open";

    SCOPED_TRACE("a touch between the blocks' marking and their access taken");
    {
        TempFolder dir;
        const Layout layout = write_many(dir, 400, 512);
        const auto bytes = open_range(dir, layout, FrameChecks::as_read);
        ASSERT_EQ(bytes[at], static_cast<std::uint8_t>(layout.expected[at]));
        rewrite_with_other_frames(dir / "chunk-200.bin");
        std::optional<std::uint8_t> seen_beside;
        {
            // The touch is an earlier read's: it may still see what it had.
            const StepHook hook([&](FrameRangeStep step) {
                if (step == FrameRangeStep::blocks_marked && !seen_beside)
                    std::thread([&] { seen_beside = bytes[at]; }).join();
            });
            begin_frame_file_read();
        }
        EXPECT_EQ(seen_beside, static_cast<std::uint8_t>(layout.expected[at]));
        const FrameLossWatch watch;
        EXPECT_EQ(bytes[at], 0);
        ASSERT_TRUE(watch.lost());
        EXPECT_TRUE(watch.lost()->to_string().ends_with(changed)) << watch.lost()->to_string();
    }

    SCOPED_TRACE("a block read in before the read began and put in place after");
    {
        TempFolder dir;
        const Layout layout = write_many(dir, 400, 512);
        const auto bytes = open_range(dir, layout, FrameChecks::as_read);
        std::mutex mutex;
        std::condition_variable reached;
        bool beginning_reached = false;  // the block, or the end of the marking
        bool started = false;
        std::thread beginning;
        {
            // The block's bytes are read; before they are put in place the
            // file changes and a new read begins on another thread, which
            // must wait for the block rather than pass it by.
            const StepHook hook([&](FrameRangeStep step) {
                if (step == FrameRangeStep::block_read && !started) {
                    started = true;
                    rewrite_with_other_frames(dir / "chunk-200.bin");
                    beginning = std::thread([] { begin_frame_file_read(); });
                    std::unique_lock lock(mutex);
                    reached.wait(lock, [&] { return beginning_reached; });
                } else if (step == FrameRangeStep::begin_waits || step == FrameRangeStep::blocks_marked) {
                    std::lock_guard lock(mutex);
                    beginning_reached = true;
                    reached.notify_all();
                }
            });
            bytes.fill_ahead(at, at + 1);
            beginning.join();
        }
        const FrameLossWatch watch;
        EXPECT_EQ(bytes[at], 0);
        ASSERT_TRUE(watch.lost());
        EXPECT_TRUE(watch.lost()->to_string().ends_with(changed)) << watch.lost()->to_string();
    }
}

// A read that meets a lost block while a new read begins beside it (after
// the blocks are marked, before their access is taken) is given the block's
// zeros, loses them to the new read's beginning, and meets them again at the
// same place: that is the lost block once more, not a fault of some other
// code, and each meeting is counted.
TEST(FrameFileRange, ALostBlockMetAgainAcrossANewReadsBeginningIsStillTheRangesFault) {
    using frame_range::FrameRangeStep;
    TempFolder dir;
    const Layout layout = write_many(dir, 200, 512);
    const auto bytes = open_range(dir, layout, FrameChecks::as_read);
    const std::size_t at = 150 * 512 * kFrame + 7;
    ASSERT_EQ(::truncate((dir / "chunk-150.bin").c_str(), 100), 0);
    EXPECT_EQ(bytes[at], 0);  // lost, and its zeros readable
    begin_frame_file_read();  // and taken away again
    std::optional<RuntimeStreamArtifactError> met_beside;
    FrameReadStart start;
    {
        const StepHook hook([&](FrameRangeStep step) {
            if (step != FrameRangeStep::blocks_marked || met_beside) return;
            const FrameLossWatch beside;
            EXPECT_EQ(bytes[at], 0);
            met_beside = beside.lost();
        });
        start = begin_frame_file_read();
    }
    ASSERT_TRUE(met_beside);
    EXPECT_NE(met_beside->to_string().find("chunk-150.bin"), std::string::npos) << met_beside->to_string();
    const FrameLossWatch after(start);
    EXPECT_EQ(bytes[at], 0);
    ASSERT_TRUE(after.lost());
    EXPECT_NE(after.lost()->to_string().find("chunk-150.bin"), std::string::npos) << after.lost()->to_string();
}

// Runs `touch` on a thread of its own, stopped in its fault once the fault
// has looked at the block and before it gives it access; meanwhile `beside`
// runs on another thread until it ends or comes to wait at `waits` (for the
// block the fault is at); then the fault goes on.
void with_fault_stopped_at_giving(const std::function<void()>& touch, const std::function<void()>& beside,
                                  frame_range::FrameRangeStep waits) {
    using frame_range::FrameRangeStep;
    std::mutex mutex;
    std::condition_variable changed;
    bool at_giving = false, beside_stopped = false, go = false;
    const StepHook hook([&](FrameRangeStep step) {
        std::unique_lock lock(mutex);
        if (step == FrameRangeStep::access_to_give && !go) {
            at_giving = true;
            changed.notify_all();
            changed.wait(lock, [&] { return go; });
        } else if (step == waits && at_giving) {
            beside_stopped = true;
            changed.notify_all();
        }
    });
    std::thread toucher(touch);
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return at_giving; });
    }
    std::thread other([&] {
        beside();
        const std::lock_guard lock(mutex);
        beside_stopped = true;
        changed.notify_all();
    });
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return beside_stopped; });
        go = true;
        changed.notify_all();
    }
    toucher.join();
    other.join();
}

// A fault on a block that is in place or lost but has no access gives it
// access back only while it holds the block, so that nothing can happen to
// the block between the fault's look at it and its giving of access.  Each
// case stops a fault there while another thread does what would otherwise
// slip in: lets the block go (its place then holds no bytes: given access,
// every read would meet zeros, with no loss noted), or begins a new read (a
// lost block's zeros would then be readable in that read with its loss
// counted before it began).
TEST(FrameFileRange, AFaultGivesAccessBackOnlyToABlockItHolds) {
    using frame_range::FrameRangeStep;

    {
        SCOPED_TRACE("a block in place let go while a fault gives it access back");
        TempFolder dir;
        const Layout layout = write_many(dir, 400, 512);
        const auto bytes = open_range(dir, layout, FrameChecks::as_read);
        const std::size_t at = 200 * 512 * kFrame + 13;
        const auto expected = static_cast<std::uint8_t>(layout.expected[at]);
        {
            // In place without access: read in after a new read's marking
            // passed it, before that read took access away.
            bool filled = false;
            const StepHook hook([&](FrameRangeStep step) {
                if (step != FrameRangeStep::blocks_marked || filled) return;
                filled = true;
                bytes.fill_ahead(at, at + 1);
            });
            begin_frame_file_read();
            ASSERT_TRUE(filled);
        }
        std::optional<std::uint8_t> seen;
        std::optional<RuntimeStreamArtifactError> lost;
        with_fault_stopped_at_giving(
            [&] {
                const FrameLossWatch watch;
                seen = bytes[at];
                lost = watch.lost();
            },
            [&] { bytes.drop_touched(at, at + 1); }, FrameRangeStep::drop_waits);
        EXPECT_FALSE(lost) << lost->to_string();
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(bytes[at], expected);
    }

    {
        SCOPED_TRACE("a lost block given access back while a new read begins");
        TempFolder dir;
        const Layout layout = write_many(dir, 200, 512);
        const auto bytes = open_range(dir, layout, FrameChecks::as_read);
        const std::size_t at = 150 * 512 * kFrame + 7;
        ASSERT_EQ(::truncate((dir / "chunk-150.bin").c_str(), 100), 0);
        EXPECT_EQ(bytes[at], 0);  // lost
        begin_frame_file_read();  // and its access taken away
        FrameReadStart start;
        std::optional<std::uint8_t> seen;
        with_fault_stopped_at_giving([&] { seen = bytes[at]; }, [&] { start = begin_frame_file_read(); },
                                     FrameRangeStep::begin_waits);
        EXPECT_EQ(seen, 0);
        const FrameLossWatch after(start);
        EXPECT_EQ(bytes[at], 0);
        ASSERT_TRUE(after.lost());
        EXPECT_NE(after.lost()->to_string().find("chunk-150.bin"), std::string::npos) << after.lost()->to_string();
    }
}

// A watch inside another watches its own part of a read: it learns only of
// what was lost since it began, on whichever thread; a part that answers its
// loss leaves the watch around it clean, and the next part that reads the
// same bytes meets them again; a part that does not answer it fails the
// watch around it.
TEST(FrameFileRange, AWatchInsideAnotherLearnsOfItsOwnPartOnly) {
    TempFolder dir;
    const Layout layout = write_many(dir, 200, 512);
    const auto bytes = open_range(dir, layout, FrameChecks::as_read);
    const std::size_t in_20 = 20 * 512 * kFrame + 5, in_150 = 150 * 512 * kFrame + 5;
    ASSERT_EQ(::truncate((dir / "chunk-150.bin").c_str(), 100), 0);
    const auto names_150 = [](const std::optional<RuntimeStreamArtifactError>& lost) {
        return lost && lost->to_string().find("chunk-150.bin") != std::string::npos;
    };
    {
        const FrameLossWatch read(begin_frame_file_read());
        {
            FrameLossWatch part;
            EXPECT_EQ(bytes[in_150], 0);
            EXPECT_TRUE(names_150(part.lost()));
            part.answered();
        }
        {
            const FrameLossWatch part;
            EXPECT_EQ(bytes[in_20], static_cast<std::uint8_t>(layout.expected[in_20]));
            EXPECT_FALSE(part.lost());
        }
        {
            FrameLossWatch part;
            std::thread([&] { EXPECT_EQ(bytes[in_150], 0); }).join();
            EXPECT_TRUE(names_150(part.lost()));
            part.answered();
        }
        EXPECT_FALSE(read.lost());
    }
    {
        const FrameLossWatch read(begin_frame_file_read());
        {
            const FrameLossWatch part;
            EXPECT_EQ(bytes[in_150], 0);
            EXPECT_TRUE(names_150(part.lost()));
        }
        EXPECT_TRUE(names_150(read.lost()));
    }
}

// Another thread's loss reaches this thread's watch, even once that thread
// and the range are gone; a watch begun after the loss sees nothing until a
// new read meets the lost bytes again, and every new read does, on whichever
// thread, at the same place as often as it comes back, naming the file of
// the block it met.
TEST(FrameFileRange, ALossReachesTheWatchOfEveryReadThatMeetsIt) {
    TempFolder dir;
    const Layout layout = write_many(dir, 200, 512);
    auto bytes = std::make_optional(open_range(dir, layout, FrameChecks::as_read));
    {
        const FrameLossWatch watch;
        ASSERT_EQ(::truncate((dir / "chunk-150.bin").c_str(), 100), 0);
        std::optional<RuntimeStreamArtifactError> seen_by_reader;
        std::thread([&] {
            const FrameLossWatch reader;
            (void)all_of(*bytes);
            seen_by_reader = reader.lost();
        }).join();
        ASSERT_TRUE(seen_by_reader);
        EXPECT_NE(seen_by_reader->to_string().find("chunk-150.bin"), std::string::npos);
        ASSERT_TRUE(watch.lost());
        EXPECT_EQ(watch.lost()->to_string(), seen_by_reader->to_string());
    }
    {
        const FrameLossWatch later;
        (void)all_of(*bytes);
        EXPECT_FALSE(later.lost());
    }
    // Another file lost too: a read that meets only its block names it.
    ASSERT_EQ(::remove((dir / "chunk-20.bin").c_str()), 0);
    const std::size_t in_20 = 20 * 512 * kFrame + 5, in_150 = 150 * 512 * kFrame + 5;
    for (int turn = 0; turn < 4; ++turn) {
        SCOPED_TRACE("read " + std::to_string(turn));
        const FrameReadStart start = begin_frame_file_read();
        const bool elsewhere = turn % 2 == 1;
        std::optional<RuntimeStreamArtifactError> seen;
        const auto touch = [&] {
            const FrameLossWatch reader(start);
            EXPECT_EQ((*bytes)[in_20], 0);
            seen = reader.lost();
        };
        if (elsewhere)
            std::thread(touch).join();
        else
            touch();
        ASSERT_TRUE(seen);
        EXPECT_NE(seen->to_string().find("chunk-20.bin"), std::string::npos) << seen->to_string();
    }
    // Asked for once the range is gone, the read's watch still has it.
    const FrameReadStart start = begin_frame_file_read();
    std::thread([&] { EXPECT_EQ((*bytes)[in_150], 0); }).join();
    bytes.reset();
    const FrameLossWatch read_over(start);
    ASSERT_TRUE(read_over.lost());
    EXPECT_NE(read_over.lost()->to_string().find("chunk-150.bin"), std::string::npos) << read_over.lost()->to_string();
}

}  // namespace
