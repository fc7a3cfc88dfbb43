/*
 * Models the index as nested values: a list of boundaries, each with a chunk index and the
 * timeline state at that point. Every snapshot carries its own full lists and not a difference
 * from the one before, so a reader needs just the one boundary it resumes from. The types hold
 * data only; picking the boundary is left to the caller.
 */
#pragma once
// "chunks/behavior-state-index.json.gz" (inflated) of an event-stream
// artifact: the behavior-timeline state at every chunk boundary, so a
// timeline can be taken up at a chunk without replaying those before it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/codec/codec.h"

struct RuntimeEventBehaviorTransitionState {
    std::uint64_t mapping_index = 0;
    // The key is signed, unlike mapping_index, so negative keys survive storage; do not narrow it
    // or make it unsigned.
    std::int64_t key = 0;
    std::uint64_t start_us = 0;
    friend bool operator==(const RuntimeEventBehaviorTransitionState&,
                           const RuntimeEventBehaviorTransitionState&) = default;
    PLORIMETH_CODEC_TYPE(RuntimeEventBehaviorTransitionState);
};

// Has the same members as the transition state but is a type of its own, so entries of the two
// lists in a snapshot cannot be mixed up by accident.
struct RuntimeEventBehaviorBeginEndState {
    std::uint64_t mapping_index = 0;
    std::int64_t key = 0;
    std::uint64_t start_us = 0;
    friend bool operator==(const RuntimeEventBehaviorBeginEndState&,
                           const RuntimeEventBehaviorBeginEndState&) = default;
    PLORIMETH_CODEC_TYPE(RuntimeEventBehaviorBeginEndState);
};

struct RuntimeEventBehaviorRunningContextState {
    std::uint64_t mapping_index = 0;
    std::int64_t key = 0;
    std::uint64_t start_us = 0;
    // Only this state carries a depth. A reader that starts at a boundary cannot count it from the
    // chunks it skipped, so it has to be stored.
    std::uint32_t nesting_depth = 0;
    friend bool operator==(const RuntimeEventBehaviorRunningContextState&,
                           const RuntimeEventBehaviorRunningContextState&) = default;
    PLORIMETH_CODEC_TYPE(RuntimeEventBehaviorRunningContextState);
};

struct RuntimeEventBehaviorTimelineStateSnapshot {
    std::vector<RuntimeEventBehaviorTransitionState> event_transition_states;
    std::vector<RuntimeEventBehaviorBeginEndState> event_begin_end_states;
    std::vector<RuntimeEventBehaviorRunningContextState> running_context_states;
    friend bool operator==(const RuntimeEventBehaviorTimelineStateSnapshot&,
                           const RuntimeEventBehaviorTimelineStateSnapshot&) = default;
    PLORIMETH_CODEC_TYPE(RuntimeEventBehaviorTimelineStateSnapshot);
};

struct RuntimeEventStreamBehaviorStateBoundarySnapshot {
    std::uint64_t boundary_chunk_index = 0;
    // May be absent, so test it before use; a sequence of zero is a value and not a sign of
    // absence.
    std::optional<std::uint64_t> next_chunk_sequence;
    RuntimeEventBehaviorTimelineStateSnapshot state;
    friend bool operator==(const RuntimeEventStreamBehaviorStateBoundarySnapshot&,
                           const RuntimeEventStreamBehaviorStateBoundarySnapshot&) = default;
    PLORIMETH_CODEC_TYPE(RuntimeEventStreamBehaviorStateBoundarySnapshot);
};

struct RuntimeEventStreamBehaviorStateIndex {
    std::string format_id;
    std::uint16_t format_version = 0;
    // The vector keeps the order it was given, and nothing in this type sorts it or removes
    // duplicate boundaries.
    std::vector<RuntimeEventStreamBehaviorStateBoundarySnapshot> boundary_snapshots;
    friend bool operator==(const RuntimeEventStreamBehaviorStateIndex&,
                           const RuntimeEventStreamBehaviorStateIndex&) = default;
    PLORIMETH_CODEC_TYPE(RuntimeEventStreamBehaviorStateIndex);
};
