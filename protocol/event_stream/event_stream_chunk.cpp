#include "protocol/event_stream/event_stream_chunk.h"

#include "protocol/codec/declare.h"
#include "protocol/common/declare_enum.h"

PLORIMETH_STORED_ENUM(ProtocolEventStreamChunkKind, "descriptor_amendment", "event_batch", "other");
PLORIMETH_STORED_ENUM(ProtocolEventStreamChunkIntegrityStatus, "not_present", "provided", "verified", "invalid");

template <> struct codec::RecordSpec<ProtocolEventStreamChunkIntegrity> {
    using T = ProtocolEventStreamChunkIntegrity;
    static constexpr std::string_view type_name = "ProtocolEventStreamChunkIntegrity";
    static constexpr auto fields = codec::fields(codec::required("status", &T::status),
                                                 codec::optional("checksum", &T::checksum));
};

template <> struct codec::RecordSpec<ProtocolEventStreamChunkMetadata> {
    using T = ProtocolEventStreamChunkMetadata;
    static constexpr std::string_view type_name = "ProtocolEventStreamChunkMetadata";
    static constexpr auto fields = codec::fields(
        codec::required("chunk_kind", &T::chunk_kind),
        codec::required("chunk_kind_code", &T::chunk_kind_code),
        codec::required("sequence", &T::sequence),
        codec::required("record_count", &T::record_count),
        codec::required("body_len", &T::body_len),
        codec::required("base_timestamp", &T::base_timestamp),
        codec::required("first_timestamp_delta", &T::first_timestamp_delta),
        codec::required("last_timestamp_delta", &T::last_timestamp_delta),
        codec::required("chunk_flags", &T::chunk_flags),
        codec::required("integrity", &T::integrity));
};

template <> struct codec::RecordSpec<ProtocolEventStreamChunk> {
    using T = ProtocolEventStreamChunk;
    static constexpr std::string_view type_name = "ProtocolEventStreamChunk";
    static constexpr auto fields = codec::fields(
        codec::required("metadata", &T::metadata),
        codec::required("body_hex", &T::body_hex, codec::WriteRule::always));
};

template struct codec::Codec<ProtocolEventStreamChunkIntegrity>;
template struct codec::Codec<ProtocolEventStreamChunkMetadata>;
template struct codec::Codec<ProtocolEventStreamChunk>;
