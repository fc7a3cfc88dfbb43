/*
 * Searches its own by-value list linearly, so moving the match out leaves a caller's copied-in
 * list intact.
 */
#include "protocol/replay/replay_artifact_lookup.h"

std::optional<ProtocolObservationReplayArtifact> find_replay_stream_artifact_by_id(
    std::vector<ProtocolObservationReplayArtifact> entries, std::string_view artifact_id) {
    for (auto& entry : entries)
        if (std::string_view(entry.artifact.artifact_id) == artifact_id) return std::move(entry);
    return std::nullopt;
}
