/*
 * Binds the chunk structs to their wire keys. The tables nest: a chunk holds its metadata, which
 * holds the integrity record.
 */
#include "protocol/event_stream/event_stream_chunk.h"

#include "protocol/codec/declare.h"

PLORIMETH_RECORD(ProtocolEventStreamChunkIntegrity, required("status", &T::status), optional("checksum", &T::checksum));

// chunk_kind and chunk_kind_code are separate required keys, and this table does not compare them.
PLORIMETH_RECORD(ProtocolEventStreamChunkMetadata, required("chunk_kind", &T::chunk_kind),
                 required("chunk_kind_code", &T::chunk_kind_code), required("sequence", &T::sequence),
                 required("record_count", &T::record_count), required("body_len", &T::body_len),
                 required("base_timestamp", &T::base_timestamp),
                 required("first_timestamp_delta", &T::first_timestamp_delta),
                 required("last_timestamp_delta", &T::last_timestamp_delta), required("chunk_flags", &T::chunk_flags),
                 required("integrity", &T::integrity));

// body_hex is carried as text; nothing here decodes it or compares it with body_len.
PLORIMETH_RECORD(ProtocolEventStreamChunk, required("metadata", &T::metadata),
                 required("body_hex", &T::body_hex, WriteRule::always));
