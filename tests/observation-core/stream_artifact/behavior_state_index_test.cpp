#include "observation-core/stream_artifact/behavior_state_index.h"

#include <functional>

#include "tests/observation-core/event_stream/timeline_fixtures.h"
#include "tests/observation-core/support/artifact_fixture.h"

namespace {

using namespace artifact_fixtures;
using States = RuntimeEventStreamBehaviorStateIndex;

// A mode event carrying a 16-bit key, as the timeline fixtures lay it out.
fixtures::Bytes mode_event(std::int16_t key) {
    fixtures::Bytes b;
    fixtures::leb(b, 0);
    fixtures::leb(b, 0);  // "state.mode"
    const auto k = static_cast<std::uint16_t>(key);
    b.insert(b.end(), {std::uint8_t(k & 0xFF), std::uint8_t(k >> 8), 0, 0});
    return b;
}

class BehaviorStateTest : public TempStorage {
protected:
    const std::string id_ = "event-000000000001";
    std::uint64_t revision_ = 0;

    // Mode on at 0.1 s, off at 0.2 s, on at 0.3 s, one chunk each; the snapshots
    // say which mode is open at every boundary.
    EventArtifact artifact() const {
        EventArtifact a(fixtures::timeline_descriptor());
        a.add_chunk(mode_event(1), 100000, 1, 0, 0, 10);
        a.add_chunk(mode_event(0), 200000, 1, 0, 0, 11);
        a.add_chunk(mode_event(1), 300000, 1, 0, 0, 12);
        a.mappings = std::vector{fixtures::transition("state.mode", {fixtures::lane("on", 1)})};
        a.add_empty_states();
        const std::uint64_t starts[] = {0, 100000, 200000, 300000};
        const std::int64_t keys[] = {0, 1, 0, 1};
        for (std::size_t j = 1; j < 4; ++j)
            a.states->boundary_snapshots[j].state.event_transition_states = {{0, keys[j], starts[j]}};
        return a;
    }
    RuntimeOpenedStreamArtifact build(const EventArtifact& a) {
        catalog_ = {};
        fs::remove_all(root_ / "replays");
        add_artifact(id_, RuntimeStreamArtifactKind::EventStream).payload_summary.unit_count = ++revision_;
        a.write(folder(catalog_.artifacts.at(id_)));
        return open(id_);
    }
    fs::path dir() const { return folder(catalog_.artifacts.at(id_)); }
};

TEST_F(BehaviorStateTest, IndexNeedsOneSnapshotPerBoundaryInOrder) {
    const std::string prefix = "stream artifact " + id_ + " payload index file is invalid: ";
    struct Case {
        const char* name;
        std::function<void(States&)> change;
        std::string message;  // empty: accepted
    };
    const Case cases[] = {
        {"four boundaries for three chunks", [](States&) {}, ""},
        {"final boundary names a chunk", [](States& s) { s.boundary_snapshots[3].next_chunk_sequence = 13; },
         prefix + "event-stream behavior state boundary sequence is invalid"},
        {"boundary without its chunk's sequence",
         [](States& s) { s.boundary_snapshots[0].next_chunk_sequence.reset(); },
         prefix + "event-stream behavior state boundary sequence is invalid"},
        {"another chunk's sequence", [](States& s) { s.boundary_snapshots[1].next_chunk_sequence = 12; },
         prefix + "event-stream behavior state boundary sequence is invalid"},
        {"version 1", [](States& s) { s.format_version = 1; },
         prefix + "event-stream behavior state index header is invalid"},
        {"other format", [](States& s) { s.format_id = "x"; },
         prefix + "event-stream behavior state index header is invalid"},
        {"one snapshot too few", [](States& s) { s.boundary_snapshots.pop_back(); },
         prefix + "event-stream behavior state index header is invalid"},
        {"boundary out of place", [](States& s) { s.boundary_snapshots[2].boundary_chunk_index = 1; },
         prefix + "event-stream behavior state boundary order is invalid"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EventArtifact a = artifact();
        c.change(*a.states);
        auto opened = build(a);
        auto chunks = load_event_stream_packed_index(opened);
        ASSERT_TRUE(chunks.has_value()) << chunks.error().to_string();
        auto states = read_behavior_state_index(opened, **chunks);
        EXPECT_EQ(states ? std::string() : states.error().to_string(), c.message);
        if (states) {
            EXPECT_EQ(**states, *a.states);
        }
    }

    auto opened = build(artifact());
    auto chunks = load_event_stream_packed_index(opened).value();
    const auto path = dir() / "chunks" / "behavior-state-index.json.gz";
    write_file(path, gzip(codec::write_json_text(*artifact().states)) + std::string(1, '\0'));
    EXPECT_EQ(read_behavior_state_index(opened, *chunks).error().to_string(),
              prefix + "event index has trailing compressed data");
    fs::remove(path);
    EXPECT_EQ(read_behavior_state_index(opened, *chunks).error().to_string(),
              "stream artifact " + id_ + " payload index file is missing at " + path.string());
}

TEST_F(BehaviorStateTest, TimelineStartsFromTheSnapshotBeforeTheWindow) {
    // Boundary 2 claims the mode is on since 0.25 s, which no event says: only
    // the snapshot can make the lane active between the second and third chunk.
    EventArtifact a = artifact();
    a.states->boundary_snapshots[2].state.event_transition_states = {{0, 1, 250000}};
    auto opened = build(a);
    const auto lane_active = [&](std::uint64_t start, std::uint64_t end) {
        auto projection =
            project_event_stream_state_timeline(opened, fixtures::viewport(start, end, 10), 2048, "unterminated");
        EXPECT_TRUE(projection.has_value()) << projection.error().to_string();
        if (!projection || !*projection || (*projection)->lanes.size() != 1) return std::optional<bool>{};
        bool active = false;
        for (const auto& b : (*projection)->lanes[0].buckets)
            active = active || b.coverage == ProtocolPlorimethBucketCoverage::representative;
        return std::optional<bool>{active};
    };
    // The descriptor has a kind with a sequence bit, so the first projection
    // reads the whole recording once for its state, which the cache keeps.
    EXPECT_EQ(lane_active(150000, 250000), true);  // snapshot 1, until the second chunk
    // From here no chunk meets the windows, so no body is read.
    fs::remove(dir() / "chunks" / "body.bin");
    EXPECT_EQ(lane_active(0, 50000), false);        // before the first chunk: snapshot 0
    EXPECT_EQ(lane_active(260000, 290000), true);   // between chunks: snapshot 2
    EXPECT_EQ(lane_active(400000, 500000), false);  // after the last: the final snapshot, past the stream's end

    // Without mappings there is no timeline and neither index is read.
    EventArtifact plain = artifact();
    plain.mappings.reset();
    auto unmapped = build(plain);
    fs::remove(dir() / "chunks" / "packed-index.json.gz");
    fs::remove(dir() / "chunks" / "behavior-state-index.json.gz");
    auto nothing = project_event_stream_state_timeline(unmapped, fixtures::viewport(0, 500, 10), 2048, "unterminated");
    ASSERT_TRUE(nothing.has_value()) << nothing.error().to_string();
    EXPECT_FALSE(nothing->has_value());
}

}  // namespace
