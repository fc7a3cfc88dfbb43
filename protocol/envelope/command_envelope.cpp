#include "protocol/envelope/command_envelope.h"

#include "protocol/codec/declare.h"

template <>
struct codec::EnumSpec<BoundedExtensionSurface> {
    static constexpr std::string_view type_name = "BoundedExtensionSurface";
    static constexpr std::array<std::string_view, 6> names = {"target_family_extension",
                                                              "worker_extension",
                                                              "policy_extension",
                                                              "evidence_extension",
                                                              "migration_extension",
                                                              "channel_resolution_foundation_extension"};
};

template <>
struct codec::RecordSpec<ObjectReference> {
    static constexpr std::string_view type_name = "ObjectReference";
    static constexpr auto fields =
        codec::fields(codec::required("object_type", &ObjectReference::object_type),
                      codec::required("object_id", &ObjectReference::object_id));
};

template <>
struct codec::RecordSpec<CommandKind> {
    static constexpr std::string_view type_name = "CommandKind";
    static constexpr auto fields = codec::fields(
        codec::required("category", &CommandKind::category), codec::required("intent", &CommandKind::intent),
        codec::optional("target_family_extension_kind", &CommandKind::target_family_extension_kind));
};

template <>
struct codec::RecordSpec<PolicyContext> {
    static constexpr std::string_view type_name = "PolicyContext";
    static constexpr auto fields =
        codec::fields(codec::required("actor_kind", &PolicyContext::actor_kind),
                      codec::required("operation_risk_class", &PolicyContext::operation_risk_class),
                      codec::optional("approval_id", &PolicyContext::approval_id),
                      codec::optional("workspace_trust", &PolicyContext::workspace_trust));
};

template <>
struct codec::RecordSpec<TraceContext> {
    static constexpr std::string_view type_name = "TraceContext";
    static constexpr auto fields =
        codec::fields(codec::required("trace_id", &TraceContext::trace_id),
                      codec::optional("span_id", &TraceContext::span_id),
                      codec::optional("parent_span_id", &TraceContext::parent_span_id));
};

template <>
struct codec::RecordSpec<BoundedExtensionData> {
    static constexpr std::string_view type_name = "BoundedExtensionData";
    static constexpr auto fields =
        codec::fields(codec::required("surface", &BoundedExtensionData::surface),
                      codec::required("schema_version", &BoundedExtensionData::schema_version),
                      codec::required("correlation", &BoundedExtensionData::correlation),
                      codec::required("source_ids", &BoundedExtensionData::source_ids),
                      codec::required("data", &BoundedExtensionData::data));
};

template <>
struct codec::RecordSpec<CommandEnvelope> {
    static constexpr std::string_view type_name = "CommandEnvelope";
    static constexpr auto fields =
        codec::fields(codec::required("command_id", &CommandEnvelope::command_id),
                      codec::required("command_kind", &CommandEnvelope::command_kind),
                      codec::optional("client_session_id", &CommandEnvelope::client_session_id),
                      codec::optional("workspace_id", &CommandEnvelope::workspace_id),
                      codec::optional("project_id", &CommandEnvelope::project_id),
                      codec::optional("target_family_id", &CommandEnvelope::target_family_id),
                      codec::optional("correlation_target", &CommandEnvelope::correlation_target),
                      codec::optional("idempotency_key", &CommandEnvelope::idempotency_key),
                      codec::optional("policy_context", &CommandEnvelope::policy_context),
                      codec::required("trace_context", &CommandEnvelope::trace_context),
                      codec::optional("ordering_token", &CommandEnvelope::ordering_token),
                      codec::optional("extension_data", &CommandEnvelope::extension_data));
};

template <>
struct codec::RecordSpec<ProtocolCommand> {
    static constexpr std::string_view type_name = "ProtocolCommand";
    static constexpr auto fields = codec::fields(codec::required("envelope", &ProtocolCommand::envelope));
};

template struct codec::Codec<BoundedExtensionSurface>;
template struct codec::Codec<ObjectReference>;
template struct codec::Codec<CommandKind>;
template struct codec::Codec<PolicyContext>;
template struct codec::Codec<TraceContext>;
template struct codec::Codec<BoundedExtensionData>;
template struct codec::Codec<CommandEnvelope>;
template struct codec::Codec<ProtocolCommand>;

codec::Result<CommandEnvelope> read_command_envelope(std::string_view text) {
    return codec::read_json_text<CommandEnvelope>(text);
}
codec::Result<CommandKind> read_command_kind(std::string_view text) {
    return codec::read_json_text<CommandKind>(text);
}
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
codec::Result<BoundedExtensionSurface> read_bounded_extension_surface_from_value(codec::JsonValue value) {
    return codec::read_json_value<BoundedExtensionSurface>(std::move(value));
}
codec::Result<BoundedExtensionSurface> match_bounded_extension_surface_name(std::string_view name) {
    const auto& names = codec::EnumSpec<BoundedExtensionSurface>::names;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) return static_cast<BoundedExtensionSurface>(i);
    }
    return codec::fail(codec::message::unknown_variant(name, names));
}
codec::JsonValue serialize_bounded_extension_surface_to_value(BoundedExtensionSurface surface) {
    return codec::JsonValue(std::string(codec::wire_name(surface)));
}
codec::Result<void> write_bounded_extension_surface(BoundedExtensionSurface surface, std::string& out) {
    codec::write_json_text(surface, out);
    return {};
}
codec::Result<std::string> serialize_bounded_extension_surface_to_raw_value(BoundedExtensionSurface) {
    return codec::fail("expected value");
}

codec::JsonValue serialize_bounded_extension_data_to_value(const BoundedExtensionData& data) {
    return codec::write_json_value(data);
}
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
