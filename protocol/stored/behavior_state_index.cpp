/*
 * Gives the behavior state index its stored keys, working outward from the three kinds of state to
 * the snapshot that lists them, the boundary that ties a snapshot to a chunk, and the index over
 * the boundaries.
 */
#include "protocol/stored/behavior_state_index.h"

#include "protocol/codec/declare.h"

PLORIMETH_RECORD(RuntimeEventBehaviorTransitionState, required("mapping_index", &T::mapping_index),
                 required("key", &T::key), required("start_us", &T::start_us));

PLORIMETH_RECORD(RuntimeEventBehaviorBeginEndState, required("mapping_index", &T::mapping_index),
                 required("key", &T::key), required("start_us", &T::start_us));

PLORIMETH_RECORD(RuntimeEventBehaviorRunningContextState, required("mapping_index", &T::mapping_index),
                 required("key", &T::key), required("start_us", &T::start_us),
                 required("nesting_depth", &T::nesting_depth));

// All three lists are required, so a boundary at which nothing is in progress still stores three
// empty lists.
PLORIMETH_RECORD(RuntimeEventBehaviorTimelineStateSnapshot,
                 required("event_transition_states", &T::event_transition_states),
                 required("event_begin_end_states", &T::event_begin_end_states),
                 required("running_context_states", &T::running_context_states));

// Only next_chunk_sequence may be without a value here; the boundary index and the state are
// required.
PLORIMETH_RECORD(RuntimeEventStreamBehaviorStateBoundarySnapshot,
                 required("boundary_chunk_index", &T::boundary_chunk_index),
                 optional("next_chunk_sequence", &T::next_chunk_sequence), required("state", &T::state));

PLORIMETH_RECORD(RuntimeEventStreamBehaviorStateIndex, required("format_id", &T::format_id),
                 required("format_version", &T::format_version),
                 required("boundary_snapshots", &T::boundary_snapshots));
