#pragma once
// The errors of sample-stream admission, storage and projection, each with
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
