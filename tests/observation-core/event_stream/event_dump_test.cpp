/*
 * Checks the bounded dump of decoded events from a list of chunks. Every call needs at least one
 * bound; filters then choose the events, while count and byte limits can cut the result short and
 * mark it truncated. The cases count events and chunk metadata separately, because a chunk can be
 * listed without giving any event.
 */
#include "observation-core/event_stream/event_dump.h"

#include <gtest/gtest.h>

#include "tests/observation-core/event_stream/event_stream_fixtures.h"

using namespace fixtures;

namespace {

// Chunks of kind-0 and kind-3 events, five per chunk, one time unit apart.
std::vector<EventChunk> chunks(std::size_t count) {
    std::vector<EventChunk> out;
    for (std::size_t c = 0; c < count; ++c) {
        Bytes body;
        for (int i = 0; i < 5; ++i) {
            // Each delta counts from the event before it, so chunk c holds times 10c to 10c + 4.
            // Kinds alternate 3, 0, 3, 0, 3, which gives three events of kind 3 and two of kind 0
            // per chunk.
            leb(body, i == 0 ? 0 : 1);
            leb(body, i % 2 == 0 ? 3 : 0);
        }
        out.push_back(chunk(body, 10 * c, 5, 0, 4, c + 1));
    }
    return out;
}

// Bounds with only what `set` gives; every other bound stays absent.
template <class Set> ProtocolEventStreamDumpBounds bounds(Set set) {
    ProtocolEventStreamDumpBounds b;
    set(b);
    return b;
}

TEST(EventDumpTest, BoundsAndLimits) {
    const auto d = validated(descriptor({kind("a"), kind("b"), kind("c"), kind("d")}));
    ProtocolEventStreamDumpBounds none;
    EXPECT_EQ(debug_text(dump_event_stream(d, chunks(1), none).error()), "DumpBoundsRequired");

    // The two chunks have sequences 1 and 2 and times 0 to 4 and 10 to 14, so the range 2 to 11
    // keeps 2, 3, 4, 10 and 11. Reaching a limit of 10 with exactly ten events is not truncation;
    // an event has to be left out by a limit. Events dropped by a filter do not count as truncated
    // either, and their chunks still appear in the metadata.
    struct Case {
        const char* name;
        ProtocolEventStreamDumpBounds bounds;
        std::size_t events, metadata;
        bool truncated;
    } cases[] = {
        {"kind 3 only", bounds([](auto& b) { b.event_kind_indexes = {3}; }), 6, 2, false},
        {"limit 5000 acts as 1024", bounds([](auto& b) { b.record_count_limit = 5000; }), 10, 2, false},
        {"limit 0 with matches", bounds([](auto& b) { b.record_count_limit = 0; }), 0, 1, true},
        {"exactly the limit", bounds([](auto& b) { b.record_count_limit = 10; }), 10, 2, false},
        {"sequence range excludes all", bounds([](auto& b) { b.start_chunk_sequence = 7; }), 0, 0, false},
        {"first chunk only", bounds([](auto& b) { b.end_chunk_sequence = 1; }), 5, 1, false},
        {"time range inclusive", bounds([](auto& b) {
             b.start_timestamp = 2;
             b.end_timestamp = 11;
         }),
         5, 2, false},
        {"byte budget below one event", bounds([](auto& b) { b.byte_limit = 10; }), 0, 1, true},
        {"source filter drops events without source", bounds([](auto& b) { b.source_indexes = {0}; }), 0, 2, false},
    };
    for (const auto& c : cases) {
        auto r = dump_event_stream(d, chunks(2), c.bounds);
        ASSERT_TRUE(r) << c.name;
        EXPECT_EQ(r->events.size(), c.events) << c.name;
        EXPECT_EQ(r->chunk_metadata.size(), c.metadata) << c.name;
        EXPECT_EQ(r->truncated, c.truncated) << c.name;
    }
    auto with_checksum = chunks(1);
    with_checksum[0].checksum = 99;
    // Filtering on kind 0 makes the event at time 1 the first one; its absent source is written as
    // null fields, not left out.
    auto r = dump_event_stream(d, with_checksum, bounds([](auto& b) { b.event_kind_indexes = {0}; }));
    EXPECT_EQ(r->chunk_metadata[0].integrity.status, ProtocolEventStreamChunkIntegrityStatus::provided);
    EXPECT_EQ(codec::write_json_text(r->events[0]),
              R"({"timestamp":1,"event_kind_id":"a","event_kind_index":0,"source_id":null,"source_index":null,)"
              R"("event_flag_ids":[],"event_flag_indexes":[],"payload_hex":""})");

    // A damaged chunk outside the requested range still fails the dump.
    auto damaged = chunks(2);
    // The body still holds five records, and this chunk has sequence 2, past the requested end of
    // 1. The dump fails because chunks outside the range are decoded as well.
    damaged[1].record_count = 9;
    EXPECT_FALSE(dump_event_stream(d, damaged, bounds([](auto& b) { b.end_chunk_sequence = 1; })));
}

}  // namespace
