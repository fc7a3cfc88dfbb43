/*
 * Holds the parsed index as plain values, with the index owning its chunk references and each
 * reference owning its metadata and, where present, one raster entry. Comparison goes member by
 * member, so two indexes with the same chunks in a different order are unequal.
 */
#pragma once
// "chunks/packed-index.json.gz" (inflated) of an event-stream artifact: one
// reference per chunk, with the raster packet entry of raster chunks.  Read
// only; recording storage checks the values after reading.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/event_stream/event_stream_chunk.h"
#include "protocol/common/validated_text_rules.h"

struct RuntimeRasterChunkIndexEntry {
    Identifier view_id;
    std::uint64_t sequence = 0;
    std::uint64_t timestamp_us = 0;
    bool key = false;
    std::uint64_t payload_bytes = 0;
    // Kept optional so that absence stays distinct from sequence 0, which is itself a value the
    // type can hold.
    std::optional<std::uint64_t> dependency_start_sequence;
    friend bool operator==(const RuntimeRasterChunkIndexEntry&, const RuntimeRasterChunkIndexEntry&) = default;
    PLORIMETH_CODEC_TYPE(RuntimeRasterChunkIndexEntry);
};

struct RuntimeEventStreamPackedChunkRef {
    std::optional<RuntimeRasterChunkIndexEntry> raster;
    ProtocolEventStreamChunkMetadata metadata;
    std::string body_file;
    // Offset and length are two independent 64-bit numbers. Compare body_len with the file size
    // minus body_offset, once the offset is known to fit, since their sum can wrap.
    std::uint64_t body_offset = 0;
    std::uint64_t body_len = 0;
    std::string codec;
    friend bool operator==(const RuntimeEventStreamPackedChunkRef&, const RuntimeEventStreamPackedChunkRef&) = default;
    PLORIMETH_CODEC_TYPE(RuntimeEventStreamPackedChunkRef);
};

struct RuntimeEventStreamPackedChunkIndex {
    std::optional<std::uint64_t> raster_recording_from_sequence;
    std::string format_id;
    std::uint16_t format_version = 0;
    std::uint64_t chunk_max_bytes = 0;
    std::vector<RuntimeEventStreamPackedChunkRef> chunks;
    friend bool operator==(const RuntimeEventStreamPackedChunkIndex&,
                           const RuntimeEventStreamPackedChunkIndex&) = default;
    PLORIMETH_CODEC_TYPE(RuntimeEventStreamPackedChunkIndex);
};
