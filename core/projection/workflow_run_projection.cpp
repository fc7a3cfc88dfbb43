/*
 * Derives the envelope shown to clients from the folded run state, which it only reads. Each
 * section function scans one list of the state and returns a fresh vector, and the build function
 * collects these, then picks the view category and groups from the sections already filled. The
 * most recently added run alone decides the actions and drives most of the category, while
 * resource waits, terminal results and correlations cover every run in the list. The visible
 * interactions must be gathered before the category, which takes them as input.
 */
#include "core/projection/workflow_run_projection.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace {

bool is_run(const ProjectedObject& object) { return object.kind == ProjectedObjectKind::workflow_run; }

ObjectReference run_reference(const CompactText& id) { return ObjectReference{ObjectType::workflow_run, id.str()}; }

// The verb goes into the action id, the label is the display text, and the intent goes into the
// expected command kind.
struct RunVerb {
    const char* verb;
    const char* label;
    const char* intent;
};
constexpr RunVerb start_verb{"start", "Start run", "request_start"};
constexpr RunVerb cancel_verb{"cancel", "Cancel run", "request_cancel"};
constexpr RunVerb interrupt_verb{"interrupt", "Interrupt run", "interrupt_run"};

// A blocker both disables the action and becomes its reason; with nullopt the action is enabled
// and carries no reason. For a run "run-7", the start verb gives the id "action-start-run-7" and
// the intent "request_start".
ActionControl run_action(const ProjectedObject& run, const RunVerb& verb, std::optional<std::string> blocker) {
    ActionControl action;
    action.action_id = std::string("action-") + verb.verb + "-" + run.object_id;
    action.label = verb.label;
    action.kind_or_category = CommandCategory::lifecycle_control;
    action.enabled_state = blocker ? ActionEnabledState::disabled : ActionEnabledState::enabled;
    action.pending_state = ActionPendingState::not_pending;
    action.reason_or_blocker = std::move(blocker);
    action.correlation_target = run_reference(run.object_id);
    action.risk_safety_classification = RiskSafetyClassification::local_metadata_write;
    action.expected_command_kind = CommandKind{CommandCategory::lifecycle_control, verb.intent, std::nullopt};
    return action;
}

// False for absent, empty and whitespace-only text. The parameter is unsigned char because
// std::isspace is undefined for negative char values, which non-ASCII bytes can be.
bool has_visible_text(const std::optional<std::string>& text) {
    return text && std::any_of(text->begin(), text->end(), [](unsigned char c) { return !std::isspace(c); });
}

}  // namespace

std::string lifecycle_state_text(LifecycleStateName state) {
    // The enum value is used directly as the index, so the name table must follow the enum's order
    // and cover the state passed in.
    const std::string_view wire = plorimeth_codec_enum(state).names[static_cast<std::size_t>(state)];
    std::string text;
    bool upper = true;
    for (char c : wire) {
        // An underscore is dropped and raises the next letter, so "timed_out" becomes "TimedOut".
        if (c == '_') {
            upper = true;
            continue;
        }
        text.push_back(upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c);
        upper = false;
    }
    return text;
}

const ProjectedObject* last_run(const WorkflowRunProjectionState& state) {
    const auto found = std::find_if(state.objects.rbegin(), state.objects.rend(), is_run);
    return found == state.objects.rend() ? nullptr : &*found;
}

std::vector<ActionControl> derive_run_actions(const WorkflowRunProjectionState& state) {
    const ProjectedObject* run = last_run(state);
    if (!run) return {};
    // Tests the recorded outcome rather than the state name. All three actions stay listed but
    // disabled, sharing one reason such as "workflow run is terminal: Failed".
    if (run->terminal) {
        const std::string blocker = "workflow run is terminal: " + lifecycle_state_text(run->state);
        return {run_action(*run, start_verb, blocker), run_action(*run, cancel_verb, blocker),
                run_action(*run, interrupt_verb, blocker)};
    }
    if (run->state == LifecycleStateName::planned) return {run_action(*run, start_verb, std::nullopt)};
    if (run->state == LifecycleStateName::active)
        return {run_action(*run, cancel_verb, std::nullopt), run_action(*run, interrupt_verb, std::nullopt)};
    // Other states offer nothing, for example starting or control_pending, and so does an end
    // state stored without a terminal outcome.
    return {};
}

