/*
 * Carries failures of streams, artifacts, persistence and observation storage as plain values that
 * can be compared and turned into debugging text. An error type is a struct around one
 * std::variant named value; its nested structs are the cases, which name themselves with
 * debug_name and list their data in debug_fields. Errors nest by value: HexDecodeError can travel
 * inside SampleStreamError, which can travel inside RuntimeStreamArtifactError. That nesting fixes
 * the order of definitions, as the inner type must be complete first. Nothing here detects a
 * failure; the raising code fills in the fields.
 */
#pragma once
// The system's own error types and the identifier records and states they
// carry, each with its debugging form.  Variants and fields are declared in
// the order their debugging forms print them.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>

#include "protocol/envelope/debugging_form.h"
#include "protocol/envelope/validated_text.h"

// A struct of its own and not a bare string, so an artifact id passed where a
// RuntimeStreamCaptureId is wanted fails to compile. The text is not checked here, so an empty id
// can be represented.
struct RuntimeStreamArtifactId {
    // A static constexpr member is implicitly inline, so the name needs no definition in a source
    // file and takes no room in the object. Renaming the struct does not change this text; edit
    // both together.
    static constexpr std::string_view debug_name = "RuntimeStreamArtifactId";
    std::string value;
    // One value is still wrapped in a tuple, so the writer gets the same kind of result for one
    // field as for several. unnamed hands it over without a field name.
    auto debug_fields() const { return std::tuple{debugging::unnamed(value)}; }
    friend bool operator==(const RuntimeStreamArtifactId&, const RuntimeStreamArtifactId&) = default;
};
void write_debugging_form(const RuntimeStreamArtifactId& value, std::string& out);

// Has no conversion to or from RuntimeStreamArtifactId, and the two cannot be compared even when
// they hold the same text.
struct RuntimeStreamCaptureId {
    static constexpr std::string_view debug_name = "RuntimeStreamCaptureId";
    std::string value;
    auto debug_fields() const { return std::tuple{debugging::unnamed(value)}; }
    friend bool operator==(const RuntimeStreamCaptureId&, const RuntimeStreamCaptureId&) = default;
};
void write_debugging_form(const RuntimeStreamCaptureId& value, std::string& out);

// Values run from 0 to 3 without gaps and serve as indexes into the name table in error_types.cpp.
// Insert or reorder here only together with that table, or the debugging form prints another
// enumerator's name.
enum class RuntimeStreamArtifactFileRole : std::uint8_t {
    Descriptor,
    PayloadIndex,
    PayloadBody,
    RetainedModel
};
void write_debugging_form(RuntimeStreamArtifactFileRole value, std::string& out);

// A fifth kind added after DerivedJson, which is 3, would need a fifth name and an array size of 5
// in its write_debugging_form.
enum class RuntimeStreamArtifactKind : std::uint8_t {
    EventStream,
    SampleStream,
    ObservationArtifact,
    DerivedJson
};
void write_debugging_form(RuntimeStreamArtifactKind value, std::string& out);

// Read is 0, so a value-initialised operation is Read. That is what a default-constructed
// PersistenceError holds.
enum class PersistenceIoOperation : std::uint8_t { Read, Write };
void write_debugging_form(PersistenceIoOperation value, std::string& out);

// RecordKindPayloadMismatch uses this twice, for the record and for its payload, so that the two
// can be set against each other.
enum class ObservationRecordKind : std::uint8_t {
    Lifecycle,
    ChannelDeclared,
    Marker,
    ProviderRecord,
    Quality,
    ArtifactReference
};
void write_debugging_form(ObservationRecordKind value, std::string& out);

// The numbers 0 to 6 are table indexes, and nothing here limits which state may follow which. A
// test such as state > Running would take in Stopping, Completed, Failed and Canceled alike.
enum class ObservationSessionLifecycleState : std::uint8_t {
    Configured,
    Starting,
    Running,
    Stopping,
    Completed,
    Failed,
    Canceled
};
void write_debugging_form(ObservationSessionLifecycleState value, std::string& out);

// Tells why a hex text could not be turned into bytes. Both stream errors hold it by value in
// their ProtocolAdmissionInvalidHex case, so it has to be defined before them.
struct HexDecodeError {
    // Two hex digits make one byte, so an odd count leaves half a byte over: a len of 5 is two
    // bytes and one stray digit.
    struct OddLength {
        static constexpr std::string_view debug_name = "OddLength";
        std::uint64_t len{};
        auto debug_fields() const { return std::tuple{debugging::named("len", len)}; }
        friend bool operator==(const OddLength&, const OddLength&) = default;
    };
    // Keeps the place of the bad character but not the character itself; the input text is needed
    // to see what stood there.
    struct NonHexCharacter {
        static constexpr std::string_view debug_name = "NonHexCharacter";
        std::uint64_t position{};
        auto debug_fields() const { return std::tuple{debugging::named("position", position)}; }
        friend bool operator==(const NonHexCharacter&, const NonHexCharacter&) = default;
    };
    // OddLength comes first, so a default-constructed HexDecodeError holds OddLength with len 0.
    // No state means "no error"; absence has to be expressed outside the type, for instance with
    // std::optional.
    std::variant<OddLength, NonHexCharacter> value;
    // Variants are equal only when they hold the same alternative with equal contents: OddLength 3
    // and NonHexCharacter 3 are different errors.
    friend bool operator==(const HexDecodeError&, const HexDecodeError&) = default;
};
void write_debugging_form(const HexDecodeError& value, std::string& out);

