/*
 * Declares how the panel's hardware knowledge is written, from single proofs and messages up to
 * the lists of stage plans and operations. Inner records are declared before the outer ones that
 * hold them, and each list of entries follows the member order in the header. The choice between
 * `required`, `optional` and `defaulted` settles what a consumer sees when nothing is known: an
 * empty list, no key, or, in one place, null.
 */
#include "protocol/envelope/panel_hardware_readiness.h"

#include "protocol/codec/declare.h"

// Only written.  The declarations still give readers, which the writers'
// tests use to read back what was written.

PLORIMETH_RECORD(ProtocolPanelHardwareProof, required("status", &T::status),
                 optional("source", &T::source, WriteRule::omit_absent), required("summary", &T::summary),
                 optional("workflow_run_id", &T::workflow_run_id, WriteRule::omit_absent));

// The state, the trust in the proof and the reason are required, so a verdict never goes out
// without its reason key, though the text may be empty.
PLORIMETH_RECORD(ProtocolPanelStateFreshness, required("status", &T::status), required("proof_trust", &T::proof_trust),
                 required("reason", &T::reason),
                 optional("hardware_proof_status", &T::hardware_proof_status, WriteRule::omit_absent),
                 optional("source", &T::source, WriteRule::omit_absent),
                 optional("workflow_run_id", &T::workflow_run_id, WriteRule::omit_absent));

// Ties a requirement to a stage kind, not to a single stage of the plan.
PLORIMETH_RECORD(ProtocolPanelResidentStageConnectionRequirement, required("stage_kind", &T::stage_kind),
                 required("requirement_id", &T::requirement_id));

// A plan with no flash destination and no connection requirements starts directly at `plan_id`.
// `stages` is required, so a plan without stages has an empty list there, whereas empty
// `connection_requirements` lose their key.
PLORIMETH_RECORD(ProtocolPanelResidentStagePlan,
                 optional("flash_destination", &T::flash_destination, WriteRule::omit_absent),
                 defaulted("connection_requirements", &T::connection_requirements, WriteRule::omit_empty),
                 required("plan_id", &T::plan_id), required("order", &T::order), required("label", &T::label),
                 required("description", &T::description), required("stages", &T::stages));

// With no plans to offer, the version is still written, beside an empty `plans` list.
PLORIMETH_RECORD(ProtocolPanelResidentStagePlans, required("contract_version", &T::contract_version),
                 required("plans", &T::plans));

// With all three entries optional and left out when absent, a context that holds only a location
// is written with that single key.
PLORIMETH_RECORD(ProtocolPanelHardwareOperationFirmwareContext,
                 optional("artifact_id", &T::artifact_id, WriteRule::omit_absent),
                 optional("location", &T::location, WriteRule::omit_absent),
                 optional("summary", &T::summary, WriteRule::omit_absent));

// The run id may be missing but the stage adapter may not, so a result can be traced to its
// adapter even when no run is named. Without an exit code the key is left out, which keeps "no
// code" apart from code 0.
PLORIMETH_RECORD(ProtocolPanelHardwareOperationResult,
                 optional("workflow_run_id", &T::workflow_run_id, WriteRule::omit_absent),
                 required("status", &T::status), optional("summary", &T::summary, WriteRule::omit_absent),
                 optional("failure_code", &T::failure_code, WriteRule::omit_absent),
                 optional("exit_code", &T::exit_code, WriteRule::omit_absent),
                 optional("started_at", &T::started_at, WriteRule::omit_absent),
                 optional("completed_at", &T::completed_at, WriteRule::omit_absent),
                 required("stage_adapter", &T::stage_adapter),
                 defaulted("log_references", &T::log_references, WriteRule::omit_empty));

// The last three members are left out one by one: an operation that has not run yet can have a
// firmware context and no `latest_result`. When a result is there, it is nested whole, under its
// own write rules.
PLORIMETH_RECORD(ProtocolPanelHardwareOperationReadiness, required("stage_id", &T::stage_id),
                 required("stage_kind", &T::stage_kind), required("availability", &T::availability),
                 required("selected_stage_adapter", &T::selected_stage_adapter),
                 optional("selected_stage_adapter_config", &T::selected_stage_adapter_config, WriteRule::omit_absent),
                 required("missing_config_requirements", &T::missing_config_requirements),
                 required("status", &T::status), required("safe_next_action", &T::safe_next_action),
                 optional("firmware_context", &T::firmware_context, WriteRule::omit_absent),
                 optional("latest_result", &T::latest_result, WriteRule::omit_absent),
                 optional("hardware_proof_status", &T::hardware_proof_status, WriteRule::omit_absent));

// An empty `operations` list is written as such, so no operations is distinct from no readiness
// report.
PLORIMETH_RECORD(ProtocolPanelHardwareOperationsReadiness, required("readiness_version", &T::readiness_version),
                 required("operations", &T::operations));

// Unlike most records here, a message requires its run id; only the stage can be left open.
PLORIMETH_RECORD(ProtocolPanelUserMessage, required("level", &T::level), required("text", &T::text),
                 required("notice_id", &T::notice_id), required("workflow_run_id", &T::workflow_run_id),
                 optional("stage_id", &T::stage_id, WriteRule::omit_absent));

// `location` has no write rule and so falls back to null when absent. Its key is there in every
// written reference, while the five optional members after it can be missing.
PLORIMETH_RECORD(ProtocolPanelConsoleReference, required("reference_id", &T::reference_id),
                 required("reference_kind", &T::reference_kind), optional("location", &T::location),
                 optional("summary", &T::summary, WriteRule::omit_absent),
                 optional("media_type", &T::media_type, WriteRule::omit_absent),
                 optional("workflow_run_id", &T::workflow_run_id, WriteRule::omit_absent),
                 optional("stage_id", &T::stage_id, WriteRule::omit_absent),
                 optional("source_watermark", &T::source_watermark, WriteRule::omit_absent));
