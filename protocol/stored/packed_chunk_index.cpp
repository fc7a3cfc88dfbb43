/*
 * Ties the three packed chunk index records to their stored keys, from the index through its chunk
 * references to the raster entry. Declared order matters as well as names, because the array form
 * is read by position.
 */
#include "protocol/stored/packed_chunk_index.h"

#include "protocol/codec/declare.h"

// view_id is the one member with a text rule attached; the numbers get no range check in this
// declaration, so the code that uses them has to make it.
PLORIMETH_RECORD(RuntimeRasterChunkIndexEntry, required("view_id", &T::view_id).checked(&stored::identifier_rule),
                 required("sequence", &T::sequence), required("timestamp_us", &T::timestamp_us),
                 required("key", &T::key), required("payload_bytes", &T::payload_bytes),
                 optional("dependency_start_sequence", &T::dependency_start_sequence));

PLORIMETH_RECORD(RuntimeEventStreamPackedChunkRef,
                 // First-declared optional: an array may end before it.
                 defaulted("raster", &T::raster), required("metadata", &T::metadata),
                 required("body_file", &T::body_file), required("body_offset", &T::body_offset),
                 required("body_len", &T::body_len), required("codec", &T::codec));

PLORIMETH_RECORD(RuntimeEventStreamPackedChunkIndex,
                 defaulted("raster_recording_from_sequence", &T::raster_recording_from_sequence),
                 required("format_id", &T::format_id), required("format_version", &T::format_version),
                 required("chunk_max_bytes", &T::chunk_max_bytes), required("chunks", &T::chunks));
