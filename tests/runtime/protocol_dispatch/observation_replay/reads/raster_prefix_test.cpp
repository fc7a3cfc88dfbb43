#include "runtime/protocol_dispatch/observation_replay/reads/raster_prefix.h"

#include <gtest/gtest.h>

#include <limits>

#include "tests/runtime/protocol_dispatch/observation_replay/recorded_fixture.h"
#include "tests/runtime/protocol_dispatch/observation_replay/recorded_requests.h"
#include "tests/runtime/protocol_dispatch/observation_replay/replay_fixture.h"
#include "tests/runtime/protocol_dispatch/observation_replay/replay_requests.h"

namespace {

using namespace observation_replay;
using Coverage = ProtocolRasterCursorCoverage;
constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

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
        if (c.segment) {
            EXPECT_EQ(placed->source_time_us, c.source);
        }
    }
}

TEST(RasterPrefix, OverflowsAndStaleRevision) {
    auto overflow = place_raster_cursor({{"s", 0, kMax, kMax - 1, kMax}}, 5);
    ASSERT_FALSE(overflow);
    EXPECT_EQ(overflow.error().code, "raster_cursor_overflow");
    EXPECT_EQ(overflow.error().message, "segment raster cursor overflows");
    auto source = raster_source_time(kMax, 1);
    ASSERT_FALSE(source);
    EXPECT_EQ(source.error().message, "raster cursor overflows source time");
    EXPECT_EQ(raster_source_time(kMax - 1, 1).value(), kMax);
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
        std::uint64_t origin;
        Coverage coverage;
        std::optional<std::uint64_t> display;
        std::size_t packets;
        std::optional<std::uint64_t> last;
    };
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
        EXPECT_EQ(answer.event_artifact_id, "event-000000000001");
        EXPECT_EQ(answer.request_generation, 9u);
    }
}

}  // namespace

// Through the replay entry, over the fixture recording (ten frames at 1 kHz, no event stream).
namespace {

using namespace replay_fixture;
using codec::JsonValue;

std::uint64_t fixture_revision(observation_replay::ObservationReplayRuntime& runtime) {
    const JsonValue described = answer(runtime, R"({"describe_observation_replay":{"replay":{"replay_id":"cap-1"}}})");
    return *std::get_if<std::uint64_t>(
        &at(at(at(described, "observation_replay_description"), "summary"), "revision").data);
}

TEST(ReplayReads, RasterOfTheCurrentRevisionNamesTheMissingArtifact) {
    TempRecording recording(default_spec());
    auto runtime = recording.runtime();
    const JsonValue answer_value = answer(runtime, raster_request(fixture_revision(runtime)));
    EXPECT_EQ(*at(at(answer_value, "failure"), "code").as_string(), "observation_replay_event_artifact_unknown");
}

}  // namespace

// Over a recording written the way a capture leaves it (the fixture builder of the tools).
namespace {

using namespace replay_fixture;
using codec::JsonValue;

// Past the end of what the replay covers the cursor answers "after_last"
// without reading a page; before it a page is read, and a view the stream
// does not declare fails there.  The sample generations of these recordings
// carry no covered extent, so the end is the selected event stream's (its
// last marker at 9000 us).
TEST(RecordedReads, RasterCursorAgainstTheRecordedEnd) {
    handler_fixture::RecordedFixture recording(samples_and_markers());
    auto runtime = recording.runtime();
    const std::string replay = recording.replay_id();
    const std::string events = recording.built().artifact_ids.at(1);
    const std::uint64_t revision = revision_of(runtime, replay);

    const JsonValue past = answer(runtime, raster_request(replay, revision, events, 9001));
    const JsonValue& body = at(past, "observation_replay_raster_prefix");
    EXPECT_EQ(*at(body, "coverage").as_string(), "after_last");
    EXPECT_TRUE(at(body, "packets").as_array()->empty());
    EXPECT_TRUE(at(body, "last_sequence").is_null());

    const JsonValue inside = answer(runtime, raster_request(replay, revision, events, 9000));
    ASSERT_NE(inside.find("failure"), nullptr) << codec::to_json_text(inside);
}

}  // namespace
