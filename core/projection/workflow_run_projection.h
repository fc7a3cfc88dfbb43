#pragma once
// The projection envelope derived from the workflow-run read model.

#include <optional>
#include <string>
#include <vector>

#include "core/projection/workflow_run_projection_state.h"
#include "protocol/envelope/projection_envelope.h"

// What the caller knows about the session; copied into the envelope.
struct ProjectionHeader {
    std::string projection_id;
    std::string runtime_session_or_epoch;
    std::string projection_revision;
    ClientContext client_context;
    std::optional<std::string> workspace_id;
    std::optional<std::string> project_id;
    std::optional<TargetFamilyContext> target_family_context;
};

// The CamelCase text form of a lifecycle state ("WaitingForResources").
std::string lifecycle_state_text(LifecycleStateName state);

// The run that was first projected most recently, or none.
const ProjectedObject* last_run(const WorkflowRunProjectionState& state);

std::vector<ActionControl> derive_run_actions(const WorkflowRunProjectionState& state);
std::vector<BlockerPolicy> command_result_blockers(const WorkflowRunProjectionState& state);
std::vector<ProgressResource> waiting_for_resources_progress(const WorkflowRunProjectionState& state);
std::vector<VisibleInteraction> visible_interaction_views(const WorkflowRunProjectionState& state);
std::vector<TerminalResult> run_terminal_results(const WorkflowRunProjectionState& state);
std::vector<ObjectReference> request_run_correlation(const WorkflowRunProjectionState& state);
ProjectionViewCategory projection_view_category(const WorkflowRunProjectionState& state,
                                                const std::vector<VisibleInteraction>& visible);

ProjectionEnvelope build_workflow_run_projection(const WorkflowRunProjectionState& state, ProjectionHeader header);
