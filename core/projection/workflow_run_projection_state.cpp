#include "core/projection/workflow_run_projection_state.h"

#include "protocol/codec/huge_pages.h"

#include <array>
#include <cstdint>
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

std::uint32_t object_hash(ProjectedObjectKind kind, std::string_view id) {
    return PositionIndex::hash_of(id) + static_cast<std::uint32_t>(kind) * 0x9e3779b9u;
}

// The kind of object an event of `family` may project, and the correlation
// type naming it.
std::optional<ProjectedObjectKind> object_kind_of(EventFamily family) {
    switch (family) {
        case EventFamily::request: return ProjectedObjectKind::workflow_request;
        case EventFamily::run: return ProjectedObjectKind::workflow_run;
        case EventFamily::stage: return ProjectedObjectKind::stage;
        case EventFamily::interaction: return ProjectedObjectKind::interaction;
        default: return std::nullopt;
    }
}

ObjectType object_type_of(ProjectedObjectKind kind) {
    switch (kind) {
        case ProjectedObjectKind::workflow_request: return ObjectType::workflow_request;
        case ProjectedObjectKind::workflow_run: return ObjectType::workflow_run;
        case ProjectedObjectKind::stage: return ObjectType::stage;
        case ProjectedObjectKind::interaction: return ObjectType::interaction;
    }
    return ObjectType::workflow_run;
}

std::uint32_t next_position(std::size_t list_size) { return static_cast<std::uint32_t>(list_size); }

// Replaces the entry whose id is `key_of(entry)`, or appends it: the list
// keeps first-insertion order.
template <class Entry, class KeyOf>
void upsert_keyed(std::vector<Entry>& list, PositionIndex& index, Entry entry, KeyOf key_of) {
    const std::string_view key = key_of(entry);
    const std::uint32_t found =
        index.find_or_insert(PositionIndex::hash_of(key), next_position(list.size()),
                             [&](std::uint32_t at) { return std::string_view(key_of(list[at])) == key; });
    if (found != PositionIndex::none) {
        list[found] = std::move(entry);
        return;
    }
    list.push_back(std::move(entry));
}

// The only correlation entry of `type`, without copying its id.
const std::string* single_correlated_id(const EventEnvelope& event, ObjectType type) {
    const ObjectReference* only = nullptr;
    for (const auto& entry : event.object_correlation) {
        if (entry.object_type != type) continue;
        if (only) return nullptr;
        only = &entry;
    }
    return only ? &only->object_id.text() : nullptr;
}

bool single_correlated_is(const EventEnvelope& event, ObjectType type, std::string_view id) {
    const std::string* found = single_correlated_id(event, type);
    return found && *found == id;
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
    upsert_keyed(state.command_results, state.command_index, std::move(result),
                 [](const CommandResult& entry) -> const std::string& { return entry.command_id; });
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

LifecycleStateName stage_status_state(StageResultStatus status) {
    switch (status) {
        case StageResultStatus::planned: return LifecycleStateName::planned;
        case StageResultStatus::running: return LifecycleStateName::running;
        case StageResultStatus::passed: return LifecycleStateName::passed;
        case StageResultStatus::failed: return LifecycleStateName::failed;
        case StageResultStatus::skipped: return LifecycleStateName::skipped;
        case StageResultStatus::canceled: return LifecycleStateName::canceled;
        case StageResultStatus::blocked: return LifecycleStateName::blocked;
        case StageResultStatus::not_applicable: return LifecycleStateName::not_applicable;
    }
    return LifecycleStateName::unknown;
}

TraceContext event_trace(const EventEnvelope& event) {
    return TraceContext{event.trace_id, std::nullopt, std::nullopt};
}

}  // namespace

std::optional<ProjectedObject> project_stage_event(const EventEnvelope& event) {
    if (event.event_family != EventFamily::stage || !event.stage_result || !event.state_delta) return std::nullopt;
    const LifecycleStateName next = event.state_delta->next_state;
    if (next != stage_status_state(event.stage_result->status)) return std::nullopt;
    if (!single_correlated_id(event, ObjectType::workflow_run)) return std::nullopt;
    const std::string* stage = single_correlated_id(event, ObjectType::stage);
    if (!stage) return std::nullopt;
    return ProjectedObject{*stage, event_trace(event), std::nullopt, ProjectedObjectKind::stage, next};
}

