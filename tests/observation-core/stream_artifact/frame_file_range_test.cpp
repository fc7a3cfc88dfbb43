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
#include <expected>
#include <fstream>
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

// Holds, for as long as it lives, every mapping the system still allows the
// process, as other code in a process may.
class AllMappingsHeld {
public:
    explicit AllMappingsHeld(std::size_t limit) {
        held_.reserve(limit);
        for (std::size_t i = 0; held_.size() < limit; ++i) {
            // Protections alternate, so that no two merge into one mapping.
            void* page = ::mmap(nullptr, kPage, i % 2 ? PROT_READ : PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (page == MAP_FAILED) break;
            held_.push_back(page);
        }
    }
    ~AllMappingsHeld() {
        for (void* page : held_) ::munmap(page, kPage);
    }
    AllMappingsHeld(const AllMappingsHeld&) = delete;
    AllMappingsHeld& operator=(const AllMappingsHeld&) = delete;

private:
    std::vector<void*> held_;
};

// A page mapped just as a range's reserved pages are, as near to `from` as
// one can lie, upwards or downwards: the kind of mapping the system merges
// with the range's own unless something keeps them apart.
bool map_like_a_range_beside(const std::uint8_t* from, bool upwards) {
    for (std::uint64_t k = 0; k < 1024; ++k) {
        auto* at = const_cast<std::uint8_t*>(upwards ? from + k * kPage : from - (k + 1) * kPage);
        void* page =
            ::mmap(at, kPage, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED_NOREPLACE, -1, 0);
        if (page == at) return true;
        if (page != MAP_FAILED) ::munmap(page, kPage);
    }
    return false;
}

// Reads `bytes` (`layout`'s, below `dir`, with a block in place at its
// start) with every mapping the system allows held, and again once they are
// to spare; says on stderr what did not hold.
bool reads_soundly_with_no_mapping_to_spare(const sample_stream::FrameBytes& bytes, const TempFolder& dir,
                                            const Layout& layout, std::size_t limit) {
    const std::size_t in_500 = 500 * 512 * kFrame + 3, in_1500 = 1500 * 512 * kFrame + 3;
    const auto expected = [&](std::size_t at) { return static_cast<std::uint8_t>(layout.expected[at]); };
    // Such a loss names the first file of the block whose pages could not be
    // had, and why.
    const auto for_want_of_memory = [](const std::optional<RuntimeStreamArtifactError>& lost) {
        return lost && lost->to_string().find("chunk-") != std::string::npos &&
               lost->to_string().ends_with(std::strerror(ENOMEM));
    };
    bool sound = true;
    const auto expect = [&](bool holds, const char* what) {
        if (!holds) std::fprintf(stderr, "%s\n", what);
        sound = sound && holds;
    };
    {
        const AllMappingsHeld held(limit);
        const FrameLossWatch read(begin_frame_file_read());
        std::uint8_t first = 0, later = 0;
        std::optional<RuntimeStreamArtifactError> first_lost, later_lost;
        {
            const FrameLossWatch part;
            first = bytes[in_500];
            first_lost = part.lost();
        }
        {
            // A part of the same read, begun after the loss.
            const FrameLossWatch part;
            later = bytes[in_1500];
            later_lost = part.lost();
        }
        expect(first == expected(in_500) || for_want_of_memory(first_lost),
               "the first block read was answered as zeros, or its failure did not say why");
        expect(later == expected(in_1500) || later_lost, "a block read after the loss was answered as zeros");
        expect(bytes[3] == expected(3), "the block in place lost its bytes");
        expect(read.lost().has_value(), "the read did not fail");
    }
    {
        const FrameLossWatch next(begin_frame_file_read());
        const std::uint8_t again = bytes[in_1500];
        expect(again == expected(in_1500) || for_want_of_memory(next.lost()),
               "the next read answered zeros, or did not say why");
    }
    // Nothing of that outlives the read that ends it: a range made anew
    // reads its files, and its reads do not fail.
    const auto reopened = open_range(dir, layout, FrameChecks::as_read);
    const FrameLossWatch anew(begin_frame_file_read());
    expect(all_of(reopened) == layout.expected, "a range made anew did not read its files");
    expect(!anew.lost(), "a read of a range made anew failed");
    return sound;
}

// The system's limit of mappings, when a process of this test can hold every
// one it allows; why not otherwise.
std::expected<std::size_t, std::string> mapping_limit_to_hold() {
    if (test_support::kSanitizerMapsMemoryAsItRuns)
        return std::unexpected("the sanitizer's runtime needs mappings of its own to run at all");
    std::size_t limit = 0;
    std::ifstream("/proc/sys/vm/max_map_count") >> limit;
    if (limit == 0 || limit > (std::size_t{1} << 18))
        return std::unexpected("holding every one of the system's " + std::to_string(limit) +
                               " mappings would take too long");
    return limit;
}

// A block lost while the process has no mapping to spare (other code holds
// every one the system allows) cannot be given access of its own, which would
// split a mapping: the read that met it fails naming its file, and so does
// every read until the next one begins, since any block may meanwhile be
// read without a fault of its own.  No read answers zeros as the file's
// bytes, and the process goes on, even with a mapping just like the range's
// right beside it.  Each case runs in a process of its own, which it runs
// out of mappings.
TEST(FrameFileRangeDeathTest, ABlockLostWithNoMappingToSpareFailsItsReadsAndNothingElse) {
    const auto limit = mapping_limit_to_hold();
    if (!limit) GTEST_SKIP() << limit.error();
    TempFolder dir;
    const Layout layout = write_many(dir, 2000, 512);  // 10 MB, about twenty blocks
    for (const bool neighbours : {false, true}) {
        SCOPED_TRACE(neighbours ? "mappings like the range's beside it" : "the range alone");
        const auto bytes = open_range(dir, layout, FrameChecks::as_read);
        ASSERT_EQ(bytes[3], static_cast<std::uint8_t>(layout.expected[3]));  // a block in place
        if (neighbours) {
            ASSERT_TRUE(map_like_a_range_beside(bytes.data(), false));
            ASSERT_TRUE(map_like_a_range_beside(bytes.data() + (bytes.size() + kPage - 1) / kPage * kPage, true));
        }
        EXPECT_EXIT(::_exit(reads_soundly_with_no_mapping_to_spare(bytes, dir, layout, *limit) ? 0 : 1),
                    testing::ExitedWithCode(0), "");
    }
}

// How a block comes to be met again while the process has no mapping to
// spare, its place given back to the range's reserved pages by a read's
// beginning, so that giving it access alone would split a mapping.
enum class MetAgain {
    lost_to_a_bad_frame_in_an_earlier_read,  // lost with mappings to spare, met in the next read
    lost_for_want_of_memory_in_an_earlier_read,
    lost_in_a_part_that_answered_it,  // a later part of the same read meets it
};

// Meets a block lost as `how` says (in chunk-500.bin's block, with every
// mapping the system allows held from the loss on); true when every read and
// part that met it failed naming a file.  A fault the handler could not
// answer ends the process instead.
bool every_meeting_fails(const sample_stream::FrameBytes& bytes, MetAgain how, std::size_t limit) {
    const std::size_t in_500 = 500 * 512 * kFrame + 3;
    const auto touch = [&] { return static_cast<const volatile std::uint8_t*>(bytes.data())[in_500]; };
    const auto names_a_file = [](const std::optional<RuntimeStreamArtifactError>& lost) {
        if (lost) std::fprintf(stderr, "failed: %s\n", lost->to_string().c_str());
        return lost && lost->to_string().find("chunk-") != std::string::npos;
    };
    bool sound = true;
    const auto expect = [&](bool holds, const char* what) {
        if (!holds) std::fprintf(stderr, "%s\n", what);
        sound = sound && holds;
    };
    std::optional<AllMappingsHeld> held;
    if (how != MetAgain::lost_to_a_bad_frame_in_an_earlier_read) held.emplace(limit);
    if (how == MetAgain::lost_in_a_part_that_answered_it) {
        const FrameLossWatch read(begin_frame_file_read());
        {
            FrameLossWatch part;
            touch();
            expect(names_a_file(part.lost()), "the part that met the loss did not fail");
            // As a view track that fails alone does: its read goes on.
            part.answered();
        }
        const FrameLossWatch later;
        touch();
        expect(names_a_file(later.lost()), "a later part that met the lost block did not fail");
        return sound;
    }
    {
        const FrameLossWatch first(begin_frame_file_read());
        touch();
        expect(names_a_file(first.lost()), "the read that lost the block did not fail");
    }
    if (!held) held.emplace(limit);
    for (const char* turn : {"the next read", "one more"}) {
        const FrameLossWatch next(begin_frame_file_read());
        touch();
        if (!names_a_file(next.lost())) {
            std::fprintf(stderr, "%s, meeting the lost block first, did not fail\n", turn);
            sound = false;
        }
    }
    return sound;
}

// A lost block met again when its access alone cannot be given (no mapping
// to spare) takes the road of a block lost then: the range is read whole,
// and the read fails naming a file.  The process goes on, in every form.
TEST(FrameFileRangeDeathTest, ALostBlockMetAgainWithNoMappingToSpareFailsItsReadsAndNeverEndsTheProcess) {
    const auto limit = mapping_limit_to_hold();
    if (!limit) GTEST_SKIP() << limit.error();
    TempFolder dir;
    const Layout layout = write_many(dir, 2000, 512);
    for (const MetAgain how :
         {MetAgain::lost_to_a_bad_frame_in_an_earlier_read, MetAgain::lost_for_want_of_memory_in_an_earlier_read,
          MetAgain::lost_in_a_part_that_answered_it}) {
        SCOPED_TRACE(static_cast<int>(how));
        if (how == MetAgain::lost_to_a_bad_frame_in_an_earlier_read) {
            std::string bad = frames(512, 500);
            bad[1] = 0x11;  // the first frame's complement
            write_file(dir / "chunk-500.bin", bad);
        } else {
            write_file(dir / "chunk-500.bin", frames(512, 500));
        }
        const auto bytes = open_range(dir, layout, FrameChecks::as_read);
        ASSERT_EQ(bytes[3], static_cast<std::uint8_t>(layout.expected[3]));  // a block in place
        EXPECT_EXIT(::_exit(every_meeting_fails(bytes, how, *limit) ? 0 : 1), testing::ExitedWithCode(0), "");
    }
}

}  // namespace
