#pragma once
// The event dump: the events of a stream in readable form, chunk by chunk,
// within caller-given bounds.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "observation-core/event_stream/event_stream_error.h"
#include "observation-core/event_stream/event_stream_records.h"
#include "protocol/replay/event_stream_dumps.h"

inline constexpr std::uint64_t event_dump_record_limit = 1024;

EventStreamResult<ProtocolEventStreamDump> dump_event_stream(const ValidatedEventStreamDescriptor& descriptor,
                                                             const std::vector<EventChunk>& chunks,
                                                             const ProtocolEventStreamDumpBounds& bounds);

// The chunk as listed: its kind named from the raw code (2 a descriptor
// amendment, 16 an event batch, any other code "other"), its body length and
// whether it carried a checksum.
ProtocolEventStreamChunkMetadata event_chunk_metadata(const EventChunk& chunk);

std::vector<std::string> event_flag_ids_for_indexes(std::span<const std::uint64_t> indexes,
                                                    const ValidatedEventStreamDescriptor& descriptor);
