/*
 * Declares the written form of the run summary and of the stage results, where some absent members
 * become null and others lose their key.
 */
#include "protocol/envelope/panel_run_results.h"

#include "protocol/codec/declare.h"

// A run without stage kinds starts at `workflow_run_id`, yet still has `reason`, `completed_at`
// and the evidence reference, as null if absent.
PLORIMETH_RECORD(ProtocolPanelRunSummary, defaulted("stage_kinds", &T::stage_kinds, WriteRule::omit_empty),
                 required("workflow_run_id", &T::workflow_run_id), required("terminal_state", &T::terminal_state),
                 optional("reason", &T::reason), required("reason_source", &T::reason_source),
                 optional("completed_at", &T::completed_at), required("ordering_token", &T::ordering_token),
                 optional("evidence_or_recovery_reference", &T::evidence_or_recovery_reference));

// Only `summary` turns null here. A nested console reference follows its own rules, so it can
// still contain a null `location`.
PLORIMETH_RECORD(ProtocolPanelStageResult, required("stage_id", &T::stage_id), required("stage_kind", &T::stage_kind),
                 required("status", &T::status),
                 optional("stage_adapter_display_name", &T::stage_adapter_display_name, WriteRule::omit_absent),
                 optional("summary", &T::summary),
                 optional("console_reference", &T::console_reference, WriteRule::omit_absent),
                 optional("diagnostics", &T::diagnostics, WriteRule::omit_absent),
                 required("ordering_token", &T::ordering_token));
