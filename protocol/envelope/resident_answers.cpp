#include "protocol/envelope/resident_answers.h"

#include "protocol/codec/declare.h"

using codec::WriteRule;

codec::Result<ProtocolParameterSchema> codec::Codec<ProtocolParameterSchema>::read(Source& source) {
    auto value = source.read_any();
    if (!value) return std::unexpected(std::move(value.error()));
    return ProtocolParameterSchema{codec::to_json_text(*value)};
}

void codec::Codec<ProtocolParameterSchema>::write(const ProtocolParameterSchema& value, Sink& sink) {
    auto parsed = codec::parse_json(value.text);
    if (parsed)
        sink.value(*parsed);
    else
        sink.null();
}

template <>
struct codec::RecordSpec<ProtocolResidentAccessPrincipal> {
    using T = ProtocolResidentAccessPrincipal;
    static constexpr std::string_view type_name = "ProtocolResidentAccessPrincipal";
    static constexpr auto fields = codec::fields(
        codec::required("client_kind", &T::client_kind), codec::required("client_role", &T::client_role),
        codec::optional("panel_mode", &T::panel_mode, WriteRule::omit_absent));
};

template <>
struct codec::RecordSpec<ProtocolResidentReadCapability> {
    using T = ProtocolResidentReadCapability;
    static constexpr std::string_view type_name = "ProtocolResidentReadCapability";
    static constexpr auto fields =
        codec::fields(codec::required("capability_id", &T::capability_id),
                      codec::required("operation_kind", &T::operation_kind),
                      codec::required("delivery_class", &T::delivery_class),
                      codec::required("minimum_role", &T::minimum_role),
                      codec::required("revision_class", &T::revision_class),
                      codec::required("request_payload_kind", &T::request_payload_kind),
                      codec::required("response_payload_kind", &T::response_payload_kind));
};

template <>
struct codec::RecordSpec<ProtocolResidentActionCapability> {
    using T = ProtocolResidentActionCapability;
    static constexpr std::string_view type_name = "ProtocolResidentActionCapability";
    static constexpr auto fields =
        codec::fields(codec::required("capability_id", &T::capability_id),
                      codec::required("operation_kind", &T::operation_kind),
                      codec::required("request_payload_kind", &T::request_payload_kind),
                      codec::required("response_payload_kind", &T::response_payload_kind),
                      codec::defaulted("alternate_response_payload_kinds",
                                       &T::alternate_response_payload_kinds, WriteRule::omit_empty),
                      codec::required("authority_tier", &T::authority_tier),
                      codec::required("available_to_connection", &T::available_to_connection),
                      codec::optional("unavailable_reason", &T::unavailable_reason),
                      codec::required("parameter_schema", &T::parameter_schema));
};

template <>
struct codec::RecordSpec<ProtocolResidentControlDestination> {
    using T = ProtocolResidentControlDestination;
    static constexpr std::string_view type_name = "ProtocolResidentControlDestination";
    static constexpr auto fields =
        codec::fields(codec::required("semantic_destination_id", &T::semantic_destination_id),
                      codec::required("surface_id", &T::surface_id),
                      codec::required("surface_revision", &T::surface_revision),
                      codec::required("control_id", &T::control_id), codec::required("control", &T::control),
                      codec::required("authority_tier", &T::authority_tier),
                      codec::required("available_to_connection", &T::available_to_connection),
                      codec::optional("unavailable_reason", &T::unavailable_reason, WriteRule::omit_absent),
                      codec::required("result_operations", &T::result_operations));
};

