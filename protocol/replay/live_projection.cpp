#include "protocol/replay/live_projection.h"

#include "protocol/codec/declare.h"

namespace {
constexpr auto omit = codec::WriteRule::omit_absent;
constexpr auto omit_empty = codec::WriteRule::omit_empty;
}  // namespace

PLORIMETH_RECORD(ProtocolObservationLiveSceneViewBinding, required("ingestion_session_id", &T::ingestion_session_id),
                 required("view", &T::view));
PLORIMETH_RECORD(ProtocolObservationLiveRasterViewBinding, required("ingestion_session_id", &T::ingestion_session_id),
                 required("view", &T::view));

PLORIMETH_RECORD(ProtocolObservationLiveConnectionWait, required("code", &T::code), required("message", &T::message),
                 required("consumer_id", &T::consumer_id), required("requirement_id", &T::requirement_id),
                 required("recording_requested", &T::recording_requested),
                 required("interaction_requested", &T::interaction_requested), required("readiness", &T::readiness),
                 required("discovery_issues", &T::discovery_issues));

PLORIMETH_RECORD(ProtocolObservationLiveControl, required("control_id", &T::control_id), required("kind", &T::kind),
                 required("enabled", &T::enabled), optional("reason_or_blocker", &T::reason_or_blocker, omit));

PLORIMETH_RECORD(ProtocolSampleStreamRecordingLimitPolicyOption, required("policy", &T::policy),
                 required("label_presentation_id", &T::label_presentation_id),
                 required("tooltip_presentation_id", &T::tooltip_presentation_id));

PLORIMETH_RECORD(
    ProtocolObservationLiveProjection, optional("connection_wait", &T::connection_wait, omit),
    optional("declared_raster_views", &T::declared_raster_views, omit_empty),
    optional("declared_scene_views", &T::declared_scene_views, omit_empty),
    optional("declared_sample_displays_applicable", &T::declared_sample_displays_applicable, omit),
    optional("sample_displays_applicable", &T::sample_displays_applicable, omit),
    optional("raster_views", &T::raster_views, omit_empty), optional("scene_views", &T::scene_views, omit_empty),
    optional("sample_descriptor", &T::sample_descriptor, omit), optional("live_session_id", &T::live_session_id, omit),
    required("connection_state", &T::connection_state), required("recording_state", &T::recording_state),
    required("lifecycle_state", &T::lifecycle_state), optional("observation_problem", &T::observation_problem, omit),
    required("sample_available", &T::sample_available), required("event_available", &T::event_available),
    required("revision", &T::revision), optional("sample_time_extent", &T::sample_time_extent, omit),
    optional("retained_sample_time_extent", &T::retained_sample_time_extent, omit),
    required("recording_limit_policy", &T::recording_limit_policy),
    optional("recording_limit_policy_options", &T::recording_limit_policy_options, omit_empty),
    optional("effective_recording_limit_bytes", &T::effective_recording_limit_bytes, omit),
    optional("recording_buffer_filled_bytes", &T::recording_buffer_filled_bytes, omit),
    optional("recording_buffer_fill_ratio", &T::recording_buffer_fill_ratio, omit),
    optional("retained_sample_first_frame_index", &T::retained_sample_first_frame_index, omit),
    optional("retained_sample_frame_count", &T::retained_sample_frame_count, omit),
    required("rolling_window_overwriting", &T::rolling_window_overwriting),
    optional("rolling_window_overwrite_notice_presentation_id", &T::rolling_window_overwrite_notice_presentation_id,
             omit),
    optional("selected_adapter", &T::selected_adapter, omit),
    required("requires_adapter_selection", &T::requires_adapter_selection),
    optional("adapter_selection_prompt_presentation_id", &T::adapter_selection_prompt_presentation_id, omit),
    optional("current_temporary_replay", &T::current_temporary_replay, omit),
    optional("capture_result", &T::capture_result, omit),
    optional("capture_attempt_outcome", &T::capture_attempt_outcome, omit),
    optional("adapter_stop_failure", &T::adapter_stop_failure, omit),
    optional("replay_time_extent", &T::replay_time_extent, omit),
    optional("display_time_origin_us", &T::display_time_origin_us, omit),
    optional("sample_view", &T::sample_view, omit), optional("event_overlay", &T::event_overlay, omit),
    optional("behavior_timeline", &T::behavior_timeline, omit),
    optional("event_marker_index", &T::event_marker_index, omit), optional("controls", &T::controls, omit_empty),
    optional("adapter_action_snapshot", &T::adapter_action_snapshot, omit),
    optional("adapter_control_states", &T::adapter_control_states, omit_empty),
    required("diagnostics", &T::diagnostics));

PLORIMETH_RECORD(ProtocolObservationLivePlorimethDeltaBatch, optional("live_session_id", &T::live_session_id, omit),
                 required("lifecycle_state", &T::lifecycle_state), required("latest_sequence", &T::latest_sequence),
                 required("retained_sequence_start", &T::retained_sequence_start),
                 required("dropped_oldest_count", &T::dropped_oldest_count),
                 required("drop_oldest_allowed", &T::drop_oldest_allowed),
                 required("max_queue_depth", &T::max_queue_depth), required("projection", &T::projection),
                 required("deltas", &T::deltas), required("diagnostics", &T::diagnostics));
