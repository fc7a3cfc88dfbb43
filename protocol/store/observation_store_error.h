#pragma once
// The errors of the observation publication store and their debugging forms:
// the texts that the library routes answer with ("Could not read saved
// recordings: " and the form of an ObservationStoreError), that the import
// shows for a refused record (the form of an ObservationRecordError) and that
// the repair handler puts into its failure message.

#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>

#include "protocol/common/validated_text.h"

// The kind of an observation record (its `record_kind`, and the variant of its
// payload), printed by its bare variant name.
enum class ObservationRecordKind : std::uint8_t {
    lifecycle,
    channel_declared,
    marker,
    provider_record,
    quality,
    artifact_reference,
};

// The lifecycle state of an observation session, printed by its bare name.
enum class ObservationSessionState : std::uint8_t {
    configured,
    starting,
    running,
    stopping,
    completed,
    failed,
    canceled,
};

// Enumerators carry the printed names, as the storage code that raises them spells them.
enum class PersistenceOperation : std::uint8_t { Read, Write };

struct PersistenceCodecError {
    struct EncodeFailed {
        std::string detail;
        friend bool operator==(const EncodeFailed&, const EncodeFailed&) = default;
    };
    struct DecodeFailed {
        std::string detail;
        friend bool operator==(const DecodeFailed&, const DecodeFailed&) = default;
    };
    std::variant<EncodeFailed, DecodeFailed> value;
    friend bool operator==(const PersistenceCodecError&, const PersistenceCodecError&) = default;
};

// A failure to read or write the store's file.
struct PersistenceError {
    struct IoFailed {
        PersistenceOperation operation = PersistenceOperation::Read;
        std::filesystem::path path;
        std::string message;  // the system's error text
        friend bool operator==(const IoFailed&, const IoFailed&) = default;
    };
    // Variant CodecFailed carries the PersistenceCodecError itself.
    std::variant<IoFailed, PersistenceCodecError> value;
    friend bool operator==(const PersistenceError&, const PersistenceError&) = default;
};

// A record or session rule that the store refused.
struct ObservationRecordError {
    struct NonReadOnlySafetyDeclaration {
        std::string field;
        std::string value;
        friend bool operator==(const NonReadOnlySafetyDeclaration&, const NonReadOnlySafetyDeclaration&) = default;
    };
    struct RecordKindPayloadMismatch {
        Identifier record_id;
        ObservationRecordKind record_kind = ObservationRecordKind::lifecycle;
        ObservationRecordKind payload_kind = ObservationRecordKind::lifecycle;
        friend bool operator==(const RecordKindPayloadMismatch&, const RecordKindPayloadMismatch&) = default;
    };
    struct RecordSessionMismatch {
        Identifier record_id;
        Identifier record_session_id;
        Identifier payload_session_id;
        friend bool operator==(const RecordSessionMismatch&, const RecordSessionMismatch&) = default;
    };
    struct NonIncreasingOrderingToken {
        OrderingToken previous;
        OrderingToken next;
        friend bool operator==(const NonIncreasingOrderingToken&, const NonIncreasingOrderingToken&) = default;
    };
    struct InvalidObservationOrderingTokenFragment {
        std::string fragment;
        friend bool operator==(const InvalidObservationOrderingTokenFragment&,
                               const InvalidObservationOrderingTokenFragment&) = default;
    };
    struct ObservationSessionNotFound {
        Identifier session_id;
        friend bool operator==(const ObservationSessionNotFound&, const ObservationSessionNotFound&) = default;
    };
    struct ObservationSessionNotRunning {
        Identifier session_id;
        ObservationSessionState state = ObservationSessionState::configured;
        friend bool operator==(const ObservationSessionNotRunning&, const ObservationSessionNotRunning&) = default;
    };
    struct DuplicateObservationChannel {
        Identifier session_id;
        Identifier channel_id;
        friend bool operator==(const DuplicateObservationChannel&, const DuplicateObservationChannel&) = default;
    };
    struct UndeclaredObservationChannel {
        Identifier session_id;
        Identifier channel_id;
        Identifier record_id;
        friend bool operator==(const UndeclaredObservationChannel&, const UndeclaredObservationChannel&) = default;
    };
    struct ManagedLifecycleRecordAppendRejected {
        Identifier session_id;
        Identifier record_id;
        friend bool operator==(const ManagedLifecycleRecordAppendRejected&,
                               const ManagedLifecycleRecordAppendRejected&) = default;
    };
    struct ManagedChannelDeclarationAppendRejected {
        Identifier session_id;
        Identifier record_id;
        friend bool operator==(const ManagedChannelDeclarationAppendRejected&,
                               const ManagedChannelDeclarationAppendRejected&) = default;
    };
    std::variant<NonReadOnlySafetyDeclaration, RecordKindPayloadMismatch, RecordSessionMismatch,
                 NonIncreasingOrderingToken, InvalidObservationOrderingTokenFragment, ObservationSessionNotFound,
                 ObservationSessionNotRunning, DuplicateObservationChannel, UndeclaredObservationChannel,
                 ManagedLifecycleRecordAppendRejected, ManagedChannelDeclarationAppendRejected>
        value;
    friend bool operator==(const ObservationRecordError&, const ObservationRecordError&) = default;
};

// Every failure of the store's operations.
struct ObservationStoreError {
    struct Codec {
        std::string message;  // the JSON reader's or writer's error text
        friend bool operator==(const Codec&, const Codec&) = default;
    };
    // Variants Observation, Persistence and Codec.
    std::variant<ObservationRecordError, PersistenceError, Codec> value;
    friend bool operator==(const ObservationStoreError&, const ObservationStoreError&) = default;
};

// Each appends the value's debugging form to `out`; appending to a string
// cannot fail, so none of them reports an error.
void write_debugging_form(std::string& out, ObservationRecordKind kind);
void write_debugging_form(std::string& out, ObservationSessionState state);
void write_debugging_form(std::string& out, PersistenceOperation operation);
void write_debugging_form(std::string& out, const PersistenceCodecError& error);
void write_debugging_form(std::string& out, const PersistenceError& error);
void write_debugging_form(std::string& out, const ObservationRecordError& error);
void write_debugging_form(std::string& out, const ObservationStoreError& error);

namespace store {
// The debugging form as a string of its own.
template <class T> std::string debugging_form(const T& value) {
    std::string out;
    write_debugging_form(out, value);
    return out;
}
}  // namespace store
