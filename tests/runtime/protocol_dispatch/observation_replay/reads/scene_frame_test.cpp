#include "runtime/protocol_dispatch/observation_replay/reads/scene_frame.h"

#include <gtest/gtest.h>

namespace {

using namespace observation_replay;

// No continuation is part of this request, so the first page has to start at the first packet.
ProtocolReadObservationReplaySceneFrame request() {
    ProtocolReadObservationReplaySceneFrame r;
    r.replay.replay_id = "replay-1";
    r.replay_revision = 2;
    r.event_artifact_id = "event-000000000001";
    r.view_id = "scene";
    r.cursor_us = 500;
    r.request_generation = 3;
    return r;
}

// Packets 1..n with the target n, served `per_page` at a time after the
// request's continuation, as a budget-bound raster read would.
RasterPrefixReader pages_of(std::uint64_t n, std::uint64_t per_page, std::vector<std::optional<std::uint64_t>>& seen) {
    // The counts are copied into the reader but seen is held by reference, so the vector must
    // outlive the reader.
    return [=, &seen](const ProtocolReadObservationReplayRasterPrefix& r)
               -> std::expected<ProtocolObservationReplayRasterPrefix, ProtocolFailure> {
        seen.push_back(r.after_sequence);
        EXPECT_EQ(r.max_payload_bytes, kSceneFramePageBudget);
        ProtocolObservationReplayRasterPrefix page;
        page.event_artifact_id = r.event_artifact_id.text();
        page.view_id = r.view_id.text();
        page.cursor_us = r.cursor_us;
        page.target_sequence = n;
        // A missing continuation counts as 0, so the first page starts at sequence 1. With n = 150
        // and 64 per page the pages are 1 to 64, 65 to 128 and 129 to 150.
        const std::uint64_t first = r.after_sequence.value_or(0) + 1;
        for (std::uint64_t s = first; s <= n && s < first + per_page; ++s)
            page.packets.push_back({s, s * 10, s == 1, "frame" + std::to_string(s)});
        // An empty page hands back the continuation it was given, so the position is not lost.
        page.last_sequence = page.packets.empty() ? r.after_sequence : page.packets.back().sequence;
        page.has_more = page.packets.empty() ? false : page.packets.back().sequence < n;
        return page;
    };
}

// The number of reads shows that paging stops once the target is held: a target of 5 needs one
// read, and 150 needs three.
TEST(SceneFrame, AnswersOnlyThePacketAtTheCursor) {
    struct Case {
        const char* name;
        std::uint64_t packets;
        std::uint64_t per_page;
        std::size_t reads;
    };
    const Case cases[] = {
        {"one page holds the target", 5, 64, 1},
        {"target beyond the first page is paged to", 150, 64, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::optional<std::uint64_t>> seen;
        auto answer = read_scene_frame_at_target(request(), pages_of(c.packets, c.per_page, seen));
        ASSERT_TRUE(answer);
        ASSERT_TRUE(answer->frame);
        EXPECT_EQ(answer->frame->sequence, c.packets);
        EXPECT_EQ(answer->frame->data_base64, "frame" + std::to_string(c.packets));
        EXPECT_EQ(seen.size(), c.reads);
        // The first read carries no continuation; the later ones take theirs from the page before.
        EXPECT_FALSE(seen.front());
    }
}

// Without a target sequence there is no packet to look for, yet the coverage of the page is still
// passed on to explain why.
TEST(SceneFrame, NoTargetOrNoProgressGivesNoFrame) {
    auto no_target = [](const ProtocolReadObservationReplayRasterPrefix&)
        -> std::expected<ProtocolObservationReplayRasterPrefix, ProtocolFailure> {
        ProtocolObservationReplayRasterPrefix page;
        page.coverage = ProtocolRasterCursorCoverage::before_first;
        return page;
    };
    auto answer = read_scene_frame_at_target(request(), no_target);
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->frame);
    EXPECT_EQ(answer->coverage, ProtocolRasterCursorCoverage::before_first);

    // This reader claims that more is to come but stays at sequence 1 with the target at 9. The
    // first read moves the position from nothing to 1 and the second leaves it at 1, so the loop
    // must stop after two reads; trusting has_more alone would never end.
    int reads = 0;
    auto stuck = [&](const ProtocolReadObservationReplayRasterPrefix&)
        -> std::expected<ProtocolObservationReplayRasterPrefix, ProtocolFailure> {
        ++reads;
        ProtocolObservationReplayRasterPrefix page;
        page.target_sequence = 9;
        page.packets = {{1, 10, true, "old"}};
        page.last_sequence = 1;
        page.has_more = true;
        return page;
    };
    answer = read_scene_frame_at_target(request(), stuck);
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->frame);
    EXPECT_EQ(reads, 2);
}

// The code of the prefix read reaches the caller unchanged, so a changed revision can be told
// apart from a missing frame.
TEST(SceneFrame, PrefixFailurePassesThrough) {
    auto failing = [](const ProtocolReadObservationReplayRasterPrefix&)
        -> std::expected<ProtocolObservationReplayRasterPrefix, ProtocolFailure> {
        ProtocolFailure f;
        f.code = "raster_replay_revision_changed";
        f.message = "recording revision changed";
        return std::unexpected(f);
    };
    auto answer = read_scene_frame_at_target(request(), failing);
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().code, "raster_replay_revision_changed");
}

}  // namespace