// Several case names here return in EventStreamError, at times with other fields, so qualify them
// with the outer type wherever both are handled.
struct SampleStreamError {
    // Without data there is no debug_fields. A field added later needs an entry in one, because
    // operator== picks it up by itself but the debugging form is fed through debug_fields.
    struct MissingDescriptorLengthPrefix {
        static constexpr std::string_view debug_name = "MissingDescriptorLengthPrefix";
        friend bool operator==(const MissingDescriptorLengthPrefix&,
                               const MissingDescriptorLengthPrefix&) = default;
    };
    // Holds the refused length beside its limit: 120 against 100 is 20 too many. Both are
    // std::uint64_t, so a braced {100, 120} would compile and swap their meaning.
    struct DescriptorLengthExceedsLimit {
        static constexpr std::string_view debug_name = "DescriptorLengthExceedsLimit";
        std::uint64_t descriptor_len{};
        std::uint64_t limit{};
        // The label is a separate literal from the member's name, so renaming a member leaves the
        // debugging form unchanged until the literal is edited too.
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
    // The shortfall is left for the reader to work out: an expected total of 40 with an actual
    // length of 25 is 15 short.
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
    // Passes a codec's message on as text. No typed cause is kept, so callers can show it but
    // cannot branch on it.
    struct DescriptorCodec {
        static constexpr std::string_view debug_name = "DescriptorCodec";
        std::string value;
        auto debug_fields() const { return std::tuple{debugging::unnamed(value)}; }
        friend bool operator==(const DescriptorCodec&, const DescriptorCodec&) = default;
    };
    // Its namesake in EventStreamError splits the format into format_id and format_version, so one
    // handler cannot read the fields of both.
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
    // reason is free text and takes part in operator==. Two failures of this kind with different
    // wording are unequal, so comparing whole errors depends on the exact words.
    struct InvalidSpatialView {
        static constexpr std::string_view debug_name = "InvalidSpatialView";
        std::string reason;
        auto debug_fields() const { return std::tuple{debugging::named("reason", reason)}; }
        friend bool operator==(const InvalidSpatialView&, const InvalidSpatialView&) = default;
    };
    // Has the same single field as InvalidSpatialView; tell them apart with std::holds_alternative
    // or std::visit, not by the reason text.
    struct InvalidTimebase {
        static constexpr std::string_view debug_name = "InvalidTimebase";
        std::string reason;
        auto debug_fields() const { return std::tuple{debugging::named("reason", reason)}; }
        friend bool operator==(const InvalidTimebase&, const InvalidTimebase&) = default;
    };
    // A scale of 0 over a positive denominator is 0, which would flatten the channel's samples to
    // one value.
    struct ZeroScaleNumerator {
        static constexpr std::string_view debug_name = "ZeroScaleNumerator";
        Identifier channel_id;
        auto debug_fields() const { return std::tuple{debugging::named("channel_id", channel_id)}; }
        friend bool operator==(const ZeroScaleNumerator&, const ZeroScaleNumerator&) = default;
    };
    // Dividing by zero has no result, hence a case beside the zero numerator. A scale of 0/0 fits
    // both, and the checking code decides which is reported.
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
    // channel_id ties the reason to one channel. The EventStreamError case of this name has no
    // such field, so shared code cannot count on it.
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
    // Narrows the fault in three steps: channel, metadata field, reason. The last two are both
    // strings, so swapping them in a braced initialiser compiles and shows up later in the text.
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
    // The two lengths have similar names and the same type, so mind the order when filling them:
    // frame_bytes first, frame_size second.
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
    // Keeping both bytes lets a reader compare them bit by bit without going back to the stream;
    // frame_index says which frame to look at.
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
    // Holds the whole service byte. Which of its bits count as reserved is not recorded, so take
    // that mask from the checking code.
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
    // The index alone cannot show the fault, so the count goes with it. With indexes from 0, a
    // count of 8 allows 0 to 7, and a count of 0 allows none.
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
    // Laid out like FrameIndexOutOfRange but a separate alternative, so callers can tell a bad
    // channel from a bad frame without comparing text.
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
    // Whether staged_bytes includes the part that was refused is settled where the error is
    // raised; look there before computing from it.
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
    // A lag of 300 with a buffer of 256 is 44 bytes too many. Both are plain copies of numbers, so
    // the error does not change as recording goes on.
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
    // A limit smaller than one frame leaves no room for even the first: 12 bytes cannot hold a
    // frame of 16. Recording for a shorter time does not help.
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
    // The cause is flattened to text here, while ProtocolAdmissionInvalidHex keeps a typed cause
    // that code can branch on.
    struct ProtocolProjectionFailed {
        static constexpr std::string_view debug_name = "ProtocolProjectionFailed";
        std::string reason;
        auto debug_fields() const { return std::tuple{debugging::named("reason", reason)}; }
        friend bool operator==(const ProtocolProjectionFailed&, const ProtocolProjectionFailed&) = default;
    };
    // Nests one error in another: for a text of 5 digits, reason holds HexDecodeError with
    // OddLength 5, and the debugging form reaches it through the label reason.
    struct ProtocolAdmissionInvalidHex {
        static constexpr std::string_view debug_name = "ProtocolAdmissionInvalidHex";
        HexDecodeError reason;
        auto debug_fields() const { return std::tuple{debugging::named("reason", reason)}; }
        friend bool operator==(const ProtocolAdmissionInvalidHex&,
                               const ProtocolAdmissionInvalidHex&) = default;
    };
    // The second number counts bytes and not digits: a body of 8 hex digits is 4 bytes and agrees
    // with a metadata_body_len of 4.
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
    // value stays 64 bits wide, so a number that does not fit a narrower type can still be
    // reported in full.
    struct ProtocolAdmissionUsizeOverflow {
        static constexpr std::string_view debug_name = "ProtocolAdmissionUsizeOverflow";
        // A string_view does not own its characters. Point it at text that outlives the error,
        // such as a string literal; a view of a temporary std::string would dangle before the
        // debugging form is written.
        std::string_view field;
        std::uint64_t value{};
        auto debug_fields() const {
            return std::tuple{debugging::named("field", field), debugging::named("value", value)};
        }
        friend bool operator==(const ProtocolAdmissionUsizeOverflow&,
                               const ProtocolAdmissionUsizeOverflow&) = default;
    };
    // With expected 7 and actual 9, debug_fields gives expected with 7, then actual with 9. Keep
    // that order when filling the case, as the compiler cannot notice a swap.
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
    // One case serves several metadata numbers, and field says which one disagreed. Equality
    // compares the characters field refers to, not their address.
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
    // A new case takes two steps: define the struct above and list it here. The first alternative
    // is the default, so putting one before MissingDescriptorLengthPrefix changes what a
    // default-constructed error holds, and reordering shifts index().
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
    // Comparing the variant needs operator== on each alternative, which is why even the empty
    // cases declare one. A new case without it stops this comparison from compiling.
    friend bool operator==(const SampleStreamError&, const SampleStreamError&) = default;
};
void write_debugging_form(const SampleStreamError& value, std::string& out);

// Counterpart of SampleStreamError for event streams. No base type joins the two, so a change to a
// case that both have must be made in both places.
struct EventStreamError {
    // Id and version are kept apart, so a known id with an unexpected version can be seen at once.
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
    // A catalog can repeat an id or an index, and each has its own case. An entry repeated whole
    // fits both, and the checking code decides which is reported.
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
    // Carries the same field as DuplicateEventKindId, so a handler that keeps only the id no
    // longer knows whether a source or an event kind was repeated.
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
    // Event kinds, sources and flags each have this pair of duplicate id and duplicate index, plus
    // an unknown index case. A further descriptor table would want the same three.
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
    // max_exclusive is the first number that is not allowed: with 10, index 9 passes and 10 is
    // refused. table tells which table the bound belongs to.
    struct DescriptorIndexOutOfRange {
        static constexpr std::string_view debug_name = "DescriptorIndexOutOfRange";
        // Copying the error copies the view and not the characters, so the text must outlive the
        // copies too.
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
    // bits is the whole byte as a number and has to be expanded to see which bits are set: 5 is
    // binary 101, so bits 0 and 2.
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
    // Gives no bound, unlike DescriptorIndexOutOfRange: a number inside the range can also lack an
    // entry when indexes have gaps.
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
    // Concerns a number without an entry. A text filter that matches nothing is reported by
    // UnknownEventKindFilter or UnknownSourceFilter.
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
    // Same debug_name and field as in SampleStreamError, so this case's text alone does not tell
    // which stream type failed; an enclosing case such as EventStreamAdmission does.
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
    // The reverse of SourceRequired: the event kind got a source it must not have. The source
    // itself is not kept.
    struct SourceNotAllowed {
        static constexpr std::string_view debug_name = "SourceNotAllowed";
        std::uint64_t event_kind_index{};
        auto debug_fields() const {
            return std::tuple{debugging::named("event_kind_index", event_kind_index)};
        }
        friend bool operator==(const SourceNotAllowed&, const SourceNotAllowed&) = default;
    };
    // With SourceNotAllowed this makes the presence of a source a matter of the event kind, so the
    // index is enough to look up the broken rule.
    struct SourceRequired {
        static constexpr std::string_view debug_name = "SourceRequired";
        std::uint64_t event_kind_index{};
        auto debug_fields() const {
            return std::tuple{debugging::named("event_kind_index", event_kind_index)};
        }
        friend bool operator==(const SourceRequired&, const SourceRequired&) = default;
    };
    // field comes after the index here, while DescriptorIndexOutOfRange puts its text first;
    // follow this order in a braced initialiser. It is a view and needs lasting text.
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
    // For a payload with one exact size, so both directions fit: expected 8 with actual 6 is two
    // short, and with actual 10 it is two over.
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
    // For a payload with an upper bound, where a smaller size is no fault. Going by the name
    // max_size, 32 of 32 still fits and 33 does not.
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
    // Non-increasing takes in equal times as well as steps back: after previous 10, a next of 10
    // belongs here just as 9 does.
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
    // Keeps the raw number, as an unsupported kind has no name to show. The label is chunk_kind
    // here but chunk_kind_code in ProtocolAdmissionUnsupportedChunkKind.
    struct UnsupportedChunkKind {
        static constexpr std::string_view debug_name = "UnsupportedChunkKind";
        std::uint8_t chunk_kind{};
        auto debug_fields() const { return std::tuple{debugging::named("chunk_kind", chunk_kind)}; }
        friend bool operator==(const UnsupportedChunkKind&, const UnsupportedChunkKind&) = default;
    };
    // The chunk's own count comes first and the count from decoding second: 12 declared with 11
    // decoded is one record lacking.
    struct ChunkRecordCountMismatch {
        static constexpr std::string_view debug_name = "ChunkRecordCountMismatch";
        std::uint64_t declared{};
        std::uint64_t decoded{};
        auto debug_fields() const {
            return std::tuple{debugging::named("declared", declared), debugging::named("decoded", decoded)};
        }
        friend bool operator==(const ChunkRecordCountMismatch&, const ChunkRecordCountMismatch&) = default;
    };
    // Holds neither range, so it tells that they differ but not by how much; the numbers have to
    // come from the raising code.
    struct ChunkRangeMismatch {
        static constexpr std::string_view debug_name = "ChunkRangeMismatch";
        friend bool operator==(const ChunkRangeMismatch&, const ChunkRangeMismatch&) = default;
    };
    // A body read to its end leaves 0 bytes and no error, so remaining should be above zero here;
    // the struct itself does not check it.
    struct ChunkBodyTrailingBytes {
        static constexpr std::string_view debug_name = "ChunkBodyTrailingBytes";
        std::uint64_t remaining{};
        auto debug_fields() const { return std::tuple{debugging::named("remaining", remaining)}; }
        friend bool operator==(const ChunkBodyTrailingBytes&, const ChunkBodyTrailingBytes&) = default;
    };
    // Free text for a body that cannot be read. TruncatedVarint, ChunkBodyTrailingBytes and
    // ChunkRecordCountMismatch are more precise and can be told apart by type.
    struct MalformedChunkBody {
        static constexpr std::string_view debug_name = "MalformedChunkBody";
        std::string reason;
        auto debug_fields() const { return std::tuple{debugging::named("reason", reason)}; }
        friend bool operator==(const MalformedChunkBody&, const MalformedChunkBody&) = default;
    };
    // Quotes the filter as text, since a filter without a match has no index to report.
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
    // Wraps the same HexDecodeError as the sample stream side. In this variant it follows the
    // length and overflow cases, while there it comes before them.
    struct ProtocolAdmissionInvalidHex {
        static constexpr std::string_view debug_name = "ProtocolAdmissionInvalidHex";
        HexDecodeError reason;
        auto debug_fields() const { return std::tuple{debugging::named("reason", reason)}; }
        friend bool operator==(const ProtocolAdmissionInvalidHex&,
                               const ProtocolAdmissionInvalidHex&) = default;
    };
    // Has the two fields of StreamExceedsMaxBytes in SampleStreamError under another case name, so
    // match on the type and not on the fields.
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
    // A limit of 100 against a chunk body of 140 means the chunk cannot fit even in an empty
    // recording.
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
    // Gives the limit but not the size it fell short of, so the gap cannot be worked out as it can
    // in RecordingLimitBelowChunkSize.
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
    // SampleStreamError has no such case, so shared handling of captures must not assume that both
    // types do.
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
    // The kind is given twice, as a name and as a number, and the two disagree. Neither is marked
    // as the right one.
    struct ProtocolAdmissionChunkKindMismatch {
        static constexpr std::string_view debug_name = "ProtocolAdmissionChunkKindMismatch";
        // A view again: if the name was taken from a message, that message's text must live as
        // long as the error.
        std::string_view chunk_kind;
        std::uint8_t chunk_kind_code{};
        auto debug_fields() const {
            return std::tuple{debugging::named("chunk_kind", chunk_kind),
                              debugging::named("chunk_kind_code", chunk_kind_code)};
        }
        friend bool operator==(const ProtocolAdmissionChunkKindMismatch&,
                               const ProtocolAdmissionChunkKindMismatch&) = default;
    };
    // The input ended inside a variable-length number. In the common form a set high bit means
    // that another byte follows, so a lone 0x80 is cut short.
    struct TruncatedVarint {
        static constexpr std::string_view debug_name = "TruncatedVarint";
        friend bool operator==(const TruncatedVarint&, const TruncatedVarint&) = default;
    };
    // Not an early end but too many bits. At seven bits a byte, nine bytes give 63 bits, so a
    // 64-bit number needs at most ten.
    struct VarintOverflow {
        static constexpr std::string_view debug_name = "VarintOverflow";
        friend bool operator==(const VarintOverflow&, const VarintOverflow&) = default;
    };
    // InvalidFormat heads the list, so a default-constructed EventStreamError holds it with
    // version 0. std::visit must accept each alternative, so a new one breaks visitors without a
    // generic branch at compile time.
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
    // OffsetOverflow and TimestampOverflow are both empty and still unequal here, because the
    // variant looks at which alternative is held before its contents.
    friend bool operator==(const EventStreamError&, const EventStreamError&) = default;
};
void write_debugging_form(const EventStreamError& value, std::string& out);

// A variant and not an enum, because four of the six states carry a reason. That reason counts in
// operator==, so to ask just for the state use std::holds_alternative on value.
struct RuntimeStreamArtifactPublicationState {
    // First in the variant, and so the state of a default-constructed value.
    struct Temporary {
        static constexpr std::string_view debug_name = "Temporary";
        friend bool operator==(const Temporary&, const Temporary&) = default;
    };
    struct Finalized {
        static constexpr std::string_view debug_name = "Finalized";
        friend bool operator==(const Finalized&, const Finalized&) = default;
    };
    // Cleaned has a reason of its own, and nothing here copies this one across; code that moves
    // from one state to the other has to hand it on.
    struct PendingCleanup {
        static constexpr std::string_view debug_name = "PendingCleanup";
        std::string reason;
        auto debug_fields() const { return std::tuple{debugging::named("reason", reason)}; }
        friend bool operator==(const PendingCleanup&, const PendingCleanup&) = default;
    };
    struct Cleaned {
        static constexpr std::string_view debug_name = "Cleaned";
        std::string reason;
        auto debug_fields() const { return std::tuple{debugging::named("reason", reason)}; }
        friend bool operator==(const Cleaned&, const Cleaned&) = default;
    };
    struct Aborted {
        static constexpr std::string_view debug_name = "Aborted";
        std::string reason;
        auto debug_fields() const { return std::tuple{debugging::named("reason", reason)}; }
        friend bool operator==(const Aborted&, const Aborted&) = default;
    };
    // Shares its layout with Aborted, so tell them apart by type; the free text of the reasons may
    // read alike.
    struct Rejected {
        static constexpr std::string_view debug_name = "Rejected";
        std::string reason;
        auto debug_fields() const { return std::tuple{debugging::named("reason", reason)}; }
        friend bool operator==(const Rejected&, const Rejected&) = default;
    };
    // The order settles the default and index(), not which state may follow which. A refused
    // change is reported as InvalidPublicationTransition.
    std::variant<Temporary, Finalized, PendingCleanup, Cleaned, Aborted, Rejected> value;
    friend bool operator==(const RuntimeStreamArtifactPublicationState&,
                           const RuntimeStreamArtifactPublicationState&) = default;
};
void write_debugging_form(const RuntimeStreamArtifactPublicationState& value, std::string& out);

// Keeps three levels of knowledge apart: not looked at, checksum present, checksum verified. Treat
// ChecksumPresent on its own, because its name does not say that the checksum was compared.
struct RuntimeStreamArtifactIntegrityStatus {
    // The default as first alternative: a status that was not set says that nothing is known, not
    // that the artifact is good.
    struct NotChecked {
        static constexpr std::string_view debug_name = "NotChecked";
        friend bool operator==(const NotChecked&, const NotChecked&) = default;
    };
    struct ChecksumPresent {
        static constexpr std::string_view debug_name = "ChecksumPresent";
        std::uint64_t checksum_count{};
        auto debug_fields() const { return std::tuple{debugging::named("checksum_count", checksum_count)}; }
        friend bool operator==(const ChecksumPresent&, const ChecksumPresent&) = default;
    };
    // ChecksumPresent with 2 and ChecksumVerified with 2 are unequal inside value, although the
    // member is the same. Going from one to the other means copying the count across.
    struct ChecksumVerified {
        static constexpr std::string_view debug_name = "ChecksumVerified";
        std::uint64_t checksum_count{};
        auto debug_fields() const { return std::tuple{debugging::named("checksum_count", checksum_count)}; }
        friend bool operator==(const ChecksumVerified&, const ChecksumVerified&) = default;
    };
    // Does not say which checksum failed or what values it had; with several checksums, that has
    // to be found again by checking.
    struct ChecksumMismatch {
        static constexpr std::string_view debug_name = "ChecksumMismatch";
        friend bool operator==(const ChecksumMismatch&, const ChecksumMismatch&) = default;
    };
    struct Truncated {
        static constexpr std::string_view debug_name = "Truncated";
        friend bool operator==(const Truncated&, const Truncated&) = default;
    };
    struct DescriptorInvalid {
        static constexpr std::string_view debug_name = "DescriptorInvalid";
        friend bool operator==(const DescriptorInvalid&, const DescriptorInvalid&) = default;
    };
    struct PayloadUnitInvalid {
        static constexpr std::string_view debug_name = "PayloadUnitInvalid";
        friend bool operator==(const PayloadUnitInvalid&, const PayloadUnitInvalid&) = default;
    };
    std::variant<NotChecked, ChecksumPresent, ChecksumVerified, ChecksumMismatch, Truncated,
                 DescriptorInvalid, PayloadUnitInvalid>
        value;
    friend bool operator==(const RuntimeStreamArtifactIntegrityStatus&,
                           const RuntimeStreamArtifactIntegrityStatus&) = default;
};
void write_debugging_form(const RuntimeStreamArtifactIntegrityStatus& value, std::string& out);

// Covers ids, states and relations, with no path in its cases. RuntimeStreamArtifactError wraps it
// in Catalog and adds the file faults.
struct RuntimeStreamArtifactCatalogError {
    // Carries whole states, reasons included, so a refused move out of Cleaned also shows why the
    // artifact was cleaned. Errors whose states differ just in their reasons are unequal.
    struct InvalidPublicationTransition {
        static constexpr std::string_view debug_name = "InvalidPublicationTransition";
        RuntimeStreamArtifactId artifact_id;
        // The state left comes before the state wanted. Both have one type, so filling them the
        // wrong way round compiles and describes the reverse move.
        RuntimeStreamArtifactPublicationState from;
        RuntimeStreamArtifactPublicationState to;
        auto debug_fields() const {
            return std::tuple{debugging::named("artifact_id", artifact_id),
                              debugging::named("from", from),
                              debugging::named("to", to)};
        }
        friend bool operator==(const InvalidPublicationTransition&,
                               const InvalidPublicationTransition&) = default;
    };
    struct DuplicateCaptureId {
        static constexpr std::string_view debug_name = "DuplicateCaptureId";
        RuntimeStreamCaptureId capture_id;
        auto debug_fields() const { return std::tuple{debugging::named("capture_id", capture_id)}; }
        friend bool operator==(const DuplicateCaptureId&, const DuplicateCaptureId&) = default;
    };
    struct DuplicateArtifactId {
        static constexpr std::string_view debug_name = "DuplicateArtifactId";
        RuntimeStreamArtifactId artifact_id;
        auto debug_fields() const { return std::tuple{debugging::named("artifact_id", artifact_id)}; }
        friend bool operator==(const DuplicateArtifactId&, const DuplicateArtifactId&) = default;
    };
    // An id that was mistyped and one whose entry is gone look the same here, as just the id is
    // kept.
    struct UnknownCaptureId {
        static constexpr std::string_view debug_name = "UnknownCaptureId";
        RuntimeStreamCaptureId capture_id;
        auto debug_fields() const { return std::tuple{debugging::named("capture_id", capture_id)}; }
        friend bool operator==(const UnknownCaptureId&, const UnknownCaptureId&) = default;
    };
    struct UnknownArtifactId {
        static constexpr std::string_view debug_name = "UnknownArtifactId";
        RuntimeStreamArtifactId artifact_id;
        auto debug_fields() const { return std::tuple{debugging::named("artifact_id", artifact_id)}; }
        friend bool operator==(const UnknownArtifactId&, const UnknownArtifactId&) = default;
    };
    // Holds the refused word as a string, so a kind that is not known can be shown unchanged.
    struct InvalidCorrelationRelationKind {
        static constexpr std::string_view debug_name = "InvalidCorrelationRelationKind";
        std::string relation_kind;
        auto debug_fields() const { return std::tuple{debugging::named("relation_kind", relation_kind)}; }
        friend bool operator==(const InvalidCorrelationRelationKind&,
                               const InvalidCorrelationRelationKind&) = default;
    };
    struct InvalidCorrelationTargetKind {
        static constexpr std::string_view debug_name = "InvalidCorrelationTargetKind";
        std::string target_kind;
        auto debug_fields() const { return std::tuple{debugging::named("target_kind", target_kind)}; }
        friend bool operator==(const InvalidCorrelationTargetKind&,
                               const InvalidCorrelationTargetKind&) = default;
    };
    // By default this holds InvalidPublicationTransition with both states Temporary, so build the
    // error with its case from the start and do not fill it in later.
    std::variant<InvalidPublicationTransition, DuplicateCaptureId, DuplicateArtifactId, UnknownCaptureId,
                 UnknownArtifactId, InvalidCorrelationRelationKind, InvalidCorrelationTargetKind>
        value;
    friend bool operator==(const RuntimeStreamArtifactCatalogError&,
                           const RuntimeStreamArtifactCatalogError&) = default;
};
void write_debugging_form(const RuntimeStreamArtifactCatalogError& value, std::string& out);

// Gathers the failures of stored stream artifacts. Catalog, event stream and sample stream errors
// stay typed inside it, while file and codec failures arrive as text.
struct RuntimeStreamArtifactError {
    // Its content is unnamed, so no label stands between this case and the inner one, for instance
    // UnknownArtifactId, which does label its artifact_id.
    struct Catalog {
        static constexpr std::string_view debug_name = "Catalog";
        RuntimeStreamArtifactCatalogError value;
        auto debug_fields() const { return std::tuple{debugging::unnamed(value)}; }
        friend bool operator==(const Catalog&, const Catalog&) = default;
    };
    // General file failure in which action tells what was tried. CatalogFileWrite and
    // CatalogFileRename fix the action by their type instead.
    struct Io {
        static constexpr std::string_view debug_name = "Io";
        // Fill this with a literal; text built on the spot would be gone while the error is still
        // in use.
        std::string_view action;
        // Owns its text. Paths compare element by element without touching the disk, so a/b and
        // a/./b are unequal even where they lead to the same file.
        std::filesystem::path path;
        std::string message;
        auto debug_fields() const {
            return std::tuple{debugging::named("action", action),
                              debugging::named("path", path),
                              debugging::named("message", message)};
        }
        friend bool operator==(const Io&, const Io&) = default;
    };
    struct CatalogFileMalformed {
        static constexpr std::string_view debug_name = "CatalogFileMalformed";
        std::filesystem::path path;
        std::string message;
        auto debug_fields() const {
            return std::tuple{debugging::named("path", path), debugging::named("message", message)};
        }
        friend bool operator==(const CatalogFileMalformed&, const CatalogFileMalformed&) = default;
    };
    // schema_version is the version that was refused; the versions that are handled are not
    // listed, so the reader has to look those up.
    struct CatalogSchemaUnsupported {
        static constexpr std::string_view debug_name = "CatalogSchemaUnsupported";
        std::filesystem::path path;
        std::uint16_t schema_version{};
        auto debug_fields() const {
            return std::tuple{debugging::named("path", path),
                              debugging::named("schema_version", schema_version)};
        }
        friend bool operator==(const CatalogSchemaUnsupported&, const CatalogSchemaUnsupported&) = default;
    };
    // Apart from CatalogFileRename, so a failed save can be placed: this one concerns writing the
    // file, that one giving it its name.
    struct CatalogFileWrite {
        static constexpr std::string_view debug_name = "CatalogFileWrite";
        std::filesystem::path path;
        std::string message;
        auto debug_fields() const {
            return std::tuple{debugging::named("path", path), debugging::named("message", message)};
        }
        friend bool operator==(const CatalogFileWrite&, const CatalogFileWrite&) = default;
    };
    // A rename needs both paths to be understood. Give the source first; the types are equal, so
    // reversed paths compile.
    struct CatalogFileRename {
        static constexpr std::string_view debug_name = "CatalogFileRename";
        std::filesystem::path from;
        std::filesystem::path to;
        std::string message;
        auto debug_fields() const {
            return std::tuple{debugging::named("from", from),
                              debugging::named("to", to),
                              debugging::named("message", message)};
        }
        friend bool operator==(const CatalogFileRename&, const CatalogFileRename&) = default;
    };
    // Adds the path of the catalog file, which DuplicateCaptureId in the catalog error does not
    // have.
    struct CatalogDuplicateCaptureId {
        static constexpr std::string_view debug_name = "CatalogDuplicateCaptureId";
        std::filesystem::path path;
        RuntimeStreamCaptureId capture_id;
        auto debug_fields() const {
            return std::tuple{debugging::named("path", path), debugging::named("capture_id", capture_id)};
        }
        friend bool operator==(const CatalogDuplicateCaptureId&, const CatalogDuplicateCaptureId&) = default;
    };
    struct CatalogDuplicateArtifactId {
        static constexpr std::string_view debug_name = "CatalogDuplicateArtifactId";
        std::filesystem::path path;
        RuntimeStreamArtifactId artifact_id;
        auto debug_fields() const {
            return std::tuple{debugging::named("path", path), debugging::named("artifact_id", artifact_id)};
        }
        friend bool operator==(const CatalogDuplicateArtifactId&,
                               const CatalogDuplicateArtifactId&) = default;
    };
    // Marks one entry as out of place without the neighbour it was compared with, so the expected
    // order has to be read from the check.
    struct CatalogArtifactOrderInvalid {
        static constexpr std::string_view debug_name = "CatalogArtifactOrderInvalid";
        std::filesystem::path path;
        RuntimeStreamArtifactId artifact_id;
        auto debug_fields() const {
            return std::tuple{debugging::named("path", path), debugging::named("artifact_id", artifact_id)};
        }
        friend bool operator==(const CatalogArtifactOrderInvalid&,
                               const CatalogArtifactOrderInvalid&) = default;
    };
    // A next number must lie beyond those in use, or an id could be given out twice: next_sequence
    // 5 with observed_sequence 7 is such a step back. sequence_name tells which counter it was.
    struct CatalogIdSequenceRegression {
        static constexpr std::string_view debug_name = "CatalogIdSequenceRegression";
        std::filesystem::path path;
        std::string_view sequence_name;
        std::uint64_t next_sequence{};
        std::uint64_t observed_sequence{};
        auto debug_fields() const {
            return std::tuple{debugging::named("path", path),
                              debugging::named("sequence_name", sequence_name),
                              debugging::named("next_sequence", next_sequence),
                              debugging::named("observed_sequence", observed_sequence)};
        }
        friend bool operator==(const CatalogIdSequenceRegression&,
                               const CatalogIdSequenceRegression&) = default;
    };
    // Holds the state found in place of Finalized, with its reason if it has one, so a cleaned
    // artifact can be told from a rejected one.
    struct ArtifactNotFinalized {
        static constexpr std::string_view debug_name = "ArtifactNotFinalized";
        RuntimeStreamArtifactId artifact_id;
        RuntimeStreamArtifactPublicationState publication_state;
        auto debug_fields() const {
            return std::tuple{debugging::named("artifact_id", artifact_id),
                              debugging::named("publication_state", publication_state)};
        }
        friend bool operator==(const ArtifactNotFinalized&, const ArtifactNotFinalized&) = default;
    };
    // Concerns integrity where ArtifactNotFinalized concerns publication. The two are separate
    // types and neither implies the other, so a Finalized artifact can still end up here.
    struct ArtifactNotHealthy {
        static constexpr std::string_view debug_name = "ArtifactNotHealthy";
        RuntimeStreamArtifactId artifact_id;
        RuntimeStreamArtifactIntegrityStatus integrity_status;
        auto debug_fields() const {
            return std::tuple{debugging::named("artifact_id", artifact_id),
                              debugging::named("integrity_status", integrity_status)};
        }
        friend bool operator==(const ArtifactNotHealthy&, const ArtifactNotHealthy&) = default;
    };
    struct ArtifactUriMissing {
        static constexpr std::string_view debug_name = "ArtifactUriMissing";
        RuntimeStreamArtifactId artifact_id;
        auto debug_fields() const { return std::tuple{debugging::named("artifact_id", artifact_id)}; }
        friend bool operator==(const ArtifactUriMissing&, const ArtifactUriMissing&) = default;
    };
    // Two causes share this case and no field says which applied, so the URI is included for the
    // reader to judge. ArtifactUriMissing is for an artifact that has none.
    struct ArtifactUriMalformedOrNotOwned {
        static constexpr std::string_view debug_name = "ArtifactUriMalformedOrNotOwned";
        RuntimeStreamArtifactId artifact_id;
        std::string artifact_uri;
        auto debug_fields() const {
            return std::tuple{debugging::named("artifact_id", artifact_id),
                              debugging::named("artifact_uri", artifact_uri)};
        }
        friend bool operator==(const ArtifactUriMalformedOrNotOwned&,
                               const ArtifactUriMalformedOrNotOwned&) = default;
    };
    // Keeps the enum and not its name, so a caller can switch on it. artifact_kind has no
    // initialiser and must be given when the case is built.
    struct UnsupportedArtifactKind {
        static constexpr std::string_view debug_name = "UnsupportedArtifactKind";
        RuntimeStreamArtifactId artifact_id;
        RuntimeStreamArtifactKind artifact_kind;
        auto debug_fields() const {
            return std::tuple{debugging::named("artifact_id", artifact_id),
                              debugging::named("artifact_kind", artifact_kind)};
        }
        friend bool operator==(const UnsupportedArtifactKind&, const UnsupportedArtifactKind&) = default;
    };
    // role tells which part of the artifact is missing, path where it was looked for. One error
    // has room for one file, so several missing files need several errors.
    struct ArtifactFileMissing {
        static constexpr std::string_view debug_name = "ArtifactFileMissing";
        RuntimeStreamArtifactId artifact_id;
        RuntimeStreamArtifactFileRole role;
        std::filesystem::path path;
        auto debug_fields() const {
            return std::tuple{debugging::named("artifact_id", artifact_id),
                              debugging::named("role", role),
                              debugging::named("path", path)};
        }
        friend bool operator==(const ArtifactFileMissing&, const ArtifactFileMissing&) = default;
    };
    struct ArtifactFileUnreadable {
        static constexpr std::string_view debug_name = "ArtifactFileUnreadable";
        RuntimeStreamArtifactId artifact_id;
        RuntimeStreamArtifactFileRole role;
        std::filesystem::path path;
        std::string message;
        auto debug_fields() const {
            return std::tuple{debugging::named("artifact_id", artifact_id),
                              debugging::named("role", role),
                              debugging::named("path", path),
                              debugging::named("message", message)};
        }
        friend bool operator==(const ArtifactFileUnreadable&, const ArtifactFileUnreadable&) = default;
    };
    // Has no path, unlike ArtifactFileMissing and ArtifactFileUnreadable; artifact_id and role
    // have to lead to the file.
    struct ArtifactFileInvalid {
        static constexpr std::string_view debug_name = "ArtifactFileInvalid";
        RuntimeStreamArtifactId artifact_id;
        RuntimeStreamArtifactFileRole role;
        std::string message;
        auto debug_fields() const {
            return std::tuple{debugging::named("artifact_id", artifact_id),
                              debugging::named("role", role),
                              debugging::named("message", message)};
        }
        friend bool operator==(const ArtifactFileInvalid&, const ArtifactFileInvalid&) = default;
    };
    // Labels its text message, while Codec in RuntimeObservationStoreError passes its text
    // unnamed, so the two differ in debugging form.
    struct Codec {
        static constexpr std::string_view debug_name = "Codec";
        std::string message;
        auto debug_fields() const { return std::tuple{debugging::named("message", message)}; }
        friend bool operator==(const Codec&, const Codec&) = default;
    };
    // The allowance comes before the amount: 500 allowed with 620 actual is 120 over.
    struct StoragePressure {
        static constexpr std::string_view debug_name = "StoragePressure";
        RuntimeStreamArtifactId artifact_id;
        std::uint64_t max_bytes{};
        std::uint64_t actual_bytes{};
        auto debug_fields() const {
            return std::tuple{debugging::named("artifact_id", artifact_id),
                              debugging::named("max_bytes", max_bytes),
                              debugging::named("actual_bytes", actual_bytes)};
        }
        friend bool operator==(const StoragePressure&, const StoragePressure&) = default;
    };
    // Holds the event error whole, so its case can still be reached by visiting reason.value. The
    // label reason is used here, where Catalog leaves its error unnamed.
    struct EventStreamAdmission {
        static constexpr std::string_view debug_name = "EventStreamAdmission";
        EventStreamError reason;
        auto debug_fields() const { return std::tuple{debugging::named("reason", reason)}; }
        friend bool operator==(const EventStreamAdmission&, const EventStreamAdmission&) = default;
    };
    // Hex faults nest three deep here: SampleStreamAdmission, then ProtocolAdmissionInvalidHex,
    // then OddLength or NonHexCharacter.
    struct SampleStreamAdmission {
        static constexpr std::string_view debug_name = "SampleStreamAdmission";
        SampleStreamError reason;
        auto debug_fields() const { return std::tuple{debugging::named("reason", reason)}; }
        friend bool operator==(const SampleStreamAdmission&, const SampleStreamAdmission&) = default;
    };
    // Unlike in SampleStreamAdmission, reason is plain text and cannot be visited for a typed
    // cause.
    struct SampleStreamStorageIntent {
        static constexpr std::string_view debug_name = "SampleStreamStorageIntent";
        RuntimeStreamArtifactId artifact_id;
        std::string reason;
        auto debug_fields() const {
            return std::tuple{debugging::named("artifact_id", artifact_id),
                              debugging::named("reason", reason)};
        }
        friend bool operator==(const SampleStreamStorageIntent&, const SampleStreamStorageIntent&) = default;
    };
    // Wrapped errors are held by value, so their types must be fully defined above; a forward
    // declaration would not be enough.
    std::variant<Catalog, Io, CatalogFileMalformed, CatalogSchemaUnsupported, CatalogFileWrite,
                 CatalogFileRename, CatalogDuplicateCaptureId, CatalogDuplicateArtifactId,
                 CatalogArtifactOrderInvalid, CatalogIdSequenceRegression, ArtifactNotFinalized,
                 ArtifactNotHealthy, ArtifactUriMissing, ArtifactUriMalformedOrNotOwned,
                 UnsupportedArtifactKind, ArtifactFileMissing, ArtifactFileUnreadable, ArtifactFileInvalid,
                 Codec, StoragePressure, EventStreamAdmission, SampleStreamAdmission,
                 SampleStreamStorageIntent>
        value;
    friend bool operator==(const RuntimeStreamArtifactError&, const RuntimeStreamArtifactError&) = default;
};
void write_debugging_form(const RuntimeStreamArtifactError& value, std::string& out);

// Splits codec failures by direction. CodecFailed in PersistenceError does not name the direction
// itself, so look inside it for EncodeFailed or DecodeFailed.
struct PersistenceCodecError {
    struct EncodeFailed {
        static constexpr std::string_view debug_name = "EncodeFailed";
        std::string value;
        auto debug_fields() const { return std::tuple{debugging::unnamed(value)}; }
        friend bool operator==(const EncodeFailed&, const EncodeFailed&) = default;
    };
    struct DecodeFailed {
        static constexpr std::string_view debug_name = "DecodeFailed";
        std::string value;
        auto debug_fields() const { return std::tuple{debugging::unnamed(value)}; }
        friend bool operator==(const DecodeFailed&, const DecodeFailed&) = default;
    };
    std::variant<EncodeFailed, DecodeFailed> value;
    friend bool operator==(const PersistenceCodecError&, const PersistenceCodecError&) = default;
};
void write_debugging_form(const PersistenceCodecError& value, std::string& out);

// IoFailed has a path and CodecFailed has none, so whoever reports the latter must add the file
// from context.
struct PersistenceError {
    struct IoFailed {
        static constexpr std::string_view debug_name = "IoFailed";
        // Has no initialiser, so pass it when building the case. A default-constructed
        // PersistenceError value-initialises IoFailed, which makes this Read whatever took place.
        PersistenceIoOperation operation;
        std::filesystem::path path;
        std::string message;
        auto debug_fields() const {
            return std::tuple{debugging::named("operation", operation),
                              debugging::named("path", path),
                              debugging::named("message", message)};
        }
        friend bool operator==(const IoFailed&, const IoFailed&) = default;
    };
    // Both this value and the text within EncodeFailed or DecodeFailed are unnamed, so no field
    // label comes between the case names.
    struct CodecFailed {
        static constexpr std::string_view debug_name = "CodecFailed";
        PersistenceCodecError value;
        auto debug_fields() const { return std::tuple{debugging::unnamed(value)}; }
        friend bool operator==(const CodecFailed&, const CodecFailed&) = default;
    };
    std::variant<IoFailed, CodecFailed> value;
    friend bool operator==(const PersistenceError&, const PersistenceError&) = default;
};
void write_debugging_form(const PersistenceError& value, std::string& out);

// Where a record is at fault, its id is carried and not the record, so its contents have to be
// looked up.
struct ObservationStoreError {
    // field is a view and needs lasting text, whereas value is an owned string and may quote input
    // that is about to go away.
    struct NonReadOnlySafetyDeclaration {
        static constexpr std::string_view debug_name = "NonReadOnlySafetyDeclaration";
        std::string_view field;
        std::string value;
        auto debug_fields() const {
            return std::tuple{debugging::named("field", field), debugging::named("value", value)};
        }
        friend bool operator==(const NonReadOnlySafetyDeclaration&,
                               const NonReadOnlySafetyDeclaration&) = default;
    };
    // The kind is stated by the record and again by its payload, and the two must agree: a Marker
    // record with a Quality payload lands here.
    struct RecordKindPayloadMismatch {
        static constexpr std::string_view debug_name = "RecordKindPayloadMismatch";
        Identifier record_id;
        ObservationRecordKind record_kind;
        ObservationRecordKind payload_kind;
        auto debug_fields() const {
            return std::tuple{debugging::named("record_id", record_id),
                              debugging::named("record_kind", record_kind),
                              debugging::named("payload_kind", payload_kind)};
        }
        friend bool operator==(const RecordKindPayloadMismatch&, const RecordKindPayloadMismatch&) = default;
    };
    // Three members of one type in a row can be mixed up without a compile error: first the
    // record's id, then the session on the record, then the session in its payload.
    struct RecordSessionMismatch {
        static constexpr std::string_view debug_name = "RecordSessionMismatch";
        Identifier record_id;
        Identifier record_session_id;
        Identifier payload_session_id;
        auto debug_fields() const {
            return std::tuple{debugging::named("record_id", record_id),
                              debugging::named("record_session_id", record_session_id),
                              debugging::named("payload_session_id", payload_session_id)};
        }
        friend bool operator==(const RecordSessionMismatch&, const RecordSessionMismatch&) = default;
    };
    // Tokens have to rise strictly, so a repeated token is refused just like a smaller one.
    struct NonIncreasingOrderingToken {
        static constexpr std::string_view debug_name = "NonIncreasingOrderingToken";
        OrderingToken previous;
        OrderingToken next;
        auto debug_fields() const {
            return std::tuple{debugging::named("previous", previous), debugging::named("next", next)};
        }
        friend bool operator==(const NonIncreasingOrderingToken&,
                               const NonIncreasingOrderingToken&) = default;
    };
    // Kept as text and not as an OrderingToken, since a fragment that is not valid cannot stand
    // for one.
    struct InvalidObservationOrderingTokenFragment {
        static constexpr std::string_view debug_name = "InvalidObservationOrderingTokenFragment";
        std::string fragment;
        auto debug_fields() const { return std::tuple{debugging::named("fragment", fragment)}; }
        friend bool operator==(const InvalidObservationOrderingTokenFragment&,
                               const InvalidObservationOrderingTokenFragment&) = default;
    };
    struct ObservationSessionNotFound {
        static constexpr std::string_view debug_name = "ObservationSessionNotFound";
        Identifier session_id;
        auto debug_fields() const { return std::tuple{debugging::named("session_id", session_id)}; }
        friend bool operator==(const ObservationSessionNotFound&,
                               const ObservationSessionNotFound&) = default;
    };
    // state shows on which side of Running the session stands, such as Starting or Completed. The
    // type would accept Running as well; the raising code has to rule that out.
    struct ObservationSessionNotRunning {
        static constexpr std::string_view debug_name = "ObservationSessionNotRunning";
        Identifier session_id;
        ObservationSessionLifecycleState state;
        auto debug_fields() const {
            return std::tuple{debugging::named("session_id", session_id), debugging::named("state", state)};
        }
        friend bool operator==(const ObservationSessionNotRunning&,
                               const ObservationSessionNotRunning&) = default;
    };
    struct DuplicateObservationChannel {
        static constexpr std::string_view debug_name = "DuplicateObservationChannel";
        Identifier session_id;
        Identifier channel_id;
        auto debug_fields() const {
            return std::tuple{debugging::named("session_id", session_id),
                              debugging::named("channel_id", channel_id)};
        }
        friend bool operator==(const DuplicateObservationChannel&,
                               const DuplicateObservationChannel&) = default;
    };
    // Adds the record to the session and channel pair of DuplicateObservationChannel, because here
    // it is a record that refers to a channel nobody declared.
    struct UndeclaredObservationChannel {
        static constexpr std::string_view debug_name = "UndeclaredObservationChannel";
        Identifier session_id;
        Identifier channel_id;
        Identifier record_id;
        auto debug_fields() const {
            return std::tuple{debugging::named("session_id", session_id),
                              debugging::named("channel_id", channel_id),
                              debugging::named("record_id", record_id)};
        }
        friend bool operator==(const UndeclaredObservationChannel&,
                               const UndeclaredObservationChannel&) = default;
    };
    // ManagedChannelDeclarationAppendRejected has the same two fields, so the type is the sole
    // sign of which sort of record was refused.
    struct ManagedLifecycleRecordAppendRejected {
        static constexpr std::string_view debug_name = "ManagedLifecycleRecordAppendRejected";
        Identifier session_id;
        Identifier record_id;
        auto debug_fields() const {
            return std::tuple{debugging::named("session_id", session_id),
                              debugging::named("record_id", record_id)};
        }
        friend bool operator==(const ManagedLifecycleRecordAppendRejected&,
                               const ManagedLifecycleRecordAppendRejected&) = default;
    };
    struct ManagedChannelDeclarationAppendRejected {
        static constexpr std::string_view debug_name = "ManagedChannelDeclarationAppendRejected";
        Identifier session_id;
        Identifier record_id;
        auto debug_fields() const {
            return std::tuple{debugging::named("session_id", session_id),
                              debugging::named("record_id", record_id)};
        }
        friend bool operator==(const ManagedChannelDeclarationAppendRejected&,
                               const ManagedChannelDeclarationAppendRejected&) = default;
    };
    // A variant needs just its first alternative to be default-constructible. That one has no
    // Identifier, so this type can be default-constructed whether or not Identifier can.
    std::variant<NonReadOnlySafetyDeclaration, RecordKindPayloadMismatch, RecordSessionMismatch,
                 NonIncreasingOrderingToken, InvalidObservationOrderingTokenFragment,
                 ObservationSessionNotFound, ObservationSessionNotRunning, DuplicateObservationChannel,
                 UndeclaredObservationChannel, ManagedLifecycleRecordAppendRejected,
                 ManagedChannelDeclarationAppendRejected>
        value;
    friend bool operator==(const ObservationStoreError&, const ObservationStoreError&) = default;
};
void write_debugging_form(const ObservationStoreError& value, std::string& out);

// Joins broken store rules, persistence failures and codec messages. Its cases pass their content
// on unnamed, so names of nested cases follow one another without labels.
struct RuntimeObservationStoreError {
    // A missing session is this case around an ObservationStoreError that holds
    // ObservationSessionNotFound. Reaching it takes two visits, one for each variant.
    struct Observation {
        static constexpr std::string_view debug_name = "Observation";
        ObservationStoreError value;
        auto debug_fields() const { return std::tuple{debugging::unnamed(value)}; }
        friend bool operator==(const Observation&, const Observation&) = default;
    };
    // Codec trouble can arrive in two ways, typed through CodecFailed in here or as text through
    // Codec below, so code that looks for it must check both.
    struct Persistence {
        static constexpr std::string_view debug_name = "Persistence";
        PersistenceError value;
        auto debug_fields() const { return std::tuple{debugging::unnamed(value)}; }
        friend bool operator==(const Persistence&, const Persistence&) = default;
    };
    struct Codec {
        static constexpr std::string_view debug_name = "Codec";
        std::string value;
        auto debug_fields() const { return std::tuple{debugging::unnamed(value)}; }
        friend bool operator==(const Codec&, const Codec&) = default;
    };
    // A default-constructed value nests two defaults, Observation around
    // NonReadOnlySafetyDeclaration, and reads like a real error. Set the case before passing it
    // on.
    std::variant<Observation, Persistence, Codec> value;
    friend bool operator==(const RuntimeObservationStoreError&,
                           const RuntimeObservationStoreError&) = default;
};
void write_debugging_form(const RuntimeObservationStoreError& value, std::string& out);