// The state holds one result per command id, so a later accepted result for the same command
// replaces the failed one and its blocker disappears.
std::vector<BlockerPolicy> command_result_blockers(const WorkflowRunProjectionState& state) {
    std::vector<BlockerPolicy> blockers;
    for (const auto& result : state.command_results) {
        const bool failed = result.result_class == CommandResultClass::failed;
        if (!failed && result.result_class != CommandResultClass::rejected) continue;
        if (!has_visible_text(result.rejection_or_blocker_reason)) continue;
        BlockerPolicy blocker;
        blocker.blocker_id = "blocker-command-" + result.command_id;
        blocker.severity = BlockerPolicySeverity::blocking;
        blocker.summary = failed ? "Command failed" : "Command rejected";
        blocker.reason = *result.rejection_or_blocker_reason;
        // Rejected results are folded without correlation ids, so their blockers point at the
        // command's own event; otherwise the first correlated object is the target.
        blocker.correlation_target = result.correlation_ids.empty()
                                         ? ObjectReference{ObjectType::event, result.command_id}
                                         : result.correlation_ids.front();
        blocker.safe_next_actions = {"Review command result"};
        blockers.push_back(std::move(blocker));
    }
    return blockers;
}

// Looks at every run, so an older run still waiting is reported beside the latest one.
std::vector<ProgressResource> waiting_for_resources_progress(const WorkflowRunProjectionState& state) {
    std::vector<ProgressResource> waits;
    for (const auto& object : state.objects) {
        if (!is_run(object) || object.state != LifecycleStateName::waiting_for_resources) continue;
        ProgressResource wait;
        wait.progress_resource_id = "progress-resource-" + object.object_id + "-scheduler-wait";
        wait.kind = ProgressResourceKind::scheduler_wait;
        wait.state = ProgressResourceState::waiting;
        wait.summary = "Waiting for resources";
        wait.correlation_target = run_reference(object.object_id);
        wait.trace_context = object.trace_context;
        waits.push_back(std::move(wait));
    }
    return waits;
}

std::vector<VisibleInteraction> visible_interaction_views(const WorkflowRunProjectionState& state) {
    std::vector<VisibleInteraction> views;
    for (const auto& projection : state.interactions) {
        if (projection.state != LifecycleStateName::visible) continue;
        const auto& request = projection.request;
        VisibleInteraction view;
        view.interaction_id = request.interaction_id;
        view.prompt = request.prompt;
        view.presentation = request.presentation;
        view.allowed_responses = request.allowed_responses;
        view.selected_response_id = projection.selected_response_id;
        view.correlation_target = run_reference(request.workflow_run_id);
        if (request.stage_id) view.stage_reference = ObjectReference{ObjectType::stage, *request.stage_id};
        // The trace is kept on the object entry, not in the interaction request, hence the indexed
        // lookup by kind and id. Without a matching object the view keeps its default trace.
        if (const auto* object = find_projected_object(state, ProjectedObjectKind::interaction, request.interaction_id))
            view.trace_context = object->trace_context;
        views.push_back(std::move(view));
    }
    return views;
}

std::vector<TerminalResult> run_terminal_results(const WorkflowRunProjectionState& state) {
    std::vector<TerminalResult> results;
    for (const auto& object : state.objects) {
        if (!is_run(object) || !object.terminal) continue;
        // Values are given by position and must follow the member order of TerminalResult. A
        // stored object is frozen once terminal, so the trace is that of the event that ended the
        // run.
        results.push_back(TerminalResult{"terminal-result-" + object.object_id, object.terminal->terminal_state,
                                         object.terminal->reason, object.terminal->reason_source,
                                         run_reference(object.object_id),
                                         object.terminal->evidence_or_recovery_reference, object.trace_context});
    }
    return results;
}

std::vector<ObjectReference> request_run_correlation(const WorkflowRunProjectionState& state) {
    std::vector<ObjectReference> references;
    for (const auto& object : state.objects) {
        if (object.kind == ProjectedObjectKind::workflow_request)
            references.push_back({ObjectType::workflow_request, object.object_id.str()});
        else if (is_run(object))
            references.push_back(run_reference(object.object_id));
    }
    return references;
}

