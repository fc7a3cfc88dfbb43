#pragma once
// The errors of event-stream admission, storage and projection, each with
// its debugging form.  Variants and fields are declared in the order their
// debugging forms print them.

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>

#include "protocol/common/debugging_form.h"
#include "protocol/common/hex_decode_error.h"
#include "protocol/common/validated_text.h"

struct EventStreamError {
    struct InvalidFormat {
        static constexpr std::string_view debug_name = "InvalidFormat";
        std::string format_id;
        std::uint16_t format_version{};
        auto debug_fields() const {
            return std::tuple{debugging::named("format_id", format_id),
                              debugging::named("format_version", format_version)};
        }
        friend bool operator==(const InvalidFormat&, const InvalidFormat&) = default;
    };
    struct EmptyEventKindCatalog {
        static constexpr std::string_view debug_name = "EmptyEventKindCatalog";
        friend bool operator==(const EmptyEventKindCatalog&, const EmptyEventKindCatalog&) = default;
    };
    struct DuplicateEventKindId {
        static constexpr std::string_view debug_name = "DuplicateEventKindId";
        std::string id;
        auto debug_fields() const { return std::tuple{debugging::named("id", id)}; }
        friend bool operator==(const DuplicateEventKindId&, const DuplicateEventKindId&) = default;
    };
    struct DuplicateEventKindIndex {
        static constexpr std::string_view debug_name = "DuplicateEventKindIndex";
        std::uint64_t index{};
        auto debug_fields() const { return std::tuple{debugging::named("index", index)}; }
        friend bool operator==(const DuplicateEventKindIndex&, const DuplicateEventKindIndex&) = default;
    };
    struct DuplicateSourceId {
        static constexpr std::string_view debug_name = "DuplicateSourceId";
        std::string id;
        auto debug_fields() const { return std::tuple{debugging::named("id", id)}; }
        friend bool operator==(const DuplicateSourceId&, const DuplicateSourceId&) = default;
    };
    struct DuplicateSourceIndex {
        static constexpr std::string_view debug_name = "DuplicateSourceIndex";
        std::uint64_t index{};
        auto debug_fields() const { return std::tuple{debugging::named("index", index)}; }
        friend bool operator==(const DuplicateSourceIndex&, const DuplicateSourceIndex&) = default;
    };
    struct DuplicateEventFlagId {
        static constexpr std::string_view debug_name = "DuplicateEventFlagId";
        std::string id;
        auto debug_fields() const { return std::tuple{debugging::named("id", id)}; }
        friend bool operator==(const DuplicateEventFlagId&, const DuplicateEventFlagId&) = default;
    };
    struct DuplicateEventFlagIndex {
        static constexpr std::string_view debug_name = "DuplicateEventFlagIndex";
        std::uint64_t index{};
        auto debug_fields() const { return std::tuple{debugging::named("index", index)}; }
        friend bool operator==(const DuplicateEventFlagIndex&, const DuplicateEventFlagIndex&) = default;
    };
    struct DescriptorIndexOutOfRange {
        static constexpr std::string_view debug_name = "DescriptorIndexOutOfRange";
        std::string_view table;
        std::uint64_t index{};
        std::uint64_t max_exclusive{};
        auto debug_fields() const {
            return std::tuple{debugging::named("table", table),
                              debugging::named("index", index),
                              debugging::named("max_exclusive", max_exclusive)};
        }
        friend bool operator==(const DescriptorIndexOutOfRange&, const DescriptorIndexOutOfRange&) = default;
    };
    struct InvalidPresenceBitset {
        static constexpr std::string_view debug_name = "InvalidPresenceBitset";
        std::uint64_t event_kind_index{};
        std::uint8_t bits{};
        auto debug_fields() const {
            return std::tuple{debugging::named("event_kind_index", event_kind_index),
                              debugging::named("bits", bits)};
        }
        friend bool operator==(const InvalidPresenceBitset&, const InvalidPresenceBitset&) = default;
    };
    struct UnknownEventKindIndex {
        static constexpr std::string_view debug_name = "UnknownEventKindIndex";
        std::uint64_t index{};
        auto debug_fields() const { return std::tuple{debugging::named("index", index)}; }
        friend bool operator==(const UnknownEventKindIndex&, const UnknownEventKindIndex&) = default;
    };
    struct UnknownSourceIndex {
        static constexpr std::string_view debug_name = "UnknownSourceIndex";
        std::uint64_t index{};
        auto debug_fields() const { return std::tuple{debugging::named("index", index)}; }
        friend bool operator==(const UnknownSourceIndex&, const UnknownSourceIndex&) = default;
    };
    struct UnknownEventFlagIndex {
        static constexpr std::string_view debug_name = "UnknownEventFlagIndex";
        std::uint64_t index{};
        auto debug_fields() const { return std::tuple{debugging::named("index", index)}; }
        friend bool operator==(const UnknownEventFlagIndex&, const UnknownEventFlagIndex&) = default;
    };
    struct InvalidBehaviorTimelineMapping {
        static constexpr std::string_view debug_name = "InvalidBehaviorTimelineMapping";
        std::string reason;
        auto debug_fields() const { return std::tuple{debugging::named("reason", reason)}; }
        friend bool operator==(const InvalidBehaviorTimelineMapping&,
                               const InvalidBehaviorTimelineMapping&) = default;
    };
    struct InvalidViewProjection {
        static constexpr std::string_view debug_name = "InvalidViewProjection";
        std::string reason;
        auto debug_fields() const { return std::tuple{debugging::named("reason", reason)}; }
        friend bool operator==(const InvalidViewProjection&, const InvalidViewProjection&) = default;
    };
    struct UnknownViewChannel {
        static constexpr std::string_view debug_name = "UnknownViewChannel";
        Identifier channel_id;
        auto debug_fields() const { return std::tuple{debugging::named("channel_id", channel_id)}; }
        friend bool operator==(const UnknownViewChannel&, const UnknownViewChannel&) = default;
    };
    struct OffsetOverflow {
        static constexpr std::string_view debug_name = "OffsetOverflow";
        friend bool operator==(const OffsetOverflow&, const OffsetOverflow&) = default;
    };
    struct SourceNotAllowed {
        static constexpr std::string_view debug_name = "SourceNotAllowed";
        std::uint64_t event_kind_index{};
        auto debug_fields() const {
            return std::tuple{debugging::named("event_kind_index", event_kind_index)};
        }
        friend bool operator==(const SourceNotAllowed&, const SourceNotAllowed&) = default;
    };
    struct SourceRequired {
        static constexpr std::string_view debug_name = "SourceRequired";
        std::uint64_t event_kind_index{};
        auto debug_fields() const {
            return std::tuple{debugging::named("event_kind_index", event_kind_index)};
        }
        friend bool operator==(const SourceRequired&, const SourceRequired&) = default;
    };
    struct PresenceBitsetRequired {
        static constexpr std::string_view debug_name = "PresenceBitsetRequired";
        std::uint64_t event_kind_index{};
        std::string_view field;
        auto debug_fields() const {
            return std::tuple{debugging::named("event_kind_index", event_kind_index),
                              debugging::named("field", field)};
        }
        friend bool operator==(const PresenceBitsetRequired&, const PresenceBitsetRequired&) = default;
    };
    struct PayloadSizeMismatch {
        static constexpr std::string_view debug_name = "PayloadSizeMismatch";
        std::uint64_t event_kind_index{};
        std::uint64_t expected{};
        std::uint64_t actual{};
        auto debug_fields() const {
            return std::tuple{debugging::named("event_kind_index", event_kind_index),
                              debugging::named("expected", expected),
                              debugging::named("actual", actual)};
        }
        friend bool operator==(const PayloadSizeMismatch&, const PayloadSizeMismatch&) = default;
    };
    struct PayloadSizeExceedsLimit {
        static constexpr std::string_view debug_name = "PayloadSizeExceedsLimit";
        std::uint64_t event_kind_index{};
        std::uint64_t max_size{};
        std::uint64_t actual{};
        auto debug_fields() const {
            return std::tuple{debugging::named("event_kind_index", event_kind_index),
                              debugging::named("max_size", max_size),
                              debugging::named("actual", actual)};
        }
        friend bool operator==(const PayloadSizeExceedsLimit&, const PayloadSizeExceedsLimit&) = default;
    };
    struct NonIncreasingTimestamp {
        static constexpr std::string_view debug_name = "NonIncreasingTimestamp";
        std::uint64_t previous{};
        std::uint64_t next{};
        auto debug_fields() const {
            return std::tuple{debugging::named("previous", previous), debugging::named("next", next)};
        }
        friend bool operator==(const NonIncreasingTimestamp&, const NonIncreasingTimestamp&) = default;
    };
    struct TimestampOverflow {
        static constexpr std::string_view debug_name = "TimestampOverflow";
        friend bool operator==(const TimestampOverflow&, const TimestampOverflow&) = default;
    };
    struct DescriptorAmendmentUnsupported {
        static constexpr std::string_view debug_name = "DescriptorAmendmentUnsupported";
        friend bool operator==(const DescriptorAmendmentUnsupported&,
                               const DescriptorAmendmentUnsupported&) = default;
    };
    struct UnsupportedChunkKind {
        static constexpr std::string_view debug_name = "UnsupportedChunkKind";
        std::uint8_t chunk_kind{};
        auto debug_fields() const { return std::tuple{debugging::named("chunk_kind", chunk_kind)}; }
        friend bool operator==(const UnsupportedChunkKind&, const UnsupportedChunkKind&) = default;
    };
    struct ChunkRecordCountMismatch {
        static constexpr std::string_view debug_name = "ChunkRecordCountMismatch";
        std::uint64_t declared{};
        std::uint64_t decoded{};
        auto debug_fields() const {
            return std::tuple{debugging::named("declared", declared), debugging::named("decoded", decoded)};
        }
        friend bool operator==(const ChunkRecordCountMismatch&, const ChunkRecordCountMismatch&) = default;
    };
    struct ChunkRangeMismatch {
        static constexpr std::string_view debug_name = "ChunkRangeMismatch";
        friend bool operator==(const ChunkRangeMismatch&, const ChunkRangeMismatch&) = default;
    };
    struct ChunkBodyTrailingBytes {
        static constexpr std::string_view debug_name = "ChunkBodyTrailingBytes";
        std::uint64_t remaining{};
        auto debug_fields() const { return std::tuple{debugging::named("remaining", remaining)}; }
        friend bool operator==(const ChunkBodyTrailingBytes&, const ChunkBodyTrailingBytes&) = default;
    };
    struct MalformedChunkBody {
        static constexpr std::string_view debug_name = "MalformedChunkBody";
        std::string reason;
        auto debug_fields() const { return std::tuple{debugging::named("reason", reason)}; }
        friend bool operator==(const MalformedChunkBody&, const MalformedChunkBody&) = default;
    };
    struct UnknownEventKindFilter {
        static constexpr std::string_view debug_name = "UnknownEventKindFilter";
        std::string filter;
        auto debug_fields() const { return std::tuple{debugging::named("filter", filter)}; }
        friend bool operator==(const UnknownEventKindFilter&, const UnknownEventKindFilter&) = default;
    };
    struct UnknownSourceFilter {
        static constexpr std::string_view debug_name = "UnknownSourceFilter";
        std::string filter;
        auto debug_fields() const { return std::tuple{debugging::named("filter", filter)}; }
        friend bool operator==(const UnknownSourceFilter&, const UnknownSourceFilter&) = default;
    };
    struct DumpBoundsRequired {
        static constexpr std::string_view debug_name = "DumpBoundsRequired";
        friend bool operator==(const DumpBoundsRequired&, const DumpBoundsRequired&) = default;
    };
    struct ProtocolProjectionFailed {
        static constexpr std::string_view debug_name = "ProtocolProjectionFailed";
        std::string reason;
        auto debug_fields() const { return std::tuple{debugging::named("reason", reason)}; }
        friend bool operator==(const ProtocolProjectionFailed&, const ProtocolProjectionFailed&) = default;
    };
    struct ProtocolAdmissionBodyLengthMismatch {
        static constexpr std::string_view debug_name = "ProtocolAdmissionBodyLengthMismatch";
        std::uint64_t metadata_body_len{};
        std::uint64_t body_hex_byte_count{};
        auto debug_fields() const {
            return std::tuple{debugging::named("metadata_body_len", metadata_body_len),
                              debugging::named("body_hex_byte_count", body_hex_byte_count)};
        }
        friend bool operator==(const ProtocolAdmissionBodyLengthMismatch&,
                               const ProtocolAdmissionBodyLengthMismatch&) = default;
    };
    struct ProtocolAdmissionUsizeOverflow {
        static constexpr std::string_view debug_name = "ProtocolAdmissionUsizeOverflow";
        std::string_view field;
        std::uint64_t value{};
        auto debug_fields() const {
            return std::tuple{debugging::named("field", field), debugging::named("value", value)};
        }
        friend bool operator==(const ProtocolAdmissionUsizeOverflow&,
                               const ProtocolAdmissionUsizeOverflow&) = default;
    };
    struct ProtocolAdmissionInvalidHex {
        static constexpr std::string_view debug_name = "ProtocolAdmissionInvalidHex";
        HexDecodeError reason;
        auto debug_fields() const { return std::tuple{debugging::named("reason", reason)}; }
        friend bool operator==(const ProtocolAdmissionInvalidHex&,
                               const ProtocolAdmissionInvalidHex&) = default;
    };
    struct RecordingLimitReached {
        static constexpr std::string_view debug_name = "RecordingLimitReached";
        std::uint64_t stream_len{};
        std::uint64_t max_bytes{};
        auto debug_fields() const {
            return std::tuple{debugging::named("stream_len", stream_len),
                              debugging::named("max_bytes", max_bytes)};
        }
        friend bool operator==(const RecordingLimitReached&, const RecordingLimitReached&) = default;
    };
    struct RecordingLimitBelowChunkSize {
        static constexpr std::string_view debug_name = "RecordingLimitBelowChunkSize";
        std::uint64_t effective_limit_bytes{};
        std::uint64_t chunk_body_bytes{};
        auto debug_fields() const {
            return std::tuple{debugging::named("effective_limit_bytes", effective_limit_bytes),
                              debugging::named("chunk_body_bytes", chunk_body_bytes)};
        }
        friend bool operator==(const RecordingLimitBelowChunkSize&,
                               const RecordingLimitBelowChunkSize&) = default;
    };
    struct RecordingLimitBelowDependencyGroup {
        static constexpr std::string_view debug_name = "RecordingLimitBelowDependencyGroup";
        std::uint64_t effective_limit_bytes{};
        auto debug_fields() const {
            return std::tuple{debugging::named("effective_limit_bytes", effective_limit_bytes)};
        }
        friend bool operator==(const RecordingLimitBelowDependencyGroup&,
                               const RecordingLimitBelowDependencyGroup&) = default;
    };
    struct FixedWindowCaptureNotTriggered {
        static constexpr std::string_view debug_name = "FixedWindowCaptureNotTriggered";
        friend bool operator==(const FixedWindowCaptureNotTriggered&,
                               const FixedWindowCaptureNotTriggered&) = default;
    };
    struct FixedWindowCaptureAlreadyCommitted {
        static constexpr std::string_view debug_name = "FixedWindowCaptureAlreadyCommitted";
        friend bool operator==(const FixedWindowCaptureAlreadyCommitted&,
                               const FixedWindowCaptureAlreadyCommitted&) = default;
    };
    struct InvalidSessionIntent {
        static constexpr std::string_view debug_name = "InvalidSessionIntent";
        std::string reason;
        auto debug_fields() const { return std::tuple{debugging::named("reason", reason)}; }
        friend bool operator==(const InvalidSessionIntent&, const InvalidSessionIntent&) = default;
    };
    struct ProtocolAdmissionUnsupportedChunkKind {
        static constexpr std::string_view debug_name = "ProtocolAdmissionUnsupportedChunkKind";
        std::uint8_t chunk_kind_code{};
        auto debug_fields() const { return std::tuple{debugging::named("chunk_kind_code", chunk_kind_code)}; }
        friend bool operator==(const ProtocolAdmissionUnsupportedChunkKind&,
                               const ProtocolAdmissionUnsupportedChunkKind&) = default;
    };
    struct ProtocolAdmissionChunkKindMismatch {
        static constexpr std::string_view debug_name = "ProtocolAdmissionChunkKindMismatch";
        std::string_view chunk_kind;
        std::uint8_t chunk_kind_code{};
        auto debug_fields() const {
            return std::tuple{debugging::named("chunk_kind", chunk_kind),
                              debugging::named("chunk_kind_code", chunk_kind_code)};
        }
        friend bool operator==(const ProtocolAdmissionChunkKindMismatch&,
                               const ProtocolAdmissionChunkKindMismatch&) = default;
    };
    struct TruncatedVarint {
        static constexpr std::string_view debug_name = "TruncatedVarint";
        friend bool operator==(const TruncatedVarint&, const TruncatedVarint&) = default;
    };
    struct VarintOverflow {
        static constexpr std::string_view debug_name = "VarintOverflow";
        friend bool operator==(const VarintOverflow&, const VarintOverflow&) = default;
    };
    std::variant<
        InvalidFormat, EmptyEventKindCatalog, DuplicateEventKindId, DuplicateEventKindIndex,
        DuplicateSourceId, DuplicateSourceIndex, DuplicateEventFlagId, DuplicateEventFlagIndex,
        DescriptorIndexOutOfRange, InvalidPresenceBitset, UnknownEventKindIndex, UnknownSourceIndex,
        UnknownEventFlagIndex, InvalidBehaviorTimelineMapping, InvalidViewProjection, UnknownViewChannel,
        OffsetOverflow, SourceNotAllowed, SourceRequired, PresenceBitsetRequired, PayloadSizeMismatch,
        PayloadSizeExceedsLimit, NonIncreasingTimestamp, TimestampOverflow, DescriptorAmendmentUnsupported,
        UnsupportedChunkKind, ChunkRecordCountMismatch, ChunkRangeMismatch, ChunkBodyTrailingBytes,
        MalformedChunkBody, UnknownEventKindFilter, UnknownSourceFilter, DumpBoundsRequired,
        ProtocolProjectionFailed, ProtocolAdmissionBodyLengthMismatch, ProtocolAdmissionUsizeOverflow,
        ProtocolAdmissionInvalidHex, RecordingLimitReached, RecordingLimitBelowChunkSize,
        RecordingLimitBelowDependencyGroup, FixedWindowCaptureNotTriggered,
        FixedWindowCaptureAlreadyCommitted, InvalidSessionIntent, ProtocolAdmissionUnsupportedChunkKind,
        ProtocolAdmissionChunkKindMismatch, TruncatedVarint, VarintOverflow>
        value;
    friend bool operator==(const EventStreamError&, const EventStreamError&) = default;
};
void write_debugging_form(std::string& out, const EventStreamError& value);
