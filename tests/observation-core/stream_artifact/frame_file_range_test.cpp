#include "observation-core/stream_artifact/frame_file_range.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "observation-core/stream_artifact/frame_file_range_parts.h"
#include "tests/support/files.h"

using namespace stream_artifact;
using test_support::resident_anonymous_bytes;
using test_support::TempFolder;
using test_support::write_file;

namespace {

constexpr std::uint64_t kPage = 4096;
constexpr std::uint64_t kKiB = 1024;
constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
// Frames of ten bytes: a service byte, its complement and eight sample bytes.
constexpr std::uint64_t kFrame = 10;

// Frames whose sample bytes differ from frame to frame and from zero, so a
// block read into the wrong place or lost to zeros shows; `seed` tells the
// files apart.  Frame k of the range starts at byte k * kFrame.
std::string frames(std::size_t count, unsigned seed) {
    std::string out(count * kFrame, '\0');
    for (std::size_t k = 0; k < count; ++k) {
        out[k * kFrame] = 0;
        out[k * kFrame + 1] = '\xFF';
        for (std::size_t b = 2; b < kFrame; ++b)
            out[k * kFrame + b] = static_cast<char>(1 + (k * 7 + b * 3 + seed * 11) % 251);
    }
    return out;
}

struct File {
    std::uint64_t frames;  // in the file
    std::uint64_t taken;   // of them, the piece's
};

struct Layout {
    std::vector<FrameFilePiece> pieces;
    std::string expected;  // the pieces' bytes back to back
};

Layout write_pieces(const TempFolder& dir, const std::vector<File>& files) {
    Layout layout;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string name = "chunk-" + std::to_string(i) + ".bin";
        const std::string bytes = frames(files[i].frames, static_cast<unsigned>(i));
        write_file(dir / name, bytes);
        layout.pieces.push_back({name, files[i].taken * kFrame});
        layout.expected += bytes.substr(0, files[i].taken * kFrame);
    }
    return layout;
}

// Many files of `frames_each` frames, `count` of them.
Layout write_many(const TempFolder& dir, std::size_t count, std::uint64_t frames_each) {
    return write_pieces(dir, std::vector<File>(count, File{frames_each, frames_each}));
}

sample_stream::FrameBytes open_range(const TempFolder& dir, const Layout& layout,
                                     FrameChecks checks = FrameChecks::every_frame) {
    auto range = open_frame_file_range("sample-1", dir.path, layout.pieces, {kFrame, 0}, checks);
    EXPECT_TRUE(range) << range.error().to_string();
    if (!range || !*range) {
        ADD_FAILURE() << "no range";
        return {};
    }
    return std::move(**range);
}

// The frame check's reason of an admission refusal; empty for any other error.
std::string admission_reason(const RuntimeStreamArtifactError& error) {
    const auto* admission = std::get_if<artifact_error::SampleStreamAdmission>(&error.value);
    return admission ? admission->reason : std::string();
}

