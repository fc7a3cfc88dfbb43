/*
 * Answers reads in two ways: a linear scan of the journal through a filter, and lookups or list
 * walks over an already folded state. Pointers handed back point into the state's own lists, so
 * they last only until that state is changed or destroyed. Journal events are returned as copies
 * and outlive their source.
 */
#include "core/projection/workflow_run_queries.h"

#include <algorithm>

#include "protocol/envelope/resident_answers.h"

namespace {

// Type and id must match on the same entry, so two objects of different types that share an id
// stay apart.
bool correlates(const EventEnvelope& event, const ObjectReference& object) {
    return std::ranges::any_of(event.object_correlation, [&](const ObjectReference& entry) {
        return entry.object_type == object.object_type && entry.object_id == object.object_id;
    });
}

// Set criteria must all hold and an unset one accepts everything. The token is not looked at here,
// since it only decides where the scan starts.
bool selected(const EventEnvelope& event, const EventFilter& filter) {
    if (filter.event_family && *filter.event_family != event.event_family) return false;
    if (filter.source_actor && *filter.source_actor != event.source_actor) return false;
    return !filter.object || correlates(event, *filter.object);
}

}  // namespace

EventFilter event_filter(const ProtocolEventCursor& cursor) {
    EventFilter filter{std::nullopt, cursor.event_family, cursor.source_actor, cursor.object};
    if (cursor.after_ordering_token) filter.after_ordering_token = cursor.after_ordering_token->text();
    return filter;
}

std::vector<EventEnvelope> select_journal_events(std::span<const EventEnvelope> journal, const EventFilter& filter,
                                                 std::optional<std::size_t> limit) {
    auto from = journal.begin();
    if (filter.after_ordering_token) {
        // With tokens a, b, c and a cursor at b, the scan starts at c. A miss leaves the end
        // iterator, which must not be incremented.
        from = std::ranges::find(journal, *filter.after_ordering_token, &EventEnvelope::ordering_token);
        if (from != journal.end()) ++from;
    }
    std::vector<EventEnvelope> events;
    for (auto at = from; at != journal.end(); ++at) {
        // The limit counts selected events, not scanned ones, and a limit of 0 returns nothing.
        if (limit && events.size() >= *limit) break;
        if (selected(*at, filter)) events.push_back(*at);
    }
    return events;
}

const CommandResult* find_command_result(const WorkflowRunProjectionState& state, std::string_view command_id) {
    // Results are keyed by command id and replaced in place, so the indexed
    // one is the first match.
    const std::uint32_t found = state.command_index.find(PositionIndex::hash_of(command_id), [&](std::uint32_t at) {
        // Compares the id itself, because different ids can share a hash.
        return state.command_results[at].command_id == command_id;
    });
    return found == PositionIndex::none ? nullptr : &state.command_results[found];
}

std::optional<LifecycleStateName> find_run_state(const WorkflowRunProjectionState& state, std::string_view run_id) {
    const ProjectedObject* run = find_projected_object(state, ProjectedObjectKind::workflow_run, run_id);
    if (!run) return std::nullopt;
    return run->state;
}

std::vector<const InteractionRequest*> visible_interaction_requests(const WorkflowRunProjectionState& state) {
    std::vector<const InteractionRequest*> requests;
    for (const auto& interaction : state.interactions)
        if (interaction.state == LifecycleStateName::visible) requests.push_back(&interaction.request);
    return requests;
}

std::vector<const NoticeProjection*> notices_for_run(const WorkflowRunProjectionState& state, std::string_view run_id) {
    std::vector<const NoticeProjection*> notices;
    for (const auto& notice : state.notices)
        if (notice.workflow_run_id == run_id) notices.push_back(&notice);
    return notices;
}

ProjectionHealthReport projection_health(const std::vector<EventEnvelope>& journal) {
    std::optional<std::string> last_token;
    // Stays unset for an empty journal, where it can equal a watermark that was never set.
    if (!journal.empty()) last_token = journal.back().ordering_token;
    const ProjectionReplaySummary summary = replay_projection(journal);
    // The count catches an event skipped mid-journal, which the watermark alone would miss if the
    // last event still applied.
    return {summary.source_watermark,
            summary.applied_event_count == journal.size() && summary.source_watermark == last_token};
}
