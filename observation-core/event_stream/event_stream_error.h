#pragma once
// Failures of the event-stream core.  Each variant is a plain value that owns
// its texts; `fields` lists the members in declaration order so that the one
// debugging form below can render every variant the same way.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "protocol/sample_stream/validated_text.h"

// A field that renders as Identifier("...") although it is held as a text.
struct IdentifierForm {
    const std::string& text;
};

#define PLORIMETH_ERROR_NAME(N)                 \
    static constexpr std::string_view name = #N; \
    friend bool operator==(const N&, const N&) = default
#define PLORIMETH_ERROR_FIELDS(...) \
    template <class F> void fields(F&& f) const { __VA_ARGS__; }
#define PLORIMETH_ERROR_EMPTY(N)          \
    struct N {                            \
        PLORIMETH_ERROR_NAME(N);          \
        template <class F> void fields(F&&) const {} \
    }

namespace hex_decode_error {
struct OddLength {
    PLORIMETH_ERROR_NAME(OddLength);
    std::uint64_t len = 0;
    PLORIMETH_ERROR_FIELDS(f("len", len))
};
struct NonHexCharacter {
    PLORIMETH_ERROR_NAME(NonHexCharacter);
    std::uint64_t position = 0;
    PLORIMETH_ERROR_FIELDS(f("position", position))
};
}  // namespace hex_decode_error

// Why a hexadecimal body text could not be decoded.
struct HexDecodeError {
    std::variant<hex_decode_error::OddLength, hex_decode_error::NonHexCharacter> value;
    friend bool operator==(const HexDecodeError&, const HexDecodeError&) = default;
};

