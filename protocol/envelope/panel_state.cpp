/*
 * Declares the wire form of the whole panel and of the answer around it. The surface gathers the
 * records of the other panel parts, the setup bootstrap among them, and writing descends through
 * them, so a change to a nested record also changes what the panel writes. Panel state adds one
 * level on top, which the stream's first snapshot and the adapter selection answer reuse.
 */
#include "protocol/envelope/panel_state.h"

#include "protocol/codec/declare.h"

// A bare surface writes nine keys: its identifier, contract version, revision, mode, control
// authority, headline, status, interactions and controls. The procedure entries come second and
// third, so `contract_version` is the second key without them and the fourth with both.
PLORIMETH_RECORD(ProtocolPanelSurface, required("surface_id", &T::surface_id),
                 optional("procedure_publication", &T::procedure_publication, WriteRule::omit_absent),
                 optional("procedure_change", &T::procedure_change, WriteRule::omit_absent),
                 required("contract_version", &T::contract_version), required("surface_revision", &T::surface_revision),
                 required("mode", &T::mode), required("control_authority", &T::control_authority),
                 required("headline", &T::headline), required("status", &T::status),
                 required("current_interactions", &T::current_interactions), required("controls", &T::controls),
                 optional("pending_control_approval_request", &T::pending_control_approval_request,
                          WriteRule::omit_absent),
                 optional("primary_control_id", &T::primary_control_id, WriteRule::omit_absent),
                 optional("workflow_context", &T::workflow_context, WriteRule::omit_absent),
                 optional("last_run_summary", &T::last_run_summary, WriteRule::omit_absent),
                 defaulted("last_run_stage_results", &T::last_run_stage_results, WriteRule::omit_empty),
                 optional("resident_stage_plans", &T::resident_stage_plans, WriteRule::omit_absent),
                 optional("hardware_proof", &T::hardware_proof, WriteRule::omit_absent),
                 optional("state_freshness", &T::state_freshness, WriteRule::omit_absent),
                 optional("hardware_operations_readiness", &T::hardware_operations_readiness, WriteRule::omit_absent),
                 optional("published_evidence_index", &T::published_evidence_index, WriteRule::omit_absent),
                 optional("stage_adapter_attachment_inspection_diagnostics",
                          &T::stage_adapter_attachment_inspection_diagnostics, WriteRule::omit_absent),
                 optional("user_message", &T::user_message, WriteRule::omit_absent),
                 optional("console_reference", &T::console_reference, WriteRule::omit_absent),
                 optional("setup_bootstrap", &T::setup_bootstrap, WriteRule::omit_absent),
                 optional("project_creation_surface", &T::project_creation_surface, WriteRule::omit_absent),
                 optional("display_surface", &T::display_surface, WriteRule::omit_absent));

// The surface stays under its own key and is not merged into the answer, so a reader reaches the
// mode through `surface`, then `mode`.
PLORIMETH_RECORD(ProtocolPanelState, required("surface", &T::surface));
