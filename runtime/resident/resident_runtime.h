#pragma once
// The resident runtime's event journal and the read model folded from it.
// Appending folds under exclusive access; every read takes shared access for
// its whole call and no longer.

#include <cstddef>
#include <expected>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/projection/workflow_run_projection_state.h"
#include "core/projection/workflow_run_queries.h"

// One page of an event query and what the journal looked like when it was
// taken: read under one hold of the lock, so that a cursor built from the
// last token neither skips an event appended meanwhile nor repeats one.
struct JournalEventPage {
    std::vector<EventEnvelope> events;
    // The `ordering_token` of the journal's last event, none when it is empty.
    std::optional<std::string> last_ordering_token;
    // The read model's watermark at that moment.
    std::optional<std::string> source_watermark;
};

struct JournalAppendError {
    std::string message;
    friend bool operator==(const JournalAppendError&, const JournalAppendError&) = default;
};

class ResidentRuntime {
public:
    // Refuses an event whose ordering token is already in the journal: event
    // pages resume after the first event carrying a cursor's token, so a
    // repeated token would make pages repeat.  A repeated event id is kept;
    // the fold ignores it and the health check reports it.
    std::expected<void, JournalAppendError> append(EventEnvelope event);

    std::vector<EventEnvelope> clone_journal() const;

    // The reads below hand out copies, not references into the read model:
    // the owner may append from another thread as soon as the call returns,
    // and an append can move every element of the lists.
    std::optional<CommandResult> find_command_result(std::string_view command_id) const;
    std::optional<LifecycleStateName> find_run_state(std::string_view run_id) const;
    std::vector<EventEnvelope> poll_journal_events(const EventFilter& filter) const;
    std::vector<EventEnvelope> query_journal_events(const EventFilter& filter, std::size_t limit) const;
    JournalEventPage query_journal_event_page(const EventFilter& filter, std::size_t limit) const;
    std::vector<InteractionRequest> visible_interaction_requests() const;
    std::vector<NoticeProjection> notices_for_run(std::string_view run_id) const;
    std::optional<std::string> source_watermark() const;
    // Folds a copy of the journal outside the lock, so appends are held up
    // only for the copy.
    ProjectionHealthReport inspect_projection_health() const;

    // Runs `read` with shared access to the folded state, for callers that
    // need several reads of one state.
    template <class Read> auto read_state(Read&& read) const {
        std::shared_lock lock(mutex_);
        return read(static_cast<const WorkflowRunProjectionState&>(state_));
    }

private:
    mutable std::shared_mutex mutex_;
    std::vector<EventEnvelope> journal_;
    std::unordered_set<std::string> ordering_tokens_;
    WorkflowRunProjectionState state_;
};
