/*
 * Maps the command envelope and its companion records to JSON and offers plain functions for
 * reading and writing them. The readers hand the text or value to the codec, which follows the
 * field tables declared first, and return either the record or the codec's error. Extension
 * surfaces get extra entry points: matching a bare name, and converting to a value, to text or to
 * raw JSON. No function here keeps state between calls.
 */
#include "protocol/envelope/command_envelope.h"

#include "protocol/codec/declare.h"
#include "protocol/codec/value_object.h"

PLORIMETH_RECORD(ObjectReference, required("object_type", &T::object_type), required("object_id", &T::object_id));

// An array must hold all three members, so a kind without an extension is [category, intent,
// null].
PLORIMETH_RECORD(CommandKind, required("category", &T::category), required("intent", &T::intent),
                 optional("target_family_extension_kind", &T::target_family_extension_kind));

PLORIMETH_RECORD(PolicyContext, required("actor_kind", &T::actor_kind),
                 required("operation_risk_class", &T::operation_risk_class), optional("approval_id", &T::approval_id),
                 optional("workspace_trust", &T::workspace_trust));

PLORIMETH_RECORD(TraceContext, required("trace_id", &T::trace_id), optional("span_id", &T::span_id),
                 optional("parent_span_id", &T::parent_span_id));

PLORIMETH_RECORD(BoundedExtensionData, required("surface", &T::surface), required("schema_version", &T::schema_version),
                 required("correlation", &T::correlation), required("source_ids", &T::source_ids),
                 required("data", &T::data));

// The field order is part of the format, because an array is read by position: command_id comes
// first, trace_context tenth, extension_data twelfth. Inserting a member in the middle would shift
// each later one for clients that send arrays.
PLORIMETH_RECORD(CommandEnvelope, required("command_id", &T::command_id), required("command_kind", &T::command_kind),
                 optional("client_session_id", &T::client_session_id), optional("workspace_id", &T::workspace_id),
                 optional("project_id", &T::project_id), optional("target_family_id", &T::target_family_id),
                 optional("correlation_target", &T::correlation_target),
                 optional("idempotency_key", &T::idempotency_key), optional("policy_context", &T::policy_context),
                 required("trace_context", &T::trace_context), optional("ordering_token", &T::ordering_token),
                 optional("extension_data", &T::extension_data));

PLORIMETH_RECORD(ProtocolCommand, required("envelope", &T::envelope));

// Reads the bare envelope, without the {"envelope":...} level that ProtocolCommand adds.
codec::Result<CommandEnvelope> read_command_envelope(std::string_view text) {
    return codec::read_json_text<CommandEnvelope>(text);
}
codec::Result<CommandKind> read_command_kind(std::string_view text) { return codec::read_json_text<CommandKind>(text); }
codec::Result<PolicyContext> read_policy_context(std::string_view text) {
    return codec::read_json_text<PolicyContext>(text);
}
codec::Result<TraceContext> read_trace_context(std::string_view text) {
    return codec::read_json_text<TraceContext>(text);
}
codec::Result<ObjectReference> read_object_reference(std::string_view text) {
    return codec::read_json_text<ObjectReference>(text);
}
codec::Result<BoundedExtensionData> read_bounded_extension_data(std::string_view text) {
    return codec::read_json_text<BoundedExtensionData>(text);
}

codec::Result<BoundedExtensionSurface> read_bounded_extension_surface(std::string_view text) {
    return codec::read_json_text<BoundedExtensionSurface>(text);
}
// Takes the value by its own copy and moves it on, so a caller that is done with it can move it
// in.
codec::Result<BoundedExtensionSurface> read_bounded_extension_surface_from_value(codec::JsonValue value) {
    return codec::read_json_value<BoundedExtensionSurface>(std::move(value));
}
// Matches a bare name, not quoted JSON text, by exact comparison against the codec's name list.
// The position found is the enumerator's value: policy_extension stands at index 2 and gives
// BoundedExtensionSurface::policy_extension, while Policy_extension matches nothing and fails with
// an error built from the name and the full list.
codec::Result<BoundedExtensionSurface> match_bounded_extension_surface_name(std::string_view name) {
    const auto& names = codec::EnumSpec<BoundedExtensionSurface>::names;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) return static_cast<BoundedExtensionSurface>(i);
    }
    return codec::fail(codec::message::unknown_variant(name, names));
}
codec::JsonValue serialize_bounded_extension_surface_to_value(BoundedExtensionSurface surface) {
    // The name is copied into a string, so the value owns its text.
    return codec::JsonValue(std::string(codec::wire_name(surface)));
}
// Returns a Result like the readers, but its only return is success.
codec::Result<void> write_bounded_extension_surface(BoundedExtensionSurface surface, std::string& out) {
    codec::write_json_text(surface, out);
    return {};
}
// The surface is left unnamed because the answer does not depend on it.
codec::Result<codec::JsonValue> serialize_bounded_extension_surface_to_raw_value(BoundedExtensionSurface) {
    return codec::no_raw_value();
}

codec::JsonValue serialize_bounded_extension_data_to_value(const BoundedExtensionData& data) {
    return codec::write_json_value(data);
}
// As with the surface writer, the only outcome returned is success.
codec::Result<void> write_bounded_extension_data(const BoundedExtensionData& data, std::string& out) {
    codec::write_json_text(data, out);
    return {};
}
codec::JsonValue serialize_object_reference_to_value(const ObjectReference& reference) {
    return codec::write_json_value(reference);
}
codec::Result<void> write_object_reference(const ObjectReference& reference, std::string& out) {
    codec::write_json_text(reference, out);
    return {};
}
