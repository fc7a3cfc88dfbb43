// The live delta stream answers: what an opened stream and a delta leave out,
// and that the crossings answer keeps a missing retained extent as null.
#include "protocol/replay/live_delta_stream.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/write_only_cases.h"

using test_support::expect_compact;

namespace {

// Checks the written form of the stream-opened, acknowledgement, delta and crossings answers,
// mostly by filling a record in stages and comparing its text at each stage. J writes a nested
// record with the codec itself, so the expected text fixes where that record stands among its
// neighbours and leaves its content unjudged. Scalars, extents and diagnostics are typed out, so
// their names and order are checked in full.
template <class T> std::string J(const T& v) { return codec::write_json_text(v); }

TEST(LiveDeltaStream, OpenedAndAckedStreams) {
    // No live session is set, so its key is missing altogether, while the false flag is still
    // written.
    ProtocolObservationLivePlorimethDeltaStreamOpened opened;
    opened.stream_session_id = Identifier("st");
    opened.next_stream_sequence = 1;
    opened.latest_sequence = 2;
    opened.retained_sequence_start = 3;
    // The largest 32-bit unsigned value, which must come out digit for digit.
    opened.max_queue_depth = 4294967295u;
    expect_compact(opened, R"({"stream_session_id":"st","next_stream_sequence":1,"latest_sequence":2,)"
                           R"("retained_sequence_start":3,"drop_oldest_allowed":false,"max_queue_depth":4294967295})");
    // Once set, the session is written second, between the stream session and the next sequence,
    // although it is assigned after both.
    opened.live_session_id = "live";
    opened.drop_oldest_allowed = true;
    expect_compact(opened, R"({"stream_session_id":"st","live_session_id":"live","next_stream_sequence":1,)"
                           R"("latest_sequence":2,"retained_sequence_start":3,"drop_oldest_allowed":true,)"
                           R"("max_queue_depth":4294967295})");
    // The two positions are as far apart as they can be, 2^64 - 1 and 0, so a swap would show. The
    // zero also shows that a position isn't dropped for being zero.
    expect_compact(ProtocolObservationLivePlorimethDeltaStreamAcked{Identifier("st"), 18446744073709551615u, 0},
                   R"({"stream_session_id":"st","through_stream_sequence":18446744073709551615,)"
                   R"("through_live_sequence":0})");
}

TEST(LiveDeltaStream, DeltaWritesOnlyWhatItCarries) {
    ProtocolObservationLivePlorimethDelta d;
    d.sequence = 10;
    d.revision = 11;
    // Unset optionals and an empty diagnostics list leave no key here, so just the two plain
    // numbers remain.
    expect_compact(d, R"({"sequence":10,"revision":11})");

    // Default records are enough for the nested parts, since only their presence and place are
    // checked. The numbers 1 to 7 don't repeat, so an extent written under the wrong key shows up.
    d.latest_sample_frame = ProtocolSampleStreamJsonFrame{};
    d.sample_time_extent = ProtocolPlorimethTimeExtent{1, 2};
    d.retained_sample_time_extent = ProtocolPlorimethTimeExtent{3, 4};
    d.replay_time_extent = ProtocolPlorimethTimeExtent{5, 6};
    d.display_time_origin_us = 7;
    d.sample_view = ProtocolPlorimethViewProjection{};
    d.event_overlay = ProtocolPlorimethEventOverlayProjection{};
    d.behavior_timeline = ProtocolBehaviorTimelineProjection{};
    d.event_marker_index = ProtocolPlorimethEventMarkerIndex{};
    d.diagnostics = {{"gap", "frames lost"}};
    // The frame is written before the sequence although it was assigned later: the output keeps a
    // fixed key order, whatever the order of assignment.
    expect_compact(d, R"({"latest_sample_frame":)" + J(*d.latest_sample_frame) +
                          R"(,"sequence":10,"revision":11,"sample_time_extent":{"start_us":1,"end_us_exclusive":2},)"
                          R"("retained_sample_time_extent":{"start_us":3,"end_us_exclusive":4},)"
                          R"("replay_time_extent":{"start_us":5,"end_us_exclusive":6},"display_time_origin_us":7,)"
                          R"("sample_view":)" +
                          J(*d.sample_view) + R"(,"event_overlay":)" + J(*d.event_overlay) +
                          R"(,"behavior_timeline":)" + J(*d.behavior_timeline) + R"(,"event_marker_index":)" +
                          J(*d.event_marker_index) + R"(,"diagnostics":[{"code":"gap","message":"frames lost"}]})");
}

TEST(LiveDeltaStream, CrossingsKeepNullExtentAndEmptyLists) {
    ProtocolObservationLiveSampleCrossings c;
    c.channel_id = Identifier("ch0");
    c.time_range = {100, 200};
    // The level writes null because it is not finite, the retained extent because it is not set;
    // the text looks the same for both causes.
    c.level = std::nan("");
    c.slope = ProtocolObservationSampleCrossingSlope::both;
    // Empty lists are written as [] in this answer, unlike the delta above, which leaves out empty
    // diagnostics.
    expect_compact(c, R"({"channel_id":"ch0","time_range":{"start_us":100,"end_us_exclusive":200},)"
                      R"("retained_time_extent":null,"level":null,"slope":"both","crossings":[],"capped":false,)"
                      R"("diagnostics":[]})");

    c.live_session_id = "live";
    c.retained_time_extent = ProtocolPlorimethTimeExtent{50, 250};
    c.level = 1.5;
    c.slope = ProtocolObservationSampleCrossingSlope::falling;
    // The crossing lies at 150, between samples at 140 and 160, and the values go from 2.0 down to
    // 1.0 through the level 1.5, which agrees with the falling slope. Whole doubles keep their .0
    // in the text.
    c.crossings = {{150, 140, 160, 1, 2, 2.0, 1.0}};
    c.capped = true;
    expect_compact(c, R"({"live_session_id":"live","channel_id":"ch0",)"
                      R"("time_range":{"start_us":100,"end_us_exclusive":200},)"
                      R"("retained_time_extent":{"start_us":50,"end_us_exclusive":250},"level":1.5,"slope":"falling",)"
                      R"("crossings":[{"t_us":150,"previous_sample_time_us":140,"sample_time_us":160,)"
                      R"("previous_sample_sequence":1,"sample_sequence":2,"previous_value":2.0,"value":1.0}],)"
                      R"("capped":true,"diagnostics":[]})");
}

}  // namespace
