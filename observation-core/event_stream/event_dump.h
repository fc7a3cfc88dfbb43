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

std::vector<std::string> event_flag_ids_for_indexes(std::span<const std::uint64_t> indexes,
                                                    const ValidatedEventStreamDescriptor& descriptor);
