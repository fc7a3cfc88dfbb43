#include "observation-core/stream_artifact/mapped_frame_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <functional>
#include <thread>

#include "tests/support/files.h"

using namespace stream_artifact;
using test_support::resident_file_bytes;
using test_support::TempFolder;
using test_support::write_file;

namespace {

constexpr std::uint64_t kPage = 4096;

// Bytes that differ from page to page and from zero, so a page mapped in the
// wrong place or lost to zeros shows.
std::string pattern(std::size_t size, unsigned seed) {
    std::string out(size, '\0');
    for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<char>(1 + (i * 7 + i / kPage * 13 + seed) % 251);
    return out;
}

struct File {
    std::uint64_t size;
    std::uint64_t length;  // taken from its start
};

struct Layout {
    std::vector<FrameFilePiece> pieces;
    std::string expected;  // the pieces' bytes back to back
};

Layout write_pieces(const TempFolder& dir, const std::vector<File>& files) {
    Layout layout;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const auto path = dir / ("chunk-" + std::to_string(i) + ".bin");
        const std::string bytes = pattern(files[i].size, static_cast<unsigned>(i));
        write_file(path, bytes);
        layout.pieces.push_back({path, files[i].length});
        layout.expected += bytes.substr(0, files[i].length);
    }
    return layout;
}

TEST(MappedFrameFiles, PiecesReadAsTheirFilesOrAreLeftToTheReader) {
    constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
    struct Case {
        const char* what;
        std::vector<File> files;
        bool mapped;
    };
    const Case cases[] = {
        {"whole pages, then a tail", {{kMiB, kMiB}, {64 * kPage, 64 * kPage}, {1000, 1000}}, true},
        {"files longer than their pieces", {{kMiB + 5, kMiB}, {3 * kPage + 9, 3 * kPage + 1}}, true},
        // The second piece ends inside a page, so it and the third (which
        // then starts inside one) are read into the range instead.
        {"a piece off the page grid", {{kMiB, kMiB}, {3 * kPage + 5, 3 * kPage + 5}, {kMiB, kMiB}}, true},
        {"no piece on the page grid", {{kMiB + 1, kMiB + 1}, {kMiB, kMiB}}, false},
        {"too small to pay", {{kPage, kPage}, {100, 100}}, false},
        {"a file shorter than its piece", {{kMiB, kMiB}, {kPage, kPage + 1}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        const Layout layout = write_pieces(dir, c.files);
        auto bytes = map_frame_file_pieces("a", layout.pieces);
        ASSERT_EQ(bytes.has_value(), c.mapped);
        if (!bytes) continue;
        EXPECT_TRUE(bytes->borrowed());
        EXPECT_EQ(std::string(bytes->begin(), bytes->end()), layout.expected);
        EXPECT_FALSE(bytes->lost_file());
        // Dropped pages, whole or cut at odd bounds, read the same again;
        // a piece read into the range must keep its bytes.
        for (const auto& [first, last] : std::vector<std::pair<std::size_t, std::size_t>>{
                 {kMiB - 3, kMiB + 4 * kPage + 1}, {1, bytes->size() - 1}, {0, SIZE_MAX}}) {
            bytes->drop_resident(first, last);
            ASSERT_EQ(std::string(bytes->begin(), bytes->end()), layout.expected) << first << ".." << last;
        }
    }

    TempFolder dir;
    std::filesystem::create_directories(dir / "folder");
    EXPECT_FALSE(map_frame_file_pieces("a", {{dir / "folder", kMiB}}));
    EXPECT_FALSE(map_frame_file_pieces("a", {{dir / "missing.bin", kMiB}}));
}

// Read mapped frames count in the process's memory; dropped, they no longer
// do, however they were read.
TEST(MappedFrameFiles, DroppedPagesLeaveTheResidentSet) {
    constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
    TempFolder dir;
    const Layout layout = write_pieces(dir, {{8 * kMiB, 8 * kMiB}, {8 * kMiB, 8 * kMiB}});
    auto bytes = map_frame_file_pieces("a", layout.pieces);
    ASSERT_TRUE(bytes);
    const auto touch = [&] {
        unsigned sum = 0;
        for (std::size_t i = 0; i < bytes->size(); i += kPage) sum += (*bytes)[i];
        return sum;
    };
    const std::uint64_t before = resident_file_bytes();
    const unsigned sum = touch();
    const std::uint64_t read = resident_file_bytes();
    ASSERT_GE(read, before + 15 * kMiB);
    bytes->drop_resident(0, 12 * kMiB);
    EXPECT_LE(resident_file_bytes(), read - 11 * kMiB);
    EXPECT_EQ(touch(), sum);
    bytes->drop_resident(0, bytes->size());
    EXPECT_LE(resident_file_bytes(), read - 15 * kMiB);
}

// Another program cuts a file short while its bytes are mapped: reading them
// must neither end the process nor pass for the file's bytes.
TEST(MappedFrameFiles, AFileCutShortWhileMappedIsReportedByName) {
    constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
    TempFolder dir;
    const Layout layout = write_pieces(dir, {{kMiB, kMiB}, {kMiB, kMiB}});
    auto bytes = map_frame_file_pieces("sample-1", layout.pieces);
    ASSERT_TRUE(bytes);
    const std::filesystem::path cut = layout.pieces[1].path;
    constexpr std::uint64_t kKept = 25 * kPage;

    const MappedFrameLossWatch watch;
    EXPECT_FALSE(watch.lost());
    ASSERT_EQ(::truncate(cut.c_str(), static_cast<off_t>(kKept)), 0);
    // Every byte is read, past the cut too, on a thread of its own that
    // takes the fault; this thread's watch still learns of the loss.
    std::string seen;
    std::optional<RuntimeStreamArtifactError> seen_by_reader;
    std::thread([&] {
        const MappedFrameLossWatch reader;
        seen.assign(bytes->begin(), bytes->end());
        seen_by_reader = reader.lost();
    }).join();

    ASSERT_EQ(bytes->lost_file(), cut);
    const std::string expected_error = "stream artifact sample-1 payload body file is unreadable at " + cut.string() +
                                       ": sample-stream packed frame body was cut short while it was mapped";
    ASSERT_TRUE(seen_by_reader);
    EXPECT_EQ(seen_by_reader->to_string(), expected_error);
    auto lost = watch.lost();
    ASSERT_TRUE(lost);
    EXPECT_EQ(lost->to_string(), expected_error);
    // What the file still holds is still its bytes; the rest reads as zeros.
    EXPECT_EQ(seen.substr(0, kMiB + kKept), layout.expected.substr(0, kMiB + kKept));
    EXPECT_EQ(seen.substr(kMiB + kKept), std::string(kMiB - kKept, '\0'));

    // A watch begun afterwards has seen nothing, though the zeros are read again.
    const MappedFrameLossWatch later;
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), seen);
    EXPECT_FALSE(later.lost());
}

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

