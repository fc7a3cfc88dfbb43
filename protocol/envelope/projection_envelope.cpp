/*
 * Binds the projection structs to the codec. Each table pairs a JSON key with the member that
 * supplies its value, in the order the struct declares its members. The tables run from the small
 * records up to the envelope that contains them, and then to the wrapper around the envelope. The
 * two functions at the end take a filled envelope and hand it to the codec, one for a JSON value
 * and the other for text.
 */
#include "protocol/envelope/projection_envelope.h"

#include "protocol/codec/declare.h"

// The marker follows the member's type, here and in the tables below: required for a plain member,
// optional for a std::optional, defaulted for a vector. Changing a member's type in the header
// therefore means changing its marker here as well.
PLORIMETH_RECORD(ClientContext, required("client_session_id", &T::client_session_id),
                 optional("client_kind", &T::client_kind), optional("client_role", &T::client_role),
                 optional("panel_mode", &T::panel_mode), defaulted("capabilities", &T::capabilities),
                 optional("locale", &T::locale));

PLORIMETH_RECORD(TargetFamilyContext, required("target_family_id", &T::target_family_id),
                 optional("selection_state", &T::selection_state), optional("extension_data", &T::extension_data));

PLORIMETH_RECORD(ActionControl, required("action_id", &T::action_id), required("label", &T::label),
                 required("kind_or_category", &T::kind_or_category), required("enabled_state", &T::enabled_state),
                 optional("pending_state", &T::pending_state), optional("reason_or_blocker", &T::reason_or_blocker),
                 required("correlation_target", &T::correlation_target),
                 optional("risk_safety_classification", &T::risk_safety_classification),
                 required("expected_command_kind", &T::expected_command_kind));

// approval_required has three outcomes on the wire: null when nothing is held, otherwise false or
// true. A held false is an answer of its own and must not be folded into null.
PLORIMETH_RECORD(BlockerPolicy, required("blocker_id", &T::blocker_id), required("severity", &T::severity),
                 required("summary", &T::summary), required("reason", &T::reason),
                 required("correlation_target", &T::correlation_target),
                 defaulted("safe_next_actions", &T::safe_next_actions),
                 optional("risk_safety_classification", &T::risk_safety_classification),
                 optional("policy_context", &T::policy_context), optional("approval_required", &T::approval_required),
                 optional("extension_data", &T::extension_data));

PLORIMETH_RECORD(ProgressResource, required("progress_resource_id", &T::progress_resource_id),
                 required("kind", &T::kind), required("state", &T::state), required("summary", &T::summary),
                 optional("reason", &T::reason), required("correlation_target", &T::correlation_target),
                 optional("resource_reference", &T::resource_reference),
                 optional("owner_reference", &T::owner_reference), optional("trace_context", &T::trace_context));

PLORIMETH_RECORD(TerminalResult, required("result_id", &T::result_id), required("terminal_state", &T::terminal_state),
                 optional("reason", &T::reason), required("reason_source", &T::reason_source),
                 required("correlation_target", &T::correlation_target),
                 optional("evidence_or_recovery_reference", &T::evidence_or_recovery_reference),
                 optional("trace_context", &T::trace_context));

// A default-built envelope still yields 17 keys: 6 required ones with their starting values, 4
// optional ones as null and 7 lists as []. Nested records such as client_context are written by
// their own tables above, so a key added there shows up here without a change to this table.
PLORIMETH_RECORD(ProjectionEnvelope, required("projection_id", &T::projection_id),
                 required("projection_kind", &T::projection_kind),
                 required("runtime_session_or_epoch", &T::runtime_session_or_epoch),
                 required("projection_revision", &T::projection_revision),
                 required("source_watermark", &T::source_watermark), optional("workspace_id", &T::workspace_id),
                 optional("project_id", &T::project_id), optional("target_family_context", &T::target_family_context),
                 defaulted("request_run_correlation", &T::request_run_correlation),
                 optional("command_result_correlation", &T::command_result_correlation),
                 required("client_context", &T::client_context), defaulted("groups", &T::groups),
                 defaulted("action_controls", &T::action_controls), defaulted("blocker_policies", &T::blocker_policies),
                 defaulted("progress_resources", &T::progress_resources),
                 defaulted("visible_interactions", &T::visible_interactions),
                 defaulted("terminal_results", &T::terminal_results));

// Puts the envelope one level down: a reader finds projection_id under the key envelope, not at
// the top.
PLORIMETH_RECORD(ProtocolProjection, required("envelope", &T::envelope));

// Gives the bare envelope, without the outer key that ProtocolProjection adds. A caller that needs
// the wrapper has to serialize that type instead.
codec::JsonValue serialize_projection_envelope_to_value(const ProjectionEnvelope& envelope) {
    return codec::write_json_value(envelope);
}

// Puts the text into the caller's string and returns nothing, so the return value reports no
// failure.
void write_projection_envelope(const ProjectionEnvelope& envelope, std::string& out) {
    codec::write_json_text(envelope, out);
}
