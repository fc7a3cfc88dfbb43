/*
 * Writes enums and nested error variants as debugging text appended to a caller's string. Enums
 * print through name arrays or a direct choice. Record errors go through std::visit to
 * write_variant, which walks a compile-time table of field names, member pointers and writers.
 * Persistence and store errors are written by hand, opening a wrapper, calling the overload for
 * the inner error and closing the wrapper, so the nesting of the text follows the nesting of the
 * variants.
 */
#include "protocol/store/observation_store_error.h"

#include <array>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "protocol/common/debug_text.h"

namespace {

using store::FieldsForm;
using store::write_identifier_form;
using store::write_ordering_token_form;
using store::write_quoted_text;

// Indexed by the enumerator's numeric value, so the order must match ObservationRecordKind:
// provider_record is 3 and prints "ProviderRecord". An enumerator added without a name here would
// index past the end.
constexpr std::array<std::string_view, 6> record_kind_names = {
    "Lifecycle", "ChannelDeclared", "Marker", "ProviderRecord", "Quality", "ArtifactReference"};

// Bound to the order of ObservationSessionState in the same way, from configured at 0 to canceled
// at 6.
constexpr std::array<std::string_view, 7> session_state_names = {"Configured", "Starting", "Running", "Stopping",
                                                                 "Completed",  "Failed",   "Canceled"};

// How one field of a variant prints.
template <class V, class M> struct FormField {
    std::string_view name;
    M V::*member;
    // A plain function pointer rather than a std::function, which lets the tables below be
    // constexpr.
    void (*write)(std::string&, const M&);
};
// M is deduced from both the member pointer and the writer, so pairing a member with a writer for
// another type does not compile.
template <class V, class M>
constexpr FormField<V, M> field(std::string_view name, M V::*member, void (*write)(std::string&, const M&)) {
    return {name, member, write};
}

// These thin wrappers give the shared writers the exact signature that FormField stores.
void text(std::string& out, const std::string& v) { write_quoted_text(out, v); }
void identifier(std::string& out, const Identifier& v) { write_identifier_form(out, v); }
void token(std::string& out, const OrderingToken& v) { write_ordering_token_form(out, v); }
// Selects the write_debugging_form overload by type, so bare<ObservationSessionState> prints a
// name such as Running straight from the array.
template <class M> void bare(std::string& out, const M& v) { write_debugging_form(out, v); }

// Each variant's printed name and its fields in declaration order: the form is
// built from this table alone, as every debugging form is built from its
// type's declaration.
template <class V> struct VariantForm;

using E = ObservationRecordError;

// The primary template has no definition, so an alternative added to ObservationRecordError
// without a table like this one stops the build in write_variant instead of printing something
// incomplete.
template <> struct VariantForm<E::NonReadOnlySafetyDeclaration> {
    using V = E::NonReadOnlySafetyDeclaration;
    static constexpr std::string_view name = "NonReadOnlySafetyDeclaration";
    // The string is the printed name and is separate from the member it sits beside; renaming a
    // member does not change the text.
    static constexpr auto fields = std::make_tuple(field("field", &V::field, text), field("value", &V::value, text));
};
template <> struct VariantForm<E::RecordKindPayloadMismatch> {
    using V = E::RecordKindPayloadMismatch;
    static constexpr std::string_view name = "RecordKindPayloadMismatch";
    // The tuple order is the printed order. Both kinds use the bare writer, so the two names can
    // be compared in the text.
    static constexpr auto fields =
        std::make_tuple(field("record_id", &V::record_id, identifier),
                        field("record_kind", &V::record_kind, bare<ObservationRecordKind>),
                        field("payload_kind", &V::payload_kind, bare<ObservationRecordKind>));
};
template <> struct VariantForm<E::RecordSessionMismatch> {
    using V = E::RecordSessionMismatch;
    static constexpr std::string_view name = "RecordSessionMismatch";
    static constexpr auto fields = std::make_tuple(field("record_id", &V::record_id, identifier),
                                                   field("record_session_id", &V::record_session_id, identifier),
                                                   field("payload_session_id", &V::payload_session_id, identifier));
};
template <> struct VariantForm<E::NonIncreasingOrderingToken> {
    using V = E::NonIncreasingOrderingToken;
    static constexpr std::string_view name = "NonIncreasingOrderingToken";
    static constexpr auto fields =
        std::make_tuple(field("previous", &V::previous, token), field("next", &V::next, token));
};
template <> struct VariantForm<E::InvalidObservationOrderingTokenFragment> {
    using V = E::InvalidObservationOrderingTokenFragment;
    static constexpr std::string_view name = "InvalidObservationOrderingTokenFragment";
    static constexpr auto fields = std::make_tuple(field("fragment", &V::fragment, text));
};
template <> struct VariantForm<E::ObservationSessionNotFound> {
    using V = E::ObservationSessionNotFound;
    static constexpr std::string_view name = "ObservationSessionNotFound";
    static constexpr auto fields = std::make_tuple(field("session_id", &V::session_id, identifier));
};
template <> struct VariantForm<E::ObservationSessionNotRunning> {
    using V = E::ObservationSessionNotRunning;
    static constexpr std::string_view name = "ObservationSessionNotRunning";
    static constexpr auto fields = std::make_tuple(field("session_id", &V::session_id, identifier),
                                                   field("state", &V::state, bare<ObservationSessionState>));
};
template <> struct VariantForm<E::DuplicateObservationChannel> {
    using V = E::DuplicateObservationChannel;
    static constexpr std::string_view name = "DuplicateObservationChannel";
    static constexpr auto fields = std::make_tuple(field("session_id", &V::session_id, identifier),
                                                   field("channel_id", &V::channel_id, identifier));
};
template <> struct VariantForm<E::UndeclaredObservationChannel> {
    using V = E::UndeclaredObservationChannel;
    static constexpr std::string_view name = "UndeclaredObservationChannel";
    static constexpr auto fields =
        std::make_tuple(field("session_id", &V::session_id, identifier),
                        field("channel_id", &V::channel_id, identifier), field("record_id", &V::record_id, identifier));
};
template <> struct VariantForm<E::ManagedLifecycleRecordAppendRejected> {
    using V = E::ManagedLifecycleRecordAppendRejected;
    static constexpr std::string_view name = "ManagedLifecycleRecordAppendRejected";
    static constexpr auto fields =
        std::make_tuple(field("session_id", &V::session_id, identifier), field("record_id", &V::record_id, identifier));
};
template <> struct VariantForm<E::ManagedChannelDeclarationAppendRejected> {
    using V = E::ManagedChannelDeclarationAppendRejected;
    static constexpr std::string_view name = "ManagedChannelDeclarationAppendRejected";
    static constexpr auto fields =
        std::make_tuple(field("session_id", &V::session_id, identifier), field("record_id", &V::record_id, identifier));
};

template <class V> void write_variant(std::string& out, const V& value) {
    FieldsForm form(out, VariantForm<V>::name);
    // The comma fold runs left to right, which keeps the fields in table order:
    // RecordSessionMismatch prints record_id, then record_session_id, then payload_session_id. For
    // each one, form.field supplies the string that the writer then appends to.
    std::apply([&](const auto&... f) { (f.write(form.field(f.name), value.*(f.member)), ...); },
               VariantForm<V>::fields);
    form.close();
}

}  // namespace

