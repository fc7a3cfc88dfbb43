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

#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

#include "observation-core/stream_artifact/frame_file_range_parts.h"
#include "tests/observation-core/stream_artifact/frame_range_files.h"
#include "tests/support/files.h"
#include "tests/support/sanitizer.h"

using namespace stream_artifact;
using namespace frame_range_files;
using test_support::resident_anonymous_bytes;
using test_support::TempFolder;
using test_support::write_file;

namespace {

// The frame check's reason of an admission refusal; empty for any other error.
std::string admission_reason(const RuntimeStreamArtifactError& error) {
    const auto* admission = std::get_if<artifact_error::SampleStreamAdmission>(&error.value);
    return admission ? admission->reason : std::string();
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