std::optional<InteractionProjection> project_interaction_event(const EventEnvelope& event) {
    if (event.event_family != EventFamily::interaction || !event.state_delta || !event.interaction_request)
        return std::nullopt;
    const std::string* id = single_correlated_id(event, ObjectType::interaction);
    if (!id || *id != event.interaction_request->interaction_id) return std::nullopt;
    const std::string_view transition = event.event_transition;
    std::optional<TerminalOutcome> terminal;
    std::optional<std::string> selected;
    constexpr std::string_view withdrawn = "interaction.withdrawn.";
    if (transition == "interaction.visible") {
    } else if (transition == "interaction.answered" || transition == "interaction.resolved") {
        if (!event.interaction_answer) return std::nullopt;
        selected = event.interaction_answer->response_id.text();
    } else if (transition.starts_with(withdrawn)) {
        const auto reason = parse_termination_reason(transition.substr(withdrawn.size()));
        if (!reason) return std::nullopt;
        std::optional<std::string> explanation;
        if (event.reason_metadata) explanation = event.reason_metadata->explanation;
        terminal = TerminalOutcome{std::move(explanation), event.evidence_reference, TerminalState::withdrawn,
                                   termination_reason_source(*reason)};
    } else {
        return std::nullopt;
    }
    const LifecycleStateName next = event.state_delta->next_state;
    return InteractionProjection{
        ProjectedObject{*id, event_trace(event), std::move(terminal), ProjectedObjectKind::interaction, next},
        *event.interaction_request, std::move(selected), next};
}

std::optional<NoticeProjection> project_notice_event(const EventEnvelope& event) {
    if (event.event_family != EventFamily::notice || event.event_transition != "notice.displayed" ||
        !event.display_notice)
        return std::nullopt;
    const auto& notice = *event.display_notice;
    if (!single_correlated_is(event, ObjectType::notice, notice.notice_id)) return std::nullopt;
    if (!single_correlated_is(event, ObjectType::workflow_run, notice.workflow_run_id)) return std::nullopt;
    if (notice.stage_id && !single_correlated_is(event, ObjectType::stage, *notice.stage_id)) return std::nullopt;
    return NoticeProjection{notice.notice_id, notice.workflow_run_id, notice.message, notice.stage_id,
                            event_trace(event)};
}

void upsert_interaction_projection(WorkflowRunProjectionState& state, InteractionProjection projection) {
    upsert_projected_object(state, projection.object);
    upsert_keyed(state.interactions, state.interaction_index, std::move(projection),
                 [](const InteractionProjection& entry) -> const std::string& { return entry.request.interaction_id; });
}

void upsert_notice(WorkflowRunProjectionState& state, NoticeProjection notice) {
    upsert_keyed(state.notices, state.notice_index, std::move(notice),
                 [](const NoticeProjection& entry) -> const std::string& { return entry.notice_id; });
}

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
    const std::string* id = single_correlated_id(event, type);
    if (!id) return std::nullopt;
    return *id;
}

void upsert_projected_object(WorkflowRunProjectionState& state, ProjectedObject object) {
    const std::uint32_t found = state.object_index.find_or_insert(
        object_hash(object.kind, object.object_id), next_position(state.objects.size()), [&](std::uint32_t at) {
            const ProjectedObject& stored = state.objects[at];
            return stored.kind == object.kind && stored.object_id == object.object_id.view();
        });
    if (found == PositionIndex::none) {
        state.objects.push_back(std::move(object));
        return;
    }
    ProjectedObject& stored = state.objects[found];
    if (stored.terminal) return;  // frozen once it has ended
    stored = std::move(object);
}

const ProjectedObject* find_projected_object(const WorkflowRunProjectionState& state, ProjectedObjectKind kind,
                                             std::string_view object_id) {
    const std::uint32_t found = state.object_index.find(object_hash(kind, object_id), [&](std::uint32_t at) {
        const ProjectedObject& stored = state.objects[at];
        return stored.kind == kind && stored.object_id == object_id;
    });
    return found == PositionIndex::none ? nullptr : &state.objects[found];
}

namespace {

void apply_event_with_id_hash(WorkflowRunProjectionState& state, const EventEnvelope& event, std::uint32_t id_hash) {
    // One probe of the id index both skips a repeat and records a new id.
    const std::uint32_t seen = state.applied_event_index.find_or_insert(
        id_hash, next_position(state.applied_event_ids.size()),
        [&](std::uint32_t at) { return state.applied_event_ids[at] == event.event_id; });
    if (seen != PositionIndex::none) return;
    state.applied_event_ids.push_back(event.event_id);
    project_request_or_run(state, event);
    project_command(state, event);
    if (auto stage = project_stage_event(event)) upsert_projected_object(state, std::move(*stage));
    if (auto interaction = project_interaction_event(event))
        upsert_interaction_projection(state, std::move(*interaction));
    if (auto notice = project_notice_event(event)) upsert_notice(state, std::move(*notice));
    state.source_watermark = event.ordering_token;
}

}  // namespace

void apply_event(WorkflowRunProjectionState& state, const EventEnvelope& event) {
    apply_event_with_id_hash(state, event, PositionIndex::hash_of(event.event_id));
}

