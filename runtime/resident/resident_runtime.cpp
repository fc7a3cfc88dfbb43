#include "runtime/resident/resident_runtime.h"

#include <mutex>
#include <utility>

std::expected<void, JournalAppendError> ResidentRuntime::append(EventEnvelope event) {
    std::unique_lock lock(mutex_);
    if (ordering_tokens_.contains(event.ordering_token))
        return std::unexpected(
            JournalAppendError{"ordering token `" + event.ordering_token + "` is already in the journal"});
    apply_event(state_, event);
    ordering_tokens_.insert(event.ordering_token);
    journal_.push_back(std::move(event));
    return {};
}

std::vector<EventEnvelope> ResidentRuntime::journal() const {
    std::shared_lock lock(mutex_);
    return journal_;
}
