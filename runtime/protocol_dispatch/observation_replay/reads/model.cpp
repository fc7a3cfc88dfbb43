/*
 * Answers a request for a replay's retained 3D model, chosen by its digest. A request passes three
 * gates in order: the source check, the opening of the replay's sample artifact, and the digest
 * comparison with the read of the bytes. The source check has to come first, because the handler
 * then unwraps the source as a replay identity. The first failure ends the request and becomes the
 * answer.
 */
#include "runtime/protocol_dispatch/observation_replay/reads/model.h"

#include "observation-core/spatial/spatial_views.h"
#include "observation-core/stream_artifact/retained_model.h"
#include "runtime/protocol_dispatch/observation_replay/replay_failures.h"

namespace observation_replay {

std::optional<ProtocolFailure> check_model_source(const ProtocolReadObservationModel& request) {
    if (std::holds_alternative<ProtocolObservationModelSourceLive>(request.source.value))
        return new_protocol_failure(FailureCode::model_unavailable, "live model requires live authority");
    return std::nullopt;
}

std::expected<ProtocolObservationModelResult, ProtocolFailure> answer_retained_model(
    const stream_artifact::RuntimeOpenedStreamArtifact& artifact, const ProtocolReadObservationModel& request) {
    const auto& retained = artifact.manifest.retained_model;
    // A recording without a model entry and one whose digest differs both give unknown_model,
    // decided from the manifest alone before any model bytes are read.
    if (!retained || retained->sha256 != request.sha256)
        return std::unexpected(
            new_protocol_failure(FailureCode::unknown_model, "model does not belong to the requested replay"));
    auto read = stream_artifact::read_retained_model_glb(artifact);
    if (!read) return std::unexpected(model_read_failure(read.error()));
    // The read result has two layers: the outer error is a failed read, while an empty inner value
    // is a read that worked but found no model.
    if (!*read)
        return std::unexpected(new_protocol_failure(FailureCode::model_unavailable, "recording has no retained model"));
    return build_observation_model_answer(**read);
}

ReplayAnswer<ProtocolObservationModelResult> handle_read_observation_model(
    const ReplayRequestContext& context, const ProtocolReadObservationModel& request) {
    if (auto failure = check_model_source(request)) return std::unexpected(std::move(*failure));
    // std::get throws when the source holds another alternative, so every kind that is not a
    // replay must have been refused above.
    const auto& replay = std::get<ProtocolObservationReplayIdentity>(request.source.value);
    auto artifact = open_replay_sample_artifact(context, replay.replay_id.text(), std::nullopt);
    if (!artifact) return std::unexpected(std::move(artifact.error()));
    auto answer = answer_retained_model(artifact->opened, request);
    if (!answer) return std::unexpected(std::move(answer.error()));
    return std::move(*answer);
}

}  // namespace observation_replay
