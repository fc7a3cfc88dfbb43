#include "protocol/envelope/panel_controls.h"

#include "protocol/codec/declare.h"

PLORIMETH_RECORD(ProtocolPanelControl, required("control_id", &T::control_id),
                 defaulted("attached_workflow_item_id", &T::attached_workflow_item_id, WriteRule::omit_absent),
                 required("label", &T::label),
                 defaulted("label_presentation", &T::label_presentation, WriteRule::omit_absent),
                 optional("emphasis", &T::emphasis), required("kind", &T::kind), required("enabled", &T::enabled),
                 required("hidden", &T::hidden), required("delegation_eligible", &T::delegation_eligible),
                 required("approval_required", &T::approval_required),
                 defaulted("approval_consequence", &T::approval_consequence, WriteRule::omit_absent),
                 defaulted("pending_state", &T::pending_state, WriteRule::omit_absent),
                 defaulted("reason_or_blocker", &T::reason_or_blocker, WriteRule::omit_absent),
                 defaulted("risk_safety_classification", &T::risk_safety_classification, WriteRule::omit_absent),
                 required("event_kind", &T::event_kind), optional("value", &T::value));

PLORIMETH_RECORD(ProtocolPanelInteraction, required("interaction_id", &T::interaction_id),
                 required("workflow_run_id", &T::workflow_run_id), optional("stage_id", &T::stage_id),
                 required("prompt", &T::prompt), optional("title", &T::title), optional("headline", &T::headline),
                 optional("status_label", &T::status_label), optional("expected_observation", &T::expected_observation),
                 required("helper_lines", &T::helper_lines), required("allowed_responses", &T::allowed_responses));

PLORIMETH_RECORD(ProtocolPresentationCatalog, required("objects", &T::objects));
