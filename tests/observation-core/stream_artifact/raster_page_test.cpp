/*
 * Builds small event-stream recordings with a single camera view and checks which packets
 * read_raster_page and find_first_view_packet_time pick from them. Each Packet is written twice,
 * as encoded bytes in a chunk and as a raster entry in the index, so a test can make the two
 * disagree. A page request names a target time and is answered with the packets from the key up to
 * that target; the last sequence of one page is the continuation for the next. Refusals are
 * compared as whole texts.
 */
#include "observation-core/stream_artifact/raster_page.h"

#include "observation-core/stream_artifact/event_stream_access.h"

#include <functional>

#include "tests/observation-core/support/artifact_fixture.h"

namespace {

using namespace artifact_fixtures;
using Coverage = ProtocolRasterCursorCoverage;

// The order of the two kinds matters: the key kind comes first and the delta kind second, matching
// the 0 and 1 that build writes into the packet bytes.
EventStreamDescriptor raster_descriptor() {
    using R = ProtocolEventStreamEventKindRole;
    using P = ProtocolEventStreamSourcePolicy;
    auto d = fixtures::descriptor(
        {fixtures::kind("cam.key", std::nullopt, fixtures::variable(4096), 3, P::none, R::structural),
         fixtures::kind("cam.delta", std::nullopt, fixtures::variable(4096), 3, P::none, R::structural)});
    // The view ties both event kinds to the id "cam", which is also the id that build puts into
    // each raster index entry.
    ProtocolEventStreamView view;
    view.view_id = Identifier("cam");
    view.display_name = "Camera";
    view.codec = "avc1.42E01E";
    view.coded_width = 64;
    view.coded_height = 48;
    view.key_event_kind_id = "cam.key";
    view.delta_event_kind_id = "cam.delta";
    d.views = {view};
    return d;
}

// One packet as a test describes it. Times are in microseconds, and payload is a byte count, not
// content; build makes up the bytes.
struct Packet {
    std::uint64_t sequence;
    std::uint64_t time;
    bool key;
    // Sequence of the key packet that this one needs for decoding. A key normally holds its own
    // sequence here, and an empty value means the index names no key.
    std::optional<std::uint64_t> dependency;
    std::uint64_t payload = 4;
};

// A key packet names itself; a delta depends on the key before it.
std::vector<Packet> group(std::uint64_t first_sequence, std::uint64_t first_time, std::size_t count,
                          std::uint64_t payload = 4) {
    std::vector<Packet> out;
    // For example, group(1, 100, 3) gives sequences 1, 2, 3 at times 100, 110, 120, with the first
    // as the key and dependency 1 on all three.
    for (std::size_t i = 0; i < count; ++i)
        out.push_back({first_sequence + i, first_time + 10 * i, i == 0, first_sequence, payload});
    return out;
}

class RasterPageTest : public TempStorage {
protected:
    const std::string id_ = "event-000000000001";
    std::uint64_t revision_ = 0;

