#include "protocol/stored/behavior_state_index.h"

#include "protocol/codec/declare.h"

template <> struct codec::RecordSpec<RuntimeEventBehaviorTransitionState> {
    using T = RuntimeEventBehaviorTransitionState;
    static constexpr std::string_view type_name = "RuntimeEventBehaviorTransitionState";
    static constexpr auto fields = codec::fields(codec::required("mapping_index", &T::mapping_index),
                                                 codec::required("key", &T::key),
                                                 codec::required("start_us", &T::start_us));
};

template <> struct codec::RecordSpec<RuntimeEventBehaviorBeginEndState> {
    using T = RuntimeEventBehaviorBeginEndState;
    static constexpr std::string_view type_name = "RuntimeEventBehaviorBeginEndState";
    static constexpr auto fields = codec::fields(codec::required("mapping_index", &T::mapping_index),
                                                 codec::required("key", &T::key),
                                                 codec::required("start_us", &T::start_us));
};

template <> struct codec::RecordSpec<RuntimeEventBehaviorRunningContextState> {
    using T = RuntimeEventBehaviorRunningContextState;
    static constexpr std::string_view type_name = "RuntimeEventBehaviorRunningContextState";
    static constexpr auto fields = codec::fields(
        codec::required("mapping_index", &T::mapping_index), codec::required("key", &T::key),
        codec::required("start_us", &T::start_us),
        codec::required("nesting_depth", &T::nesting_depth));
};

template <> struct codec::RecordSpec<RuntimeEventBehaviorTimelineStateSnapshot> {
    using T = RuntimeEventBehaviorTimelineStateSnapshot;
    static constexpr std::string_view type_name = "RuntimeEventBehaviorTimelineStateSnapshot";
    static constexpr auto fields = codec::fields(
        codec::required("event_transition_states", &T::event_transition_states),
        codec::required("event_begin_end_states", &T::event_begin_end_states),
        codec::required("running_context_states", &T::running_context_states));
};

template <> struct codec::RecordSpec<RuntimeEventStreamBehaviorStateBoundarySnapshot> {
    using T = RuntimeEventStreamBehaviorStateBoundarySnapshot;
    static constexpr std::string_view type_name = "RuntimeEventStreamBehaviorStateBoundarySnapshot";
    static constexpr auto fields = codec::fields(
        codec::required("boundary_chunk_index", &T::boundary_chunk_index),
        codec::optional("next_chunk_sequence", &T::next_chunk_sequence),
        codec::required("state", &T::state));
};

template <> struct codec::RecordSpec<RuntimeEventStreamBehaviorStateIndex> {
    using T = RuntimeEventStreamBehaviorStateIndex;
    static constexpr std::string_view type_name = "RuntimeEventStreamBehaviorStateIndex";
    static constexpr auto fields = codec::fields(
        codec::required("format_id", &T::format_id),
        codec::required("format_version", &T::format_version),
        codec::required("boundary_snapshots", &T::boundary_snapshots));
};

template struct codec::Codec<RuntimeEventBehaviorTransitionState>;
template struct codec::Codec<RuntimeEventBehaviorBeginEndState>;
template struct codec::Codec<RuntimeEventBehaviorRunningContextState>;
template struct codec::Codec<RuntimeEventBehaviorTimelineStateSnapshot>;
template struct codec::Codec<RuntimeEventStreamBehaviorStateBoundarySnapshot>;
template struct codec::Codec<RuntimeEventStreamBehaviorStateIndex>;
