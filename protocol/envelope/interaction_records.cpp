#include "protocol/envelope/interaction_records.h"

#include "protocol/codec/declare.h"

using codec::WriteRule;

PLORIMETH_RECORD(InteractionResponse, required("response_id", &T::response_id), required("label", &T::label),
                 optional("emphasis", &T::emphasis),
                 optional("risk_safety_classification", &T::risk_safety_classification, WriteRule::omit_absent),
                 optional("approval_required", &T::approval_required, WriteRule::omit_absent));

PLORIMETH_RECORD(InteractionPresentation, optional("title", &T::title), optional("headline", &T::headline),
                 optional("status_label", &T::status_label), optional("expected_observation", &T::expected_observation),
                 defaulted("helper_lines", &T::helper_lines));

PLORIMETH_RECORD(VisibleInteraction, required("interaction_id", &T::interaction_id), required("prompt", &T::prompt),
                 optional("presentation", &T::presentation), defaulted("allowed_responses", &T::allowed_responses),
                 optional("selected_response_id", &T::selected_response_id),
                 required("correlation_target", &T::correlation_target),
                 optional("stage_reference", &T::stage_reference), optional("trace_context", &T::trace_context));

PLORIMETH_RECORD(InteractionRequest, required("interaction_id", &T::interaction_id),
                 required("workflow_run_id", &T::workflow_run_id), optional("stage_id", &T::stage_id),
                 required("prompt", &T::prompt), optional("presentation", &T::presentation),
                 defaulted("allowed_responses", &T::allowed_responses));
