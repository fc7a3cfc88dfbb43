#pragma once
// Reads of the event journal and of the workflow-run read model folded from
// it.  Each answers from what it is given as it stands; only the health check
// folds, and it folds its own copy.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/projection/workflow_run_projection_state.h"

struct ProtocolEventCursor;

// Which journal events a poll or query selects.  A page's size is not part
// of it; callers pass their limit beside it.
struct EventFilter {
    std::optional<std::string> after_ordering_token;
    std::optional<EventFamily> event_family;
    std::optional<EventSourceActor> source_actor;
    std::optional<ObjectReference> object;
    friend bool operator==(const EventFilter&, const EventFilter&) = default;
};

// The filter fields of a client's cursor; `max_events` stays with the caller.
EventFilter event_filter(const ProtocolEventCursor& cursor);

struct ProjectionHealthReport {
    std::optional<std::string> source_watermark;
    bool caught_up = false;
    friend bool operator==(const ProjectionHealthReport&, const ProjectionHealthReport&) = default;
};

// Copies of the selected events in journal order, at most `limit` of them
// when a limit is given.  Selection resumes after the first event carrying
// the cursor's token and selects nothing when no event carries it; tokens are
// compared for equality only, never for order.
std::vector<EventEnvelope> select_journal_events(std::span<const EventEnvelope> journal, const EventFilter& filter,
                                                 std::optional<std::size_t> limit = std::nullopt);

const CommandResult* find_command_result(const WorkflowRunProjectionState& state, std::string_view command_id);
std::optional<LifecycleStateName> find_run_state(const WorkflowRunProjectionState& state, std::string_view run_id);
std::vector<const InteractionRequest*> visible_interaction_requests(const WorkflowRunProjectionState& state);
std::vector<const NoticeProjection*> notices_for_run(const WorkflowRunProjectionState& state, std::string_view run_id);

// Folds `journal` from scratch.  A journal that repeats an event id folds one
// event fewer than it holds and so is not caught up.
ProjectionHealthReport projection_health(const std::vector<EventEnvelope>& journal);
