#include "core/projection/workflow_run_projection_state.h"

#include <array>
#include <utility>

namespace {

struct TerminationName {
    std::string_view name;
    TerminationReason reason;
    TerminalReasonSource source;
};

constexpr std::array<TerminationName, 10> termination_names{{
    {"normal_completion", TerminationReason::normal_completion, TerminalReasonSource::worker},
    {"abort", TerminationReason::abort, TerminalReasonSource::command},
    {"deadline_expired", TerminationReason::deadline_expired, TerminalReasonSource::timeout},
    {"client_disconnected", TerminationReason::client_disconnected, TerminalReasonSource::client_session},
    {"transport_closed", TerminationReason::transport_closed, TerminalReasonSource::transport},
    {"interaction_lost", TerminationReason::interaction_lost, TerminalReasonSource::interaction_coordinator},
    {"executor_failed", TerminationReason::executor_failed, TerminalReasonSource::worker},
    {"resident_draining", TerminationReason::resident_draining, TerminalReasonSource::resident_service},
    {"service_replaced", TerminationReason::service_replaced, TerminalReasonSource::service_replacement},
    {"runtime_shutdown", TerminationReason::runtime_shutdown, TerminalReasonSource::runtime_shutdown},
}};

std::string object_key(ProjectedObjectKind kind, std::string_view id) {
    std::string key(1, static_cast<char>('0' + static_cast<int>(kind)));
    key.push_back('\0');
    key.append(id);
    return key;
}

// Picks the outcome row by next state; K must fit the row.
std::optional<TerminalOutcome> run_outcome(const EventEnvelope& event, LifecycleStateName next) {
    if (!event.reason_metadata) return std::nullopt;
    const ReasonKind kind = event.reason_metadata->reason_kind;
    const auto reason = classify_run_transition(event.event_transition);
    const auto source_or = [&](std::optional<TerminalReasonSource> fallback) -> std::optional<TerminalReasonSource> {
        if (reason) return termination_reason_source(*reason);
        return fallback;
    };
    std::optional<TerminalState> terminal_state;
    std::optional<TerminalReasonSource> source;
    switch (next) {
        case LifecycleStateName::passed:
            if (kind == ReasonKind::worker)
                terminal_state = TerminalState::passed, source = TerminalReasonSource::worker;
            break;
        case LifecycleStateName::failed:
            if (kind == ReasonKind::worker)
                terminal_state = TerminalState::failed, source = source_or(TerminalReasonSource::worker);
            break;
        case LifecycleStateName::interrupted:
            if (kind == ReasonKind::control)
                terminal_state = TerminalState::interrupted, source = TerminalReasonSource::command;
            break;
        case LifecycleStateName::canceled:
            if (kind == ReasonKind::terminal || kind == ReasonKind::control)
                terminal_state = TerminalState::canceled, source = source_or(TerminalReasonSource::command);
            break;
        case LifecycleStateName::lost:
            if (kind == ReasonKind::terminal) terminal_state = TerminalState::lost, source = source_or(std::nullopt);
            break;
        case LifecycleStateName::timed_out:
            if (kind == ReasonKind::terminal)
                terminal_state = TerminalState::timed_out, source = source_or(std::nullopt);
            break;
        default: break;
    }
    if (!terminal_state || !source) return std::nullopt;
    return TerminalOutcome{event.reason_metadata->explanation, event.evidence_reference, *terminal_state, *source};
}

void project_request_or_run(WorkflowRunProjectionState& state, const EventEnvelope& event) {
    if (!event.state_delta) return;
    const bool run = event.event_family == EventFamily::run;
    if (!run && event.event_family != EventFamily::request) return;
    const auto id = single_correlated_object(event, run ? ObjectType::workflow_run : ObjectType::workflow_request);
    if (!id) return;
    const LifecycleStateName next = event.state_delta->next_state;
    ProjectedObject object{*id, TraceContext{event.trace_id, std::nullopt, std::nullopt},
                           run ? run_outcome(event, next) : std::nullopt,
                           run ? ProjectedObjectKind::workflow_run : ProjectedObjectKind::workflow_request, next};
    upsert_projected_object(state, std::move(object));
}

void upsert_command_result(WorkflowRunProjectionState& state, CommandResult result) {
    if (result.result_class != CommandResultClass::rejected) state.last_command_result = result;
    const auto found = state.command_index.find(result.command_id);
    if (found != state.command_index.end()) {
        state.command_results[found->second] = std::move(result);
        return;
    }
    state.command_index.emplace(result.command_id, state.command_results.size());
    state.command_results.push_back(std::move(result));
}

void project_command(WorkflowRunProjectionState& state, const EventEnvelope& event) {
    if (event.event_family != EventFamily::command || !event.parent_reference ||
        event.parent_reference->object_type != ObjectType::event)
        return;
    const auto explanation = [&]() -> std::optional<std::string> {
        if (event.reason_metadata) return event.reason_metadata->explanation;
        return std::nullopt;
    };
    CommandResult result;
    result.command_id = event.parent_reference->object_id.text();
    result.trace_or_explanation_reference =
        ExplanationReference{event.trace_id, ExplanationReferenceKind::trace, std::nullopt};
    const std::string_view transition = event.event_transition;
    if (transition == "command.accepted") {
        result.result_class = CommandResultClass::accepted;
        result.correlation_ids = event.object_correlation;
    } else if (transition == "command.rejected") {
        if (!event.reason_metadata || event.reason_metadata->reason_kind != ReasonKind::rejection) return;
        result.result_class = CommandResultClass::rejected;
        result.rejection_or_blocker_reason = event.reason_metadata->explanation;
    } else if (transition == "command.failed") {
        result.result_class = CommandResultClass::failed;
        result.correlation_ids = event.object_correlation;
        result.rejection_or_blocker_reason = explanation();
    } else if (transition == "command.no_change") {
        result.result_class = CommandResultClass::no_change;
        result.correlation_ids = event.object_correlation;
    } else if (transition == "command.requires_interaction") {
        result.result_class = CommandResultClass::requires_interaction;
        result.correlation_ids = event.object_correlation;
        result.rejection_or_blocker_reason = explanation();
        for (const auto& entry : event.object_correlation) {
            if (entry.object_type == ObjectType::interaction) {
                result.interaction_id = entry.object_id.text();
                break;
            }
        }
    } else {
        return;
    }
    upsert_command_result(state, std::move(result));
}

}  // namespace

