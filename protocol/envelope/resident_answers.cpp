/*
 * Gives the resident-session answer records their JSON form and supplies the functions that write
 * a catalog and read cursors and actions. The declarations tie JSON keys to members of the types
 * in the header, and the functions at the end run on the resulting codecs. The parameter schema
 * alone has a hand-written codec: it holds JSON as text, which may fail to parse, and a codec's
 * write has no way to report that. So both catalog writers run check_parameter_schemas first and
 * produce output only when it passes.
 */
#include "protocol/envelope/resident_answers.h"

#include "protocol/codec/declare.h"

using codec::WriteRule;

// Any JSON value is accepted, since the shape of a schema is not examined here. The text kept is
// the parsed value printed again, not the incoming bytes, so two schemas that differ only in white
// space end up with the same text.
codec::Result<ProtocolParameterSchema> codec::Codec<ProtocolParameterSchema>::read(Source& source) {
    auto value = source.read_any();
    if (!value) return std::unexpected(std::move(value.error()));
    return ProtocolParameterSchema{codec::to_json_text(*value)};
}

// Parsing on the way out puts the schema into the document as nested JSON instead of a quoted
// string: a text of {"b": 1, "a": 2} goes out as {"a":2,"b":1}. The function returns nothing, so a
// text that does not parse can only become null; the catalog writers below stop such a text before
// it gets here.
void codec::Codec<ProtocolParameterSchema>::write(const ProtocolParameterSchema& value, Sink& sink) {
    auto parsed = codec::parse_json(value.text);
    if (parsed)
        sink.value(*parsed);
    else
        sink.null();
}

// An absent panel_mode drops its key altogether, so a client without a panel sends just its kind
// and role.
PLORIMETH_RECORD(ProtocolResidentAccessPrincipal, required("client_kind", &T::client_kind),
                 required("client_role", &T::client_role),
                 optional("panel_mode", &T::panel_mode, WriteRule::omit_absent));

PLORIMETH_RECORD(ProtocolResidentReadCapability, required("capability_id", &T::capability_id),
                 required("operation_kind", &T::operation_kind), required("delivery_class", &T::delivery_class),
                 required("minimum_role", &T::minimum_role), required("revision_class", &T::revision_class),
                 required("request_payload_kind", &T::request_payload_kind),
                 required("response_payload_kind", &T::response_payload_kind));

// An empty list of alternate kinds is left out when writing and, being defaulted, may be missing
// when reading, so it survives a round trip. The schema entry is what brings the hand-written
// codec above into play.
PLORIMETH_RECORD(
    ProtocolResidentActionCapability, required("capability_id", &T::capability_id),
    required("operation_kind", &T::operation_kind), required("request_payload_kind", &T::request_payload_kind),
    required("response_payload_kind", &T::response_payload_kind),
    defaulted("alternate_response_payload_kinds", &T::alternate_response_payload_kinds, WriteRule::omit_empty),
    required("authority_tier", &T::authority_tier), required("available_to_connection", &T::available_to_connection),
    optional("unavailable_reason", &T::unavailable_reason), required("parameter_schema", &T::parameter_schema));

// Here an absent unavailable_reason drops the key, while the action record above names no such
// rule for the same member. The two differ on the wire, so do not copy one declaration over the
// other.
PLORIMETH_RECORD(ProtocolResidentControlDestination, required("semantic_destination_id", &T::semantic_destination_id),
                 required("surface_id", &T::surface_id), required("surface_revision", &T::surface_revision),
                 required("control_id", &T::control_id), required("control", &T::control),
                 required("authority_tier", &T::authority_tier),
                 required("available_to_connection", &T::available_to_connection),
                 optional("unavailable_reason", &T::unavailable_reason, WriteRule::omit_absent),
                 required("result_operations", &T::result_operations));

// The lists are required and carry no omit_empty rule, so a catalog without reads, actions or
// controls still has to name those keys with empty lists.
PLORIMETH_RECORD(ProtocolResidentAccessCatalog, optional("presentation", &T::presentation),
                 optional("presentation_unavailable_reason", &T::presentation_unavailable_reason),
                 required("contract_version", &T::contract_version),
                 required("runtime_session_id", &T::runtime_session_id), required("principal", &T::principal),
                 required("negotiated_operations", &T::negotiated_operations), required("reads", &T::reads),
                 required("actions", &T::actions), required("surface_id", &T::surface_id),
                 required("surface_revision", &T::surface_revision),
                 required("control_authority", &T::control_authority), required("controls", &T::controls),
                 required("settings_fields", &T::settings_fields),
                 required("stage_adapter_selections", &T::stage_adapter_selections),
                 required("fenced_authority_operations", &T::fenced_authority_operations));

// The limit may be left off the end of the array form: four elements
// (each possibly null) make a cursor.
PLORIMETH_RECORD(ProtocolEventCursor, optional("after_ordering_token", &T::after_ordering_token),
                 optional("event_family", &T::event_family), optional("source_actor", &T::source_actor),
                 optional("object", &T::object), defaulted("max_events", &T::max_events, WriteRule::omit_absent));

// Only the watermark may be absent. The next cursor is required even when has_more is false, so a
// reader of the batch has a cursor in either case.
PLORIMETH_RECORD(ProtocolEventBatch, required("events", &T::events), optional("source_watermark", &T::source_watermark),
                 required("next_cursor", &T::next_cursor), required("has_more", &T::has_more));

