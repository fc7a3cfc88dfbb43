#pragma once
// Opening a stream artifact of the open recording for a replay read: the
// catalog lookup with its access failures ("stream_artifact_..." codes, which
// the replay handlers remap).

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include "observation-core/stream_artifact/opened_artifact.h"
#include "protocol/envelope/failure.h"
#include "protocol/stored/artifact_manifest.h"
#include "runtime/protocol_dispatch/observation_replay/replay_context.h"

namespace observation_replay {

struct StreamArtifactIdentity {
    std::string artifact_id;
    std::optional<std::string> uri;
    std::optional<RuntimeStreamArtifactKind> kind;
};

// The catalog record of a readable artifact and the folder its files are read from.
struct OpenedStreamArtifact {
    RuntimeStreamArtifactManifest manifest;
    std::filesystem::path folder;
};

StreamArtifactIdentity artifact_lookup_request_by_id(std::string artifact_id);

std::expected<OpenedStreamArtifact, ProtocolFailure> resolve_readable_stream_artifact(
    const ReplayRequestContext& context, const StreamArtifactIdentity& identity);

// Resolves the artifact (lookup failures re-coded for the page) and opens it
// for the stream readers, which keep its folders while they read (open
// failures by the storage error's code).
std::expected<stream_artifact::RuntimeOpenedStreamArtifact, ProtocolFailure> open_replay_stream_artifact(
    const ReplayRequestContext& context, const StreamArtifactIdentity& identity);

}  // namespace observation_replay
