/*
 * Keeps the journal, the set of its ordering tokens and the folded state in step under one shared
 * mutex. An append changes all three under the exclusive lock; reads run the selection or query
 * functions under a shared lock and copy the results out before it is released.
 */
#include "runtime/resident/resident_runtime.h"

#include <mutex>
#include <utility>

std::expected<void, JournalAppendError> ResidentRuntime::append(EventEnvelope event) {
    std::unique_lock lock(mutex_);
    // The check precedes any change, so a refused event leaves the journal, the token set and the
    // state untouched.
    if (ordering_tokens_.contains(event.ordering_token))
        return std::unexpected(
            JournalAppendError{"ordering token `" + event.ordering_token + "` is already in the journal"});
    apply_event(state_, event);
    ordering_tokens_.insert(event.ordering_token);
    // The move comes last because the fold and the token set still read the event.
    journal_.push_back(std::move(event));
    return {};
}

std::vector<EventEnvelope> ResidentRuntime::clone_journal() const {
    std::shared_lock lock(mutex_);
    return journal_;
}

std::optional<CommandResult> ResidentRuntime::find_command_result(std::string_view command_id) const {
    std::shared_lock lock(mutex_);
    // The leading `::` reaches the free function, which the member of the same name would
    // otherwise hide. The pointer it returns is followed only while the lock is held.
    const CommandResult* found = ::find_command_result(state_, command_id);
    if (!found) return std::nullopt;
    return *found;
}

std::optional<LifecycleStateName> ResidentRuntime::find_run_state(std::string_view run_id) const {
    std::shared_lock lock(mutex_);
    return ::find_run_state(state_, run_id);
}

std::vector<EventEnvelope> ResidentRuntime::poll_journal_events(const EventFilter& filter) const {
    std::shared_lock lock(mutex_);
    return select_journal_events(journal_, filter);
}

std::vector<EventEnvelope> ResidentRuntime::query_journal_events(const EventFilter& filter, std::size_t limit) const {
    std::shared_lock lock(mutex_);
    return select_journal_events(journal_, filter, limit);
}

JournalEventPage ResidentRuntime::query_journal_event_page(const EventFilter& filter, std::size_t limit) const {
    std::shared_lock lock(mutex_);
    JournalEventPage page;
    page.events = select_journal_events(journal_, filter, limit);
    // This is the journal's last token, not the page's: with `t-1` to `t-5` stored it is `t-5`,
    // whatever the filter and limit let through.
    if (!journal_.empty()) page.last_ordering_token = journal_.back().ordering_token;
    page.source_watermark = state_.source_watermark;
    return page;
}

std::vector<InteractionRequest> ResidentRuntime::visible_interaction_requests() const {
    std::shared_lock lock(mutex_);
    std::vector<InteractionRequest> requests;
    for (const InteractionRequest* request : ::visible_interaction_requests(state_)) requests.push_back(*request);
    return requests;
}

std::vector<NoticeProjection> ResidentRuntime::notices_for_run(std::string_view run_id) const {
    std::shared_lock lock(mutex_);
    std::vector<NoticeProjection> notices;
    for (const NoticeProjection* notice : ::notices_for_run(state_, run_id)) notices.push_back(*notice);
    return notices;
}

std::optional<std::string> ResidentRuntime::source_watermark() const {
    std::shared_lock lock(mutex_);
    return state_.source_watermark;
}

// `clone_journal` takes and releases the lock itself, so none may be held here. Events appended
// after the copy are not in the report.
ProjectionHealthReport ResidentRuntime::inspect_projection_health() const { return projection_health(clone_journal()); }
