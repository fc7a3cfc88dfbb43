#pragma once
// A client's picture of one live observation session: connection, recording
// and lifecycle state, the views declared and those bound to running
// ingestions, what data is available, the recording limit, the adapter, how
// the last capture went, the capture controls and the adapter's controls.
// Written only: as the live projection answer and inside every delta batch,
// which is declared here with it.  The viewer answers live operations as
// unsupported and never builds one.
//
// Optional members and most lists are left out when absent or empty; only
// `diagnostics` is always written, `[]` when empty.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/common/validated_text.h"
#include "protocol/connection_authority/discovery_trust.h"
#include "protocol/connection_authority/roles.h"
#include "protocol/event_stream/event_stream_views.h"
#include "protocol/observation/adapter_action.h"
#include "protocol/observation/adapter_control_state.h"
#include "protocol/presentation/presentation_records.h"
#include "protocol/replay/live_delta_stream.h"
#include "protocol/replay/observation_problem.h"
#include "protocol/replay/replay_enumerations.h"
#include "protocol/replay/replay_identity.h"
#include "protocol/replay/replay_summary.h"
#include "protocol/sample_stream/descriptor.h"
#include "protocol/sample_stream/frame.h"
#include "protocol/sample_stream/plot_view_projection.h"
#include "protocol/sample_stream/plot_view_request.h"
#include "protocol/sample_stream/timeline_projection.h"

PLORIMETH_ENUM(ProtocolObservationLiveConnectionState, disconnected, connecting, connected, disconnecting, error);
PLORIMETH_ENUM(ProtocolObservationLiveRecordingState, not_recording, starting, recording, stopping, failed);
PLORIMETH_ENUM(ProtocolObservationLiveLifecycleState, starting, recording, paused, stopping, stopped, failed,
               unavailable);
PLORIMETH_ENUM(ProtocolObservationLiveControlKind, start_capture, stop_capture, save_capture);

// Views bound to the ingestion that feeds them.
struct ProtocolObservationLiveSceneViewBinding {
    Identifier ingestion_session_id;
    ProtocolSceneView view;
    friend bool operator==(const ProtocolObservationLiveSceneViewBinding&,
                           const ProtocolObservationLiveSceneViewBinding&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationLiveSceneViewBinding);
};

struct ProtocolObservationLiveRasterViewBinding {
    Identifier ingestion_session_id;
    ProtocolEventStreamView view;
    friend bool operator==(const ProtocolObservationLiveRasterViewBinding&,
                           const ProtocolObservationLiveRasterViewBinding&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationLiveRasterViewBinding);
};

// Why the session waits for a connection.  Every key is always written,
// the issues as `[]` when there are none.
struct ProtocolObservationLiveConnectionWait {
    std::string code;
    std::string message;
    Identifier consumer_id;
    Identifier requirement_id;
    bool recording_requested = false;
    bool interaction_requested = false;
    ConnectionAuthorityReadiness readiness;
    std::vector<ConnectionDiscoveryIssue> discovery_issues;
    friend bool operator==(const ProtocolObservationLiveConnectionWait&,
                           const ProtocolObservationLiveConnectionWait&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationLiveConnectionWait);
};

// A capture control (start, stop, save); a disabled one may say why.
struct ProtocolObservationLiveControl {
    Identifier control_id;
    ProtocolObservationLiveControlKind kind = ProtocolObservationLiveControlKind::start_capture;
    bool enabled = false;
    std::optional<ProtocolPresentationPayload> reason_or_blocker;
    friend bool operator==(const ProtocolObservationLiveControl&, const ProtocolObservationLiveControl&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationLiveControl);
};

// A recording-limit policy the client may choose, with the presentation ids
// of its label and tooltip.
struct ProtocolSampleStreamRecordingLimitPolicyOption {
    ProtocolSampleStreamRecordingLimitPolicy policy = ProtocolSampleStreamRecordingLimitPolicy::stop_at_limit;
    Identifier label_presentation_id;
    Identifier tooltip_presentation_id;
    friend bool operator==(const ProtocolSampleStreamRecordingLimitPolicyOption&,
                           const ProtocolSampleStreamRecordingLimitPolicyOption&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolSampleStreamRecordingLimitPolicyOption);
};

