#pragma once
// The resident runtime's event journal and the read model folded from it.
// Appending folds under exclusive access; every read takes shared access.

#include <expected>
#include <shared_mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/projection/workflow_run_projection_state.h"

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

    std::vector<EventEnvelope> journal() const;

    // Runs `read` with shared access to the folded state.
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
