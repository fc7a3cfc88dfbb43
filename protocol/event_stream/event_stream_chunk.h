#pragma once
// One chunk of an event stream: its metadata (stored in packed chunk indexes
// and shown in dumps), its integrity record, and the chunk with its body.

#include <cstdint>
#include <optional>
#include <string>

#include "protocol/codec/codec.h"

PLORIMETH_ENUM(ProtocolEventStreamChunkKind, descriptor_amendment, event_batch, other);
PLORIMETH_ENUM(ProtocolEventStreamChunkIntegrityStatus, not_present, provided, verified, invalid);

struct ProtocolEventStreamChunkIntegrity {
    ProtocolEventStreamChunkIntegrityStatus status = ProtocolEventStreamChunkIntegrityStatus::not_present;
    std::optional<std::uint64_t> checksum;  // always written, null when absent
    friend bool operator==(const ProtocolEventStreamChunkIntegrity&,
                           const ProtocolEventStreamChunkIntegrity&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolEventStreamChunkIntegrity);
};

struct ProtocolEventStreamChunkMetadata {
    ProtocolEventStreamChunkKind chunk_kind = ProtocolEventStreamChunkKind::event_batch;
    std::uint8_t chunk_kind_code = 0;
    std::uint64_t sequence = 0;
    std::uint64_t record_count = 0;
    std::uint64_t body_len = 0;
    std::uint64_t base_timestamp = 0;
    std::uint64_t first_timestamp_delta = 0;
    std::uint64_t last_timestamp_delta = 0;
    std::uint64_t chunk_flags = 0;
    ProtocolEventStreamChunkIntegrity integrity;
    friend bool operator==(const ProtocolEventStreamChunkMetadata&, const ProtocolEventStreamChunkMetadata&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolEventStreamChunkMetadata);
};

// Read only: the element of an inspection session's `chunks`.
struct ProtocolEventStreamChunk {
    ProtocolEventStreamChunkMetadata metadata;
    std::string body_hex;  // checked by the stream core when the chunk is admitted
    friend bool operator==(const ProtocolEventStreamChunk&, const ProtocolEventStreamChunk&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolEventStreamChunk);
};
