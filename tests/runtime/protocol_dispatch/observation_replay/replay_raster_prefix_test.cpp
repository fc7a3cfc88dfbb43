/*
 * Checks how a raster cursor on the display axis becomes a source time, and how a page of stored
 * packets becomes the answer to a raster prefix request. The first two tests call the placement,
 * source time and revision functions with plain values. The last one starts an answer from a
 * request and then applies a page to it, in that order. The inputs are built in memory, so no
 * recording or dispatcher takes part.
 */
#include "runtime/protocol_dispatch/observation_replay/replay_raster_prefix.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace observation_replay;
using Coverage = ProtocolRasterCursorCoverage;
constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

// Revision 4, generation 9 and the event artifact id are compared against further down, so a
// change to one of them here must be carried into those expectations.
ProtocolReadObservationReplayRasterPrefix request(std::uint64_t cursor, std::optional<std::uint64_t> after = {}) {
    ProtocolReadObservationReplayRasterPrefix r;
    r.replay.replay_id = "replay-1";
    r.replay_revision = 4;
    r.event_artifact_id = "event-000000000001";
    r.view_id = "camera";
    r.cursor_us = cursor;
    r.request_generation = 9;
    r.after_sequence = after;
    r.max_payload_bytes = 1024;
    return r;
}

// The ranges are half-open and leave a hole from 100 to 200 on the display axis, while source time
// jumps from 1100 to 5000. Cursor 50 maps to 1000 + 50 = 1050, and cursor 200 already belongs to
// the second segment and maps to 5000.
const std::vector<DisplaySegment> kSegments{{"s0", 0, 100, 1000, 1100}, {"s1", 200, 300, 5000, 5100}};