// The order of the tests is the precedence: an active run with a visible interaction gives
// waiting_for_interaction, not run_active. `visible` must be derived from the same state.
ProjectionViewCategory projection_view_category(const WorkflowRunProjectionState& state,
                                                const std::vector<VisibleInteraction>& visible) {
    using C = ProjectionViewCategory;
    const ProjectedObject* run = last_run(state);
    // Comes first, so an ended latest run hides blocked objects and open interactions.
    if (run && run->terminal) return C::terminal_result;
    // Any object counts, so a stage left Blocked in an older run keeps a later run blocked.
    const auto any = [&](auto predicate) { return std::any_of(state.objects.begin(), state.objects.end(), predicate); };
    if (any([](const ProjectedObject& o) { return o.state == LifecycleStateName::blocked; })) return C::blocked;
    if (run && run->state == LifecycleStateName::control_pending) return C::lifecycle_control_pending;
    if (!visible.empty()) return C::waiting_for_interaction;
    if (run) {
        if (run->state == LifecycleStateName::starting) return C::run_starting;
        if (run->state == LifecycleStateName::active) return C::run_active;
        if (run->state == LifecycleStateName::waiting_for_interaction) return C::waiting_for_interaction;
    }
    // Catches requests without a run and runs in states not matched above, such as planned.
    if (any([](const ProjectedObject& o) { return o.kind == ProjectedObjectKind::workflow_request || is_run(o); }))
        return C::request_queued_planning;
    return C::ready_idle;
}

ProjectionEnvelope build_workflow_run_projection(const WorkflowRunProjectionState& state, ProjectionHeader header) {
    ProjectionEnvelope envelope;
    envelope.action_controls = derive_run_actions(state);
    envelope.blocker_policies = command_result_blockers(state);
    envelope.progress_resources = waiting_for_resources_progress(state);
    envelope.visible_interactions = visible_interaction_views(state);
    envelope.terminal_results = run_terminal_results(state);
    envelope.projection_kind = projection_view_category(state, envelope.visible_interactions);
    // Falls back to the header's revision when no event has set a watermark. This reads the
    // revision, so it must stay ahead of the move from the header below.
    envelope.source_watermark = state.source_watermark.value_or(header.projection_revision);
    envelope.request_run_correlation = request_run_correlation(state);
    // Rejected commands never become the last result, so this keeps naming the latest one that was
    // not rejected.
    if (state.last_command_result)
        envelope.command_result_correlation = ObjectReference{ObjectType::event, state.last_command_result->command_id};

    // Identity is listed for every envelope; the other groups depend on the state or on sections
    // filled above, so this block has to follow them.
    envelope.groups = {ProjectionGroup::identity_ordering};
    if (!state.objects.empty()) envelope.groups.push_back(ProjectionGroup::current_lifecycle);
    if (!envelope.action_controls.empty() || !envelope.visible_interactions.empty())
        envelope.groups.push_back(ProjectionGroup::actions_interactions);
    if (!envelope.blocker_policies.empty()) envelope.groups.push_back(ProjectionGroup::blocker_policy);
    if (!envelope.progress_resources.empty()) envelope.groups.push_back(ProjectionGroup::progress_resource);
    // Counts any ended object, including a withdrawn interaction, so this group can appear while
    // terminal_results, which holds runs only, is empty.
    if (std::any_of(state.objects.begin(), state.objects.end(), [](const ProjectedObject& o) { return o.terminal; }))
        envelope.groups.push_back(ProjectionGroup::explanation);

    // The header was taken by value, so its strings can be moved out; nothing may read them after
    // this point.
    envelope.projection_id = std::move(header.projection_id);
    envelope.runtime_session_or_epoch = std::move(header.runtime_session_or_epoch);
    envelope.projection_revision = std::move(header.projection_revision);
    envelope.workspace_id = std::move(header.workspace_id);
    envelope.project_id = std::move(header.project_id);
    envelope.target_family_context = std::move(header.target_family_context);
    envelope.client_context = std::move(header.client_context);
    return envelope;
}