template <>
struct codec::RecordSpec<ProtocolResidentAccessCatalog> {
    using T = ProtocolResidentAccessCatalog;
    static constexpr std::string_view type_name = "ProtocolResidentAccessCatalog";
    static constexpr auto fields = codec::fields(
        codec::optional("presentation", &T::presentation),
        codec::optional("presentation_unavailable_reason", &T::presentation_unavailable_reason),
        codec::required("contract_version", &T::contract_version),
        codec::required("runtime_session_id", &T::runtime_session_id),
        codec::required("principal", &T::principal),
        codec::required("negotiated_operations", &T::negotiated_operations),
        codec::required("reads", &T::reads), codec::required("actions", &T::actions),
        codec::required("surface_id", &T::surface_id),
        codec::required("surface_revision", &T::surface_revision),
        codec::required("control_authority", &T::control_authority),
        codec::required("controls", &T::controls), codec::required("settings_fields", &T::settings_fields),
        codec::required("stage_adapter_selections", &T::stage_adapter_selections),
        codec::required("fenced_authority_operations", &T::fenced_authority_operations));
};

template <>
struct codec::RecordSpec<ProtocolEventCursor> {
    using T = ProtocolEventCursor;
    static constexpr std::string_view type_name = "ProtocolEventCursor";
    static constexpr auto fields = codec::fields(
        codec::optional("after_ordering_token", &T::after_ordering_token),
        codec::optional("event_family", &T::event_family), codec::optional("source_actor", &T::source_actor),
        codec::optional("object", &T::object),
        codec::optional("max_events", &T::max_events, WriteRule::omit_absent));
};

template <>
struct codec::RecordSpec<ProtocolEventBatch> {
    using T = ProtocolEventBatch;
    static constexpr std::string_view type_name = "ProtocolEventBatch";
    static constexpr auto fields = codec::fields(
        codec::required("events", &T::events), codec::optional("source_watermark", &T::source_watermark),
        codec::required("next_cursor", &T::next_cursor), codec::required("has_more", &T::has_more));
};

template <>
struct codec::RecordSpec<ProtocolLinkRoleAuthorityStatus::CompositionConflict> {
    static constexpr auto fields = codec::fields(
        codec::required("failure", &ProtocolLinkRoleAuthorityStatus::CompositionConflict::failure));
};
template <>
struct codec::UnionSpec<ProtocolLinkRoleAuthorityStatus> {
    static constexpr std::string_view type_name = "ProtocolLinkRoleAuthorityStatus";
    static constexpr auto variants = codec::variants(
        codec::bare("ready", "Ready"), codec::fields_variant("composition_conflict", "CompositionConflict"));
};

template <>
struct codec::RecordSpec<ProtocolResidentSessionOpened> {
    using T = ProtocolResidentSessionOpened;
    static constexpr std::string_view type_name = "ProtocolResidentSessionOpened";
    static constexpr auto fields =
        codec::fields(codec::required("runtime_session_id", &T::runtime_session_id),
                      codec::required("workspace_state_root", &T::workspace_state_root),
                      codec::required("canonical_workspace_state_root", &T::canonical_workspace_state_root),
                      codec::required("panel_stream_ready", &T::panel_stream_ready),
                      codec::required("link_role_authority_status", &T::link_role_authority_status));
};

template <>
struct codec::RecordSpec<ProtocolResidentSessionHeartbeat> {
    using T = ProtocolResidentSessionHeartbeat;
    static constexpr std::string_view type_name = "ProtocolResidentSessionHeartbeat";
    static constexpr auto fields =
        codec::fields(codec::required("runtime_session_id", &T::runtime_session_id),
                      codec::required("canonical_workspace_state_root", &T::canonical_workspace_state_root),
                      codec::required("healthy", &T::healthy),
                      codec::required("panel_stream_ready", &T::panel_stream_ready));
};

template <>
struct codec::RecordSpec<ProtocolResidentSessionClosed> {
    using T = ProtocolResidentSessionClosed;
    static constexpr std::string_view type_name = "ProtocolResidentSessionClosed";
    static constexpr auto fields =
        codec::fields(codec::required("runtime_session_id", &T::runtime_session_id),
                      codec::required("canonical_workspace_state_root", &T::canonical_workspace_state_root));
};

template <>
struct codec::EnumSpec<ProtocolRuntimeHealthStatus> {
    static constexpr std::string_view type_name = "ProtocolRuntimeHealthStatus";
    static constexpr std::array<std::string_view, 4> names = {"unknown", "ready", "degraded", "unavailable"};
};

