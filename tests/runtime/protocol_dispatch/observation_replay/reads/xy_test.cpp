/*
 * Checks the XY read, which pairs two channels of one sample stream into points and gives them out
 * in pages. Most tests use recordings made in memory: xy_frame_range turns the time range into
 * frame bounds, and project_xy_points builds the page from them, while check_xy_request judges a
 * request without any recording. The last test goes through the replay entry over frames captured
 * in separate windows, where points must follow the display axis.
 */
#include "runtime/protocol_dispatch/observation_replay/reads/xy.h"

#include <gtest/gtest.h>

#include "tests/observation-core/sample_stream/fixture.h"
#include "tests/runtime/protocol_dispatch/observation_replay/segmented_reads_fixture.h"

namespace {

using namespace observation_replay;

// n frames at 1 kHz; frame k holds x = k, y = 2k; frames in `gaps` are flagged gap-or-overrun.
sample_stream::SampleStreamRecording frames(std::size_t n, std::vector<std::size_t> gaps = {}) {
    const auto d = fixture::descriptor(
        {fixture::channel("x", fixture::SampleType::I32), fixture::channel("y", fixture::SampleType::I32)});
    fixture::FrameWriter w(d);
    for (std::size_t k = 0; k < n; ++k) {
        const bool gap = std::find(gaps.begin(), gaps.end(), k) != gaps.end();
        // A flagged frame still gets its values written, so a point missing from the result is due
        // to the flag and not to absent data.
        w.frame(gap ? 16 : 0, {double(k), double(2 * k)});
    }
    return fixture::recording(d, w.bytes);
}

// The default range ends at 100 s, far beyond the longest recording here (5000 frames, 5 s), so
// only cases that pass their own range are limited by time.
ProtocolObservationReplayPlorimethXyRequest request(std::uint64_t offset, std::uint64_t start = 0,
                                                    std::uint64_t end = 100'000'000, std::string x = "x",
                                                    std::string y = "y") {
    ProtocolObservationReplayPlorimethXyRequest r;
    r.replay.replay_id = "replay-1";
    r.x_channel_id = std::move(x);
    r.y_channel_id = std::move(y);
    r.time_range = {start, end};
    r.frame_offset = offset;
    return r;
}

// Runs the two steps in the order they need, since the projection takes the bounds found by the
// first. It does not call check_xy_request; the failure test does that itself beforehand.
std::expected<XyPage, ProtocolFailure> page(const sample_stream::SampleStreamRecording& recording,
                                            const ProtocolObservationReplayPlorimethXyRequest& r) {
    auto range = xy_frame_range(recording, r.time_range);
    if (!range) return std::unexpected(range.error());
    return project_xy_points(r, recording, range->first, range->second);
}

TEST(XyPages, PagingOffsetsAndRuns) {
    struct Case {
        const char* name;
        std::size_t frames;
        std::vector<std::size_t> gaps;
        ProtocolObservationReplayPlorimethXyRequest request;
        std::size_t points;
        std::optional<std::uint64_t> next;
        bool first_starts_run;
    };
    // Offsets count frames within the range: 5000 splits into 2048, 2048 and 904, and the next
    // offset is the first frame not yet read, or none at the end. An offset equal to the frame
    // count is still valid and gives an empty page. With frame 2047 flagged, the page at 2048
    // starts a run, so the frame before a page matters too. The range end is exclusive: 2000 to
    // 5000 holds frames 2, 3 and 4.
    const Case cases[] = {
        {"first of three pages", 5000, {}, request(0), 2048, 2048, true},
        {"second page continues the run", 5000, {}, request(2048), 2048, 4096, false},
        {"last page", 5000, {}, request(4096), 904, std::nullopt, false},
        {"offset equal to the range", 5000, {}, request(5000), 0, std::nullopt, true},
        {"page after an unusable frame starts a run", 5000, {2047}, request(2048), 2048, 4096, true},
        {"range holding no frame", 10, {}, request(0, 50'000, 60'000), 0, std::nullopt, true},
        {"range inside the recording", 10, {}, request(0, 2000, 5000), 3, std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = page(frames(c.frames, c.gaps), c.request);
        ASSERT_TRUE(p) << p.error().message;
        EXPECT_EQ(p->points.size(), c.points);
        EXPECT_EQ(p->next_frame_offset, c.next);
        // An empty page has no first point, so first_starts_run means nothing in those cases.
        if (!p->points.empty()) {
            EXPECT_EQ(p->points.front().starts_run, c.first_starts_run);
        }
    }
}

// Frame 2 is left out, and frame 3 starts a new run so that a line is not drawn across the hole.
// Asking for the channels the other way round must only exchange x and y.
TEST(XyPages, GapGivesNoPointAndBreaksTheRun) {
    auto p = page(frames(6, {2}), request(0));
    ASSERT_TRUE(p);
    std::vector<ProtocolObservationReplayPlorimethXyPoint> expected{
        {0, 0, 0, true}, {1000, 1, 2, false}, {3000, 3, 6, true}, {4000, 4, 8, false}, {5000, 5, 10, false}};
    EXPECT_EQ(p->points, expected);
    auto swapped = page(frames(6, {2}), request(0, 0, 100'000'000, "y", "x"));
    ASSERT_TRUE(swapped);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(swapped->points[i].x, expected[i].y);
        EXPECT_EQ(swapped->points[i].y, expected[i].x);
    }
}

TEST(XyPages, Failures) {
    struct Case {
        const char* name;
        ProtocolObservationReplayPlorimethXyRequest request;
        const char* code;
        const char* message;
    };
    const Case cases[] = {
        {"empty range", request(0, 5, 5), "xy_window_empty", "XY requires a nonempty time range"},
        {"same channel twice", request(0, 0, 10, "x", "x"), "xy_channels_identical",
         "XY requires two different channels"},
        {"offset past the range", request(11), "xy_offset_out_of_range", "XY frame offset is outside this window"},
        {"undeclared channel", request(0, 0, 100'000'000, "x", "z"), "observation_replay_plorimeth_channel_unknown",
         "XY channel Identifier(\"z\") is absent from the selected sample stream"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The request is checked alone first, and only if that finds nothing is a page read from
        // ten frames. A bad offset or an undeclared channel can be told only against a recording;
        // offset 11 is the first one refused, as 10 equals the frame count.
        std::optional<ProtocolFailure> failure = check_xy_request(c.request);
        if (!failure) {
            auto p = page(frames(10), c.request);
            ASSERT_FALSE(p);
            failure = p.error();
        }
        EXPECT_EQ(failure->code, c.code);
        EXPECT_EQ(failure->message, c.message);
    }
}

}  // namespace

// Through the replay entry, over a recording captured in trigger windows: its
// frames are found on the display axis that lays the windows out one after
// another, not by their position in the stored order.
namespace segmented_reads {

// The first window puts frame k at k ms, and the second starts with frame 50 at 56250 us, so frame
// 69 lies at 56250 + 19000 = 75250. Point numbers fall behind frame numbers by one after frame 20
// and by two after frame 70. Runs start at frames 0, 21, 50 and 71.
TEST_F(SegmentedReads, XyPointsOnTheDisplayAxisWithRunsBrokenAtWindowsAndGaps) {
    const JsonValue page = xy(0, 200000, 0);
    if (page.is_null()) return;
    EXPECT_TRUE(at(page, "next_frame_offset").is_null());
    const auto& points = *at(page, "points").as_array();
    ASSERT_EQ(points.size(), 98u);  // frames 20 and 70 give no point
    struct Expect {
        std::size_t point;
        std::uint64_t timestamp;
        double x;
        bool starts_run;
    };
    const Expect expected[] = {
        {0, 0, 0, true},       {19, 19000, 19, false}, {20, 21000, 21, true}, {48, 49000, 49, false},
        {49, 56250, 50, true}, {68, 75250, 69, false}, {69, 77250, 71, true}, {97, 105250, 99, false},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.point);
        const JsonValue& p = points[e.point];
        EXPECT_EQ(number(at(p, "timestamp_us")), e.timestamp);
        EXPECT_EQ(real(at(p, "x")), e.x);
        EXPECT_EQ(real(at(p, "y")), -e.x);
        EXPECT_EQ(*std::get_if<bool>(&at(p, "starts_run").data), e.starts_run);
    }

    // A range inside the second window, read from an offset: the frame just
    // before the page is usable, so the run continues.
    const JsonValue later = xy(56250, 106250, 10);
    if (later.is_null()) return;
    const auto& tail = *at(later, "points").as_array();
    ASSERT_EQ(tail.size(), 39u);  // frames 60..99 without frame 70
    EXPECT_EQ(number(at(tail[0], "timestamp_us")), 66250u);
    EXPECT_FALSE(*std::get_if<bool>(&at(tail[0], "starts_run").data));
}

}  // namespace segmented_reads