std::optional<TerminationReason> parse_termination_reason(std::string_view text) {
    for (const auto& entry : termination_names)
        if (entry.name == text) return entry.reason;
    return std::nullopt;
}

TerminalReasonSource termination_reason_source(TerminationReason reason) {
    return termination_names[static_cast<std::size_t>(reason)].source;
}

std::optional<TerminationReason> classify_run_transition(std::string_view transition) {
    if (transition == "run.passed" || transition == "run.failed" || transition == "run.terminated.normal_completion")
        return TerminationReason::normal_completion;
    if (transition == "run.canceled" || transition == "run.interrupted") return TerminationReason::abort;
    constexpr std::string_view prefix = "run.terminated.";
    if (transition.starts_with(prefix)) return parse_termination_reason(transition.substr(prefix.size()));
    return std::nullopt;
}

std::optional<std::string> single_correlated_object(const EventEnvelope& event, ObjectType type) {
    const ObjectReference* only = nullptr;
    for (const auto& entry : event.object_correlation) {
        if (entry.object_type != type) continue;
        if (only) return std::nullopt;
        only = &entry;
    }
    if (!only) return std::nullopt;
    return only->object_id.text();
}

void upsert_projected_object(WorkflowRunProjectionState& state, ProjectedObject object) {
    auto key = object_key(object.kind, object.object_id);
    const auto found = state.object_index.find(key);
    if (found == state.object_index.end()) {
        state.object_index.emplace(std::move(key), state.objects.size());
        state.objects.push_back(std::move(object));
        return;
    }
    ProjectedObject& stored = state.objects[found->second];
    if (stored.terminal) return;  // frozen once it has ended
    stored = std::move(object);
}

const ProjectedObject* find_projected_object(const WorkflowRunProjectionState& state, ProjectedObjectKind kind,
                                             std::string_view object_id) {
    const auto found = state.object_index.find(object_key(kind, object_id));
    return found == state.object_index.end() ? nullptr : &state.objects[found->second];
}

void apply_event(WorkflowRunProjectionState& state, const EventEnvelope& event) {
    if (state.applied_event_index.contains(event.event_id)) return;
    project_request_or_run(state, event);
    project_command(state, event);
    state.applied_event_index.insert(event.event_id);
    state.applied_event_ids.push_back(event.event_id);
    state.source_watermark = event.ordering_token;
}

ProjectionReplaySummary replay_projection(const std::vector<EventEnvelope>& journal) {
    WorkflowRunProjectionState state;
    for (const auto& event : journal) apply_event(state, event);
    return {state.source_watermark, state.applied_event_ids.size()};
}
