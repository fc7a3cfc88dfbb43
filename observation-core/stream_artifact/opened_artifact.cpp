/*
 * Opens a recorded artifact in a fixed order: catalog checks on the manifest first, then unpacking
 * and locking, then a look at the folder that will be read. Each step returns its error at once,
 * so a result exists only when all of them passed. The result takes over the holds obtained on the
 * way, which ties the locks to the lifetime of the opened artifact.
 */
#include "observation-core/stream_artifact/opened_artifact.h"

#include <system_error>

namespace stream_artifact {

namespace fs = std::filesystem;
using namespace artifact_error;

ArtifactResult<void> check_readable_catalog_state(const RuntimeStreamArtifactManifest& manifest) {
    if (!is_finalized(manifest))
        return std::unexpected(
            RuntimeStreamArtifactError(ArtifactNotFinalized{manifest.artifact_id, manifest.publication_state}));
    if (!is_readable_stream_artifact(manifest))
        return std::unexpected(
            RuntimeStreamArtifactError(ArtifactNotHealthy{manifest.artifact_id, manifest.integrity_status}));
    return {};
}

ArtifactResult<RuntimeOpenedStreamArtifact> open_stream_artifact(const recording_storage::RecordingStorage& storage,
                                                                 const RuntimeStreamArtifactCatalog& catalog,
                                                                 std::string_view artifact_id) {
    const std::string id(artifact_id);
    const RuntimeStreamArtifactManifest* found = get_artifact_manifest(catalog, id);
    if (!found)
        return std::unexpected(
            RuntimeStreamArtifactError(Catalog{RuntimeStreamArtifactCatalogError{CatalogUnknownArtifactIdError{id}}}));
    RuntimeStreamArtifactManifest manifest = *found;
    // The catalog state is checked before anything on disk is touched, so a
    // refused artifact never unpacks or locks anything.
    if (auto readable = check_readable_catalog_state(manifest); !readable) return std::unexpected(readable.error());

    auto holds = recording_storage::unpack_recording_archive(storage, catalog, manifest.capture_id);
    if (!holds) return std::unexpected(holds.error());
    // From here on a failure drops `holds`, which releases the folder locks.
    auto own_folder = stream_artifact_folder(storage.root(), manifest);
    // This must succeed even when a working copy exists and its folder is the one used below.
    if (!own_folder) return std::unexpected(own_folder.error());
    const fs::path folder = holds->working_copy ? holds->working_copy->path / id : *own_folder;

    std::error_code ec;
    const fs::file_status status = fs::status(folder, ec);
    // Tested before `ec`, because a missing path can set `ec` as well; the other way round, a
    // missing folder would be reported as unreadable.
    if (status.type() == fs::file_type::not_found)
        return std::unexpected(
            RuntimeStreamArtifactError(ArtifactFileMissing{id, RuntimeStreamArtifactFileRole::Descriptor, folder}));
    if (ec)
        return std::unexpected(RuntimeStreamArtifactError(
            ArtifactFileUnreadable{id, RuntimeStreamArtifactFileRole::Descriptor, folder, ec.message()}));
    if (!fs::is_directory(status))
        return std::unexpected(RuntimeStreamArtifactError(ArtifactFileUnreadable{
            id, RuntimeStreamArtifactFileRole::Descriptor, folder, "stream artifact storage path is not a directory"}));

    // Moving `holds` into the result keeps the folder locks past this return; left in the local,
    // they would be released here.
    return RuntimeOpenedStreamArtifact{std::move(manifest), id, folder, std::move(*holds), storage.read_cache()};
}

}  // namespace stream_artifact
