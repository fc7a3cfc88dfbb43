// Splitting a pass over frames into parts run at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "observation-core/sample_stream/frame_pass_parts.h"

namespace {

using sample_stream::frame_pass_parts;
using sample_stream::run_frame_pass_parts;

TEST(FramePassParts, APartForEachSixteenMebibytesBegunUpToFourAndTheCores) {
    constexpr std::uint64_t MiB = std::uint64_t{1} << 20;
    const unsigned most = std::min(4u, std::max(1u, std::thread::hardware_concurrency()));
    const struct {
        std::uint64_t bytes;
        unsigned parts;
    } cases[] = {{0, 1}, {1, 1}, {16 * MiB, 1}, {16 * MiB + 1, 2}, {48 * MiB, 3}, {64 * MiB + 1, 4}, {UINT64_MAX, 4}};
    for (const auto& c : cases) EXPECT_EQ(frame_pass_parts(c.bytes), std::min(c.parts, most)) << c.bytes;
}

// Every part runs once, and one that throws on its own thread neither ends
// the process nor leaves before the others: its exception reaches the caller.
TEST(FramePassParts, EveryPartRunsOnceAndAThrownPartReachesTheCaller) {
    std::vector<std::atomic<int>> runs(4);
    run_frame_pass_parts(4, [&](unsigned i) { ++runs[i]; });
    for (const auto& r : runs) EXPECT_EQ(r.load(), 1);

    std::atomic<int> ended{0};
    try {
        run_frame_pass_parts(4, [&](unsigned i) {
            if (i == 2) throw std::runtime_error("part 2");
            ++ended;
        });
        ADD_FAILURE() << "the part's exception was lost";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "part 2");
    }
    EXPECT_EQ(ended.load(), 3);
}

}  // namespace
