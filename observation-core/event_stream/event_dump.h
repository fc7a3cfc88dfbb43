#pragma once
// The event dump: the events of a stream in readable form, chunk by chunk,
// within caller-given bounds.  The dump records have no protocol declaration
// on this branch yet, so they are declared here.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "observation-core/event_stream/event_stream_error.h"
#include "observation-core/event_stream/event_stream_records.h"
#include "protocol/codec/codec.h"
#include "protocol/stored/event_stream_chunk.h"

struct ProtocolEventStreamDumpBounds {
    std::optional<std::uint64_t> record_count_limit;
    std::optional<std::uint64_t> start_timestamp;
    std::optional<std::uint64_t> end_timestamp;
    std::optional<std::uint64_t> start_chunk_sequence;
    std::optional<std::uint64_t> end_chunk_sequence;
    std::vector<std::uint64_t> event_kind_indexes;
    std::vector<std::uint64_t> source_indexes;
    std::optional<std::uint64_t> byte_limit;
    friend bool operator==(const ProtocolEventStreamDumpBounds&, const ProtocolEventStreamDumpBounds&) = default;
};

struct ProtocolEventStreamDumpEvent {
    std::uint64_t timestamp = 0;
    std::string event_kind_id;
    std::uint64_t event_kind_index = 0;
    std::optional<std::string> source_id;
    std::optional<std::uint64_t> source_index;
    std::vector<std::string> event_flag_ids;
    std::vector<std::uint64_t> event_flag_indexes;
    std::string payload_hex;
    friend bool operator==(const ProtocolEventStreamDumpEvent&, const ProtocolEventStreamDumpEvent&) = default;
};

struct ProtocolEventStreamDump {
    ProtocolEventStreamDescriptor descriptor;
    ProtocolEventStreamDumpBounds bounds;
    std::vector<ProtocolEventStreamChunkMetadata> chunk_metadata;
    std::vector<ProtocolEventStreamDumpEvent> events;
    bool truncated = false;
};

PLORIMETH_CODEC_EXTERN(ProtocolEventStreamDumpBounds);
PLORIMETH_CODEC_EXTERN(ProtocolEventStreamDumpEvent);
PLORIMETH_CODEC_EXTERN(ProtocolEventStreamDump);

inline constexpr std::uint64_t event_dump_record_limit = 1024;

EventStreamResult<ProtocolEventStreamDump> dump_event_stream(const ValidatedEventStreamDescriptor& descriptor,
                                                             const std::vector<EventChunk>& chunks,
                                                             const ProtocolEventStreamDumpBounds& bounds);

std::vector<std::string> event_flag_ids_for_indexes(std::span<const std::uint64_t> indexes,
                                                    const ValidatedEventStreamDescriptor& descriptor);
