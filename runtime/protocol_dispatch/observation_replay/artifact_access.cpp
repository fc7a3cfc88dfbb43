/*
 * Looks up an artifact in the request's catalog and turns each way that can fail into a protocol
 * failure with its own code. The catalog entry is checked in full, against the requested URI and
 * kind and for a readable state, before its folder is looked for. The replay entry point runs this
 * lookup first and then opens the artifact by id, so the specific lookup failures come out ahead
 * of the opener's.
 */
#include "runtime/protocol_dispatch/observation_replay/artifact_access.h"

#include "observation-core/recording_storage/working_copy.h"
#include "runtime/protocol_dispatch/observation_replay/artifact_resolution.h"
#include "runtime/protocol_dispatch/observation_replay/replay_failures.h"

namespace observation_replay {

namespace {

ProtocolFailure access_failure(FailureCode code, std::string message) { return new_protocol_failure(code, message); }

// The folder's own faults name the saved data; the rest (a URI that does
// not name the artifact's folder, a kind without one) are the reader's
// failures of the artifact lookup.
ProtocolFailure folder_failure(const stream_artifact::RuntimeStreamArtifactError& error) {
    namespace e = stream_artifact::artifact_error;
    if (std::holds_alternative<e::ArtifactFileMissing>(error.value))
        return access_failure(FailureCode::stream_artifact_file_missing, error.to_string());
    // Io counts as an unreadable file here because the error came from resolving the artifact's
    // folder. The fallback at the end would report the same variant as an unavailable catalog, so
    // this test must come before it.
    if (std::holds_alternative<e::ArtifactFileUnreadable>(error.value) || std::holds_alternative<e::Io>(error.value))
        return access_failure(FailureCode::stream_artifact_file_unreadable, error.to_string());
    if (std::holds_alternative<e::ArtifactFileInvalid>(error.value))
        return access_failure(FailureCode::stream_artifact_file_invalid, error.to_string());
    return stream_artifact_reader_failure(error);
}

}  // namespace

// With uri and kind left empty, the lookup skips both comparisons and goes by the id alone.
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
    // A URI or kind the caller left out is not compared. The id has already picked the entry, so
    // these two tests only confirm it: an id asked for as EventStream fails if its entry says
    // SampleStream, and no other entry is tried.
    if (identity.uri && manifest->artifact_uri != identity.uri)
        return std::unexpected(
            access_failure(FailureCode::stream_artifact_uri_invalid,
                           "stream artifact " + identity.artifact_id + " is not published under the requested uri"));
    if (identity.kind && manifest->artifact_kind != *identity.kind)
        return std::unexpected(access_failure(FailureCode::stream_artifact_substrate_mismatch,
                                              "stream artifact substrate does not match requested operation"));
    if (auto readable = stream_artifact::check_readable_catalog_state(*manifest); !readable)
        return std::unexpected(stream_artifact_reader_failure(readable.error()));
    auto folder = recording_storage::resolve_readable_artifact_folder(context.storage, *manifest);
    if (!folder) return std::unexpected(folder_failure(folder.error()));
    // The manifest is copied into the result, so the caller does not depend on the catalog that
    // the pointer came from.
    return OpenedStreamArtifact{*manifest, std::move(*folder)};
}

std::expected<stream_artifact::RuntimeOpenedStreamArtifact, ProtocolFailure> open_replay_stream_artifact(
    const ReplayRequestContext& context, const StreamArtifactIdentity& identity) {
    // Only a failure of this step is used. On success the folder it found is dropped, and the
    // opener below starts again from the id.
    auto resolved = resolve_readable_stream_artifact(context, identity);
    if (!resolved) return std::unexpected(remap_artifact_access_failure(std::move(resolved.error())));
    auto catalog = context_catalog(context);
    if (!catalog) return std::unexpected(stream_artifact_error_failure(catalog.error()));
    auto opened = stream_artifact::open_stream_artifact(context.storage, **catalog, identity.artifact_id);
    if (!opened) return std::unexpected(stream_artifact_error_failure(opened.error()));
    return std::move(*opened);
}

}  // namespace observation_replay