    // Replaces the test's one artifact and opens it. An artifact returned by an earlier call must
    // not be read after the next call, because its folder is removed here. `change` runs after all
    // chunks are added and before the index is written, so its edits reach the disk.
    RuntimeOpenedStreamArtifact build(const std::vector<Packet>& packets,
                                      std::optional<std::uint64_t> from = std::nullopt,
                                      const std::function<void(EventArtifact&)>& change = {}) {
        catalog_ = {};
        fs::remove_all(root_ / "replays");
        // A new revision each time, so the storage's read cache never serves
        // the index of an earlier build.
        add_artifact(id_, RuntimeStreamArtifactKind::EventStream).payload_summary.unit_count = ++revision_;
        EventArtifact a(raster_descriptor());
        // The retained start: packets with a lower sequence cannot be chosen as the target, though
        // a key below it may still begin a page.
        a.index.raster_recording_from_sequence = from;
        for (const auto& p : packets) {
            fixtures::Bytes body;
            fixtures::leb(body, 0);
            fixtures::leb(body, p.key ? 0 : 1);
            body.push_back(4);  // presence: sequence
            fixtures::leb(body, p.payload);
            // The payload bytes count up from the sequence, wrapping at 256, so the content tells
            // which packet it belongs to: sequence 1 with 4 bytes gives 1, 2, 3, 4.
            for (std::uint64_t i = 0; i < p.payload; ++i) body.push_back(static_cast<std::uint8_t>(p.sequence + i));
            fixtures::leb(body, p.sequence);
            // One chunk per packet keeps chunk positions equal to packet positions, which lets a
            // test reach the second packet as chunks[1].
            auto& ref = a.add_chunk(body, p.time, 1, 0, 0, p.sequence);
            ref.raster =
                RuntimeRasterChunkIndexEntry{Identifier("cam"), p.sequence, p.time, p.key, p.payload, p.dependency};
        }
        if (change) change(a);
        a.write(folder(catalog_.artifacts.at(id_)));
        return open(id_);
    }
    // A returned page gives the empty string, so one comparison with the expected text covers both
    // success and refusal.
    std::string error_of(const ArtifactResult<RasterPage>& page) const {
        return page ? std::string() : page.error().to_string();
    }
    std::string invalid(const std::string& message) const {
        return "stream artifact " + id_ + " payload index file is invalid: " + message;
    }
};

TEST_F(RasterPageTest, OutcomesWithoutPacketsAndRefusals) {
    struct Case {
        const char* name;
        std::vector<Packet> packets;
        std::optional<std::uint64_t> from;
        std::string view = "cam";
        std::uint64_t target = 100;
        std::optional<std::uint64_t> after;
        std::uint64_t budget = 1000;
        std::string error;  // empty: a page
        // Coverage and target sequence are compared only when a page comes back; for a refusal
        // they are left at their defaults.
        Coverage coverage = Coverage::in_segment;
        std::optional<std::uint64_t> target_sequence = {};
    };
    // The budget may be 1 to 262144 bytes. With a retained start of 2 and target 105, packet 1 at
    // time 100 is not eligible and packet 2 comes at 110, so the target lies before the first
    // eligible packet. In the broken chain the target, packet 3, names key 1, which is present,
    // but packet 2 between them names 5, and that alone makes the dependency missing. A
    // continuation of 4 is refused when the prefix begins at 5.
    const std::vector<Case> cases = {
        {"budget 0",
         group(1, 100, 2),
         {},
         "cam",
         100,
         {},
         0,
         invalid("raster page payload budget is outside the supported range")},
        {"budget above the maximum",
         group(1, 100, 2),
         {},
         "cam",
         100,
         {},
         262145,
         invalid("raster page payload budget is outside the supported range")},
        {"budget at the maximum", group(1, 100, 2), {}, "cam", 100, {}, 262144, "", Coverage::in_segment, 1},
        {"unknown view", group(1, 100, 2), {}, "other", 100, {}, 1000, invalid("unknown raster view")},
        {"no packets", {}, {}, "cam", 100, {}, 1000, "", Coverage::after_last, {}},
        {"none at or after the retained start",
         group(1, 100, 2),
         9,
         "cam",
         100,
         {},
         1000,
         "",
         Coverage::after_last,
         {}},
        {"before the first packet", group(1, 100, 2), {}, "cam", 99, {}, 1000, "", Coverage::before_first, {}},
        {"before the first eligible packet", group(1, 100, 3), 2, "cam", 105, {}, 1000, "", Coverage::before_first, {}},
        {"key outside the list",
         {{1, 100, true, 1}, {2, 110, false, 7}},
         {},
         "cam",
         115,
         {},
         1000,
         "",
         Coverage::missing_dependency,
         2},
        {"target without dependency",
         {{1, 100, true, 1}, {2, 110, false, {}}},
         {},
         "cam",
         115,
         {},
         1000,
         "",
         Coverage::missing_dependency,
         2},
        {"chain broken between key and target",
         {{1, 100, true, 1}, {2, 110, false, 5}, {3, 120, false, 1}},
         {},
         "cam",
         125,
         {},
         1000,
         "",
         Coverage::missing_dependency,
         3},
        {"continuation outside the prefix",
         group(5, 100, 3),
         {},
         "cam",
         125,
         4,
         1000,
         invalid("raster continuation is outside this seek prefix")},
        {"budget below the first packet",
         group(1, 100, 2, 8),
         {},
         "cam",
         115,
         {},
         7,
         invalid("raster page payload budget cannot hold the next packet")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto artifact = build(c.packets, c.from);
        auto page = read_raster_page(artifact, c.view, c.target, c.after, c.budget);
        ASSERT_EQ(error_of(page), c.error);
        if (!page) continue;
        EXPECT_EQ(page->coverage, c.coverage);
        EXPECT_EQ(page->target_sequence, c.target_sequence);
        // Without coverage the page is empty and final, yet a missing dependency still names the
        // target it found, as checked above.
        if (c.coverage != Coverage::in_segment) {
            EXPECT_TRUE(page->packets.empty());
            EXPECT_FALSE(page->has_more);
        }
    }
}

TEST_F(RasterPageTest, PagesRunFromTheKeyToTheTarget) {
    // 70 packets from the key to the target: 64, then the remaining 6.
    auto artifact = build(group(1, 1000, 70));
    // Packet 70 has time 1000 + 10 * 69 = 1690. Its 64 predecessors on the first page take only
    // 256 bytes, far below the budget, so it is the packet count that ends the page.
    auto first = read_raster_page(artifact, "cam", 1000 + 690, std::nullopt, 262144);
    ASSERT_TRUE(first.has_value()) << first.error().to_string();
    EXPECT_EQ(first->packets.size(), 64u);
    EXPECT_TRUE(first->has_more);
    EXPECT_EQ(first->last_sequence, 64u);
    EXPECT_EQ(first->target_sequence, 70u);
    EXPECT_EQ(first->target_source_timestamp_us, 1690u);
    EXPECT_TRUE(first->packets.front().key);
    // Base64 of the bytes 1, 2, 3, 4, the payload of the key with sequence 1.
    EXPECT_EQ(first->packets.front().data_base64, "AQIDBA==");
    // The continuation is exclusive: passing 64 resumes at 65. The target time stays the same, so
    // both pages belong to one prefix.
    auto rest = read_raster_page(artifact, "cam", 1690, first->last_sequence, 262144);
    ASSERT_TRUE(rest.has_value()) << rest.error().to_string();
    EXPECT_EQ(rest->packets.size(), 6u);
    EXPECT_FALSE(rest->has_more);
    EXPECT_EQ(rest->packets.front().sequence, 65u);
    EXPECT_EQ(rest->last_sequence, 70u);

    // The caller already has the target: an empty page that names its sequence.
    auto done = read_raster_page(artifact, "cam", 1690, 70, 262144);
    ASSERT_TRUE(done.has_value());
    EXPECT_TRUE(done->packets.empty());
    EXPECT_FALSE(done->has_more);
    EXPECT_EQ(done->last_sequence, 70u);
    EXPECT_EQ(done->coverage, Coverage::in_segment);

    // A budget that holds the first packet but not the second.
    auto tight = read_raster_page(artifact, "cam", 1690, std::nullopt, 7);
    ASSERT_TRUE(tight.has_value());
    EXPECT_EQ(tight->packets.size(), 1u);
    EXPECT_TRUE(tight->has_more);
}

TEST_F(RasterPageTest, TargetSelectionAndRetainedStart) {
    // Two packets at one time: the later in the index is the target.
    auto same_time = build({{1, 100, true, 1}, {2, 110, false, 1}, {3, 110, false, 1}});
    auto page = read_raster_page(same_time, "cam", 110, std::nullopt, 1000);
    ASSERT_TRUE(page.has_value()) << page.error().to_string();
    EXPECT_EQ(page->target_sequence, 3u);
    EXPECT_EQ(page->packets.size(), 3u);

    // The key lies before the retained start; it still starts the prefix.
    auto retained = build(group(1, 100, 4), 3);
    // Time 130 selects packet 4, which is at or after the retained start of 3. Its key is packet
    // 1, so packets 1 and 2 are served as well, as the decoder needs them.
    auto served = read_raster_page(retained, "cam", 130, std::nullopt, 1000);
    ASSERT_TRUE(served.has_value()) << served.error().to_string();
    EXPECT_EQ(served->packets.front().sequence, 1u);
    EXPECT_EQ(served->packets.back().sequence, 4u);
    EXPECT_EQ(served->coverage, Coverage::in_segment);
}

// Only the index entry of the second packet is altered in each case, while its chunk bytes stay as
// built. The reader has to compare the decoded packet with its entry and refuse any difference in
// time, length, key flag or sequence.
TEST_F(RasterPageTest, PacketsMustMatchTheirIndexEntries) {
    struct Case {
        const char* name;
        std::function<void(EventArtifact&)> change;
    };
    const Case cases[] = {
        {"time", [](EventArtifact& a) { a.index.chunks[1].raster->timestamp_us = 111; }},
        {"payload length", [](EventArtifact& a) { a.index.chunks[1].raster->payload_bytes = 5; }},
        {"key flag",
         [](EventArtifact& a) {
             a.index.chunks[1].raster->key = true;
             a.index.chunks[1].raster->dependency_start_sequence = 1;
         }},
        {"sequence",
         [](EventArtifact& a) {
             a.index.chunks[1].raster->sequence = 9;
             a.index.chunks[2].raster->dependency_start_sequence = 1;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto artifact = build(group(1, 100, 3), std::nullopt, c.change);
        // Target 125 selects packet 3 at time 120. The altered packet 2 lies between key and
        // target, so packets on the way are checked too.
        auto page = read_raster_page(artifact, "cam", 125, std::nullopt, 1000);
        EXPECT_EQ(error_of(page), invalid("raster packet differs from its retained index"));
    }
}

TEST_F(RasterPageTest, FirstPlayablePacketFollowsTheDependencyChain) {
    struct Case {
        const char* name;
        std::vector<Packet> packets;
        std::optional<std::uint64_t> from;
        std::uint64_t start;
        bool has_end;
        // Counts only when has_end is true; the cases without an end pass 0.
        std::uint64_t end;
        std::optional<std::uint64_t> expected;
    };
    // A range from 105 to 110 finds nothing, because the packet at 110 sits on the exclusive end.
    // A key at 100 that names no dependency is not playable, nor is the delta at 110 that relies
    // on it, so the key at 120 is the answer. Once a delta names key 9, the later delta at 120 is
    // unplayable too, although it names key 1 itself. With a retained start of 3, the packets at
    // 100 and 110 are passed over.
    const std::vector<Case> cases = {
        {"first key", group(1, 100, 3), {}, 0, false, 0, 100},
        {"delta within the range", group(1, 100, 3), {}, 105, false, 0, 110},
        {"range end is exclusive", group(1, 100, 3), {}, 105, true, 110, std::nullopt},
        {"key without dependency breaks the chain",
         {{1, 100, true, {}}, {2, 110, false, 1}, {3, 120, true, 3}},
         {},
         0,
         false,
         0,
         120},
        {"delta naming another key",
         {{1, 100, true, 1}, {2, 110, false, 9}, {3, 120, false, 1}},
         {},
         105,
         false,
         0,
         std::nullopt},
        {"before the retained start", group(1, 100, 3), 3, 0, false, 0, 120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto artifact = build(c.packets, c.from);
        auto time = find_first_view_packet_time(artifact, "cam", c.start, c.has_end, c.end);
        // Finding no playable packet is a success that holds an empty optional, so an error here
        // would mean the recording itself was refused.
        ASSERT_TRUE(time.has_value()) << time.error().to_string();
        EXPECT_EQ(*time, c.expected);
    }
}

}  // namespace
