#include "protocol/envelope/event_envelope.h"

#include "protocol/codec/declare.h"

using codec::WriteRule;

PLORIMETH_RECORD(StateDelta, optional("previous_state", &T::previous_state), required("next_state", &T::next_state));

PLORIMETH_RECORD(ReasonMetadata, required("reason_kind", &T::reason_kind), required("explanation", &T::explanation),
                 optional("reference", &T::reference));

PLORIMETH_RECORD(WorkflowRunStagePlan, required("plan_id", &T::plan_id), defaulted("stage_kinds", &T::stage_kinds));

PLORIMETH_RECORD(EventEnvelope, required("event_id", &T::event_id), required("event_family", &T::event_family),
                 required("event_transition", &T::event_transition), optional("timestamp", &T::timestamp),
                 required("ordering_token", &T::ordering_token), required("source_actor", &T::source_actor),
                 required("trace_id", &T::trace_id), optional("parent_reference", &T::parent_reference),
                 defaulted("object_correlation", &T::object_correlation), optional("state_delta", &T::state_delta),
                 optional("reason_metadata", &T::reason_metadata), optional("extension_data", &T::extension_data),
                 optional("evidence_reference", &T::evidence_reference),
                 optional("workflow_run_stage_plan", &T::workflow_run_stage_plan, WriteRule::omit_absent),
                 optional("stage_result", &T::stage_result, WriteRule::omit_absent),
                 optional("interaction_request", &T::interaction_request, WriteRule::omit_absent),
                 optional("interaction_answer", &T::interaction_answer, WriteRule::omit_absent),
                 optional("display_notice", &T::display_notice, WriteRule::omit_absent));

PLORIMETH_RECORD(ProtocolEvent, required("envelope", &T::envelope));

PLORIMETH_RECORD(ProtocolPanelProcedureChange, required("operation_id", &T::operation_id),
                 required("revision", &T::revision));

codec::JsonValue serialize_event_envelope_to_value(const EventEnvelope& envelope) {
    return codec::write_json_value(envelope);
}

void write_event_envelope(const EventEnvelope& envelope, std::string& out) { codec::write_json_text(envelope, out); }