std::string all_of(const sample_stream::FrameBytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Returns once the clock that stamps file times has passed the file's times,
// so that a change made now gives it others (they tick coarsely: a change in
// the same tick as the last one may keep them).
void settle_file_times(const std::filesystem::path& path) {
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    for (;;) {
        struct timespec now {};
        ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
        if (now.tv_sec > info.st_ctim.tv_sec ||
            (now.tv_sec == info.st_ctim.tv_sec && now.tv_nsec > info.st_ctim.tv_nsec))
            return;
    }
}

std::size_t mapping_count() {
    std::ifstream maps("/proc/self/maps");
    std::size_t lines = 0;
    for (std::string line; std::getline(maps, line);) ++lines;
    return lines;
}

TEST(FrameFileRange, PiecesOfAnySizeReadAsTheirFiles) {
    struct Case {
        const char* what;
        std::vector<File> files;
    };
    const Case cases[] = {
        // 512 frames of ten bytes end inside a page: no piece after the first
        // starts on the page grid.
        {"pieces off the page grid", std::vector<File>(300, File{512, 512})},
        {"pieces of whole pages", std::vector<File>(40, File{4096, 4096})},
        {"files longer than their pieces", {{5000, 4000}, {3, 1}, {70000, 69999}}},
        {"one small piece", {{7, 7}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        const Layout layout = write_pieces(dir, c.files);
        const auto bytes = open_range(dir, layout);
        EXPECT_TRUE(bytes.borrowed());
        EXPECT_EQ(all_of(bytes), layout.expected);
        EXPECT_FALSE(bytes.lost_file());
        // Dropped blocks, whole or cut at odd bounds, read the same again,
        // and so does everything after a new read begins.
        for (const auto& [first, last] : std::vector<std::pair<std::size_t, std::size_t>>{
                 {kMiB - 3, kMiB + 4 * kPage + 1}, {1, bytes.size() - 1}, {0, SIZE_MAX}}) {
            bytes.drop_resident(first, last);
            ASSERT_EQ(all_of(bytes), layout.expected) << first << ".." << last;
        }
        begin_frame_file_read();
        EXPECT_EQ(all_of(bytes), layout.expected);
        EXPECT_FALSE(bytes.lost_file());
    }
}

// What the caller's own read must name is left to it; a frame that fails
// its check is the answer, with its frame index.
TEST(FrameFileRange, FilesThatCannotServeAreLeftToTheReaderAndBadFramesRefused) {
    TempFolder dir;
    Layout layout = write_many(dir, 3, 512);
    std::filesystem::create_directories(dir / "folder");
    const auto refused = [&](std::vector<FrameFilePiece> pieces) {
        auto range = open_frame_file_range("sample-1", dir.path, pieces, {kFrame, 0}, FrameChecks::every_frame);
        return range && !*range;
    };
    EXPECT_TRUE(refused({{"folder", 10}}));
    EXPECT_TRUE(refused({{"missing.bin", 10}}));
    EXPECT_TRUE(refused({layout.pieces[0], {"chunk-1.bin", 513 * kFrame}}));  // shorter than its piece
    std::filesystem::create_symlink(dir / "chunk-0.bin", dir / "link.bin");
    EXPECT_TRUE(refused({{"link.bin", 10}}));

    std::string bad = frames(512, 1);
    bad[300 * kFrame + 1] = 0x12;  // frame 300 of the second file, 812 of the range
    write_file(dir / "chunk-1.bin", bad);
    auto range = open_frame_file_range("sample-1", dir.path, layout.pieces, {kFrame, 1000}, FrameChecks::every_frame);
    ASSERT_FALSE(range);
    EXPECT_EQ(admission_reason(range.error()), "InvalidServiceInverse { frame_index: 1812, service: 0, inverse: 18 }");
}

// A read costs the blocks it touches: the files of others are not opened,
// so one removed meanwhile is not missed until a read reaches it.
TEST(FrameFileRange, ARangeReadsOnlyTheBlocksItsReadsTouch) {
    TempFolder dir;
    const Layout layout = write_many(dir, 2000, 512);  // 10 MB in files of 5,120 bytes
    const auto bytes = open_range(dir, layout);
    std::filesystem::remove(dir / "chunk-1999.bin");
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 5 * kFrame), layout.expected.substr(0, 5 * kFrame));
    const std::size_t middle = bytes.size() / 2;
    EXPECT_EQ(std::string(bytes.begin() + middle, bytes.begin() + middle + 100), layout.expected.substr(middle, 100));
    EXPECT_FALSE(bytes.lost_file());
    const FrameLossWatch watch;
    (void)all_of(bytes);
    EXPECT_EQ(bytes.lost_file(), dir / "chunk-1999.bin");
    ASSERT_TRUE(watch.lost());
    EXPECT_EQ(watch.lost()->to_string(), "stream artifact sample-1 payload body file is unreadable at " +
                                             (dir / "chunk-1999.bin").string() +
                                             ": sample-stream packed frame body changed while the recording was open");
}

// A file changed after the range was made, through another link or in place,
// whether the storage saw it or not: the next read that reaches it fails
// naming the file and its cause, and never answers bytes the file no longer
// holds, nor frames that fail their check.
TEST(FrameFileRange, AChangedFileIsFoundByTheNextReadThatReachesIt) {
    struct Case {
        const char* what;
        bool read_before;  // its block read before the change, by an earlier read
        std::function<void(const std::filesystem::path&)> change;
        std::string reason;
    };
    const auto rewrite = [](const std::filesystem::path& p) {
        const int fd = ::open(p.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, "\x01\x01", 2, 0), 2);  // a frame that fails its check
        ::close(fd);
    };
    const auto cut = [](const std::filesystem::path& p) { ASSERT_EQ(::truncate(p.c_str(), 0), 0); };
    const auto replace = [](const std::filesystem::path& p) {
        write_file(p.string() + ".new", frames(512, 9));
        std::filesystem::rename(p.string() + ".new", p);
    };
    const std::string changed = "sample-stream packed frame body changed while the recording was open";
    const std::string cut_short = "sample-stream packed frame body was cut short while the recording was open";
    const Case cases[] = {
        {"rewritten in place, unread", false, rewrite, changed},
        {"rewritten in place, read before", true, rewrite, changed},
        {"cut to nothing, unread", false, cut, cut_short},
        {"cut to nothing, read before", true, cut, cut_short},
        {"another file in its place, read before", true, replace, changed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        const Layout layout = write_many(dir, 400, 512);
        const auto bytes = open_range(dir, layout);
        const std::size_t at = 200 * 512 * kFrame + 10;  // in chunk-200.bin
        const std::filesystem::path file = dir / "chunk-200.bin";
        if (c.read_before) {
            ASSERT_EQ(bytes[at], static_cast<std::uint8_t>(layout.expected[at]));
        }
        settle_file_times(file);
        c.change(file);
        begin_frame_file_read();
        const FrameLossWatch watch;
        const std::uint8_t seen = bytes[at];
        auto lost = watch.lost();
        ASSERT_TRUE(lost);
        EXPECT_EQ(lost->to_string(),
                  "stream artifact sample-1 payload body file is unreadable at " + file.string() + ": " + c.reason);
        EXPECT_EQ(seen, 0);
        EXPECT_EQ(bytes.lost_file(), file);
        // Files not changed read as before.
        EXPECT_EQ(bytes[10], static_cast<std::uint8_t>(layout.expected[10]));
    }
}

// A frame written over right after its file passed the check, perhaps in the
// same tick of the clock that stamps file times (so perhaps with the times it
// had): the block that holds it is checked as it is read, or the file is
// found changed; either way the bad frame is never answered.
TEST(FrameFileRange, AFrameWrittenOverJustAfterItsCheckIsNeverAnswered) {
    TempFolder dir;
    const Layout layout = write_many(dir, 4, 512);
    auto range = open_frame_file_range("sample-1", dir.path, layout.pieces, {kFrame, 100}, FrameChecks::every_frame);
    ASSERT_TRUE(range && *range);
    const int fd = ::open((dir / "chunk-2.bin").c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    const char bad[2] = {0x40, static_cast<char>(0xBF)};  // a reserved service bit, with its complement
    ASSERT_EQ(::pwrite(fd, bad, 2, 17 * kFrame), 2);
    ::close(fd);
    const FrameLossWatch watch;
    const std::uint8_t seen = (**range)[(2 * 512 + 17) * kFrame];
    ASSERT_TRUE(watch.lost());
    EXPECT_EQ(seen, 0);
    const std::string reason = admission_reason(*watch.lost());
    const std::string text = watch.lost()->to_string();
    EXPECT_TRUE(reason == "ReservedServiceBitsSet { frame_index: 1141, service: 64 }" ||
                text.ends_with("sample-stream packed frame body changed while the recording was open"))
        << reason << " / " << text;
}

// A range that reads as it goes opens and looks at no file until a read
// reaches it: one that the index cannot use fails the read that reaches it
// (and every later one), with the text a read of the file itself gives,
// while the files before it read.
TEST(FrameFileRange, AReadAsItGoesMeetsAFileThatCannotServeOnlyWhereItReads) {
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> damage;
        std::function<std::string(const std::string& file)> text;
    };
    const auto unreadable = [](std::string reason) {
        return [reason](const std::string& file) {
            return "stream artifact sample-1 payload body file is unreadable at " + file + ": " + reason;
        };
    };
    const Case cases[] = {
        {"missing", [](const std::filesystem::path& p) { std::filesystem::remove(p); },
         [](const std::string& file) { return "stream artifact sample-1 payload body file is missing at " + file; }},
        {"shorter than its piece",
         [](const std::filesystem::path& p) { ASSERT_EQ(::truncate(p.c_str(), 511 * kFrame), 0); },
         unreadable("sample-stream packed frame body is shorter than its index")},
        {"a folder in its place",
         [](const std::filesystem::path& p) {
             std::filesystem::remove(p);
             std::filesystem::create_directory(p);
         },
         unreadable("Is a directory")},
        {"a pipe in its place",
         [](const std::filesystem::path& p) {
             std::filesystem::remove(p);
             ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0);
         },
         unreadable("recording paths must be plain files or folders")},
        {"a link in its place",
         [](const std::filesystem::path& p) {
             std::filesystem::remove(p);
             std::filesystem::create_symlink(p.parent_path() / "chunk-0.bin", p);
         },
         [](const std::string&) {
             return std::string(
                 "stream artifact sample-1 payload index file is invalid: "
                 "sample-stream packed frame body path escapes its artifact folder");
         }},
        {"a frame that fails its check",
         [](const std::filesystem::path& p) {
             std::string bad = frames(512, 200);
             bad[7 * kFrame + 1] = 0x13;
             write_file(p, bad);
         },
         [](const std::string& file) {
             return "sample-stream artifact admission failed at " + file +
                    ": InvalidServiceInverse { frame_index: 102407, service: 0, inverse: 19 }";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        const Layout layout = write_many(dir, 400, 512);
        const std::filesystem::path file = dir / "chunk-200.bin";
        c.damage(file);
        const auto bytes = open_range(dir, layout, FrameChecks::as_read);
        const std::size_t at = (200 * 512 + 7) * kFrame + 3;  // in chunk-200.bin
        for (int read = 0; read < 2; ++read) {
            SCOPED_TRACE(read);
            begin_frame_file_read();
            const FrameLossWatch watch;
            EXPECT_EQ(bytes[10], static_cast<std::uint8_t>(layout.expected[10]));
            ASSERT_FALSE(watch.lost());
            EXPECT_EQ(bytes[at], 0);
            ASSERT_TRUE(watch.lost());
            EXPECT_EQ(watch.lost()->to_string(), c.text(file.string()));
        }
    }
}

// Every block read from a file has its frames checked, however the file came
// to hold them: a write through a shared mapping of the file may leave its
// times as they were, so a file found as it was noted can still hold frames
// that fail.  A block read again after it was let go is checked again.
TEST(FrameFileRange, EveryBlockReadFromAFileHasItsFramesChecked) {
    for (const FrameChecks checks : {FrameChecks::every_frame, FrameChecks::as_read}) {
        SCOPED_TRACE(checks == FrameChecks::every_frame ? "every frame first" : "as read");
        TempFolder dir;
        const Layout layout = write_many(dir, 4, 512);
        const std::filesystem::path file = dir / "chunk-2.bin";
        const int fd = ::open(file.c_str(), O_RDWR);
        ASSERT_GE(fd, 0);
        void* shared = ::mmap(nullptr, 512 * kFrame, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        ::close(fd);
        ASSERT_NE(shared, MAP_FAILED);
        auto* mapped = static_cast<char*>(shared);
        // A first write through the mapping (to each of its pages) gives the
        // file its times; the range is made after they have passed, as a
        // later open would be.
        mapped[5 * kFrame + 4] = 0x7E;
        mapped[500 * kFrame + 4] = 0x7F;
        settle_file_times(file);
        const auto bytes = open_range(dir, layout, checks);
        const std::size_t at = (2 * 512 + 5) * kFrame;
        EXPECT_EQ(bytes[at + 4], 0x7E);
        // Then service bytes of 0x11 over every frame, through the page the
        // first write made writable.
        for (std::size_t k = 0; k < 512; ++k) std::memset(mapped + k * kFrame, 0x11, 2);
        bytes.drop_resident(0, bytes.size());
        begin_frame_file_read();
        const FrameLossWatch watch;
        const std::uint8_t seen = bytes[at + 4];
        ASSERT_TRUE(watch.lost());
        EXPECT_EQ(seen, 0);
        const std::string text = watch.lost()->to_string();
        EXPECT_TRUE(text == "sample-stream artifact admission failed at " + file.string() +
                                ": InvalidServiceInverse { frame_index: 1024, service: 17, inverse: 17 }" ||
                    text.ends_with("sample-stream packed frame body changed while the recording was open"))
            << text;
        ::munmap(shared, 512 * kFrame);
    }
}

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

// A refused open names its cause, not a change of the file.
TEST(FrameFileRange, AnOpenRefusedForWantOfDescriptorsSaysSo) {
    TempFolder dir;
    const Layout layout = write_many(dir, 100, 512);
    const auto bytes = open_range(dir, layout);
    struct rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
    // The lowest free descriptor becomes the limit: no open can succeed.
    const int lowest = ::dup(0);
    ASSERT_GE(lowest, 0);
    ::close(lowest);
    struct rlimit tight = before;
    tight.rlim_cur = static_cast<rlim_t>(lowest);
    std::optional<RuntimeStreamArtifactError> lost;
    {
        const FrameLossWatch watch;
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
        const std::uint8_t seen = bytes[bytes.size() / 2];
        ::setrlimit(RLIMIT_NOFILE, &before);
        EXPECT_EQ(seen, 0);
        lost = watch.lost();
    }
    ASSERT_TRUE(lost);
    EXPECT_NE(lost->to_string().find(": Too many open files"), std::string::npos) << lost->to_string();
}

// Read blocks count in the process's memory; dropped, they no longer do
// (what a range keeps of them for its next reads goes with the last).
TEST(FrameFileRange, DroppedBlocksLeaveTheResidentSet) {
    if (!test_support::kResidentMemoryIsTheProgramsOwn) GTEST_SKIP() << "a sanitizer's shadow memory is counted too";
    TempFolder dir;
    const Layout layout = write_many(dir, 16, 104858);  // 16 MiB in files of about a mebibyte
    const auto bytes = open_range(dir, layout);
    const auto touch = [&] {
        unsigned sum = 0;
        for (std::size_t i = 0; i < bytes.size(); i += kPage) sum += bytes[i + 3];
        return sum;
    };
    const std::uint64_t before = resident_anonymous_bytes();
    const unsigned sum = touch();
    const std::uint64_t read = resident_anonymous_bytes();
    ASSERT_GE(read, before + 15 * kMiB);
    bytes.drop_resident(0, 12 * kMiB);
    EXPECT_LE(resident_anonymous_bytes(), read);
    bytes.drop_resident(0, bytes.size());
    EXPECT_LE(resident_anonymous_bytes(), before + kMiB);
    EXPECT_EQ(touch(), sum);
    EXPECT_GE(resident_anonymous_bytes(), before + 15 * kMiB);
    // A pass that touched one byte lets its whole block go; one behind the
    // middle lets go of every block that ends after it.
    bytes.drop_touched(0, 1);
    bytes.drop_resident(bytes.size() / 2, bytes.size());
    EXPECT_LE(resident_anonymous_bytes(), before + kMiB);
}

// However many files and ranges, the mappings the ranges hold stay within
// the budget: a range holds a bounded number of blocks read (the oldest go),
// and past the budget a range is not made (the caller reads the files).
TEST(FrameFileRange, RangesStayWithinTheMappingBudget) {
    constexpr std::size_t kBudget = 800;  // a share of 50 a range: 8 blocks held of the 20 each has
    const std::size_t budget = set_frame_range_map_budget(kBudget);
    TempFolder dir;
    const Layout layout = write_many(dir, 1000, 512);  // 5 MB, 1,000 files on no page grid
    const std::size_t before = mapping_count();
    std::vector<sample_stream::FrameBytes> ranges;
    for (int i = 0; i < 40; ++i) {
        auto range = open_frame_file_range("sample-1", dir.path, layout.pieces, {kFrame, 0}, FrameChecks::every_frame);
        ASSERT_TRUE(range);
        if (!*range) break;
        ranges.push_back(std::move(**range));
    }
    EXPECT_GE(ranges.size(), 4u);
    EXPECT_LT(ranges.size(), 40u);
    EXPECT_LE(frame_range_maps_reserved(), kBudget);
    // Every other block read, the worst case for the count of mappings, and
    // then everything, twice over: each range reads its files.
    for (const auto& range : ranges)
        for (std::size_t at = 0; at < range.size(); at += 2 * 256 * kKiB) {
            ASSERT_NE(range[at - at % kFrame + 1], 0);
        }
    EXPECT_LE(mapping_count(), before + kBudget);
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& range : ranges) ASSERT_EQ(all_of(range), layout.expected);
    EXPECT_LE(mapping_count(), before + kBudget);
    ranges.clear();
    EXPECT_EQ(frame_range_maps_reserved(), 0u);
    set_frame_range_map_budget(budget);
}

// Ended by the signal, or by the handler that was in place before ours (a
// sanitizer's reports and exits).
bool ended_by_segmentation_fault(int status) {
    return (WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) || (WIFEXITED(status) && WEXITSTATUS(status) != 0);
}

// Faults the ranges do not account for end the process as before: a read
// outside them, and a write into a block in place.
TEST(FrameFileRangeDeathTest, OtherSegmentationFaultsStillEndTheProcess) {
    TempFolder dir;
    const Layout layout = write_many(dir, 3, 512);
    const auto bytes = open_range(dir, layout);
    ASSERT_EQ(bytes[3], static_cast<std::uint8_t>(layout.expected[3]));  // read in place

    EXPECT_EXIT(::raise(SIGSEGV), ended_by_segmentation_fault, "");
    EXPECT_EXIT(
        {
            auto* p =
                static_cast<volatile char*>(::mmap(nullptr, kPage, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
            (void)p[1];
            ::_exit(0);
        },
        ended_by_segmentation_fault, "");
    EXPECT_EXIT(
        {
            const_cast<volatile std::uint8_t*>(bytes.data())[0] = 1;
            ::_exit(0);
        },
        ended_by_segmentation_fault, "");
}

}  // namespace