namespace {

// Sizes `list` for `count` entries and empties it. Memory it already holds
// is kept while it suits `count` (up to twice that), so that repeated full
// folds of a journal write into pages that are already mapped instead of
// having the system map, zero and unmap hundreds of megabytes every time.
template <class Entry> void reset_list(std::vector<Entry>& list, std::size_t count) {
    list.clear();
    if (list.capacity() > 2 * count) std::vector<Entry>().swap(list);
    if (list.capacity() >= count) return;
    std::vector<Entry>().swap(list);
    list.reserve(count);
    // On a long journal these lists run to hundreds of megabytes; in 2 MB
    // pages that takes a few hundred page faults instead of tens of
    // thousands.
    prefer_huge_pages(list.data(), list.capacity() * sizeof(Entry));
}

// The state a full fold works in, one per thread so that folds on several
// threads never share it. Between folds its lists hold no entries, only
// their memory, and nothing else is set; its indexes are emptied when the
// next fold sizes them.
WorkflowRunProjectionState& replay_scratch() {
    thread_local WorkflowRunProjectionState state;
    return state;
}

// Empties the scratch state's entries and keeps its memory for the next
// fold, also when a fold ends early by an exception.
struct ScratchRelease {
    WorkflowRunProjectionState& state;
    ~ScratchRelease() {
        state.objects.clear();
        state.command_results.clear();
        state.interactions.clear();
        state.notices.clear();
        state.applied_event_ids.clear();
        state.last_command_result.reset();
        state.source_watermark.reset();
    }
};

}  // namespace

ProjectionReplaySummary replay_projection(const std::vector<EventEnvelope>& journal) {
    WorkflowRunProjectionState& state = replay_scratch();
    const ScratchRelease release{state};
    // Every event may be applied: sizing its id list and index for that up
    // front spares them their regrowths, each of which moves every entry so
    // far.
    reset_list(state.applied_event_ids, journal.size());
    state.applied_event_index.reset(journal.size());
    // Each list grows by at most one entry per event of its families. Sizing
    // the lists to those counts spares them the doublings that move every
    // entry so far into new memory; capacity beyond what is stored is never
    // touched.
    std::array<std::size_t, 64> per_family{};
    for (std::size_t at = 0; at < journal.size(); ++at) {
        // One byte per event, each in a line of its own: without a request
        // ahead, every one of them waits for memory in turn.
        if (at + 16 < journal.size()) __builtin_prefetch(&journal[at + 16].event_family);
        ++per_family[static_cast<std::size_t>(journal[at].event_family) % per_family.size()];
    }
    const auto count = [&](EventFamily family) { return per_family[static_cast<std::size_t>(family)]; };
    const std::size_t objects = count(EventFamily::request) + count(EventFamily::run) + count(EventFamily::stage) +
                                count(EventFamily::interaction);
    reset_list(state.objects, objects);
    state.object_index.reset(objects);
    reset_list(state.command_results, count(EventFamily::command));
    state.command_index.reset(count(EventFamily::command));
    reset_list(state.interactions, count(EventFamily::interaction));
    state.interaction_index.reset(count(EventFamily::interaction));
    reset_list(state.notices, count(EventFamily::notice));
    state.notice_index.reset(count(EventFamily::notice));
    // Event ids are new as a rule, so each probe of the id index lands on a
    // slot nothing has touched lately; on a long journal the index outgrows
    // the cache and every probe would wait for memory. The slot of the event
    // a few places ahead is requested while the current one is folded.
    constexpr std::size_t ahead = 8;
    std::array<std::uint32_t, ahead> id_hashes{};
    // The object index is probed at scattered slots as well: once an event's
    // correlation list has arrived (requested `ahead` events early), the slot
    // of the object its family projects is requested half that distance
    // ahead of its fold. Only a hint: an event that projects nothing, or
    // another object, merely wastes the request.
    const auto request_object_slot = [&](const EventEnvelope& event) {
        const auto kind = object_kind_of(event.event_family);
        if (!kind) return;
        const ObjectType type = object_type_of(*kind);
        for (const auto& entry : event.object_correlation) {
            if (entry.object_type != type) continue;
            state.object_index.prefetch(object_hash(*kind, entry.object_id.text()));
            return;
        }
    };
    const auto request = [&](std::size_t at) {
        id_hashes[at % ahead] = PositionIndex::hash_of(journal[at].event_id);
        state.applied_event_index.prefetch(id_hashes[at % ahead]);
        // The event itself spans some thirty cache lines, read at scattered
        // offsets that the processor's own prefetching does not follow
        // across pages; asking for them early hides that wait as well.
        const char* bytes = reinterpret_cast<const char*>(&journal[at]);
        for (std::size_t line = 64; line < sizeof(EventEnvelope); line += 64) __builtin_prefetch(bytes + line);
        if (!journal[at].object_correlation.empty()) __builtin_prefetch(journal[at].object_correlation.data());
        if (at >= ahead / 2) request_object_slot(journal[at - ahead / 2]);
    };
    for (std::size_t at = 0; at < ahead && at < journal.size(); ++at) request(at);
    for (std::size_t at = 0; at < journal.size(); ++at) {
        const std::uint32_t id_hash = id_hashes[at % ahead];
        if (at + ahead < journal.size()) request(at + ahead);
        apply_event_with_id_hash(state, journal[at], id_hash);
    }
    return {state.source_watermark, state.applied_event_ids.size()};
}
