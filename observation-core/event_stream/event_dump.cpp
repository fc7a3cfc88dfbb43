/*
 * Lists the events of decoded chunks in readable form within the caller's bounds. Each chunk is
 * decoded and, if its sequence number is in range, its metadata is listed; its events then pass
 * the time, kind and source filters before they count against the record and byte limits. Reaching
 * a limit ends the dump at once and returns what was gathered, marked as truncated, while a chunk
 * that fails to decode turns the whole call into an error.
 */
#include "observation-core/event_stream/event_dump.h"

#include <algorithm>

#include "observation-core/common/encoding.h"
#include "observation-core/event_stream/descriptor_validation.h"
#include "observation-core/event_stream/event_chunk.h"
#include "protocol/codec/codec.h"

using ese = EventStreamError;

// Gives one id per index in the same order, with a placeholder such as "unknown:7" for an
// undeclared flag, so the ids stay parallel to the indexes.
std::vector<std::string> event_flag_ids_for_indexes(std::span<const std::uint64_t> indexes,
                                                    const ValidatedEventStreamDescriptor& d) {
    std::vector<std::string> out;
    out.reserve(indexes.size());
    for (auto i : indexes) {
        const auto* flag = d.flag_by_index(i);
        out.push_back(flag ? flag->id : "unknown:" + std::to_string(i));
    }
    return out;
}

ProtocolEventStreamChunkMetadata event_chunk_metadata(const EventChunk& chunk) {
    ProtocolEventStreamChunkMetadata m;
    m.chunk_kind = chunk.chunk_kind_code == 2    ? ProtocolEventStreamChunkKind::descriptor_amendment
                   : chunk.chunk_kind_code == 16 ? ProtocolEventStreamChunkKind::event_batch
                                                 : ProtocolEventStreamChunkKind::other;
    m.chunk_kind_code = chunk.chunk_kind_code;
    m.sequence = chunk.sequence;
    m.record_count = chunk.record_count;
    // Measured on the body held, so it always matches the bytes.
    m.body_len = chunk.body.size();
    m.base_timestamp = chunk.base_timestamp;
    m.first_timestamp_delta = chunk.first_timestamp_delta;
    m.last_timestamp_delta = chunk.last_timestamp_delta;
    m.chunk_flags = chunk.chunk_flags;
    m.integrity.checksum = chunk.checksum;
    m.integrity.status = chunk.checksum ? ProtocolEventStreamChunkIntegrityStatus::provided
                                        : ProtocolEventStreamChunkIntegrityStatus::not_present;
    return m;
}

EventStreamResult<ProtocolEventStreamDump> dump_event_stream(const ValidatedEventStreamDescriptor& d,
                                                             const std::vector<EventChunk>& chunks,
                                                             const ProtocolEventStreamDumpBounds& b) {
    // At least one bound has to be given. An empty list counts as none, but a limit of zero counts
    // as a bound.
    if (!b.record_count_limit && !b.start_timestamp && !b.end_timestamp && !b.start_chunk_sequence &&
        !b.end_chunk_sequence && b.event_kind_indexes.empty() && b.source_indexes.empty() && !b.byte_limit)
        return event_stream_failure(ese::DumpBoundsRequired{});
    // The caller can lower the limit but not raise it: no value gives 1024, 5000 gives 1024, 10
    // gives 10.
    const std::uint64_t limit =
        std::min(b.record_count_limit.value_or(event_dump_record_limit), event_dump_record_limit);
    ProtocolEventStreamDump dump;
    dump.descriptor = convert_validated_event_stream_descriptor_to_protocol(d);
    dump.bounds = b;
    std::optional<std::uint64_t> previous;
    std::uint64_t bytes = 0;
    for (const auto& chunk : chunks) {
        // Every chunk is decoded, also one the bounds skip, so that the time
        // order is checked across the whole stream.
        auto events = decode_event_chunk_body(d, previous, chunk);
        if (!events) return std::unexpected(events.error());
        previous = events->empty() ? std::nullopt : std::optional(events->back().timestamp);
        // Both ends of the sequence range are inclusive.
        if ((b.end_chunk_sequence && chunk.sequence > *b.end_chunk_sequence) ||
            (b.start_chunk_sequence && chunk.sequence < *b.start_chunk_sequence))
            continue;
        // Listed before the events are filtered, so a chunk appears even when none of its events
        // match.
        dump.chunk_metadata.push_back(event_chunk_metadata(chunk));
        for (const auto& e : *events) {
            // The time range includes both ends.
            if (b.end_timestamp && e.timestamp > *b.end_timestamp) continue;
            if (b.start_timestamp && e.timestamp < *b.start_timestamp) continue;
            if (!b.event_kind_indexes.empty() && std::find(b.event_kind_indexes.begin(), b.event_kind_indexes.end(),
                                                           e.event_kind_index) == b.event_kind_indexes.end())
                continue;
            // Once sources are named, an event without a source is left out. An empty list lets
            // all events through.
            if (!b.source_indexes.empty() &&
                (!e.source_index || std::find(b.source_indexes.begin(), b.source_indexes.end(), *e.source_index) ==
                                        b.source_indexes.end()))
                continue;
            // Tested after the filters, so truncation means that a further matching event exists;
            // exactly `limit` matches leave the mark unset.
            if (dump.events.size() >= limit) {
                dump.truncated = true;
                return dump;
            }
            ProtocolEventStreamDumpEvent listed;
            listed.timestamp = e.timestamp;
            const auto* kind = d.kind_by_index(e.event_kind_index);
            listed.event_kind_id = kind ? kind->id : "unknown:" + std::to_string(e.event_kind_index);
            listed.event_kind_index = e.event_kind_index;
            if (e.source_index) {
                listed.source_index = e.source_index;
                if (const auto* source = d.source_by_index(*e.source_index)) listed.source_id = source->id;
            }
            listed.event_flag_ids = event_flag_ids_for_indexes(e.flag_indexes, d);
            listed.event_flag_indexes = e.flag_indexes.to_vector();
            listed.payload_hex = hex_encode_bytes(e.payload);
            // The byte limit covers the JSON text of the listed events, not the descriptor or
            // chunk metadata. The sum saturates, so it cannot wrap back below the limit.
            bytes = saturating_add(bytes, codec::write_json_text(listed).size());
            // The event that crosses the limit is left out, one that meets it exactly is kept. Two
            // events of 300 bytes under a limit of 500 give a dump of one.
            if (b.byte_limit && bytes > *b.byte_limit) {
                dump.truncated = true;
                return dump;
            }
            dump.events.push_back(std::move(listed));
        }
    }
    return dump;
}
