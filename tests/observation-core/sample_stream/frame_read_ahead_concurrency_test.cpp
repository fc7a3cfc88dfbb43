#include "observation-core/sample_stream/frame_read_ahead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "observation-core/stream_artifact/frame_file_range.h"
#include "tests/support/files.h"

using sample_stream::FrameBytes;
using sample_stream::FrameReadAhead;
using test_support::kResidentMemoryIsTheProgramsOwn;
using test_support::resident_anonymous_bytes;
using test_support::TempFolder;

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;
constexpr std::size_t kPage = 4096;

// Bytes of `mib` MiB read from four files as they are touched, and the sum
// of one byte of each page, which every reading below must find.  The bytes are frames of
// four (service 0, its complement, a sample), whose sample at the start of
// each page differs from page to page.
struct FileFrames {
    TempFolder dir;
    FrameBytes bytes;
    unsigned page_sum = 0;
    explicit FileFrames(std::size_t mib) {
        std::vector<stream_artifact::FrameFilePiece> pieces;
        for (int i = 0; i < 4; ++i) {
            std::string body(mib * kMiB / 4, '\0');
            for (std::size_t at = 1; at < body.size(); at += 4) body[at] = '\xFF';
            for (std::size_t at = 0; at < body.size(); at += kPage) {
                body[at + 2] = static_cast<char>(1 + (at / kPage + i) % 250);
                page_sum += static_cast<unsigned char>(body[at + 2]);
            }
            const std::string name = "chunk-" + std::to_string(i) + ".bin";
            test_support::write_file(dir / name, body);
            pieces.push_back({name, body.size()});
        }
        auto range = stream_artifact::open_frame_file_range("a", dir.path, pieces, {4, 0},
                                                            stream_artifact::FrameChecks::every_frame);
        if (range && *range) bytes = std::move(**range);
    }
};

// Reads the pages of [0, stop) forwards in 64 KiB steps within a pass and
// gives their sum and the most memory resident during the pass.
std::pair<unsigned, std::uint64_t> read_forwards(const FrameBytes& bytes, std::size_t stop) {
    unsigned sum = 0;
    std::uint64_t peak = 0;
    FrameReadAhead pass(bytes, 0, bytes.size());
    for (std::size_t at = 0; at < stop; at += kPage) {
        sum += bytes[at + 2];
        if ((at + kPage) % (64 * 1024) == 0) {
            pass.passed(at + kPage);
            peak = std::max(peak, resident_anonymous_bytes());
        }
    }
    return {sum, peak};
}

}  // namespace

// A pass over frames read from their files holds about its lead ahead of
// the reader (and the few blocks and spare pages about it), not the frames
// it has read, and leaves nothing resident behind, whether it reads to the
// end or stops early (what its helper read ahead included).  Where memory
// cannot be measured, a smaller recording is passed for what it reads.
TEST(FrameReadAhead, APassHoldsItsLeadAndLeavesNothingResident) {
    FileFrames frames(kResidentMemoryIsTheProgramsOwn ? 160 : 24);
    ASSERT_TRUE(frames.bytes.borrowed());
    for (const std::size_t stop : {frames.bytes.size(), frames.bytes.size() / 4}) {
        SCOPED_TRACE(stop);
        const std::uint64_t before = resident_anonymous_bytes();
        const auto [sum, peak] = read_forwards(frames.bytes, stop);
        if (stop == frames.bytes.size()) {
            EXPECT_EQ(sum, frames.page_sum);
        }
        if (kResidentMemoryIsTheProgramsOwn) {
            EXPECT_LE(peak, before + 64 * kMiB);
            EXPECT_LE(resident_anonymous_bytes(), before + kMiB);
        }
        // The dropped pages read as they did.
        EXPECT_EQ(read_forwards(frames.bytes, frames.bytes.size()).first, frames.page_sum);
    }
}

// Bytes the recording owns are kept, and a pass with no helper (a short run)
// reads the same.
TEST(FrameReadAhead, OwnedFramesAndShortRunsReadTheSame) {
    std::vector<std::uint8_t> owned(20 * kMiB);
    std::iota(owned.begin(), owned.end(), std::uint8_t{1});
    const FrameBytes bytes(owned);
    {
        FrameReadAhead pass(bytes, 0, bytes.size());
        pass.passed(bytes.size());
    }
    EXPECT_TRUE(bytes == owned);

    FileFrames frames(8);
    ASSERT_TRUE(frames.bytes.borrowed());
    const std::uint64_t before = resident_anonymous_bytes();
    EXPECT_EQ(read_forwards(frames.bytes, frames.bytes.size()).first, frames.page_sum);
    if (kResidentMemoryIsTheProgramsOwn) {
        EXPECT_LE(resident_anonymous_bytes(), before + kMiB);
    }
}

// Checking frames read from their files on several threads drops each slice
// once checked: a loaded recording does not hold its frames resident.
TEST(FrameReadAhead, ACheckOfFramesReadFromFilesLeavesThemDropped) {
    FileFrames frames(48);
    ASSERT_TRUE(frames.bytes.borrowed());
    const std::uint64_t before = resident_anonymous_bytes();
    EXPECT_TRUE(sample_stream::check_frame_run_in_parts(frames.bytes, 4, 0, 4));
    if (kResidentMemoryIsTheProgramsOwn) {
        EXPECT_LE(resident_anonymous_bytes(), before + kMiB);
    }
    EXPECT_EQ(read_forwards(frames.bytes, frames.bytes.size()).first, frames.page_sum);
}