namespace event_stream_error {
struct InvalidFormat {
    PLORIMETH_ERROR_NAME(InvalidFormat);
    std::string format_id;
    std::uint16_t format_version = 0;
    PLORIMETH_ERROR_FIELDS(f("format_id", format_id); f("format_version", format_version))
};
PLORIMETH_ERROR_EMPTY(EmptyEventKindCatalog);
struct DuplicateEventKindId { PLORIMETH_ERROR_NAME(DuplicateEventKindId); std::string id; PLORIMETH_ERROR_FIELDS(f("id", id)) };
struct DuplicateEventKindIndex { PLORIMETH_ERROR_NAME(DuplicateEventKindIndex); std::uint64_t index = 0; PLORIMETH_ERROR_FIELDS(f("index", index)) };
struct DuplicateSourceId { PLORIMETH_ERROR_NAME(DuplicateSourceId); std::string id; PLORIMETH_ERROR_FIELDS(f("id", id)) };
struct DuplicateSourceIndex { PLORIMETH_ERROR_NAME(DuplicateSourceIndex); std::uint64_t index = 0; PLORIMETH_ERROR_FIELDS(f("index", index)) };
struct DuplicateEventFlagId { PLORIMETH_ERROR_NAME(DuplicateEventFlagId); std::string id; PLORIMETH_ERROR_FIELDS(f("id", id)) };
struct DuplicateEventFlagIndex { PLORIMETH_ERROR_NAME(DuplicateEventFlagIndex); std::uint64_t index = 0; PLORIMETH_ERROR_FIELDS(f("index", index)) };
struct DescriptorIndexOutOfRange {
    PLORIMETH_ERROR_NAME(DescriptorIndexOutOfRange);
    std::string_view table;
    std::uint64_t index = 0;
    std::uint64_t max_exclusive = 0;
    PLORIMETH_ERROR_FIELDS(f("table", table); f("index", index); f("max_exclusive", max_exclusive))
};
struct InvalidPresenceBitset {
    PLORIMETH_ERROR_NAME(InvalidPresenceBitset);
    std::uint64_t event_kind_index = 0;
    std::uint8_t bits = 0;
    PLORIMETH_ERROR_FIELDS(f("event_kind_index", event_kind_index); f("bits", bits))
};
struct UnknownEventKindIndex { PLORIMETH_ERROR_NAME(UnknownEventKindIndex); std::uint64_t index = 0; PLORIMETH_ERROR_FIELDS(f("index", index)) };
struct UnknownSourceIndex { PLORIMETH_ERROR_NAME(UnknownSourceIndex); std::uint64_t index = 0; PLORIMETH_ERROR_FIELDS(f("index", index)) };
struct UnknownEventFlagIndex { PLORIMETH_ERROR_NAME(UnknownEventFlagIndex); std::uint64_t index = 0; PLORIMETH_ERROR_FIELDS(f("index", index)) };
struct InvalidBehaviorTimelineMapping { PLORIMETH_ERROR_NAME(InvalidBehaviorTimelineMapping); std::string reason; PLORIMETH_ERROR_FIELDS(f("reason", reason)) };
struct InvalidViewProjection { PLORIMETH_ERROR_NAME(InvalidViewProjection); std::string reason; PLORIMETH_ERROR_FIELDS(f("reason", reason)) };
struct UnknownViewChannel { PLORIMETH_ERROR_NAME(UnknownViewChannel); Identifier channel_id; PLORIMETH_ERROR_FIELDS(f("channel_id", IdentifierForm{channel_id})) };
PLORIMETH_ERROR_EMPTY(OffsetOverflow);
struct SourceNotAllowed { PLORIMETH_ERROR_NAME(SourceNotAllowed); std::uint64_t event_kind_index = 0; PLORIMETH_ERROR_FIELDS(f("event_kind_index", event_kind_index)) };
struct SourceRequired { PLORIMETH_ERROR_NAME(SourceRequired); std::uint64_t event_kind_index = 0; PLORIMETH_ERROR_FIELDS(f("event_kind_index", event_kind_index)) };
struct PresenceBitsetRequired {
    PLORIMETH_ERROR_NAME(PresenceBitsetRequired);
    std::uint64_t event_kind_index = 0;
    std::string_view field;
    PLORIMETH_ERROR_FIELDS(f("event_kind_index", event_kind_index); f("field", field))
};
struct PayloadSizeMismatch {
    PLORIMETH_ERROR_NAME(PayloadSizeMismatch);
    std::uint64_t event_kind_index = 0, expected = 0, actual = 0;
    PLORIMETH_ERROR_FIELDS(f("event_kind_index", event_kind_index); f("expected", expected); f("actual", actual))
};
struct PayloadSizeExceedsLimit {
    PLORIMETH_ERROR_NAME(PayloadSizeExceedsLimit);
    std::uint64_t event_kind_index = 0, max_size = 0, actual = 0;
    PLORIMETH_ERROR_FIELDS(f("event_kind_index", event_kind_index); f("max_size", max_size); f("actual", actual))
};
struct NonIncreasingTimestamp {
    PLORIMETH_ERROR_NAME(NonIncreasingTimestamp);
    std::uint64_t previous = 0, next = 0;
    PLORIMETH_ERROR_FIELDS(f("previous", previous); f("next", next))
};
PLORIMETH_ERROR_EMPTY(TimestampOverflow);
PLORIMETH_ERROR_EMPTY(DescriptorAmendmentUnsupported);
struct UnsupportedChunkKind { PLORIMETH_ERROR_NAME(UnsupportedChunkKind); std::uint8_t chunk_kind = 0; PLORIMETH_ERROR_FIELDS(f("chunk_kind", chunk_kind)) };
struct ChunkRecordCountMismatch {
    PLORIMETH_ERROR_NAME(ChunkRecordCountMismatch);
    std::uint64_t declared = 0, decoded = 0;
    PLORIMETH_ERROR_FIELDS(f("declared", declared); f("decoded", decoded))
};
PLORIMETH_ERROR_EMPTY(ChunkRangeMismatch);
struct ChunkBodyTrailingBytes { PLORIMETH_ERROR_NAME(ChunkBodyTrailingBytes); std::uint64_t remaining = 0; PLORIMETH_ERROR_FIELDS(f("remaining", remaining)) };
struct MalformedChunkBody { PLORIMETH_ERROR_NAME(MalformedChunkBody); std::string reason; PLORIMETH_ERROR_FIELDS(f("reason", reason)) };
struct UnknownEventKindFilter { PLORIMETH_ERROR_NAME(UnknownEventKindFilter); std::string filter; PLORIMETH_ERROR_FIELDS(f("filter", filter)) };
struct UnknownSourceFilter { PLORIMETH_ERROR_NAME(UnknownSourceFilter); std::string filter; PLORIMETH_ERROR_FIELDS(f("filter", filter)) };
PLORIMETH_ERROR_EMPTY(DumpBoundsRequired);
struct ProtocolProjectionFailed { PLORIMETH_ERROR_NAME(ProtocolProjectionFailed); std::string reason; PLORIMETH_ERROR_FIELDS(f("reason", reason)) };
struct ProtocolAdmissionBodyLengthMismatch {
    PLORIMETH_ERROR_NAME(ProtocolAdmissionBodyLengthMismatch);
    std::uint64_t metadata_body_len = 0, body_hex_byte_count = 0;
    PLORIMETH_ERROR_FIELDS(f("metadata_body_len", metadata_body_len); f("body_hex_byte_count", body_hex_byte_count))
};
struct ProtocolAdmissionUsizeOverflow {
    PLORIMETH_ERROR_NAME(ProtocolAdmissionUsizeOverflow);
    std::string_view field;
    std::uint64_t value = 0;
    PLORIMETH_ERROR_FIELDS(f("field", field); f("value", value))
};
struct ProtocolAdmissionInvalidHex { PLORIMETH_ERROR_NAME(ProtocolAdmissionInvalidHex); HexDecodeError reason; PLORIMETH_ERROR_FIELDS(f("reason", reason)) };
struct RecordingLimitReached {
    PLORIMETH_ERROR_NAME(RecordingLimitReached);
    std::uint64_t stream_len = 0, max_bytes = 0;
    PLORIMETH_ERROR_FIELDS(f("stream_len", stream_len); f("max_bytes", max_bytes))
};
struct RecordingLimitBelowChunkSize {
    PLORIMETH_ERROR_NAME(RecordingLimitBelowChunkSize);
    std::uint64_t effective_limit_bytes = 0, chunk_body_bytes = 0;
    PLORIMETH_ERROR_FIELDS(f("effective_limit_bytes", effective_limit_bytes); f("chunk_body_bytes", chunk_body_bytes))
};
struct RecordingLimitBelowDependencyGroup {
    PLORIMETH_ERROR_NAME(RecordingLimitBelowDependencyGroup);
    std::uint64_t effective_limit_bytes = 0;
    PLORIMETH_ERROR_FIELDS(f("effective_limit_bytes", effective_limit_bytes))
};
PLORIMETH_ERROR_EMPTY(FixedWindowCaptureNotTriggered);
PLORIMETH_ERROR_EMPTY(FixedWindowCaptureAlreadyCommitted);
struct InvalidSessionIntent { PLORIMETH_ERROR_NAME(InvalidSessionIntent); std::string reason; PLORIMETH_ERROR_FIELDS(f("reason", reason)) };
struct ProtocolAdmissionUnsupportedChunkKind {
    PLORIMETH_ERROR_NAME(ProtocolAdmissionUnsupportedChunkKind);
    std::uint8_t chunk_kind_code = 0;
    PLORIMETH_ERROR_FIELDS(f("chunk_kind_code", chunk_kind_code))
};
struct ProtocolAdmissionChunkKindMismatch {
    PLORIMETH_ERROR_NAME(ProtocolAdmissionChunkKindMismatch);
    std::string_view chunk_kind;
    std::uint8_t chunk_kind_code = 0;
    PLORIMETH_ERROR_FIELDS(f("chunk_kind", chunk_kind); f("chunk_kind_code", chunk_kind_code))
};
PLORIMETH_ERROR_EMPTY(TruncatedVarint);
PLORIMETH_ERROR_EMPTY(VarintOverflow);
}  // namespace event_stream_error