TEST(RasterPrefix, CursorPlacementAmongSegments) {
    struct Case {
        const char* name;
        std::vector<DisplaySegment> segments;
        std::uint64_t cursor;
        Coverage coverage;
        std::optional<std::size_t> segment;
        std::uint64_t source;
    };
    const Case cases[] = {
        {"inside the first", kSegments, 50, Coverage::in_segment, 0, 1050},
        {"between segments", kSegments, 150, Coverage::gap, std::nullopt, 0},
        {"start of the second", kSegments, 200, Coverage::in_segment, 1, 5000},
        {"at the last end", kSegments, 300, Coverage::after_last, std::nullopt, 0},
        {"before the first", {{"s0", 10, 20, 0, 10}}, 5, Coverage::before_first, std::nullopt, 0},
        {"no segments", {}, 0, Coverage::after_last, std::nullopt, 0},
        {"replay clock segment", {{"segment-000000000000", 0, 4000, 1000, 5000}}, 0, Coverage::in_segment, 0, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto placed = place_raster_cursor(c.segments, c.cursor);
        ASSERT_TRUE(placed);
        EXPECT_EQ(placed->coverage, c.coverage);
        EXPECT_EQ(placed->segment, c.segment);
        // Rows that expect no segment carry a filler 0 as their source time, so the value is
        // compared only where a segment is expected.
        if (c.segment) {
            EXPECT_EQ(placed->source_time_us, c.source);
        }
    }
}

TEST(RasterPrefix, OverflowsAndStaleRevision) {
    // Cursor 5 lies inside the display range, but its source time would be kMax - 1 + 5, which
    // does not fit in 64 bits. It has to come back as an error rather than wrap round to a small
    // time.
    auto overflow = place_raster_cursor({{"s", 0, kMax, kMax - 1, kMax}}, 5);
    ASSERT_FALSE(overflow);
    EXPECT_EQ(overflow.error().code, "raster_cursor_overflow");
    EXPECT_EQ(overflow.error().message, "segment raster cursor overflows");
    auto source = raster_source_time(kMax, 1);
    ASSERT_FALSE(source);
    EXPECT_EQ(source.error().message, "raster cursor overflows source time");
    // The largest sum that still fits is accepted, which pins the overflow check to the exact
    // limit.
    EXPECT_EQ(raster_source_time(kMax - 1, 1).value(), kMax);
    // An engaged result is the failure: the replay is at 5 while the request names 4. Equal
    // revisions give an empty result.
    auto stale = check_raster_revision(5, request(0));
    ASSERT_TRUE(stale);
    EXPECT_EQ(stale->code, "raster_replay_revision_changed");
    EXPECT_EQ(stale->message, "recording revision changed");
    EXPECT_FALSE(check_raster_revision(4, request(0)));
}

TEST(RasterPrefix, PagesBecomeAnswers) {
    using Page = stream_artifact::RasterPage;
    using PageCoverage = ProtocolRasterCursorCoverage;
    const stream_artifact::RasterPagePacket key{7, 1150, true, "AA=="};
    const stream_artifact::RasterPagePacket delta{8, 1200, false, "AQ=="};
    const DisplaySegment clock{"segment-000000000000", 0, 4000, 1000, 5000};
    const auto page = [](PageCoverage coverage, std::optional<std::uint64_t> target,
                         std::optional<std::uint64_t> source, std::vector<stream_artifact::RasterPagePacket> packets,
                         std::optional<std::uint64_t> last) {
        Page p;
        p.coverage = coverage;
        p.target_sequence = target;
        p.target_source_timestamp_us = source;
        p.packets = std::move(packets);
        p.last_sequence = last;
        return p;
    };
    struct Case {
        const char* name;
        Page page;
        const DisplaySegment* segment;
        // Matters for rows with a null segment, where display time is the source time minus this
        // origin. With a segment, the segment's own mapping is used instead: the first row has
        // origin 0 and still expects 200, not 1200.
        std::uint64_t origin;
        Coverage coverage;
        std::optional<std::uint64_t> display;
        std::size_t packets;
        std::optional<std::uint64_t> last;
    };
    // Source time 1200 gives 0 + (1200 - 1000) = 200 through the clock segment, and also 200 with
    // a plain origin of 1000. A target at 900 lies below the segment's source start, and one at
    // 1200 lies below an origin of 1500. Both turn into gaps that drop the page's packets and its
    // last sequence, even though the page itself said in_segment.
    const Case cases[] = {
        {"segment target shown from the display start", page(PageCoverage::in_segment, 8, 1200, {key, delta}, 8),
         &clock, 0, Coverage::in_segment, 200, 2, 8},
        {"segment target outside the source range is a gap", page(PageCoverage::in_segment, 8, 900, {key}, 7), &clock,
         0, Coverage::gap, std::nullopt, 0, std::nullopt},
        {"plain target before the origin is a gap", page(PageCoverage::in_segment, 8, 1200, {key}, 7), nullptr, 1500,
         Coverage::gap, std::nullopt, 0, std::nullopt},
        {"plain target after the origin", page(PageCoverage::in_segment, 8, 1200, {key, delta}, 8), nullptr, 1000,
         Coverage::in_segment, 200, 2, 8},
        {"before the first packet", page(PageCoverage::before_first, std::nullopt, std::nullopt, {}, std::nullopt),
         nullptr, 0, Coverage::before_first, std::nullopt, 0, std::nullopt},
        {"missing dependency keeps no last sequence", page(PageCoverage::missing_dependency, 8, 1200, {}, 3), nullptr,
         0, Coverage::missing_dependency, 1200, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto answer = raster_prefix_answer_start(request(100));
        apply_raster_page(answer, c.page, c.segment, c.origin);
        EXPECT_EQ(answer.coverage, c.coverage);
        EXPECT_EQ(answer.target_display_timestamp_us, c.display);
        EXPECT_EQ(answer.packets.size(), c.packets);
        EXPECT_EQ(answer.last_sequence, c.last);
        // The identity fields come from the request and must survive whatever page is applied,
        // gaps included.
        EXPECT_EQ(answer.event_artifact_id, "event-000000000001");
        EXPECT_EQ(answer.request_generation, 9u);
    }
}

}  // namespace
