#pragma once
// The one error type of the sample-stream core.  Every operation fails with
// one of these variants and callers pass it upward unchanged; its text form
// (`to_string`) is what users see inside the replay handlers' messages.

#include <cstdint>
#include <expected>
#include <string>
#include <variant>

namespace sample_stream {

// Why a frame body given as hexadecimal text could not be decoded.
struct SampleHexError {
    struct OddLength {
        std::uint64_t len;
        friend bool operator==(const OddLength&, const OddLength&) = default;
    };
    struct NonHexCharacter {
        std::uint64_t position;
        friend bool operator==(const NonHexCharacter&, const NonHexCharacter&) = default;
    };
    std::variant<OddLength, NonHexCharacter> value;
    friend bool operator==(const SampleHexError&, const SampleHexError&) = default;
};

struct SampleStreamError {
    // Texts named `channel_id` hold identifiers and print as Identifier("...").
    struct MissingDescriptorLengthPrefix {};
    struct DescriptorLengthExceedsLimit { std::uint64_t descriptor_len, limit; };
    struct StreamExceedsMaxBytes { std::uint64_t stream_len, max_bytes; };
    struct DescriptorTruncated { std::uint64_t expected_total_len, actual_len; };
    struct DescriptorCodec { std::string message; };
    struct InvalidFormat { std::string format; };
    struct EmptyChannels {};
    struct InvalidSpatialView { std::string reason; };
    struct InvalidTimebase { std::string reason; };
    struct ZeroScaleNumerator { std::string channel_id; };
    struct ZeroScaleDenominator { std::string channel_id; };
    struct DuplicateChannelId { std::string channel_id; };
    struct InvalidBehaviorTimelineMapping { std::string channel_id, reason; };
    struct InvalidChannelDisplayMetadata { std::string channel_id, field, reason; };
    struct PartialFrame { std::uint64_t frame_bytes, frame_size; };
    struct InvalidServiceInverse { std::uint64_t frame_index; std::uint8_t service, inverse; };
    struct ReservedServiceBitsSet { std::uint64_t frame_index; std::uint8_t service; };
    struct FrameIndexOutOfRange { std::uint64_t frame_index, frame_count; };
    struct ChannelIndexOutOfRange { std::uint64_t channel_index, channel_count; };
    struct InvalidSessionIntent { std::string reason; };
    struct FixedWindowCaptureNotTriggered {};
    struct FixedWindowCaptureByteQuotaExceeded { std::uint64_t staged_bytes, max_staged_bytes; };
    struct VisualizationSinkAlreadyActive {};
    struct InvalidRecordingName { std::string name, reason; };
    struct FinalRecordingAlreadyExists { std::string name; };
    struct RecordingBufferOverflow { std::uint64_t writer_lag_bytes, buffer_max_bytes; };
    struct RecordingLimitBelowFrameSize { std::uint64_t effective_limit_bytes, frame_size; };
    struct InvalidViewProjection { std::string reason; };
    struct DumpBoundsRequired {};
    struct ProtocolProjectionFailed { std::string reason; };
    struct ProtocolAdmissionInvalidHex { SampleHexError reason; };
    struct ProtocolAdmissionBodyLengthMismatch { std::uint64_t metadata_body_len, body_hex_byte_count; };
    struct ProtocolAdmissionUsizeOverflow { std::string field; std::uint64_t value; };
    struct ProtocolAdmissionFrameSequenceMismatch { std::uint64_t expected, actual; };
    struct ProtocolAdmissionFrameMetadataMismatch { std::string field; std::uint64_t expected, actual; };
    struct UnknownViewChannel { std::string channel_id; };
    struct OffsetOverflow {};

    using Value = std::variant<
        MissingDescriptorLengthPrefix, DescriptorLengthExceedsLimit, StreamExceedsMaxBytes, DescriptorTruncated,
        DescriptorCodec, InvalidFormat, EmptyChannels, InvalidSpatialView, InvalidTimebase, ZeroScaleNumerator,
        ZeroScaleDenominator, DuplicateChannelId, InvalidBehaviorTimelineMapping, InvalidChannelDisplayMetadata,
        PartialFrame, InvalidServiceInverse, ReservedServiceBitsSet, FrameIndexOutOfRange, ChannelIndexOutOfRange,
        InvalidSessionIntent, FixedWindowCaptureNotTriggered, FixedWindowCaptureByteQuotaExceeded,
        VisualizationSinkAlreadyActive, InvalidRecordingName, FinalRecordingAlreadyExists, RecordingBufferOverflow,
        RecordingLimitBelowFrameSize, InvalidViewProjection, DumpBoundsRequired, ProtocolProjectionFailed,
        ProtocolAdmissionInvalidHex, ProtocolAdmissionBodyLengthMismatch, ProtocolAdmissionUsizeOverflow,
        ProtocolAdmissionFrameSequenceMismatch, ProtocolAdmissionFrameMetadataMismatch, UnknownViewChannel,
        OffsetOverflow>;
    Value value;

    template <class V>
        requires std::is_constructible_v<Value, V&&>
    SampleStreamError(V&& v) : value(std::forward<V>(v)) {}

    template <class V> bool is() const { return std::holds_alternative<V>(value); }
    template <class V> const V* get() const { return std::get_if<V>(&value); }

    // Name, then the fields in declaration order:
    //   PartialFrame { frame_bytes: 7, frame_size: 6 }, DescriptorCodec("..."), OffsetOverflow.
    std::string to_string() const;
    friend bool operator==(const SampleStreamError& a, const SampleStreamError& b);
};

template <class T> using Result = std::expected<T, SampleStreamError>;

template <class V> std::unexpected<SampleStreamError> fail(V&& v) {
    return std::unexpected(SampleStreamError(std::forward<V>(v)));
}

// A text in double quotes with the escapes of the text form.
void append_quoted_debug_text(std::string& out, std::string_view text);

}  // namespace sample_stream
