#pragma once
// The one door from the viewer into the replay reads: the entry admits the
// thirteen replay read operations and builds the request context; the
// dispatcher unpacks the recording for reads of stream data and calls one
// handler.  Every failure is an ordinary `failure` answer.

#include <array>

#include "protocol/envelope/request_payload.h"
#include "protocol/envelope/response_payload.h"
#include "protocol/replay/replay_summary.h"
#include "runtime/protocol_dispatch/observation_replay/replay_context.h"

namespace observation_replay {

inline constexpr std::array<ProtocolOperationKind, 13> kAdmittedReplayOperations{
    ProtocolOperationKind::list_observation_replays,
    ProtocolOperationKind::describe_observation_replay,
    ProtocolOperationKind::inspect_observation_replay_window,
    ProtocolOperationKind::read_observation_replay_plorimeth_tiles,
    ProtocolOperationKind::project_observation_replay_plorimeth_view,
    ProtocolOperationKind::project_observation_replay_plorimeth_event_overlay,
    ProtocolOperationKind::project_observation_replay_plorimeth_view_tracks,
    ProtocolOperationKind::project_observation_replay_plorimeth_spectrum,
    ProtocolOperationKind::project_observation_replay_plorimeth_xy,
    ProtocolOperationKind::read_observation_replay_raster_prefix,
    ProtocolOperationKind::read_observation_replay_scene_frame,
    ProtocolOperationKind::read_observation_model,
    ProtocolOperationKind::read_observation_replay_sample_frame_at_cursor,
};

bool is_admitted_replay_operation(ProtocolOperationKind kind);

DispatchResult dispatch_viewer_observation_replay_request(ObservationReplayRuntime& runtime,
                                                          ProtocolRequestPayload request);
DispatchResult dispatch_observation_replay_request(ReplayRequestContext& context, ProtocolRequestPayload request);

ReplayAnswer<ProtocolObservationReplayViewing> handle_set_observation_replay_viewing(
    const ReplayRequestContext& context, const ProtocolObservationReplayViewing& request);

}  // namespace observation_replay
