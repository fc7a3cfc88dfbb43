// Reads over the display axis of segment-aware sample data: state
// occurrences, XY pages, service flag names.
#include <gtest/gtest.h>

#include "runtime/protocol_dispatch/observation_replay/cursor_frames.h"
#include "runtime/protocol_dispatch/observation_replay/sample_state_occurrences.h"
#include "runtime/protocol_dispatch/observation_replay/xy_pages.h"
#include "tests/runtime/protocol_dispatch/observation_replay/segment_aware_fixture.h"

namespace segment_aware_fixture {

using namespace observation_replay;
using sample_stream::SampleValue;

// A frame lasts until the next frame or its segment's end, whichever comes first. Mode 1 is active
// for 10 + 10 + 10 in segment a, the last part being 20 to 30, and for 10 in segment b, which
// makes 40. The time from 30 to 100 belongs to no segment and is not counted.
TEST(SegmentAwareStates, ASegmentBoundaryStartsANewOccurrenceAndGapsCountNothing) {
    // Segments [0, 30) and [100, 130); mode 1 across the boundary, then 2.
    const auto model = model_of({{0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 2}, {0, 2, 0x10}},
                                {span("a", 0, 30), span("b", 100, 130)}, {0, 10, 20, 100, 110, 120});
    const auto states = summarise_cached_sample_state_channels(model, 4096);
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0].lane_id, "lane-1");
    EXPECT_EQ(states[0].total_count, 2u);
    // The mode is 1 on both sides of the boundary, yet 100 is listed as a second occurrence.
    EXPECT_EQ(states[0].timestamps_us, (std::vector<std::uint64_t>{0, 100}));
    EXPECT_EQ(states[0].active_duration_us, 40u);
    EXPECT_EQ(states[1].total_count, 1u);
    EXPECT_EQ(states[1].active_duration_us, 10u);  // the gap frame at 120 counts nothing
    // Observed time is the same for both lanes because they share one channel: 40 with mode 1 plus
    // 10 with mode 2.
    EXPECT_EQ(states[0].observed_duration_us, 50u);
    EXPECT_EQ(states[1].observed_duration_us, 50u);
}

// Sets no time range, because the window is handed to the projection separately as frame indexes,
// here 0 to 5. The offset counts frames from the start of that window.
ProtocolObservationReplayPlorimethXyRequest xy_request(std::uint64_t offset, std::string_view y = "mode") {
    ProtocolObservationReplayPlorimethXyRequest r;
    r.x_channel_id = Identifier("x");
    r.y_channel_id = Identifier(std::string(y));
    r.frame_offset = offset;
    return r;
}

TEST(SegmentAwareXy, RunsBreakAtHolesAndAtSegmentChanges) {
    const auto model = model_of({{-4, 1}, {2, 2}, {4, 1, 0x08}, {6, 2}, {8, 1}},
                                {span("a", 0, 30), span("b", 100, 130)}, {0, 10, 20, 100, 110});
    auto page = project_segment_aware_xy_page(xy_request(0), model, 0, 5);
    ASSERT_TRUE(page) << page.error().message;
    std::vector<bool> starts;
    for (const auto& p : page->points) starts.push_back(p.starts_run);
    // Frame 2 is invalid; frame 3 is the first of segment b.
    EXPECT_EQ(starts, (std::vector<bool>{true, false, true, false}));
    // The x channel has scale 3/2, so -4 becomes -6.0. The mode channel has the same scale, but a
    // state value is not scaled, so 1 stays 1.0 and does not become 1.5.
    EXPECT_EQ(page->points[0].x, -6.0);  // continuous: 3 x -4 / 2
    EXPECT_EQ(page->points[0].y, 1.0);   // state: raw
    // Point 2 comes from frame 3, because the invalid frame gives no point.
    EXPECT_EQ(page->points[2].timestamp_us, 100u);
    EXPECT_FALSE(page->has_more);
    // Counts frames passed over, not points: 5 frames were consumed for 4 points.
    EXPECT_EQ(page->end_offset, 5u);

    struct Case {
        const char* name;
        std::uint64_t offset;
        std::string y;
        std::string code;
    };
    // Offset 6 lies past the 5-frame window and is an error, while offset 5, exactly at the end,
    // is accepted below and gives an empty page.
    const Case failures[] = {
        {"offset past the window", 6, "mode", "xy_offset_out_of_range"},
        {"unknown channel", 0, "nope", "observation_replay_plorimeth_channel_unknown"},
    };
    for (const auto& c : failures) {
        SCOPED_TRACE(c.name);
        auto failed = project_segment_aware_xy_page(xy_request(c.offset, c.y), model, 0, 5);
        ASSERT_FALSE(failed);
        EXPECT_EQ(failed.error().code, c.code);
    }
    auto at_end = project_segment_aware_xy_page(xy_request(5), model, 0, 5);
    ASSERT_TRUE(at_end);
    EXPECT_TRUE(at_end->points.empty());
    // The references are at 0, 10, 20, 100 and 110, so the first one not below 100 has index 3.
    EXPECT_EQ(index_lower_bound_by_timestamp(model.frame_references, 100), 3u);
}