// Pieces on the page grid are mapped when first read: a file changed before
// its piece is first read (another file in its place, or the same one
// rewritten) is not taken for its piece, which reads as zeros and is lost,
// naming the file; a file only cut short is mapped as far as it goes.
TEST(MappedFrameFiles, AFileChangedBeforeItsPieceIsReadIsReportedByName) {
    constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> change;
        const char* reason;
        std::uint64_t kept;  // bytes of the piece still read as the file's
    };
    const Case cases[] = {
        {"another file in its place",
         [](const std::filesystem::path& p) {
             write_file(p.string() + ".new", pattern(kMiB, 3));
             std::filesystem::rename(p.string() + ".new", p);
         },
         "changed while it was mapped", 0},
        {"rewritten in place",
         [](const std::filesystem::path& p) {
             const int fd = ::open(p.c_str(), O_WRONLY);
             ASSERT_GE(fd, 0);
             ASSERT_EQ(::pwrite(fd, "x", 1, 0), 1);
             ::close(fd);
         },
         "changed while it was mapped", 0},
        {"cut short",
         [](const std::filesystem::path& p) { ASSERT_EQ(::truncate(p.c_str(), static_cast<off_t>(9 * kPage)), 0); },
         "was cut short while it was mapped", 9 * kPage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        const Layout layout = write_pieces(dir, {{kMiB, kMiB}, {kMiB, kMiB}});
        auto bytes = map_frame_file_pieces("sample-1", layout.pieces);
        ASSERT_TRUE(bytes);
        settle_file_times(layout.pieces[1].path);
        c.change(layout.pieces[1].path);
        const MappedFrameLossWatch watch;
        const std::string seen(bytes->begin(), bytes->end());
        ASSERT_EQ(bytes->lost_file(), layout.pieces[1].path);
        auto lost = watch.lost();
        ASSERT_TRUE(lost);
        EXPECT_NE(lost->to_string().find(c.reason), std::string::npos) << lost->to_string();
        EXPECT_EQ(seen.substr(0, kMiB + c.kept), layout.expected.substr(0, kMiB + c.kept));
        EXPECT_EQ(seen.substr(kMiB + c.kept), std::string(kMiB - c.kept, '\0'));
    }
}

// Ended by the signal, or by the handler that was in place before ours (a
// sanitizer's reports and exits).
bool ended_by_bus_error(int status) {
    return (WIFSIGNALED(status) && WTERMSIG(status) == SIGBUS) || (WIFEXITED(status) && WEXITSTATUS(status) != 0);
}

bool ended_by_segmentation_fault(int status) {
    return (WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) || (WIFEXITED(status) && WEXITSTATUS(status) != 0);
}

// Faults the mappings do not account for end the process as before: a read
// outside them, and a write into a piece in place.
TEST(MappedFrameFilesDeathTest, OtherSegmentationFaultsStillEndTheProcess) {
    TempFolder dir;
    const Layout layout = write_pieces(dir, {{std::uint64_t{1} << 20, std::uint64_t{1} << 20}});
    auto bytes = map_frame_file_pieces("a", layout.pieces);
    ASSERT_TRUE(bytes);
    ASSERT_EQ((*bytes)[0], static_cast<std::uint8_t>(layout.expected[0]));  // mapped in place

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
            const_cast<volatile std::uint8_t*>(bytes->data())[0] = 1;
            ::_exit(0);
        },
        ended_by_segmentation_fault, "");
}

// Bus errors the mappings do not account for end the process as before.
TEST(MappedFrameFilesDeathTest, OtherBusErrorsStillEndTheProcess) {
    TempFolder dir;
    const Layout layout = write_pieces(dir, {{std::uint64_t{1} << 20, std::uint64_t{1} << 20}});
    ASSERT_TRUE(map_frame_file_pieces("a", layout.pieces));  // the handler is in place

    EXPECT_EXIT(::raise(SIGBUS), ended_by_bus_error, "");
    const auto path = dir / "other.bin";
    write_file(path, pattern(4 * kPage, 9));
    EXPECT_EXIT(
        {
            const int fd = ::open(path.c_str(), O_RDONLY);
            auto* p = static_cast<volatile const char*>(::mmap(nullptr, 4 * kPage, PROT_READ, MAP_PRIVATE, fd, 0));
            if (::truncate(path.c_str(), 0) != 0) ::_exit(0);  // fails the expectation
            (void)p[kPage];
            ::_exit(0);
        },
        ended_by_bus_error, "");
}

}  // namespace
