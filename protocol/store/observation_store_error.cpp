#include "protocol/store/observation_store_error.h"

#include <array>
#include <string_view>
#include <type_traits>

#include "protocol/store/debug_text.h"

namespace {

using store::FieldsForm;
using store::write_identifier_form;
using store::write_ordering_token_form;
using store::write_quoted_text;

constexpr std::array<std::string_view, 6> record_kind_names = {
    "Lifecycle", "ChannelDeclared", "Marker", "ProviderRecord", "Quality", "ArtifactReference"};

constexpr std::array<std::string_view, 7> session_state_names = {
    "Configured", "Starting", "Running", "Stopping", "Completed", "Failed", "Canceled"};

// One writer per variant, so that each variant's field order and field forms
// stand next to its name: the order is part of the printed text.
void write_record_error(std::string& out, const ObservationRecordError::NonReadOnlySafetyDeclaration& e) {
    FieldsForm f(out, "NonReadOnlySafetyDeclaration");
    write_quoted_text(f.field("field"), e.field);
    write_quoted_text(f.field("value"), e.value);
    f.close();
}
void write_record_error(std::string& out, const ObservationRecordError::RecordKindPayloadMismatch& e) {
    FieldsForm f(out, "RecordKindPayloadMismatch");
    write_identifier_form(f.field("record_id"), e.record_id);
    write_debugging_form(f.field("record_kind"), e.record_kind);
    write_debugging_form(f.field("payload_kind"), e.payload_kind);
    f.close();
}
void write_record_error(std::string& out, const ObservationRecordError::RecordSessionMismatch& e) {
    FieldsForm f(out, "RecordSessionMismatch");
    write_identifier_form(f.field("record_id"), e.record_id);
    write_identifier_form(f.field("record_session_id"), e.record_session_id);
    write_identifier_form(f.field("payload_session_id"), e.payload_session_id);
    f.close();
}
void write_record_error(std::string& out, const ObservationRecordError::NonIncreasingOrderingToken& e) {
    FieldsForm f(out, "NonIncreasingOrderingToken");
    write_ordering_token_form(f.field("previous"), e.previous);
    write_ordering_token_form(f.field("next"), e.next);
    f.close();
}
void write_record_error(std::string& out,
                        const ObservationRecordError::InvalidObservationOrderingTokenFragment& e) {
    FieldsForm f(out, "InvalidObservationOrderingTokenFragment");
    write_quoted_text(f.field("fragment"), e.fragment);
    f.close();
}
void write_record_error(std::string& out, const ObservationRecordError::ObservationSessionNotFound& e) {
    FieldsForm f(out, "ObservationSessionNotFound");
    write_identifier_form(f.field("session_id"), e.session_id);
    f.close();
}
void write_record_error(std::string& out, const ObservationRecordError::ObservationSessionNotRunning& e) {
    FieldsForm f(out, "ObservationSessionNotRunning");
    write_identifier_form(f.field("session_id"), e.session_id);
    write_debugging_form(f.field("state"), e.state);
    f.close();
}
void write_record_error(std::string& out, const ObservationRecordError::DuplicateObservationChannel& e) {
    FieldsForm f(out, "DuplicateObservationChannel");
    write_identifier_form(f.field("session_id"), e.session_id);
    write_identifier_form(f.field("channel_id"), e.channel_id);
    f.close();
}
void write_record_error(std::string& out, const ObservationRecordError::UndeclaredObservationChannel& e) {
    FieldsForm f(out, "UndeclaredObservationChannel");
    write_identifier_form(f.field("session_id"), e.session_id);
    write_identifier_form(f.field("channel_id"), e.channel_id);
    write_identifier_form(f.field("record_id"), e.record_id);
    f.close();
}
void write_record_error(std::string& out,
                        const ObservationRecordError::ManagedLifecycleRecordAppendRejected& e) {
    FieldsForm f(out, "ManagedLifecycleRecordAppendRejected");
    write_identifier_form(f.field("session_id"), e.session_id);
    write_identifier_form(f.field("record_id"), e.record_id);
    f.close();
}
void write_record_error(std::string& out,
                        const ObservationRecordError::ManagedChannelDeclarationAppendRejected& e) {
    FieldsForm f(out, "ManagedChannelDeclarationAppendRejected");
    write_identifier_form(f.field("session_id"), e.session_id);
    write_identifier_form(f.field("record_id"), e.record_id);
    f.close();
}

}  // namespace

void write_debugging_form(std::string& out, ObservationRecordKind kind) {
    out += record_kind_names[static_cast<std::size_t>(kind)];
}

void write_debugging_form(std::string& out, ObservationSessionState state) {
    out += session_state_names[static_cast<std::size_t>(state)];
}

void write_debugging_form(std::string& out, PersistenceOperation operation) {
    out += operation == PersistenceOperation::Read ? "Read" : "Write";
}

void write_debugging_form(std::string& out, const PersistenceCodecError& error) {
    std::visit(
        [&](const auto& e) {
            using E = std::decay_t<decltype(e)>;
            store::open_unnamed(out, std::is_same_v<E, PersistenceCodecError::EncodeFailed>
                                         ? "EncodeFailed"
                                         : "DecodeFailed");
            write_quoted_text(out, e.detail);
            store::close_unnamed(out);
        },
        error.value);
}

void write_debugging_form(std::string& out, const PersistenceError& error) {
    if (const auto* io = std::get_if<PersistenceError::IoFailed>(&error.value)) {
        FieldsForm f(out, "IoFailed");
        write_debugging_form(f.field("operation"), io->operation);
        write_quoted_text(f.field("path"), io->path.native());
        write_quoted_text(f.field("message"), io->message);
        f.close();
        return;
    }
    store::open_unnamed(out, "CodecFailed");
    write_debugging_form(out, std::get<PersistenceCodecError>(error.value));
    store::close_unnamed(out);
}

void write_debugging_form(std::string& out, const ObservationRecordError& error) {
    std::visit([&](const auto& e) { write_record_error(out, e); }, error.value);
}

void write_debugging_form(std::string& out, const ObservationStoreError& error) {
    switch (error.value.index()) {
        case 0:
            store::open_unnamed(out, "Observation");
            write_debugging_form(out, std::get<0>(error.value));
            break;
        case 1:
            store::open_unnamed(out, "Persistence");
            write_debugging_form(out, std::get<1>(error.value));
            break;
        default:
            store::open_unnamed(out, "Codec");
            write_quoted_text(out, std::get<2>(error.value).message);
            break;
    }
    store::close_unnamed(out);
}
