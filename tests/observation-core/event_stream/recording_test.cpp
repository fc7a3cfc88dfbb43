/*
 * Feeds hand-encoded chunks into a recording and checks what it accepts, counts, drops or refuses.
 * Streams with raster views follow stricter rules than plain ones: one sequenced packet per chunk,
 * a key first, and rising times and sequences. Each admission changes the state that the next one
 * is judged by, so the order of the calls within a test is part of the test. The last test takes
 * the other way in, loading a whole session of hex bodies at once.
 */
#include "observation-core/event_stream/recording.h"

#include <gtest/gtest.h>

#include "observation-core/event_stream/event_chunk.h"
#include "observation-core/event_stream/timeline_mapping_validation.h"
#include "tests/observation-core/event_stream/event_stream_fixtures.h"

using namespace fixtures;

namespace {

using Role = ProtocolEventStreamEventKindRole;

// Raster stream: kinds key (0) and delta (1) of view "cam", or two views.
EventStreamDescriptor raster_descriptor(bool two_views = false) {
    // The payload limit of 64 MiB per kind lies far above the loader's 16 MiB, so the large
    // packets below run into the recording limit and not the limit of their kind.
    std::vector<EventKindDescriptor> kinds = {
        kind("video.key", std::nullopt, variable(1 << 26), 4, ProtocolEventStreamSourcePolicy::none, Role::structural),
        kind("video.delta", std::nullopt, variable(1 << 26), 4, ProtocolEventStreamSourcePolicy::none,
             Role::structural)};
    auto d = descriptor(kinds);
    d.views.push_back({"cam", "Camera", {}, "vp8", 64, 48, {}, "video.key", "video.delta"});
    // The second view's kinds are appended after the first two, so b.key has index 2 and b.delta
    // index 3.
    if (two_views) {
        d.event_kinds.push_back(
            kind("b.key", std::nullopt, variable(1 << 26), 4, ProtocolEventStreamSourcePolicy::none, Role::structural));
        d.event_kinds.push_back(kind("b.delta", std::nullopt, variable(1 << 26), 4,
                                     ProtocolEventStreamSourcePolicy::none, Role::structural));
        d.views.push_back({"b", "B", {}, "vp8", 64, 48, {}, "b.key", "b.delta"});
    }
    return d;
}

// One packet: delta from base 0, kind, presence bit 2 (sequence), payload.
EventChunk packet(std::uint64_t time, std::uint64_t kind_index, std::uint64_t sequence, std::size_t payload = 1) {
    // The sequence comes after the payload, although its presence bit comes before it. packet(10,
    // 0, 1) encodes as 0A 00 04 01 AB 01.
    Bytes b;
    leb(b, time);
    leb(b, kind_index);
    b.push_back(0x04);
    leb(b, payload);
    b.insert(b.end(), payload, 0xAB);
    leb(b, sequence);
    // With base 0 and one event, the first and last deltas both equal the packet's time.
    return chunk(std::move(b), 0, 1, time, time, sequence);
}

// The options are the byte limit, whether to stop at it, and whether to roll the window instead.
// The default neither stops nor rolls.
EventStreamRecording recording(EventStreamDescriptor d,
                               EventStreamRecordingOptions o = {event_stream_loader_limit_bytes, false, false}) {
    return new_event_stream_recording(std::move(d), o, {}).value();
}

TEST(RecordingTest, ViewPacketRefusals) {
    struct Step {
        std::uint64_t time, kind, sequence;
    };
    // Accepted steps build up the state; the refused step then breaks one rule against that state.
    struct Case {
        const char* name;
        std::vector<Step> accepted;
        Step refused;
        std::string expected;
    } cases[] = {
        {"first packet is a delta",
         {},
         {10, 1, 1},
         "InvalidViewProjection { reason: \"timed_raster must begin with a key packet\" }"},
        {"delta at the key's time",
         {{10, 0, 1}},
         {10, 1, 2},
         "InvalidViewProjection { reason: \"timed_raster presentation timestamps must increase\" }"},
        {"sequence does not increase",
         {{10, 0, 5}},
         {20, 1, 5},
         "InvalidViewProjection { reason: \"timed_raster packet sequence must increase\" }"},
    };
    for (const auto& c : cases) {
        // Each case needs a new recording, because the earlier packets decide the outcome.
        auto r = recording(raster_descriptor());
        for (const auto& s : c.accepted)
            ASSERT_TRUE(admit_event_chunk(r, packet(s.time, s.kind, s.sequence))) << c.name;
        auto result = admit_event_chunk(r, packet(c.refused.time, c.refused.kind, c.refused.sequence));
        ASSERT_FALSE(result) << c.name;
        EXPECT_EQ(debug_text(result.error()), c.expected) << c.name;
    }
    // Two events in one chunk of a view stream.
    auto r = recording(raster_descriptor());
    // Deltas within a chunk build on the previous event, so times 10 and 1 end at 11. Count and
    // last delta are updated to match the joined body, which leaves the number of packets as the
    // reason for refusal.
    auto two = packet(10, 0, 1);
    auto more = packet(1, 0, 2).body;
    two.body.insert(two.body.end(), more.begin(), more.end());
    two.record_count = 2;
    two.last_timestamp_delta = 11;
    EXPECT_EQ(debug_text(admit_event_chunk(r, two).error()),
              "InvalidViewProjection { reason: \"timed_raster requires one sequenced packet per event chunk\" }");
}

TEST(RecordingTest, DependencyGroupsAndKeySequences) {
    // Sequence 3 is missing between 2 and 4. That counts as one loss, and the delta at 4 is
    // recorded without a dependency because the packet it builds on may be the lost one.
    auto r = recording(raster_descriptor(true));
    ASSERT_TRUE(admit_event_chunk(r, packet(10, 0, 1)));  // A key
    ASSERT_TRUE(admit_event_chunk(r, packet(20, 2, 2)));  // B key
    ASSERT_TRUE(admit_event_chunk(r, packet(30, 3, 4)));  // B delta after a gap
    EXPECT_EQ(r.packet_dependencies.at(4), std::nullopt);
    EXPECT_EQ(r.transport_loss_count, 1u);

    // The same packets without the gap: the delta at sequence 3 now depends on B's key at 2.
    auto s = recording(raster_descriptor(true));
    ASSERT_TRUE(admit_event_chunk(s, packet(10, 0, 1)));
    ASSERT_TRUE(admit_event_chunk(s, packet(20, 2, 2)));
    ASSERT_TRUE(admit_event_chunk(s, packet(30, 3, 3)));
    EXPECT_EQ(s.packet_dependencies.at(3), 2u);
    // A new key of B replaces B's group in the packet index, not A's.
    ASSERT_TRUE(admit_event_chunk(s, packet(40, 2, 4)));
    EXPECT_EQ(s.view_packets.size(), 2u);
    EXPECT_EQ(s.events.size(), 4u);
    // The end of the extent is exclusive: the last event is at 40, so it reads 41.
    EXPECT_EQ(event_stream_recording_time_extent(s), (EventStreamTimeExtent{10, 41}));

    // The loader's 16 MiB bounds what one dependency group may hold even
    // though it refuses no chunk for its size.
    auto big = recording(raster_descriptor());
    // 9 MiB for the key plus 8 MiB for its delta make 17 MiB. The key cannot be dropped while the
    // delta needs it, so no trimming helps.
    ASSERT_TRUE(admit_event_chunk(big, packet(10, 0, 1, 9 << 20)));
    auto over = admit_event_chunk(big, packet(20, 1, 2, 8 << 20));
    ASSERT_FALSE(over);
    EXPECT_EQ(debug_text(over.error()), "RecordingLimitBelowDependencyGroup { effective_limit_bytes: 16777216 }");
    // The flag must be set even though the call returned an error.
    EXPECT_TRUE(big.limit_reached);
}

TEST(RecordingTest, StreamsWithoutViews) {
    // Without views, gaps and falling sequences are admitted; they merely change counters and
    // warnings.
    auto d = descriptor({kind("tick", std::nullopt, no_payload(), 4)});
    // Each body is four bytes long as long as time and sequence stay below 128. The limits of 8
    // and 2 bytes further down depend on that size.
    auto seq = [](std::uint64_t time, std::uint64_t s) {
        Bytes b;
        leb(b, time);
        leb(b, 0);
        b.push_back(0x04);
        leb(b, s);
        return chunk(std::move(b), 0, 1, time, time);
    };
    auto r = recording(d);
    ASSERT_TRUE(admit_event_chunk(r, seq(10, 5)));
    ASSERT_TRUE(admit_event_chunk(r, seq(20, 9)));
    // From 5 to 9 the sequences 6, 7 and 8 are missing.
    EXPECT_EQ(r.transport_loss_count, 3u);
    ASSERT_TRUE(admit_event_chunk(r, seq(30, 12)));
    // From 9 to 12 two more are missing, 10 and 11, and the count adds up to 5.
    EXPECT_EQ(r.transport_loss_count, 5u);
    // A sequence that goes backwards is admitted and becomes the new reference.
    ASSERT_TRUE(admit_event_chunk(r, seq(40, 4)));
    EXPECT_EQ(r.last_producer_sequence, 4u);
    // Two gaps occurred, yet there is a single warning.
    ASSERT_EQ(r.warnings.size(), 1u);
    EXPECT_EQ(r.warnings[0].code, "transport_loss");
    // A chunk without events clears the last time, so an earlier event passes.
    ASSERT_TRUE(admit_event_chunk(r, chunk({}, 0, 0, 0, 0)));
    EXPECT_FALSE(r.last_timestamp);
    ASSERT_TRUE(admit_event_chunk(r, seq(5, 13)));
    // The extent covers the smallest and largest times, not the first and last events admitted: 5
    // came in last, and 41 still follows from the event at 40.
    EXPECT_EQ(event_stream_recording_time_extent(r), (EventStreamTimeExtent{5, 41}));

    // Stop at the limit: exactly the limit is admitted, the next chunk is not.
    auto limited = recording(d, {8, true, false});
    ASSERT_TRUE(admit_event_chunk(limited, seq(10, 1)));  // 4 bytes
    ASSERT_TRUE(admit_event_chunk(limited, seq(11, 2)));  // 8 bytes
    auto refused = admit_event_chunk(limited, seq(12, 3));
    ASSERT_FALSE(refused);
    // The reported length includes the refused chunk: 8 + 4 = 12.
    EXPECT_EQ(debug_text(refused.error()), "RecordingLimitReached { stream_len: 12, max_bytes: 8 }");
    EXPECT_EQ(limited.limit_dropped_event_count, 1u);
    // A chunk that is larger than the limit by itself gets its own error, since even an empty
    // recording could not hold it.
    auto too_big = recording(d, {2, true, false});
    EXPECT_EQ(debug_text(admit_event_chunk(too_big, seq(10, 1)).error()),
              "RecordingLimitBelowChunkSize { effective_limit_bytes: 2, chunk_body_bytes: 4 }");

    // Rolling window: the oldest chunks give way, counted by record_count.
    auto rolling = recording(d, {8, true, true});
    for (std::uint64_t i = 1; i <= 4; ++i) ASSERT_TRUE(admit_event_chunk(rolling, seq(10 * i, i)));
    EXPECT_EQ(rolling.retained_chunks.size(), 2u);
    EXPECT_EQ(rolling.events.size(), 2u);
    EXPECT_EQ(rolling.overwritten_event_count, 2u);
    EXPECT_EQ(rolling.dropped_event_count, 2u);
    EXPECT_EQ(rolling.warnings.back().code, "event_stream_rolling_window_overwriting");
}

TEST(RecordingTest, LoaderStopsAtFirstFailingChunk) {
    ProtocolEventStreamInspectionSession s;
    // The session carries the protocol form, so the descriptor is validated first and then
    // converted.
    s.descriptor = convert_validated_event_stream_descriptor_to_protocol(validated(descriptor({kind("tick")})));
    auto add = [&](std::string hex, std::uint64_t len, std::uint64_t count, std::uint64_t delta) {
        ProtocolEventStreamChunk c;
        c.metadata.chunk_kind = ProtocolEventStreamChunkKind::event_batch;
        c.metadata.chunk_kind_code = 16;
        c.metadata.body_len = len;
        c.metadata.record_count = count;
        // Each chunk holds one event, so its first and last deltas are the same.
        c.metadata.first_timestamp_delta = c.metadata.last_timestamp_delta = delta;
        c.body_hex = std::move(hex);
        s.chunks.push_back(c);
    };
    // The hex must agree with the metadata: 03 is the time delta, 00 the kind, and the body is two
    // bytes long.
    add("0300", 2, 1, 3);
    add("0500", 2, 1, 5);
    auto loaded = load_event_stream_recording(s);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->events.size(), 2u);
    add("0100", 2, 1, 1);  // time 1, before the previous chunk's 5
    // One bad chunk fails the whole load; the two good events before it are not returned.
    EXPECT_EQ(debug_text(load_event_stream_recording(s).error()), "NonIncreasingTimestamp { previous: 5, next: 1 }");
}

}  // namespace