struct EventStreamError {
    std::variant<
        event_stream_error::InvalidFormat, event_stream_error::EmptyEventKindCatalog,
        event_stream_error::DuplicateEventKindId, event_stream_error::DuplicateEventKindIndex,
        event_stream_error::DuplicateSourceId, event_stream_error::DuplicateSourceIndex,
        event_stream_error::DuplicateEventFlagId, event_stream_error::DuplicateEventFlagIndex,
        event_stream_error::DescriptorIndexOutOfRange, event_stream_error::InvalidPresenceBitset,
        event_stream_error::UnknownEventKindIndex, event_stream_error::UnknownSourceIndex,
        event_stream_error::UnknownEventFlagIndex, event_stream_error::InvalidBehaviorTimelineMapping,
        event_stream_error::InvalidViewProjection, event_stream_error::UnknownViewChannel,
        event_stream_error::OffsetOverflow, event_stream_error::SourceNotAllowed,
        event_stream_error::SourceRequired, event_stream_error::PresenceBitsetRequired,
        event_stream_error::PayloadSizeMismatch, event_stream_error::PayloadSizeExceedsLimit,
        event_stream_error::NonIncreasingTimestamp, event_stream_error::TimestampOverflow,
        event_stream_error::DescriptorAmendmentUnsupported, event_stream_error::UnsupportedChunkKind,
        event_stream_error::ChunkRecordCountMismatch, event_stream_error::ChunkRangeMismatch,
        event_stream_error::ChunkBodyTrailingBytes, event_stream_error::MalformedChunkBody,
        event_stream_error::UnknownEventKindFilter, event_stream_error::UnknownSourceFilter,
        event_stream_error::DumpBoundsRequired, event_stream_error::ProtocolProjectionFailed,
        event_stream_error::ProtocolAdmissionBodyLengthMismatch,
        event_stream_error::ProtocolAdmissionUsizeOverflow,
        event_stream_error::ProtocolAdmissionInvalidHex, event_stream_error::RecordingLimitReached,
        event_stream_error::RecordingLimitBelowChunkSize,
        event_stream_error::RecordingLimitBelowDependencyGroup,
        event_stream_error::FixedWindowCaptureNotTriggered,
        event_stream_error::FixedWindowCaptureAlreadyCommitted,
        event_stream_error::InvalidSessionIntent,
        event_stream_error::ProtocolAdmissionUnsupportedChunkKind,
        event_stream_error::ProtocolAdmissionChunkKindMismatch, event_stream_error::TruncatedVarint,
        event_stream_error::VarintOverflow>
        value;

    template <class V>
        requires(!std::is_same_v<std::remove_cvref_t<V>, EventStreamError>)
    EventStreamError(V&& v) : value(std::forward<V>(v)) {}
    friend bool operator==(const EventStreamError&, const EventStreamError&) = default;

    template <class V> const V* as() const { return std::get_if<V>(&value); }
};

template <class T> using EventStreamResult = std::expected<T, EventStreamError>;

template <class V> std::unexpected<EventStreamError> event_stream_failure(V v) {
    return std::unexpected(EventStreamError(std::move(v)));
}

// The one-line debugging forms: Name, Name { field: value, ... }.
void append_debug(std::string& out, const EventStreamError& error);
void append_debug(std::string& out, const HexDecodeError& error);
std::string debug_text(const EventStreamError& error);
std::string debug_text(const HexDecodeError& error);

// The behavior-timeline "in view" failure that several projections share.
inline std::unexpected<EventStreamError> invalid_view_projection(std::string reason) {
    return event_stream_failure(event_stream_error::InvalidViewProjection{std::move(reason)});
}