template <>
struct codec::RecordSpec<ProtocolRuntimeHealth> {
    using T = ProtocolRuntimeHealth;
    static constexpr std::string_view type_name = "ProtocolRuntimeHealth";
    static constexpr auto fields = codec::fields(
        codec::optional("runtime_instance_id", &T::runtime_instance_id),
        codec::optional("source_watermark", &T::source_watermark), codec::required("status", &T::status));
};

template <>
struct codec::EnumSpec<ProtocolResidentAccessCatalogEntryClass> {
    static constexpr std::string_view type_name = "ProtocolResidentAccessCatalogEntryClass";
    static constexpr std::array<std::string_view, 5> names = {"reads",
                                                              "panel_controls",
                                                              "settings_fields",
                                                              "stage_adapter_selections",
                                                              "fenced_authority_operations"};
};

template <>
struct codec::RecordSpec<ProtocolResidentAccessCatalogOverflow> {
    using T = ProtocolResidentAccessCatalogOverflow;
    static constexpr std::string_view type_name = "ProtocolResidentAccessCatalogOverflow";
    static constexpr auto fields =
        codec::fields(codec::required("entry_class", &T::entry_class), codec::required("actual", &T::actual),
                      codec::required("capacity", &T::capacity));
};

template <>
struct codec::EnumSpec<ProtocolControlSubmissionPhase> {
    static constexpr std::string_view type_name = "ProtocolControlSubmissionPhase";
    static constexpr std::array<std::string_view, 5> names = {
        "bound", "prevented", "dispatching", "running", "settled"};
};

template <>
struct codec::RecordSpec<ProtocolControlSubmission> {
    using T = ProtocolControlSubmission;
    static constexpr std::string_view type_name = "ProtocolControlSubmission";
    static constexpr auto fields = codec::fields(
        codec::required("runtime_session_id", &T::runtime_session_id),
        codec::required("submission_key", &T::submission_key), codec::required("phase", &T::phase),
        codec::required("cancellation_requested", &T::cancellation_requested),
        codec::optional("workflow_run_id", &T::workflow_run_id),
        codec::required("physically_settled", &T::physically_settled));
};

template <>
struct codec::RecordSpec<ProtocolRunAbortState> {
    using T = ProtocolRunAbortState;
    static constexpr std::string_view type_name = "ProtocolRunAbortState";
    static constexpr auto fields = codec::fields(
        codec::required("workflow_run_id", &T::workflow_run_id), codec::optional("dialog_id", &T::dialog_id),
        codec::optional("stage_id", &T::stage_id), codec::optional("stage_kind", &T::stage_kind),
        codec::required("stage_running", &T::stage_running), codec::required("final_stage", &T::final_stage),
        codec::required("transition_held", &T::transition_held),
        codec::required("stop_after_stage_requested", &T::stop_after_stage_requested),
        codec::required("interruption_requested", &T::interruption_requested),
        codec::required("final_stage_completed", &T::final_stage_completed),
        codec::required("physically_settled", &T::physically_settled));
};

template <>
struct codec::RecordSpec<ProtocolConnectionAuthorityAssignmentControlOutcome::Applied> {
    static constexpr auto fields = codec::fields(
        codec::required("result", &ProtocolConnectionAuthorityAssignmentControlOutcome::Applied::result));
};
template <>
struct codec::RecordSpec<ProtocolConnectionAuthorityAssignmentControlOutcome::Rejected> {
    static constexpr auto fields = codec::fields(
        codec::required("code", &ProtocolConnectionAuthorityAssignmentControlOutcome::Rejected::code));
};
template <>
struct codec::UnionSpec<ProtocolConnectionAuthorityAssignmentControlOutcome> {
    static constexpr std::string_view type_name = "ProtocolConnectionAuthorityAssignmentControlOutcome";
    static constexpr std::string_view tag = "kind";
    static constexpr auto variants = codec::variants(codec::fields_variant("applied", "Applied"),
                                                     codec::fields_variant("rejected", "Rejected"));
};

