#include "protocol/stored/packed_chunk_index.h"

#include "protocol/codec/declare.h"

template <> struct codec::RecordSpec<RuntimeRasterChunkIndexEntry> {
    using T = RuntimeRasterChunkIndexEntry;
    static constexpr std::string_view type_name = "RuntimeRasterChunkIndexEntry";
    static constexpr auto fields = codec::fields(
        codec::required("view_id", &T::view_id).checked(&stored::identifier_rule), codec::required("sequence", &T::sequence),
        codec::required("timestamp_us", &T::timestamp_us), codec::required("key", &T::key),
        codec::required("payload_bytes", &T::payload_bytes),
        codec::optional("dependency_start_sequence", &T::dependency_start_sequence));
};

template <> struct codec::RecordSpec<RuntimeEventStreamPackedChunkRef> {
    using T = RuntimeEventStreamPackedChunkRef;
    static constexpr std::string_view type_name = "RuntimeEventStreamPackedChunkRef";
    static constexpr auto fields = codec::fields(
        // First-declared optional: an array may end before it.
        codec::defaulted("raster", &T::raster),
        codec::required("metadata", &T::metadata), codec::required("body_file", &T::body_file),
        codec::required("body_offset", &T::body_offset), codec::required("body_len", &T::body_len),
        codec::required("codec", &T::codec));
};

template <> struct codec::RecordSpec<RuntimeEventStreamPackedChunkIndex> {
    using T = RuntimeEventStreamPackedChunkIndex;
    static constexpr std::string_view type_name = "RuntimeEventStreamPackedChunkIndex";
    static constexpr auto fields = codec::fields(
        codec::defaulted("raster_recording_from_sequence", &T::raster_recording_from_sequence),
        codec::required("format_id", &T::format_id),
        codec::required("format_version", &T::format_version),
        codec::required("chunk_max_bytes", &T::chunk_max_bytes),
        codec::required("chunks", &T::chunks));
};

template struct codec::Codec<RuntimeRasterChunkIndexEntry>;
template struct codec::Codec<RuntimeEventStreamPackedChunkRef>;
template struct codec::Codec<RuntimeEventStreamPackedChunkIndex>;