void write_debugging_form(std::string& out, ObservationRecordKind kind) {
    out += record_kind_names[static_cast<std::size_t>(kind)];
}

void write_debugging_form(std::string& out, ObservationSessionState state) {
    out += session_state_names[static_cast<std::size_t>(state)];
}

void write_debugging_form(std::string& out, PersistenceOperation operation) {
    // Read is the one value tested for; any other value prints as Write.
    out += operation == PersistenceOperation::Read ? "Read" : "Write";
}

void write_debugging_form(std::string& out, const PersistenceCodecError& error) {
    // Both alternatives have the same shape, a single detail string, so one generic visitor serves
    // them and just the label depends on the type. The E inside the lambda hides the file-level
    // alias E.
    std::visit(
        [&](const auto& e) {
            using E = std::decay_t<decltype(e)>;
            store::open_unnamed(
                out, std::is_same_v<E, PersistenceCodecError::EncodeFailed> ? "EncodeFailed" : "DecodeFailed");
            write_quoted_text(out, e.detail);
            store::close_unnamed(out);
        },
        error.value);
}

void write_debugging_form(std::string& out, const PersistenceError& error) {
    if (const auto* io = std::get_if<PersistenceError::IoFailed>(&error.value)) {
        FieldsForm f(out, "IoFailed");
        write_debugging_form(f.field("operation"), io->operation);
        // Passes the path in its native form without conversion; native() is a std::string on
        // POSIX systems.
        write_quoted_text(f.field("path"), io->path.native());
        write_quoted_text(f.field("message"), io->message);
        f.close();
        return;
    }
    // Reached when the value is not IoFailed. The inner overload adds a wrapper of its own, so a
    // decoding failure nests as CodecFailed, then DecodeFailed, then the quoted detail.
    store::open_unnamed(out, "CodecFailed");
    write_debugging_form(out, std::get<PersistenceCodecError>(error.value));
    store::close_unnamed(out);
}

void write_debugging_form(std::string& out, const ObservationRecordError& error) {
    // Instantiates write_variant for all eleven alternatives, and so requires a VariantForm table
    // for each.
    std::visit([&](const auto& e) { write_variant(out, e); }, error.value);
}

void write_debugging_form(std::string& out, const ObservationStoreError& error) {
    // The case numbers follow the order of alternatives in ObservationStoreError. Swapping the
    // first two there would still compile, since both have an overload, but the labels would then
    // be wrong.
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
            // This alternative carries plain text rather than a nested error, so it is quoted
            // directly.
            write_quoted_text(out, std::get<2>(error.value).message);
            break;
    }
    // Closes whichever wrapper the switch opened, so a branch must leave with break and not
    // return.
    store::close_unnamed(out);
}
