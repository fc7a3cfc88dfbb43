/*
 * Gives sample-stream code one error type that can hold any of its failures. Each failure is a
 * small struct with the values needed to explain it, and SampleStreamError wraps a variant over
 * them. A caller builds the matching struct, stores it in value and hands the wrapper on; the
 * receiver visits the variant or prints it through write_debugging_form. A new case needs both its
 * struct or alias and an entry in the variant.
 */
#pragma once
// The errors of sample-stream admission, storage and projection, each with
// its debugging form.  Variants and fields are declared in the order their
// debugging forms print them; the cases both stream families hold are
// declared once, in protocol/common/stream_error_cases.h.

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>

#include "protocol/common/debugging_form.h"
#include "protocol/common/hex_decode_error.h"
#include "protocol/common/stream_error_cases.h"
#include "protocol/common/validated_text.h"

// The cases are nested so that their names stay local to this error. Each lists its fields again
// in its describe macro, so a new field has to be added in both places to show up in the debugging
// form.
struct SampleStreamError {
    struct MissingDescriptorLengthPrefix {
        PLORIMETH_DESCRIBE(MissingDescriptorLengthPrefix);
    };
    // Carries the length and the limit together, as the other size cases do, so the report shows
    // by how much the limit was passed: 5000 against 4096 is 904 too many.
    struct DescriptorLengthExceedsLimit {
        std::uint64_t descriptor_len{};
        std::uint64_t limit{};
        PLORIMETH_DESCRIBE(DescriptorLengthExceedsLimit, descriptor_len, limit);
    };
    struct StreamExceedsMaxBytes {
        std::uint64_t stream_len{};
        std::uint64_t max_bytes{};
        PLORIMETH_DESCRIBE(StreamExceedsMaxBytes, stream_len, max_bytes);
    };
    // Here the expected value is a total length, so compare it with the whole input length and not
    // with the descriptor alone.
    struct DescriptorTruncated {
        std::uint64_t expected_total_len{};
        std::uint64_t actual_len{};
        PLORIMETH_DESCRIBE(DescriptorTruncated, expected_total_len, actual_len);
    };
    // The one case in this struct described with PLORIMETH_DESCRIBE_VALUE. InvalidFormat also
    // holds a single string but uses the form with named fields, so the two macros should not be
    // swapped.
    struct DescriptorCodec {
        std::string value;
        PLORIMETH_DESCRIBE_VALUE(DescriptorCodec, value);
    };
    struct InvalidFormat {
        std::string format;
        PLORIMETH_DESCRIBE(InvalidFormat, format);
    };
    struct EmptyChannels {
        PLORIMETH_DESCRIBE(EmptyChannels);
    };
    struct InvalidSpatialView {
        std::string reason;
        PLORIMETH_DESCRIBE(InvalidSpatialView, reason);
    };
    struct InvalidTimebase {
        std::string reason;
        PLORIMETH_DESCRIBE(InvalidTimebase, reason);
    };
    // Has the same payload as ZeroScaleDenominator. Only the type tells which half of the fraction
    // was zero, so the two compare unequal even for the same channel.
    struct ZeroScaleNumerator {
        Identifier channel_id;
        PLORIMETH_DESCRIBE(ZeroScaleNumerator, channel_id);
    };
    struct ZeroScaleDenominator {
        Identifier channel_id;
        PLORIMETH_DESCRIBE(ZeroScaleDenominator, channel_id);
    };
    struct DuplicateChannelId {
        Identifier channel_id;
        PLORIMETH_DESCRIBE(DuplicateChannelId, channel_id);
    };
    struct InvalidBehaviorTimelineMapping {
        Identifier channel_id;
        std::string reason;
        PLORIMETH_DESCRIBE(InvalidBehaviorTimelineMapping, channel_id, reason);
    };
    // The channel, the field and the reason are kept apart, so code can act on the field without
    // parsing a message.
    struct InvalidChannelDisplayMetadata {
        Identifier channel_id;
        std::string field;
        std::string reason;
        PLORIMETH_DESCRIBE(InvalidChannelDisplayMetadata, channel_id, field, reason);
    };
    // Both numbers are kept so that the remainder can be worked out: 50 bytes with a frame size of
    // 16 leave 2.
    struct PartialFrame {
        std::uint64_t frame_bytes{};
        std::uint64_t frame_size{};
        PLORIMETH_DESCRIBE(PartialFrame, frame_bytes, frame_size);
    };
    // Keeps both bytes as they were found, together with the frame index, so the mismatch can be
    // located and judged from the report.
    struct InvalidServiceInverse {
        std::uint64_t frame_index{};
        std::uint8_t service{};
        std::uint8_t inverse{};
        PLORIMETH_DESCRIBE(InvalidServiceInverse, frame_index, service, inverse);
    };
    struct ReservedServiceBitsSet {
        std::uint64_t frame_index{};
        std::uint8_t service{};
        PLORIMETH_DESCRIBE(ReservedServiceBitsSet, frame_index, service);
    };
    // The count shows whether the range was empty: with a frame_count of 0 no index is valid.
    struct FrameIndexOutOfRange {
        std::uint64_t frame_index{};
        std::uint64_t frame_count{};
        PLORIMETH_DESCRIBE(FrameIndexOutOfRange, frame_index, frame_count);
    };
    struct ChannelIndexOutOfRange {
        std::uint64_t channel_index{};
        std::uint64_t channel_count{};
        PLORIMETH_DESCRIBE(ChannelIndexOutOfRange, channel_index, channel_count);
    };
    using InvalidSessionIntent = stream_error::InvalidSessionIntent;
    using FixedWindowCaptureNotTriggered = stream_error::FixedWindowCaptureNotTriggered;
    // Declared here, while the neighbouring trigger case is an alias to a struct shared with the
    // other stream family. Changing an aliased case affects both families; changing this one does
    // not.
    struct FixedWindowCaptureByteQuotaExceeded {
        std::uint64_t staged_bytes{};
        std::uint64_t max_staged_bytes{};
        PLORIMETH_DESCRIBE(FixedWindowCaptureByteQuotaExceeded, staged_bytes, max_staged_bytes);
    };
    struct VisualizationSinkAlreadyActive {
        PLORIMETH_DESCRIBE(VisualizationSinkAlreadyActive);
    };
    struct InvalidRecordingName {
        std::string name;
        std::string reason;
        PLORIMETH_DESCRIBE(InvalidRecordingName, name, reason);
    };
    struct FinalRecordingAlreadyExists {
        std::string name;
        PLORIMETH_DESCRIBE(FinalRecordingAlreadyExists, name);
    };
    // Pairs the writer's backlog with the buffer size, both in bytes.
    struct RecordingBufferOverflow {
        std::uint64_t writer_lag_bytes{};
        std::uint64_t buffer_max_bytes{};
        PLORIMETH_DESCRIBE(RecordingBufferOverflow, writer_lag_bytes, buffer_max_bytes);
    };
    // The limit is the effective one, so it can differ from a configured number. Below one frame,
    // not even a single frame would fit.
    struct RecordingLimitBelowFrameSize {
        std::uint64_t effective_limit_bytes{};
        std::uint64_t frame_size{};
        PLORIMETH_DESCRIBE(RecordingLimitBelowFrameSize, effective_limit_bytes, frame_size);
    };
    using InvalidViewProjection = stream_error::InvalidViewProjection;
    using DumpBoundsRequired = stream_error::DumpBoundsRequired;
    using ProtocolProjectionFailed = stream_error::ProtocolProjectionFailed;
    using ProtocolAdmissionInvalidHex = stream_error::ProtocolAdmissionInvalidHex;
    using ProtocolAdmissionBodyLengthMismatch = stream_error::ProtocolAdmissionBodyLengthMismatch;
    using ProtocolAdmissionUsizeOverflow = stream_error::ProtocolAdmissionUsizeOverflow;
    // Both numbers are 64-bit and adjacent, so the compiler won't notice if they are swapped;
    // expected comes first.
    struct ProtocolAdmissionFrameSequenceMismatch {
        std::uint64_t expected{};
        std::uint64_t actual{};
        PLORIMETH_DESCRIBE(ProtocolAdmissionFrameSequenceMismatch, expected, actual);
    };
    struct ProtocolAdmissionFrameMetadataMismatch {
        // A view, not an owned string, unlike the text in the other cases declared here. The
        // characters must outlive the error, so pass a string literal or other static text and
        // never a temporary std::string.
        std::string_view field;
        std::uint64_t expected{};
        std::uint64_t actual{};
        PLORIMETH_DESCRIBE(ProtocolAdmissionFrameMetadataMismatch, field, expected, actual);
    };
    using UnknownViewChannel = stream_error::UnknownViewChannel;
    using OffsetOverflow = stream_error::OffsetOverflow;
    // The order matters beyond printing: a default-constructed SampleStreamError holds the first
    // alternative, MissingDescriptorLengthPrefix, and not an empty state. Adding a case elsewhere
    // in the list also shifts the index of those after it.
    std::variant<MissingDescriptorLengthPrefix, DescriptorLengthExceedsLimit, StreamExceedsMaxBytes,
                 DescriptorTruncated, DescriptorCodec, InvalidFormat, EmptyChannels, InvalidSpatialView,
                 InvalidTimebase, ZeroScaleNumerator, ZeroScaleDenominator, DuplicateChannelId,
                 InvalidBehaviorTimelineMapping, InvalidChannelDisplayMetadata, PartialFrame, InvalidServiceInverse,
                 ReservedServiceBitsSet, FrameIndexOutOfRange, ChannelIndexOutOfRange, InvalidSessionIntent,
                 FixedWindowCaptureNotTriggered, FixedWindowCaptureByteQuotaExceeded, VisualizationSinkAlreadyActive,
                 InvalidRecordingName, FinalRecordingAlreadyExists, RecordingBufferOverflow,
                 RecordingLimitBelowFrameSize, InvalidViewProjection, DumpBoundsRequired, ProtocolProjectionFailed,
                 ProtocolAdmissionInvalidHex, ProtocolAdmissionBodyLengthMismatch, ProtocolAdmissionUsizeOverflow,
                 ProtocolAdmissionFrameSequenceMismatch, ProtocolAdmissionFrameMetadataMismatch, UnknownViewChannel,
                 OffsetOverflow>
        value;
    // Compares the active alternative first and then its fields, so every case, aliases included,
    // must itself be comparable for this to compile.
    friend bool operator==(const SampleStreamError&, const SampleStreamError&) = default;
};
// A free function beside the type, so that calls with a SampleStreamError find it by
// argument-dependent lookup.
void write_debugging_form(std::string& out, const SampleStreamError& value);
