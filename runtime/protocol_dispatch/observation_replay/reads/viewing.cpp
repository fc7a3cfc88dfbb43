/*
 * Makes one recording's working copy the active one, once the catalog is known to hold it, and
 * echoes the request as its answer.
 */
#include "runtime/protocol_dispatch/observation_replay/reads/viewing.h"

#include "observation-core/recording_storage/working_copy.h"
#include "runtime/protocol_dispatch/observation_replay/replay_failures.h"

namespace observation_replay {

ReplayAnswer<ProtocolObservationReplayViewing> handle_set_observation_replay_viewing(
    const ReplayRequestContext& context, const ProtocolObservationReplayViewing& request) {
    // A catalog that fails to load gives the same answer as an unknown id; either way the
    // selection stays untouched.
    if (request.replay) {
        auto catalog = stream_artifact::load_stream_artifact_catalog(context.storage);
        if (!catalog || !stream_artifact::find_capture_record_by_id(*catalog, request.replay->replay_id.text()))
            return failure_answer(FailureCode::replay_unknown, "recording is not in the library");
    }
    // Without a replay, nullopt is passed and no catalog is read.
    recording_storage::select_active_artifact_working_copy(
        context.storage, request.replay ? std::optional<std::string>(request.replay->replay_id.text()) : std::nullopt);
    return request;
}

}  // namespace observation_replay
