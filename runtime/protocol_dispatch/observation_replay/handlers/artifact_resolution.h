#pragma once
// Finding and opening the stream artifact a replay read works on: the
// identity is looked up in a freshly loaded catalog, its kind checked against
// the kind of stream the read expects, and the artifact opened.  Failures
// carry "stream_artifact_" codes; the replay handlers re-code them before the
// page sees them.

#include <expected>
#include <filesystem>

#include "observation-core/recording_storage/storage.h"
#include "observation-core/stream_artifact/artifact_error.h"
#include "observation-core/stream_artifact/catalog.h"
#include "protocol/envelope/failure.h"
#include "protocol/replay/stream_artifact.h"

namespace observation_replay {

// A readable artifact: its catalog entry (a copy) and the folder its files
// are read from (a working copy when the recording is stored packed).
struct ResolvedStreamArtifact {
    RuntimeStreamArtifactManifest manifest;
    std::filesystem::path folder;
};

// Refuses an unknown id, an artifact that is not finalized or not healthy,
// and a folder that is missing or is not a folder.
stream_artifact::ArtifactResult<ResolvedStreamArtifact> open_replay_stream_artifact(
    const recording_storage::RecordingStorage& storage, const stream_artifact::RuntimeStreamArtifactCatalog& catalog,
    std::string_view artifact_id);

std::expected<ResolvedStreamArtifact, ProtocolFailure> resolve_stream_artifact(
    const recording_storage::RecordingStorage& storage, const ProtocolStreamArtifactIdentity& identity,
    ProtocolStreamArtifactSubstrateKind requested);

// The identity the replay handlers pass: the artifact's URI alone.
ProtocolStreamArtifactIdentity stream_artifact_identity_by_uri(std::string uri);

ProtocolFailure stream_artifact_reader_failure(const stream_artifact::RuntimeStreamArtifactError& error);

}  // namespace observation_replay