struct ProtocolObservationLiveProjection {
    std::optional<ProtocolObservationLiveConnectionWait> connection_wait;
    std::vector<ProtocolEventStreamView> declared_raster_views;
    std::vector<ProtocolSceneView> declared_scene_views;
    // Present-and-false differs from absent: false is written.
    std::optional<bool> declared_sample_displays_applicable;
    std::optional<bool> sample_displays_applicable;
    std::vector<ProtocolObservationLiveRasterViewBinding> raster_views;
    std::vector<ProtocolObservationLiveSceneViewBinding> scene_views;
    std::optional<ProtocolSampleStreamDescriptor> sample_descriptor;
    std::optional<std::string> live_session_id;
    ProtocolObservationLiveConnectionState connection_state = ProtocolObservationLiveConnectionState::disconnected;
    ProtocolObservationLiveRecordingState recording_state = ProtocolObservationLiveRecordingState::not_recording;
    ProtocolObservationLiveLifecycleState lifecycle_state = ProtocolObservationLiveLifecycleState::unavailable;
    std::optional<ProtocolObservationProblem> observation_problem;
    bool sample_available = false;
    bool event_available = false;
    std::uint64_t revision = 0;
    std::optional<ProtocolPlorimethTimeExtent> sample_time_extent;
    std::optional<ProtocolPlorimethTimeExtent> retained_sample_time_extent;
    ProtocolSampleStreamRecordingLimitPolicy recording_limit_policy =
        ProtocolSampleStreamRecordingLimitPolicy::stop_at_limit;
    std::vector<ProtocolSampleStreamRecordingLimitPolicyOption> recording_limit_policy_options;
    std::optional<std::uint64_t> effective_recording_limit_bytes;
    std::optional<std::uint64_t> recording_buffer_filled_bytes;
    // A present ratio that is not finite keeps its key, written as null.
    std::optional<double> recording_buffer_fill_ratio;
    std::optional<std::uint64_t> retained_sample_first_frame_index;
    std::optional<std::uint64_t> retained_sample_frame_count;
    bool rolling_window_overwriting = false;
    std::optional<std::string> rolling_window_overwrite_notice_presentation_id;
    std::optional<ProtocolObservationReplayAdapter> selected_adapter;
    bool requires_adapter_selection = false;
    std::optional<std::string> adapter_selection_prompt_presentation_id;
    std::optional<ProtocolObservationReplayIdentity> current_temporary_replay;
    std::optional<ProtocolObservationCaptureResult> capture_result;
    std::optional<ProtocolObservationCaptureAttemptOutcome> capture_attempt_outcome;
    std::optional<ProtocolObservationAdapterStopFailure> adapter_stop_failure;
    std::optional<ProtocolPlorimethTimeExtent> replay_time_extent;
    std::optional<std::uint64_t> display_time_origin_us;
    std::optional<ProtocolPlorimethViewProjection> sample_view;
    std::optional<ProtocolPlorimethEventOverlayProjection> event_overlay;
    std::optional<ProtocolBehaviorTimelineProjection> behavior_timeline;
    std::optional<ProtocolPlorimethEventMarkerIndex> event_marker_index;
    std::vector<ProtocolObservationLiveControl> controls;
    std::optional<ProtocolObservationAdapterActionSnapshot> adapter_action_snapshot;
    std::vector<ProtocolObservationAdapterControlState> adapter_control_states;
    std::vector<ProtocolDiagnostic> diagnostics;
    friend bool operator==(const ProtocolObservationLiveProjection&,
                           const ProtocolObservationLiveProjection&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationLiveProjection);
};

// Unlike a delta, a batch writes both its lists even when empty.
struct ProtocolObservationLivePlorimethDeltaBatch {
    std::optional<std::string> live_session_id;
    ProtocolObservationLiveLifecycleState lifecycle_state = ProtocolObservationLiveLifecycleState::unavailable;
    std::uint64_t latest_sequence = 0;
    std::uint64_t retained_sequence_start = 0;
    std::uint64_t dropped_oldest_count = 0;
    bool drop_oldest_allowed = false;
    std::uint32_t max_queue_depth = 0;
    ProtocolObservationLiveProjection projection;
    std::vector<ProtocolObservationLivePlorimethDelta> deltas;
    std::vector<ProtocolDiagnostic> diagnostics;
    friend bool operator==(const ProtocolObservationLivePlorimethDeltaBatch&,
                           const ProtocolObservationLivePlorimethDeltaBatch&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationLivePlorimethDeltaBatch);
};
