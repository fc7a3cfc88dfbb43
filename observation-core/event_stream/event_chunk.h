#pragma once
// Event chunks: the hexadecimal chunk of a session or stored index, and the
// packed event batch inside its body.  Every length and count in a body is
// checked against the bytes that remain before it is used.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "observation-core/event_stream/event_stream_error.h"
#include "observation-core/event_stream/event_stream_records.h"
#include "protocol/event_stream/event_stream_chunk.h"

EventStreamResult<EventChunk> decode_protocol_event_chunk(const ProtocolEventStreamChunk& chunk);

EventStreamResult<std::vector<EventRecord>> decode_event_chunk_body(const ValidatedEventStreamDescriptor& descriptor,
                                                                    std::optional<std::uint64_t> previous_timestamp,
                                                                    const EventChunk& chunk);

EventStreamResult<std::uint64_t> read_leb128_u64(std::span<const std::uint8_t> bytes, std::size_t& cursor);

// Appends the shortest encoding; what batch writers and fixtures produce.
void write_leb128_u64(std::vector<std::uint8_t>& out, std::uint64_t value);

// The indexes of the declared flags whose bit is set, in declaration order.
EventFlagIndexes collect_flag_indexes(const std::vector<EventFlagEntry>& flags, std::uint64_t bitset);
