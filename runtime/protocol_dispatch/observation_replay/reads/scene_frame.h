#pragma once
// The scene frame current at a replay cursor, read through the raster prefix
// of its event stream with the largest page budget.

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>

#include "protocol/envelope/failure.h"
#include "protocol/replay/scene_raster.h"
#include "runtime/protocol_dispatch/observation_replay/replay_context.h"

namespace observation_replay {

inline constexpr std::uint32_t kSceneFramePageBudget = 262144;

// The raster prefix request of a scene frame request (no continuation).
ProtocolReadObservationReplayRasterPrefix scene_frame_prefix_request(
    const ProtocolReadObservationReplaySceneFrame& request);

using RasterPrefixReader = std::function<std::expected<ProtocolObservationReplayRasterPrefix, ProtocolFailure>(
    const ProtocolReadObservationReplayRasterPrefix&)>;

// Only the packet at the cursor is ever shown as the frame.  A page that
// stops short of it (the budget or the packet cap was reached) is continued
// after its last sequence until the target arrives; a continuation that
// makes no progress ends with no frame rather than an older one.
std::expected<ProtocolObservationReplaySceneFrame, ProtocolFailure> read_scene_frame_at_target(
    const ProtocolReadObservationReplaySceneFrame& request, const RasterPrefixReader& read_prefix);

ReplayAnswer<ProtocolObservationReplaySceneFrame> handle_read_observation_replay_scene_frame(
    const ReplayRequestContext& context, const ProtocolReadObservationReplaySceneFrame& request);

}  // namespace observation_replay
