#pragma once
// The retained 3D model of a replay, served by its SHA-256.

#include <expected>
#include <optional>

#include "observation-core/recording_storage/artifact_error.h"
#include "protocol/envelope/failure.h"
#include "protocol/replay/observation_model.h"
#include "runtime/protocol_dispatch/observation_replay/cursor_frames.h"
#include "runtime/protocol_dispatch/observation_replay/artifact_resolution.h"
#include "runtime/protocol_dispatch/observation_replay/replay_context.h"

namespace observation_replay {

// A live source is refused before any replay is looked at.
std::optional<ProtocolFailure> check_model_source(const ProtocolReadObservationModel& request);

// The model of the opened sample artifact when its digest is the request's
// (byte for byte: an upper-case digest names another model).
std::expected<ProtocolObservationModelResult, ProtocolFailure> answer_retained_model(
    const stream_artifact::RuntimeOpenedStreamArtifact& artifact, const ProtocolReadObservationModel& request);

ReplayAnswer<ProtocolObservationModelResult> handle_read_observation_model(const ReplayRequestContext& context,
                                                                           const ProtocolReadObservationModel& request);

}  // namespace observation_replay
