#include "runtime/protocol_dispatch/observation_replay/artifact_access.h"

#include "observation-core/recording_storage/working_copy.h"
#include "runtime/protocol_dispatch/observation_replay/replay_failures.h"

namespace observation_replay {

namespace {

ProtocolFailure access_failure(FailureCode code, std::string message) { return new_protocol_failure(code, message); }

FailureCode folder_error_code(const stream_artifact::RuntimeStreamArtifactError& error) {
    namespace e = stream_artifact::artifact_error;
    if (std::holds_alternative<e::ArtifactFileMissing>(error.value)) return FailureCode::stream_artifact_file_missing;
    if (std::holds_alternative<e::ArtifactFileUnreadable>(error.value))
        return FailureCode::stream_artifact_file_unreadable;
    if (std::holds_alternative<e::ArtifactFileInvalid>(error.value)) return FailureCode::stream_artifact_file_invalid;
    if (std::holds_alternative<e::Io>(error.value)) return FailureCode::stream_artifact_file_unreadable;
    return FailureCode::stream_artifact_unavailable;
}

}  // namespace

StreamArtifactIdentity artifact_lookup_request_by_id(std::string artifact_id) {
    return StreamArtifactIdentity{std::move(artifact_id), std::nullopt, std::nullopt};
}

std::expected<OpenedStreamArtifact, ProtocolFailure> resolve_readable_stream_artifact(
    const ReplayRequestContext& context, const StreamArtifactIdentity& identity) {
    auto catalog = context_catalog(context);
    if (!catalog)
        return std::unexpected(
            access_failure(FailureCode::stream_artifact_catalog_unavailable, catalog.error().to_string()));
    const auto* manifest = stream_artifact::get_artifact_manifest(**catalog, identity.artifact_id);
    if (!manifest)
        return std::unexpected(
            access_failure(FailureCode::stream_artifact_unknown,
                           "stream artifact " + identity.artifact_id + " is not present in the runtime catalog"));
    if (identity.uri && manifest->artifact_uri != identity.uri)
        return std::unexpected(
            access_failure(FailureCode::stream_artifact_uri_invalid,
                           "stream artifact " + identity.artifact_id + " is not published under the requested uri"));
    if (identity.kind && manifest->artifact_kind != *identity.kind)
        return std::unexpected(access_failure(FailureCode::stream_artifact_kind_mismatch,
                                              "stream artifact " + identity.artifact_id + " has kind " +
                                                  stream_artifact::artifact_kind_text(manifest->artifact_kind)));
    if (!stream_artifact::is_readable_stream_artifact(*manifest))
        return std::unexpected(access_failure(FailureCode::stream_artifact_unavailable,
                                              "stream artifact " + identity.artifact_id + " is not readable"));
    auto folder = recording_storage::resolve_readable_artifact_folder(context.storage, *manifest);
    if (!folder) return std::unexpected(access_failure(folder_error_code(folder.error()), folder.error().to_string()));
    return OpenedStreamArtifact{*manifest, std::move(*folder)};
}

std::expected<stream_artifact::RuntimeOpenedStreamArtifact, ProtocolFailure> open_replay_stream_artifact(
    const ReplayRequestContext& context, const StreamArtifactIdentity& identity) {
    auto resolved = resolve_readable_stream_artifact(context, identity);
    if (!resolved) return std::unexpected(remap_artifact_access_failure(std::move(resolved.error())));
    auto catalog = context_catalog(context);
    if (!catalog) return std::unexpected(stream_artifact_error_failure(catalog.error()));
    auto opened = stream_artifact::open_stream_artifact(context.storage, **catalog, identity.artifact_id);
    if (!opened) return std::unexpected(stream_artifact_error_failure(opened.error()));
    return std::move(*opened);
}

}  // namespace observation_replay
