/*
 * Gives each kind of event-stream failure its own struct and gathers them in one std::variant, so
 * a caller can branch on the alternative and read typed fields instead of parsing text. Cases
 * taken from stream_error are aliases, hence the same C++ types under a second name. A new case
 * needs both its struct and a place in the variant; the struct alone cannot be stored in an error.
 * Numeric fields of the structs declared here start at zero, and write_debugging_form turns a
 * finished error into text.
 */
#pragma once
// The errors of event-stream admission, storage and projection, each with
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

// A wrapper around the variant: nesting the case structs keeps their names out of the enclosing
// scope, and callers reach them as EventStreamError::InvalidFormat and the like.
struct EventStreamError {
    struct InvalidFormat {
        std::string format_id;
        std::uint16_t format_version{};
        // Lists the fields in the order in which they are declared. A field added to a struct has
        // to be added to this list too, or the description will not mention it.
        PLORIMETH_DESCRIBE(InvalidFormat, format_id, format_version);
    };
    // A case without fields: the alternative itself is the whole message.
    struct EmptyEventKindCatalog {
        PLORIMETH_DESCRIBE(EmptyEventKindCatalog);
    };
    // Names the repeated id; the positions of the two entries are not recorded. Index clashes have
    // a separate case, since an entry carries both an id and an index.
    struct DuplicateEventKindId {
        std::string id;
        PLORIMETH_DESCRIBE(DuplicateEventKindId, id);
    };
    struct DuplicateEventKindIndex {
        std::uint64_t index{};
        PLORIMETH_DESCRIBE(DuplicateEventKindIndex, index);
    };
    struct DuplicateSourceId {
        std::string id;
        PLORIMETH_DESCRIBE(DuplicateSourceId, id);
    };
    struct DuplicateSourceIndex {
        std::uint64_t index{};
        PLORIMETH_DESCRIBE(DuplicateSourceIndex, index);
    };
    struct DuplicateEventFlagId {
        std::string id;
        PLORIMETH_DESCRIBE(DuplicateEventFlagId, id);
    };
    struct DuplicateEventFlagIndex {
        std::uint64_t index{};
        PLORIMETH_DESCRIBE(DuplicateEventFlagIndex, index);
    };
    struct DescriptorIndexOutOfRange {
        // A view and not a copy: the text it points to must outlive the error and its copies, as a
        // string literal does. A name built in a temporary string would dangle.
        std::string_view table;
        std::uint64_t index{};
        // The bound itself is already outside the range: with max_exclusive 8, index 7 fits and
        // index 8 does not.
        std::uint64_t max_exclusive{};
        PLORIMETH_DESCRIBE(DescriptorIndexOutOfRange, table, index, max_exclusive);
    };
    // Identifies the kind by its index and gives the bit count as declared, in the same 8-bit
    // width as the descriptor's presence_bitset_bits.
    struct InvalidPresenceBitset {
        std::uint64_t event_kind_index{};
        std::uint8_t bits{};
        PLORIMETH_DESCRIBE(InvalidPresenceBitset, event_kind_index, bits);
    };
    struct UnknownEventKindIndex {
        std::uint64_t index{};
        PLORIMETH_DESCRIBE(UnknownEventKindIndex, index);
    };
    struct UnknownSourceIndex {
        std::uint64_t index{};
        PLORIMETH_DESCRIBE(UnknownSourceIndex, index);
    };
    struct UnknownEventFlagIndex {
        std::uint64_t index{};
        PLORIMETH_DESCRIBE(UnknownEventFlagIndex, index);
    };
    struct InvalidBehaviorTimelineMapping {
        // Owned text, so a reason put together at run time stays valid for as long as the error
        // does.
        std::string reason;
        PLORIMETH_DESCRIBE(InvalidBehaviorTimelineMapping, reason);
    };
    using InvalidViewProjection = stream_error::InvalidViewProjection;
    using UnknownViewChannel = stream_error::UnknownViewChannel;
    using OffsetOverflow = stream_error::OffsetOverflow;
    // The counterpart of SourceRequired: one tells of a source that is present against the rules,
    // the other of a source that is missing. Both give the index of the event kind, whose
    // descriptor holds the source_policy.
    struct SourceNotAllowed {
        std::uint64_t event_kind_index{};
        PLORIMETH_DESCRIBE(SourceNotAllowed, event_kind_index);
    };
    struct SourceRequired {
        std::uint64_t event_kind_index{};
        PLORIMETH_DESCRIBE(SourceRequired, event_kind_index);
    };
    struct PresenceBitsetRequired {
        std::uint64_t event_kind_index{};
        // Also a view, with the same lifetime rule as the table name in DescriptorIndexOutOfRange.
        std::string_view field;
        PLORIMETH_DESCRIBE(PresenceBitsetRequired, event_kind_index, field);
    };
    struct PayloadSizeMismatch {
        std::uint64_t event_kind_index{};
        // expected and actual share a type, so exchanging their declarations would still compile
        // but would swap their meaning wherever they are initialised by position.
        std::uint64_t expected{};
        std::uint64_t actual{};
        PLORIMETH_DESCRIBE(PayloadSizeMismatch, event_kind_index, expected, actual);
    };
    // Differs from PayloadSizeMismatch in that it carries an upper limit and not an exact size:
    // against a max_size of 64, a payload of 65 bytes is too long while 10 bytes fit.
    struct PayloadSizeExceedsLimit {
        std::uint64_t event_kind_index{};
        std::uint64_t max_size{};
        std::uint64_t actual{};
        PLORIMETH_DESCRIBE(PayloadSizeExceedsLimit, event_kind_index, max_size, actual);
    };
    struct NonIncreasingTimestamp {
        // Both timestamps are kept so that the message shows the pair; equal values, such as 100
        // and 100, are not increasing either.
        std::uint64_t previous{};
        std::uint64_t next{};
        PLORIMETH_DESCRIBE(NonIncreasingTimestamp, previous, next);
    };
    struct TimestampOverflow {
        PLORIMETH_DESCRIBE(TimestampOverflow);
    };
    struct DescriptorAmendmentUnsupported {
        PLORIMETH_DESCRIBE(DescriptorAmendmentUnsupported);
    };
    struct UnsupportedChunkKind {
        // Holds the raw code and not an enumerator, so a value that matches no known kind can
        // still be reported.
        std::uint8_t chunk_kind{};
        PLORIMETH_DESCRIBE(UnsupportedChunkKind, chunk_kind);
    };
    struct ChunkRecordCountMismatch {
        // The count that the chunk states, kept beside the count that decoding gave: 10 and 9 show
        // that one record is missing.
        std::uint64_t declared{};
        std::uint64_t decoded{};
        PLORIMETH_DESCRIBE(ChunkRecordCountMismatch, declared, decoded);
    };
    struct ChunkRangeMismatch {
        PLORIMETH_DESCRIBE(ChunkRangeMismatch);
    };
    struct ChunkBodyTrailingBytes {
        // Counts the bytes left over, not the offset at which they begin.
        std::uint64_t remaining{};
        PLORIMETH_DESCRIBE(ChunkBodyTrailingBytes, remaining);
    };
    struct MalformedChunkBody {
        std::string reason;
        PLORIMETH_DESCRIBE(MalformedChunkBody, reason);
    };
    struct UnknownEventKindFilter {
        // Keeps the filter as text, since a filter that matches nothing has no index to report.
        std::string filter;
        PLORIMETH_DESCRIBE(UnknownEventKindFilter, filter);
    };
    struct UnknownSourceFilter {
        std::string filter;
        PLORIMETH_DESCRIBE(UnknownSourceFilter, filter);
    };
    using DumpBoundsRequired = stream_error::DumpBoundsRequired;
    using ProtocolProjectionFailed = stream_error::ProtocolProjectionFailed;
    using ProtocolAdmissionBodyLengthMismatch = stream_error::ProtocolAdmissionBodyLengthMismatch;
    using ProtocolAdmissionUsizeOverflow = stream_error::ProtocolAdmissionUsizeOverflow;
    using ProtocolAdmissionInvalidHex = stream_error::ProtocolAdmissionInvalidHex;
    struct RecordingLimitReached {
        // Two separate amounts, so a reader of the error can see how the stream length stands to
        // the limit.
        std::uint64_t stream_len{};
        std::uint64_t max_bytes{};
        PLORIMETH_DESCRIBE(RecordingLimitReached, stream_len, max_bytes);
    };
    struct RecordingLimitBelowChunkSize {
        // The effective limit is reported next to the size of the chunk body, which shows by how
        // much the limit falls short: 1000 against 1500 lacks 500 bytes.
        std::uint64_t effective_limit_bytes{};
        std::uint64_t chunk_body_bytes{};
        PLORIMETH_DESCRIBE(RecordingLimitBelowChunkSize, effective_limit_bytes, chunk_body_bytes);
    };
    struct RecordingLimitBelowDependencyGroup {
        std::uint64_t effective_limit_bytes{};
        PLORIMETH_DESCRIBE(RecordingLimitBelowDependencyGroup, effective_limit_bytes);
    };
    using FixedWindowCaptureNotTriggered = stream_error::FixedWindowCaptureNotTriggered;
    struct FixedWindowCaptureAlreadyCommitted {
        PLORIMETH_DESCRIBE(FixedWindowCaptureAlreadyCommitted);
    };
    using InvalidSessionIntent = stream_error::InvalidSessionIntent;
    // Distinct from UnsupportedChunkKind although both carry one 8-bit code; the variant keeps
    // them apart, so they neither compare equal nor share a handler by accident.
    struct ProtocolAdmissionUnsupportedChunkKind {
        std::uint8_t chunk_kind_code{};
        PLORIMETH_DESCRIBE(ProtocolAdmissionUnsupportedChunkKind, chunk_kind_code);
    };
    struct ProtocolAdmissionChunkKindMismatch {
        // A view of the kind's name, set beside the numeric code that disagrees with it. The
        // name's storage must outlive the error.
        std::string_view chunk_kind;
        std::uint8_t chunk_kind_code{};
        PLORIMETH_DESCRIBE(ProtocolAdmissionChunkKindMismatch, chunk_kind, chunk_kind_code);
    };
    struct TruncatedVarint {
        PLORIMETH_DESCRIBE(TruncatedVarint);
    };
    struct VarintOverflow {
        PLORIMETH_DESCRIBE(VarintOverflow);
    };
    // InvalidFormat comes first, so a default-built error holds it with an empty id and version 0;
    // there is no state that means no error. The order also sets the variant's index, so code that
    // uses index() depends on it.
    std::variant<InvalidFormat, EmptyEventKindCatalog, DuplicateEventKindId, DuplicateEventKindIndex, DuplicateSourceId,
                 DuplicateSourceIndex, DuplicateEventFlagId, DuplicateEventFlagIndex, DescriptorIndexOutOfRange,
                 InvalidPresenceBitset, UnknownEventKindIndex, UnknownSourceIndex, UnknownEventFlagIndex,
                 InvalidBehaviorTimelineMapping, InvalidViewProjection, UnknownViewChannel, OffsetOverflow,
                 SourceNotAllowed, SourceRequired, PresenceBitsetRequired, PayloadSizeMismatch, PayloadSizeExceedsLimit,
                 NonIncreasingTimestamp, TimestampOverflow, DescriptorAmendmentUnsupported, UnsupportedChunkKind,
                 ChunkRecordCountMismatch, ChunkRangeMismatch, ChunkBodyTrailingBytes, MalformedChunkBody,
                 UnknownEventKindFilter, UnknownSourceFilter, DumpBoundsRequired, ProtocolProjectionFailed,
                 ProtocolAdmissionBodyLengthMismatch, ProtocolAdmissionUsizeOverflow, ProtocolAdmissionInvalidHex,
                 RecordingLimitReached, RecordingLimitBelowChunkSize, RecordingLimitBelowDependencyGroup,
                 FixedWindowCaptureNotTriggered, FixedWindowCaptureAlreadyCommitted, InvalidSessionIntent,
                 ProtocolAdmissionUnsupportedChunkKind, ProtocolAdmissionChunkKindMismatch, TruncatedVarint,
                 VarintOverflow>
        value;
    // Errors are equal when they hold the same alternative with equal fields. Each alternative
    // therefore needs an equality operator, and string views compare by their characters, not by
    // address.
    friend bool operator==(const EventStreamError&, const EventStreamError&) = default;
};
// Takes the caller's string by reference and returns nothing; the error itself is not changed.
void write_debugging_form(std::string& out, const EventStreamError& value);