template <>
struct codec::EnumSpec<ProtocolControlSubmissionAction> {
    static constexpr std::string_view type_name = "ProtocolControlSubmissionAction";
    static constexpr std::array<std::string_view, 3> names = {"bind", "inspect", "cancel"};
};
template <>
struct codec::EnumSpec<ProtocolRunAbortAction> {
    static constexpr std::string_view type_name = "ProtocolRunAbortAction";
    static constexpr std::array<std::string_view, 5> names = {
        "open", "inspect", "continue", "stop_after_stage", "interrupt"};
};

template struct codec::Codec<ProtocolResidentAccessPrincipal>;
template struct codec::Codec<ProtocolResidentReadCapability>;
template struct codec::Codec<ProtocolResidentActionCapability>;
template struct codec::Codec<ProtocolResidentControlDestination>;
template struct codec::Codec<ProtocolResidentAccessCatalog>;
template struct codec::Codec<ProtocolEventCursor>;
template struct codec::Codec<ProtocolEventBatch>;
template struct codec::Codec<ProtocolLinkRoleAuthorityStatus>;
template struct codec::Codec<ProtocolResidentSessionOpened>;
template struct codec::Codec<ProtocolResidentSessionHeartbeat>;
template struct codec::Codec<ProtocolResidentSessionClosed>;
template struct codec::Codec<ProtocolRuntimeHealthStatus>;
template struct codec::Codec<ProtocolRuntimeHealth>;
template struct codec::Codec<ProtocolResidentAccessCatalogEntryClass>;
template struct codec::Codec<ProtocolResidentAccessCatalogOverflow>;
template struct codec::Codec<ProtocolControlSubmissionPhase>;
template struct codec::Codec<ProtocolControlSubmission>;
template struct codec::Codec<ProtocolRunAbortState>;
template struct codec::Codec<ProtocolConnectionAuthorityAssignmentControlOutcome>;
template struct codec::Codec<ProtocolControlSubmissionAction>;
template struct codec::Codec<ProtocolRunAbortAction>;

codec::Result<void> check_parameter_schemas(const ProtocolResidentAccessCatalog& catalog) {
    for (const auto& action : catalog.actions) {
        if (auto parsed = codec::parse_json(action.parameter_schema.text); !parsed)
            return std::unexpected(std::move(parsed.error()));
    }
    return {};
}

codec::Result<void> write_protocol_resident_access_catalog(const ProtocolResidentAccessCatalog& catalog,
                                                           std::string& out) {
    if (auto checked = check_parameter_schemas(catalog); !checked) return checked;
    codec::write_json_text(catalog, out);
    return {};
}

codec::Result<codec::JsonValue> serialize_protocol_resident_access_catalog_to_value(
    const ProtocolResidentAccessCatalog& catalog) {
    if (auto checked = check_parameter_schemas(catalog); !checked)
        return std::unexpected(std::move(checked.error()));
    return codec::write_json_value(catalog);
}

codec::Result<ProtocolEventCursor> read_protocol_event_cursor(std::string_view text) {
    return codec::read_json_text<ProtocolEventCursor>(text);
}
codec::Result<ProtocolEventCursor> read_protocol_event_cursor_from_value(codec::JsonValue value) {
    codec::ValueSource source(value);
    return codec::Codec<ProtocolEventCursor>::read(source);
}

codec::Result<ProtocolControlSubmissionAction> read_protocol_control_submission_action(
    std::string_view text) {
    return codec::read_json_text<ProtocolControlSubmissionAction>(text);
}
codec::Result<ProtocolControlSubmissionAction> read_protocol_control_submission_action_from_value(
    codec::JsonValue value) {
    codec::ValueSource source(value);
    return codec::Codec<ProtocolControlSubmissionAction>::read(source);
}
codec::Result<ProtocolRunAbortAction> read_protocol_run_abort_action(std::string_view text) {
    return codec::read_json_text<ProtocolRunAbortAction>(text);
}
codec::Result<ProtocolRunAbortAction> read_protocol_run_abort_action_from_value(codec::JsonValue value) {
    codec::ValueSource source(value);
    return codec::Codec<ProtocolRunAbortAction>::read(source);
}
