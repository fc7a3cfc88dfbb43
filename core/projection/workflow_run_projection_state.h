#pragma once
// The workflow-run read model: the fold of the event journal in journal order.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/projection/compact_text.h"
#include "core/projection/position_index.h"
#include "protocol/envelope/command_result.h"
#include "protocol/envelope/event_envelope.h"

// Internal only; never written.
enum class ProjectedObjectKind { workflow_request, workflow_run, stage, interaction };

enum class TerminationReason {
    normal_completion,
    abort,
    deadline_expired,
    client_disconnected,
    transport_closed,
    interaction_lost,
    executor_failed,
    resident_draining,
    service_replaced,
    runtime_shutdown,
};

struct TerminalOutcome {
    std::optional<std::string> reason;
    std::optional<ObjectReference> evidence_or_recovery_reference;
    TerminalState terminal_state = TerminalState::passed;
    TerminalReasonSource reason_source = TerminalReasonSource::worker;
    friend bool operator==(const TerminalOutcome&, const TerminalOutcome&) = default;
};

struct ProjectedObject {
    CompactText object_id;
    std::optional<TraceContext> trace_context;
    std::optional<TerminalOutcome> terminal;
    ProjectedObjectKind kind = ProjectedObjectKind::workflow_run;
    LifecycleStateName state = LifecycleStateName::unknown;
    friend bool operator==(const ProjectedObject&, const ProjectedObject&) = default;
};

struct InteractionProjection {
    ProjectedObject object;
    InteractionRequest request;
    std::optional<std::string> selected_response_id;
    LifecycleStateName state = LifecycleStateName::unknown;  // always object.state
    friend bool operator==(const InteractionProjection&, const InteractionProjection&) = default;
};

struct NoticeProjection {
    std::string notice_id;
    std::string workflow_run_id;
    std::string message;
    std::optional<std::string> stage_id;
    TraceContext trace_context;
    friend bool operator==(const NoticeProjection&, const NoticeProjection&) = default;
};

struct WorkflowRunProjectionState {
    std::vector<ProjectedObject> objects;
    std::vector<CommandResult> command_results;
    std::vector<InteractionProjection> interactions;
    std::vector<NoticeProjection> notices;
    std::vector<std::string> applied_event_ids;
    std::optional<CommandResult> last_command_result;
    std::optional<std::string> source_watermark;

    // Position indexes beside the lists: the lists keep insertion order,
    // which is behaviour, while lookups stay constant-time so a long journal
    // folds in linear time. Each index holds positions in its list only; the
    // keys are the lists' own (event id; kind and object id; command,
    // interaction and notice id).
    PositionIndex applied_event_index;
    PositionIndex object_index;
    PositionIndex command_index;
    PositionIndex interaction_index;
    PositionIndex notice_index;
};

struct ProjectionReplaySummary {
    std::optional<std::string> source_watermark;
    std::size_t applied_event_count = 0;
    friend bool operator==(const ProjectionReplaySummary&, const ProjectionReplaySummary&) = default;
};

std::optional<TerminationReason> parse_termination_reason(std::string_view text);
TerminalReasonSource termination_reason_source(TerminationReason reason);
std::optional<TerminationReason> classify_run_transition(std::string_view event_transition);

// The id of the only correlation entry of `type`; none when zero or several.
std::optional<std::string> single_correlated_object(const EventEnvelope& event, ObjectType type);

// Stores `object` unless a terminal object of the same kind and id exists.
void upsert_projected_object(WorkflowRunProjectionState& state, ProjectedObject object);
const ProjectedObject* find_projected_object(const WorkflowRunProjectionState& state, ProjectedObjectKind kind,
                                             std::string_view object_id);

// The stage, interaction and notice steps of the fold: each gives the record
// its event projects, or nothing.
std::optional<ProjectedObject> project_stage_event(const EventEnvelope& event);
std::optional<InteractionProjection> project_interaction_event(const EventEnvelope& event);
std::optional<NoticeProjection> project_notice_event(const EventEnvelope& event);
// The interaction replaces its projection even when its object is frozen.
void upsert_interaction_projection(WorkflowRunProjectionState& state, InteractionProjection projection);
void upsert_notice(WorkflowRunProjectionState& state, NoticeProjection notice);

void apply_event(WorkflowRunProjectionState& state, const EventEnvelope& event);
ProjectionReplaySummary replay_projection(const std::vector<EventEnvelope>& journal);