// The conflict's body is declared on its own before the union below names it as one of its forms.
PLORIMETH_VARIANT_RECORD(ProtocolLinkRoleAuthorityStatus::CompositionConflict, required("failure", &T::failure));
// The ready form is bare and carries no body, while the conflict form carries the failure record.
// A new state needs both an alternative in the header's variant and an entry here.
PLORIMETH_UNION(ProtocolLinkRoleAuthorityStatus, "", bare("ready", "Ready"),
                fields_variant("composition_conflict", "CompositionConflict"));

// This answer names both state roots; the heartbeat and close answers carry only the canonical
// one.
PLORIMETH_RECORD(ProtocolResidentSessionOpened, required("runtime_session_id", &T::runtime_session_id),
                 required("workspace_state_root", &T::workspace_state_root),
                 required("canonical_workspace_state_root", &T::canonical_workspace_state_root),
                 required("panel_stream_ready", &T::panel_stream_ready),
                 required("link_role_authority_status", &T::link_role_authority_status));

PLORIMETH_RECORD(ProtocolResidentSessionHeartbeat, required("runtime_session_id", &T::runtime_session_id),
                 required("canonical_workspace_state_root", &T::canonical_workspace_state_root),
                 required("healthy", &T::healthy), required("panel_stream_ready", &T::panel_stream_ready));

PLORIMETH_RECORD(ProtocolResidentSessionClosed, required("runtime_session_id", &T::runtime_session_id),
                 required("canonical_workspace_state_root", &T::canonical_workspace_state_root));

PLORIMETH_RECORD(ProtocolRuntimeHealth, optional("runtime_instance_id", &T::runtime_instance_id),
                 optional("source_watermark", &T::source_watermark), required("status", &T::status));

// The run id is optional, so a submission can be reported without naming a workflow run; phase and
// both flags must be present.
PLORIMETH_RECORD(ProtocolControlSubmission, required("runtime_session_id", &T::runtime_session_id),
                 required("submission_key", &T::submission_key), required("phase", &T::phase),
                 required("cancellation_requested", &T::cancellation_requested),
                 optional("workflow_run_id", &T::workflow_run_id),
                 required("physically_settled", &T::physically_settled));

// Only the dialog and stage details may be absent. The flags are all required, so a reader never
// has to tell a missing flag from a false one.
PLORIMETH_RECORD(ProtocolRunAbortState, required("workflow_run_id", &T::workflow_run_id),
                 optional("dialog_id", &T::dialog_id), optional("stage_id", &T::stage_id),
                 optional("stage_kind", &T::stage_kind), required("stage_running", &T::stage_running),
                 required("final_stage", &T::final_stage), required("transition_held", &T::transition_held),
                 required("stop_after_stage_requested", &T::stop_after_stage_requested),
                 required("interruption_requested", &T::interruption_requested),
                 required("final_stage_completed", &T::final_stage_completed),
                 required("physically_settled", &T::physically_settled));

// Parses each schema just to learn whether it can be parsed and throws the result away; the codec
// parses it again when writing. It stops at the first failure, and a catalog without actions
// passes.
codec::Result<void> check_parameter_schemas(const ProtocolResidentAccessCatalog& catalog) {
    for (const auto& action : catalog.actions) {
        if (auto parsed = codec::parse_json(action.parameter_schema.text); !parsed)
            return std::unexpected(std::move(parsed.error()));
    }
    return {};
}

codec::Result<void> write_protocol_resident_access_catalog(const ProtocolResidentAccessCatalog& catalog,
                                                           std::string& out) {
    // The check comes before out is touched, so on failure the caller's string is as it was.
    // Without it a bad schema would go out as null and the call would still report success.
    if (auto checked = check_parameter_schemas(catalog); !checked) return checked;
    codec::write_json_text(catalog, out);
    return {};
}

codec::Result<codec::JsonValue> serialize_protocol_resident_access_catalog_to_value(
    const ProtocolResidentAccessCatalog& catalog) {
    // Same check as the text writer, but the error has to be rewrapped because this function's
    // result holds a JsonValue and not void.
    if (auto checked = check_parameter_schemas(catalog); !checked) return std::unexpected(std::move(checked.error()));
    return codec::write_json_value(catalog);
}

codec::Result<ProtocolEventCursor> read_protocol_event_cursor(std::string_view text) {
    return codec::read_json_text<ProtocolEventCursor>(text);
}
// The source is built on the by-value parameter, which outlives it: locals are destroyed before
// parameters, so the value is there for the whole read.
codec::Result<ProtocolEventCursor> read_protocol_event_cursor_from_value(codec::JsonValue value) {
    codec::ValueSource source(value);
    return codec::Codec<ProtocolEventCursor>::read(source);
}

// The action enumerations are declared in resident_requests.h, which is why no declaration for
// them stands above. This reads the action by itself, not the request that contains it.
codec::Result<ProtocolControlSubmissionAction> read_protocol_control_submission_action(std::string_view text) {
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
// Follows the same path as the other value readers: a source over the parameter, then the type's
// own codec, whose error is returned unchanged.
codec::Result<ProtocolRunAbortAction> read_protocol_run_abort_action_from_value(codec::JsonValue value) {
    codec::ValueSource source(value);
    return codec::Codec<ProtocolRunAbortAction>::read(source);
}