TEST(ServiceFlagNames, ReservedBitsShareOneName) {
    struct Case {
        std::vector<std::string> before;
        std::uint8_t service;
        std::vector<std::string> after;
    };
    // 0x41 is 0x40 plus 0x01, a reserved bit and the marker bit. 0xC0 sets two reserved bits but
    // adds the name once. The third row starts with the marker name already present, and it must
    // not be added again.
    const Case cases[] = {
        {{}, 0x41, {"contains_marker", "contains_reserved_service_bits"}},
        {{}, 0xC0, {"contains_reserved_service_bits"}},
        {{"contains_marker"}, 0x41, {"contains_marker", "contains_reserved_service_bits"}},
        {{}, 0x24, {"contains_stop_signal", "contains_timing_correction"}},
    };
    for (const auto& c : cases) {
        auto names = c.before;
        append_service_flag_names(names, c.service);
        // The cast makes a failure print the service byte as a number instead of a character.
        EXPECT_EQ(names, c.after) << int(c.service);
    }
}

}  // namespace segment_aware_fixture

namespace segment_aware_fixture {

using namespace observation_replay;

TEST(SegmentAwareCursor, CoverageAndTheFrameAtTheCursor) {
    // Segments [0, 100) and [200, 300); frame references at 0, 50, 220 and
    // 250, the one at 250 a gap.
    const auto model =
        model_of({{1, 1}, {2, 2}, {3, 1}, {4, 1, 0x10}}, {span("a", 0, 100), span("b", 200, 300)}, {0, 50, 220, 250});
    struct Case {
        std::uint64_t cursor;
        ProtocolSampleFrameCursorCoverage coverage;
        std::optional<std::string> segment;
        std::optional<std::uint64_t> frame_time, age;
    };
    using C = ProtocolSampleFrameCursorCoverage;
    // Cursor 70 finds the frame at 50, so its age is 20. Cursor 210 is inside b but before that
    // segment's first frame at 220, and the frame at 50 is not carried over from a. Cursor 260
    // meets the gap frame at 250, so coverage is gap but the segment is still named, unlike at
    // 150, which lies between segments.
    const Case cases[] = {
        {0, C::in_segment, "a", 0, 0},       {70, C::in_segment, "a", 50, 20},
        {100, C::gap, std::nullopt, {}, {}}, {150, C::gap, std::nullopt, {}, {}},
        {210, C::in_segment, "b", {}, {}},   {230, C::in_segment, "b", 220, 10},
        {260, C::gap, "b", {}, {}},          {300, C::after_last, std::nullopt, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cursor);
        ProtocolObservationReplaySampleFrameAtCursor answer;
        // The cursor is passed in through the answer itself, and the read fills in the rest.
        answer.cursor_us = c.cursor;
        answer.coverage = C::after_last;
        ASSERT_TRUE(read_segment_aware_frame_at_cursor(model, {}, answer));
        EXPECT_EQ(answer.coverage, c.coverage);
        EXPECT_EQ(answer.segment_id, c.segment);
        EXPECT_EQ(answer.frame_display_time_us, c.frame_time);
        EXPECT_EQ(answer.frame_age_us, c.age);
        // A row without a frame time also stands for an answer without a frame.
        EXPECT_EQ(answer.frame.has_value(), c.frame_time.has_value());
    }
    SegmentAwareSampleReplay later = model;
    // The first segment now starts at 10, while the frame references stay where they were. Cursor
    // 5 has a reference before it, at 0, but coverage is still before_first because the segments
    // decide it.
    for (auto& s : later.segments) s.display_start_us += 10;
    ProtocolObservationReplaySampleFrameAtCursor before;
    before.cursor_us = 5;
    ASSERT_TRUE(read_segment_aware_frame_at_cursor(later, {}, before));
    EXPECT_EQ(before.coverage, ProtocolSampleFrameCursorCoverage::before_first);
}

TEST(CursorAndModelFailures, CodesAndMessages) {
    namespace ae = stream_artifact::artifact_error;
    // A damaged model file and a missing one must give different codes, so a caller can tell a
    // failed integrity check from a model that is not there.
    const auto invalid = model_read_failure(stream_artifact::RuntimeStreamArtifactError(ae::ArtifactFileInvalid{
        "sample-1", stream_artifact::RuntimeStreamArtifactFileRole::RetainedModel, "bad digest"}));
    EXPECT_EQ(invalid.code, "model_integrity_mismatch");
    EXPECT_TRUE(invalid.message.starts_with("ArtifactFileInvalid {"));
    const auto missing = model_read_failure(stream_artifact::RuntimeStreamArtifactError(
        ae::ArtifactFileMissing{"sample-1", stream_artifact::RuntimeStreamArtifactFileRole::RetainedModel, "m.glb"}));
    EXPECT_EQ(missing.code, "model_unavailable");
    const auto frame = sample_frame_unavailable_failure(SampleStreamError{SampleStreamError::OffsetOverflow{}});
    EXPECT_EQ(frame.code, "sample_frame_unavailable");
    EXPECT_EQ(frame.message, "OffsetOverflow");
    EXPECT_FALSE(frame.explanation);

    // Index 1 has the invalid bit 0x08 and index 2 the gap bit 0x10, and either makes a frame
    // unusable. The marker bit 0x01 at index 3 does not. Having no frame index at all counts as
    // unusable.
    const std::uint8_t services[] = {0, 0x08, 0x10, 0x01};
    EXPECT_FALSE(frame_is_usable(std::nullopt, services));
    EXPECT_TRUE(frame_is_usable(0, services));
    EXPECT_FALSE(frame_is_usable(1, services));
    EXPECT_FALSE(frame_is_usable(2, services));
    EXPECT_TRUE(frame_is_usable(3, services));
}

}  // namespace segment_aware_fixture
