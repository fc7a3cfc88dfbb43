#pragma once
// Vocabularies of the workflow read model: what a projection shows and how
// its parts stand, how a run ended, why an event happened and which lifecycle
// state an object is in.  Each is a unit enumeration written as its wire
// name; an absent optional member is null, never an extra name.

#include "protocol/codec/codec.h"
#include "protocol/envelope/runtime_vocabularies.h"

PLORIMETH_ENUM(ProjectionViewCategory, runtime_unavailable, workspace_unknown, no_project, project_candidate,
               setup_configuration_required, ready_idle, request_queued_planning, run_starting, run_active,
               waiting_for_interaction, lifecycle_control_pending, blocked, terminal_result, historical_evidence_detail,
               administrative_runtime_health);
PLORIMETH_ENUM(ProjectionGroup, identity_ordering, current_lifecycle, progress_resource, actions_interactions,
               blocker_policy, evidence, explanation, target_family_enrichment, diagnostic_admin);
// The control authority's two names in another order: a type of its own.
PLORIMETH_ENUM(PanelMode, assistant, direct_control);
PLORIMETH_ENUM(TargetFamilySelectionState, selected, candidate, ambiguous, unavailable);
PLORIMETH_ENUM(ActionEnabledState, enabled, disabled, unavailable);
PLORIMETH_ENUM(ActionPendingState, not_pending, pending, resolving);
PLORIMETH_ENUM(BlockerPolicySeverity, warning, blocking, approval_required, policy_denied);
PLORIMETH_ENUM(ProgressResourceKind, stage_progress, scheduler_wait, resource_indicator, lease_owner_summary,
               contention, stale_unavailable);
PLORIMETH_ENUM(ProgressResourceState, unknown, waiting, active, available, reserved, leased, contended, stale,
               unavailable);
PLORIMETH_ENUM(InteractionResponseEmphasis, neutral, primary, secondary, positive, negative, warning, danger);
PLORIMETH_ENUM(TerminalState, completed, rejected, superseded, retired, passed, failed, interrupted, skipped, succeeded,
               canceled, lost, resolved, timed_out, withdrawn);
PLORIMETH_ENUM(TerminalReasonSource, command, worker, policy, timeout, client_session, transport,
               interaction_coordinator, resident_service, service_replacement, recovery, scheduler, target_family,
               resource_manager, runtime_shutdown, runtime_startup);
PLORIMETH_ENUM(ReasonKind, rejection, terminal, policy, control, recovery, supersession, scheduler, resource,
               target_family, worker);
PLORIMETH_ENUM(LifecycleStateName, unknown, discovered, no_project, project_candidate, project_ready, blocked,
               unavailable, uninitialized, detected, target_family_selected, configuring, ready, retired, created,
               accepted, queued, planning, bound_to_run, completed, rejected, superseded, planned,
               waiting_for_resources, starting, active, waiting_for_interaction, control_pending, completing, passed,
               failed, interrupted, not_started, waiting, running, skipped, not_applicable, scheduled, leased,
               succeeded, canceled, lost, available, reserved, release_pending, stale, visible, answered, resolved,
               timed_out, withdrawn, observed, normalized, published, requested, generated, delivered);
