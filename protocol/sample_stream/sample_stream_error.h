#pragma once
// The errors of sample-stream and event-stream admission, storage and
// projection, and the hexadecimal decoding error they carry, each with its
// debugging form.  Variants and fields are declared in the order their
// debugging forms print them.

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>

#include "protocol/envelope/debugging_form.h"
#include "protocol/envelope/validated_text.h"

struct HexDecodeError {
    struct OddLength {
        static constexpr std::string_view debug_name = "OddLength";
        std::uint64_t len{};
        auto debug_fields() const { return std::tuple{debugging::named("len", len)}; }
        friend bool operator==(const OddLength&, const OddLength&) = default;
    };
    struct NonHexCharacter {
        static constexpr std::string_view debug_name = "NonHexCharacter";
        std::uint64_t position{};
        auto debug_fields() const { return std::tuple{debugging::named("position", position)}; }
        friend bool operator==(const NonHexCharacter&, const NonHexCharacter&) = default;
    };
    std::variant<OddLength, NonHexCharacter> value;
    friend bool operator==(const HexDecodeError&, const HexDecodeError&) = default;
};
void write_debugging_form(std::string& out, const HexDecodeError& value);

struct SampleStreamError {
    struct MissingDescriptorLengthPrefix {
        static constexpr std::string_view debug_name = "MissingDescriptorLengthPrefix";
        friend bool operator==(const MissingDescriptorLengthPrefix&,
                               const MissingDescriptorLengthPrefix&) = default;
    };
    struct DescriptorLengthExceedsLimit {
        static constexpr std::string_view debug_name = "DescriptorLengthExceedsLimit";
        std::uint64_t descriptor_len{};
        std::uint64_t limit{};
        auto debug_fields() const {
            return std::tuple{debugging::named("descriptor_len", descriptor_len),
                              debugging::named("limit", limit)};
        }
        friend bool operator==(const DescriptorLengthExceedsLimit&,
                               const DescriptorLengthExceedsLimit&) = default;
    };
    struct StreamExceedsMaxBytes {
        static constexpr std::string_view debug_name = "StreamExceedsMaxBytes";
        std::uint64_t stream_len{};
        std::uint64_t max_bytes{};
        auto debug_fields() const {
            return std::tuple{debugging::named("stream_len", stream_len),
                              debugging::named("max_bytes", max_bytes)};
        }
        friend bool operator==(const StreamExceedsMaxBytes&, const StreamExceedsMaxBytes&) = default;
    };
    struct DescriptorTruncated {
        static constexpr std::string_view debug_name = "DescriptorTruncated";
        std::uint64_t expected_total_len{};
        std::uint64_t actual_len{};
        auto debug_fields() const {
            return std::tuple{debugging::named("expected_total_len", expected_total_len),
                              debugging::named("actual_len", actual_len)};
        }
        friend bool operator==(const DescriptorTruncated&, const DescriptorTruncated&) = default;
    };
    struct DescriptorCodec {
        static constexpr std::string_view debug_name = "DescriptorCodec";
        std::string value;
        auto debug_fields() const { return std::tuple{debugging::unnamed(value)}; }
        friend bool operator==(const DescriptorCodec&, const DescriptorCodec&) = default;
    };
    struct InvalidFormat {
        static constexpr std::string_view debug_name = "InvalidFormat";
        std::string format;
        auto debug_fields() const { return std::tuple{debugging::named("format", format)}; }
        friend bool operator==(const InvalidFormat&, const InvalidFormat&) = default;
    };
    struct EmptyChannels {
        static constexpr std::string_view debug_name = "EmptyChannels";
        friend bool operator==(const EmptyChannels&, const EmptyChannels&) = default;
    };
    struct InvalidSpatialView {
        static constexpr std::string_view debug_name = "InvalidSpatialView";
        std::string reason;
        auto debug_fields() const { return std::tuple{debugging::named("reason", reason)}; }
        friend bool operator==(const InvalidSpatialView&, const InvalidSpatialView&) = default;
    };
    struct InvalidTimebase {
        static constexpr std::string_view debug_name = "InvalidTimebase";
        std::string reason;
        auto debug_fields() const { return std::tuple{debugging::named("reason", reason)}; }
        friend bool operator==(const InvalidTimebase&, const InvalidTimebase&) = default;
    };
    struct ZeroScaleNumerator {
        static constexpr std::string_view debug_name = "ZeroScaleNumerator";
        Identifier channel_id;
        auto debug_fields() const { return std::tuple{debugging::named("channel_id", channel_id)}; }
        friend bool operator==(const ZeroScaleNumerator&, const ZeroScaleNumerator&) = default;
    };
    struct ZeroScaleDenominator {
        static constexpr std::string_view debug_name = "ZeroScaleDenominator";
        Identifier channel_id;
        auto debug_fields() const { return std::tuple{debugging::named("channel_id", channel_id)}; }
        friend bool operator==(const ZeroScaleDenominator&, const ZeroScaleDenominator&) = default;
    };
    struct DuplicateChannelId {
        static constexpr std::string_view debug_name = "DuplicateChannelId";
        Identifier channel_id;
        auto debug_fields() const { return std::tuple{debugging::named("channel_id", channel_id)}; }
        friend bool operator==(const DuplicateChannelId&, const DuplicateChannelId&) = default;
    };
    struct InvalidBehaviorTimelineMapping {
        static constexpr std::string_view debug_name = "InvalidBehaviorTimelineMapping";
        Identifier channel_id;
        std::string reason;
        auto debug_fields() const {
            return std::tuple{debugging::named("channel_id", channel_id), debugging::named("reason", reason)};
        }
        friend bool operator==(const InvalidBehaviorTimelineMapping&,
                               const InvalidBehaviorTimelineMapping&) = default;
    };
    struct InvalidChannelDisplayMetadata {
        static constexpr std::string_view debug_name = "InvalidChannelDisplayMetadata";
        Identifier channel_id;
        std::string field;
        std::string reason;
        auto debug_fields() const {
            return std::tuple{debugging::named("channel_id", channel_id),
                              debugging::named("field", field),
                              debugging::named("reason", reason)};
        }
        friend bool operator==(const InvalidChannelDisplayMetadata&,
                               const InvalidChannelDisplayMetadata&) = default;
    };
    struct PartialFrame {
        static constexpr std::string_view debug_name = "PartialFrame";
        std::uint64_t frame_bytes{};
        std::uint64_t frame_size{};
        auto debug_fields() const {
            return std::tuple{debugging::named("frame_bytes", frame_bytes),
                              debugging::named("frame_size", frame_size)};
        }
        friend bool operator==(const PartialFrame&, const PartialFrame&) = default;
    };
    struct InvalidServiceInverse {
        static constexpr std::string_view debug_name = "InvalidServiceInverse";
        std::uint64_t frame_index{};
        std::uint8_t service{};
        std::uint8_t inverse{};
        auto debug_fields() const {
            return std::tuple{debugging::named("frame_index", frame_index),
                              debugging::named("service", service),
                              debugging::named("inverse", inverse)};
        }
        friend bool operator==(const InvalidServiceInverse&, const InvalidServiceInverse&) = default;
    };
    struct ReservedServiceBitsSet {
        static constexpr std::string_view debug_name = "ReservedServiceBitsSet";
        std::uint64_t frame_index{};
        std::uint8_t service{};
        auto debug_fields() const {
            return std::tuple{debugging::named("frame_index", frame_index),
                              debugging::named("service", service)};
        }
        friend bool operator==(const ReservedServiceBitsSet&, const ReservedServiceBitsSet&) = default;
    };
    struct FrameIndexOutOfRange {
        static constexpr std::string_view debug_name = "FrameIndexOutOfRange";
        std::uint64_t frame_index{};
        std::uint64_t frame_count{};
        auto debug_fields() const {
            return std::tuple{debugging::named("frame_index", frame_index),
                              debugging::named("frame_count", frame_count)};
        }
        friend bool operator==(const FrameIndexOutOfRange&, const FrameIndexOutOfRange&) = default;
    };
    struct ChannelIndexOutOfRange {
        static constexpr std::string_view debug_name = "ChannelIndexOutOfRange";
        std::uint64_t channel_index{};
        std::uint64_t channel_count{};
        auto debug_fields() const {
            return std::tuple{debugging::named("channel_index", channel_index),
                              debugging::named("channel_count", channel_count)};
        }
        friend bool operator==(const ChannelIndexOutOfRange&, const ChannelIndexOutOfRange&) = default;
    };
    struct InvalidSessionIntent {
        static constexpr std::string_view debug_name = "InvalidSessionIntent";
        std::string reason;
        auto debug_fields() const { return std::tuple{debugging::named("reason", reason)}; }
        friend bool operator==(const InvalidSessionIntent&, const InvalidSessionIntent&) = default;
    };
    struct FixedWindowCaptureNotTriggered {
        static constexpr std::string_view debug_name = "FixedWindowCaptureNotTriggered";
        friend bool operator==(const FixedWindowCaptureNotTriggered&,
                               const FixedWindowCaptureNotTriggered&) = default;
    };
    struct FixedWindowCaptureByteQuotaExceeded {
        static constexpr std::string_view debug_name = "FixedWindowCaptureByteQuotaExceeded";
        std::uint64_t staged_bytes{};
        std::uint64_t max_staged_bytes{};
        auto debug_fields() const {
            return std::tuple{debugging::named("staged_bytes", staged_bytes),
                              debugging::named("max_staged_bytes", max_staged_bytes)};
        }
        friend bool operator==(const FixedWindowCaptureByteQuotaExceeded&,
                               const FixedWindowCaptureByteQuotaExceeded&) = default;
    };
    struct VisualizationSinkAlreadyActive {
        static constexpr std::string_view debug_name = "VisualizationSinkAlreadyActive";
        friend bool operator==(const VisualizationSinkAlreadyActive&,
                               const VisualizationSinkAlreadyActive&) = default;
    };
    struct InvalidRecordingName {
        static constexpr std::string_view debug_name = "InvalidRecordingName";
        std::string name;
        std::string reason;
        auto debug_fields() const {
            return std::tuple{debugging::named("name", name), debugging::named("reason", reason)};
        }
        friend bool operator==(const InvalidRecordingName&, const InvalidRecordingName&) = default;
    };
    struct FinalRecordingAlreadyExists {
        static constexpr std::string_view debug_name = "FinalRecordingAlreadyExists";
        std::string name;
        auto debug_fields() const { return std::tuple{debugging::named("name", name)}; }
        friend bool operator==(const FinalRecordingAlreadyExists&,
                               const FinalRecordingAlreadyExists&) = default;
    };
    struct RecordingBufferOverflow {
        static constexpr std::string_view debug_name = "RecordingBufferOverflow";
        std::uint64_t writer_lag_bytes{};
        std::uint64_t buffer_max_bytes{};
        auto debug_fields() const {
            return std::tuple{debugging::named("writer_lag_bytes", writer_lag_bytes),
                              debugging::named("buffer_max_bytes", buffer_max_bytes)};
        }
        friend bool operator==(const RecordingBufferOverflow&, const RecordingBufferOverflow&) = default;
    };
    struct RecordingLimitBelowFrameSize {
        static constexpr std::string_view debug_name = "RecordingLimitBelowFrameSize";
        std::uint64_t effective_limit_bytes{};
        std::uint64_t frame_size{};
        auto debug_fields() const {
            return std::tuple{debugging::named("effective_limit_bytes", effective_limit_bytes),
                              debugging::named("frame_size", frame_size)};
        }
        friend bool operator==(const RecordingLimitBelowFrameSize&,
                               const RecordingLimitBelowFrameSize&) = default;
    };
    struct InvalidViewProjection {
        static constexpr std::string_view debug_name = "InvalidViewProjection";
        std::string reason;
        auto debug_fields() const { return std::tuple{debugging::named("reason", reason)}; }
        friend bool operator==(const InvalidViewProjection&, const InvalidViewProjection&) = default;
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
    struct ProtocolAdmissionInvalidHex {
        static constexpr std::string_view debug_name = "ProtocolAdmissionInvalidHex";
        HexDecodeError reason;
        auto debug_fields() const { return std::tuple{debugging::named("reason", reason)}; }
        friend bool operator==(const ProtocolAdmissionInvalidHex&,
                               const ProtocolAdmissionInvalidHex&) = default;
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
    struct ProtocolAdmissionFrameSequenceMismatch {
        static constexpr std::string_view debug_name = "ProtocolAdmissionFrameSequenceMismatch";
        std::uint64_t expected{};
        std::uint64_t actual{};
        auto debug_fields() const {
            return std::tuple{debugging::named("expected", expected), debugging::named("actual", actual)};
        }
        friend bool operator==(const ProtocolAdmissionFrameSequenceMismatch&,
                               const ProtocolAdmissionFrameSequenceMismatch&) = default;
    };
    struct ProtocolAdmissionFrameMetadataMismatch {
        static constexpr std::string_view debug_name = "ProtocolAdmissionFrameMetadataMismatch";
        std::string_view field;
        std::uint64_t expected{};
        std::uint64_t actual{};
        auto debug_fields() const {
            return std::tuple{debugging::named("field", field),
                              debugging::named("expected", expected),
                              debugging::named("actual", actual)};
        }
        friend bool operator==(const ProtocolAdmissionFrameMetadataMismatch&,
                               const ProtocolAdmissionFrameMetadataMismatch&) = default;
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
    std::variant<MissingDescriptorLengthPrefix, DescriptorLengthExceedsLimit, StreamExceedsMaxBytes,
                 DescriptorTruncated, DescriptorCodec, InvalidFormat, EmptyChannels, InvalidSpatialView,
                 InvalidTimebase, ZeroScaleNumerator, ZeroScaleDenominator, DuplicateChannelId,
                 InvalidBehaviorTimelineMapping, InvalidChannelDisplayMetadata, PartialFrame,
                 InvalidServiceInverse, ReservedServiceBitsSet, FrameIndexOutOfRange, ChannelIndexOutOfRange,
                 InvalidSessionIntent, FixedWindowCaptureNotTriggered, FixedWindowCaptureByteQuotaExceeded,
                 VisualizationSinkAlreadyActive, InvalidRecordingName, FinalRecordingAlreadyExists,
                 RecordingBufferOverflow, RecordingLimitBelowFrameSize, InvalidViewProjection,
                 DumpBoundsRequired, ProtocolProjectionFailed, ProtocolAdmissionInvalidHex,
                 ProtocolAdmissionBodyLengthMismatch, ProtocolAdmissionUsizeOverflow,
                 ProtocolAdmissionFrameSequenceMismatch, ProtocolAdmissionFrameMetadataMismatch,
                 UnknownViewChannel, OffsetOverflow>
        value;
    friend bool operator==(const SampleStreamError&, const SampleStreamError&) = default;
};
void write_debugging_form(std::string& out, const SampleStreamError& value);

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
