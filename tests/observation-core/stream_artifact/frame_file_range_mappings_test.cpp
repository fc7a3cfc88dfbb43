// A range's mappings: within its share of the budget whatever its reads
// touch, and reads that end soundly in a process with few or none to spare.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <expected>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "observation-core/stream_artifact/frame_file_range.h"
#include "tests/observation-core/stream_artifact/frame_range_files.h"
#include "tests/support/files.h"
#include "tests/support/sanitizer.h"

using namespace stream_artifact;
using namespace frame_range_files;
using test_support::TempFolder;
using test_support::write_file;

namespace {

std::size_t mapping_count() {
    std::ifstream maps("/proc/self/maps");
    std::size_t lines = 0;
    for (std::string line; std::getline(maps, line);) ++lines;
    return lines;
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

// The mappings that lie in [from, to): the range's own, with its guards.
std::size_t mappings_within(const std::uint8_t* from, const std::uint8_t* to) {
    std::ifstream maps("/proc/self/maps");
    std::size_t count = 0;
    for (std::string line; std::getline(maps, line);) {
        std::uintptr_t begin = 0, end = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx", &begin, &end) != 2) continue;
        if (end > reinterpret_cast<std::uintptr_t>(from) && begin < reinterpret_cast<std::uintptr_t>(to)) ++count;
    }
    return count;
}

// A block let go leaves its place one mapping with the reserved pages beside
// it again: however many blocks a range's reads touch, in whatever order,
// what it maps stays within what it took of the budget, at every share, for
// blocks of small pages and of large ones (which move out to a place of
// their own kind).
TEST(FrameFileRange, ARangeThatReadsEveryBlockStaysWithinItsShareOfMappings) {
    struct Case {
        const char* what;
        std::size_t files;
        std::uint64_t frames_each;
        std::size_t block;
    };
    const Case cases[] = {
        {"64 blocks of 256 KiB", 4100, 409, 256 * kKiB},
        {"16 blocks of 2 MiB", 1024, 3276, 2 * kMiB},
    };
    const std::size_t system = set_frame_range_map_budget(0);
    set_frame_range_map_budget(system);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        const Layout layout = write_many(dir, c.files, c.frames_each);
        const auto expected = [&](std::size_t at) { return static_cast<std::uint8_t>(layout.expected[at]); };
        // Shares of 10, 12 and 24 hold two, three and seven blocks.
        for (const std::size_t budget : {std::size_t{160}, std::size_t{192}, std::size_t{384}, system}) {
            SCOPED_TRACE(budget);
            set_frame_range_map_budget(budget);
            const auto bytes = open_range(dir, layout, FrameChecks::as_read);
            const std::size_t took = frame_range_maps_reserved();
            const std::uint8_t* from = bytes.data() - 2 * kMiB;  // the guards included
            const std::uint8_t* to = bytes.data() + (bytes.size() + kPage - 1) / kPage * kPage + 2 * kMiB;
            for (int read = 0; read < 2; ++read) {
                const FrameLossWatch watch(begin_frame_file_read());
                // Every block in turn, then every other one backwards, then
                // the whole: blocks let go between blocks in place, and
                // beside them.
                for (std::size_t at = 3; at < bytes.size(); at += c.block) ASSERT_EQ(bytes[at], expected(at));
                EXPECT_LE(mappings_within(from, to), took);
                for (std::size_t at = bytes.size() - 1; at >= 2 * c.block; at -= 2 * c.block)
                    ASSERT_EQ(bytes[at], expected(at));
                EXPECT_LE(mappings_within(from, to), took);
                EXPECT_EQ(std::memcmp(bytes.data(), layout.expected.data(), bytes.size()), 0);
                EXPECT_LE(mappings_within(from, to), took);
                EXPECT_FALSE(watch.lost());
            }
            bytes.drop_resident(0, bytes.size());
            EXPECT_LE(mappings_within(from, to), 3u);  // the reserved pages and their guards
        }
    }
    set_frame_range_map_budget(system);
}

// Holds, for as long as it lives, every mapping the system still allows the
// process but `spare`, as other code in a process may.
class AllMappingsHeld {
public:
    explicit AllMappingsHeld(std::size_t limit, std::size_t spare = 0) {
        held_.reserve(limit);
        for (std::size_t i = 0; held_.size() < limit; ++i) {
            // Protections alternate, so that no two merge into one mapping.
            void* page = ::mmap(nullptr, kPage, i % 2 ? PROT_READ : PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (page == MAP_FAILED) break;
            held_.push_back(page);
        }
        for (; spare > 0 && !held_.empty(); --spare) {
            ::munmap(held_.back(), kPage);
            held_.pop_back();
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
    // Such a loss names the file the read touched, whose block's pages could
    // not be had, and why.
    const auto for_want_of_memory = [](const std::optional<RuntimeStreamArtifactError>& lost, const char* file) {
        return lost && lost->to_string().find(file) != std::string::npos &&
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
        expect(first == expected(in_500) || for_want_of_memory(first_lost, "/chunk-500.bin: "),
               "the first block read was answered as zeros, or its failure did not say why");
        expect(later == expected(in_1500) || later_lost, "a block read after the loss was answered as zeros");
        expect(bytes[3] == expected(3), "the block in place lost its bytes");
        expect(read.lost().has_value(), "the read did not fail");
    }
    {
        const FrameLossWatch next(begin_frame_file_read());
        const std::uint8_t again = bytes[in_1500];
        expect(again == expected(in_1500) || for_want_of_memory(next.lost(), "/chunk-1500.bin: "),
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

// A range maps no more than it took of the budget however many blocks its
// reads touch, so a process with only that many mappings to spare reads a
// recording of many blocks whole, twice, answering every frame as its files
// hold it, at a share of two blocks.
TEST(FrameFileRangeDeathTest, ManyBlocksReadWithOnlyTheRangesShareOfMappingsToSpareAnswerTheirFrames) {
    const auto limit = mapping_limit_to_hold();
    if (!limit) GTEST_SKIP() << limit.error();
    TempFolder dir;
    const Layout layout = write_many(dir, 4100, 409);  // 64 blocks of 256 KiB
    const std::size_t budget = set_frame_range_map_budget(160);
    const auto bytes = open_range(dir, layout, FrameChecks::as_read);
    // The range's reserved pages and its two guards are mapped already; and
    // the system moves pages only while the process is six mappings short of
    // its limit (room to split both places in three, and more).
    const std::size_t to_spare = frame_range_maps_reserved() - 3 + 6;
    const auto reads_every_frame = [&] {
        const AllMappingsHeld held(*limit, to_spare);
        for (int read = 0; read < 2; ++read) {
            const FrameLossWatch watch(begin_frame_file_read());
            const bool same = std::memcmp(bytes.data(), layout.expected.data(), bytes.size()) == 0;
            if (const auto lost = watch.lost()) std::fprintf(stderr, "failed: %s\n", lost->to_string().c_str());
            if (!same) std::fprintf(stderr, "read %d answered bytes its files do not hold\n", read);
            if (!same || watch.lost()) return false;
        }
        return true;
    };
    EXPECT_EXIT(::_exit(reads_every_frame() ? 0 : 1), testing::ExitedWithCode(0), "");
    set_frame_range_map_budget(budget);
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
// part that met it failed naming the file it touched, chunk-500.bin, however
// far that lies into its block.  A fault the handler could not answer ends
// the process instead.
bool every_meeting_fails(const sample_stream::FrameBytes& bytes, MetAgain how, std::size_t limit) {
    const std::size_t in_500 = 500 * 512 * kFrame + 3;
    const auto touch = [&] { return static_cast<const volatile std::uint8_t*>(bytes.data())[in_500]; };
    const auto names_a_file = [](const std::optional<RuntimeStreamArtifactError>& lost) {
        if (lost) std::fprintf(stderr, "failed: %s\n", lost->to_string().c_str());
        return lost && lost->to_string().find("/chunk-500.bin: ") != std::string::npos;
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
