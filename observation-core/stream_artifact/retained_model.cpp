/*
 * Reads the retained model of an opened sample stream artifact from its folder and has
 * load_observation_model check the bytes against the manifest's entry. A manifest that retains no
 * model gives an empty optional, while a wrong artifact kind, a failed read or rejected content
 * gives an error.
 */
#include "observation-core/stream_artifact/retained_model.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <memory>
#include <vector>

namespace stream_artifact {

using namespace artifact_error;

namespace {

std::unexpected<RuntimeStreamArtifactError> unreadable(const RuntimeOpenedStreamArtifact& artifact,
                                                       const std::filesystem::path& path, int error) {
    return std::unexpected(RuntimeStreamArtifactError(ArtifactFileUnreadable{
        artifact.artifact_id, RuntimeStreamArtifactFileRole::RetainedModel, path, std::strerror(error)}));
}

}  // namespace

ArtifactResult<std::optional<LoadedObservationModel>> read_retained_model_glb(
    const RuntimeOpenedStreamArtifact& artifact) {
    const auto& manifest = artifact.manifest;
    if (manifest.artifact_kind != RuntimeStreamArtifactKind::SampleStream)
        return std::unexpected(
            RuntimeStreamArtifactError(UnsupportedArtifactKind{artifact.artifact_id, manifest.artifact_kind}));
    // Decided by the manifest alone, so a model.glb lying in the folder without an entry is
    // ignored.
    if (!manifest.retained_model) return std::optional<LoadedObservationModel>{};

    const auto path = artifact.folder / "model.glb";
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) return unreadable(artifact, path, errno);
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[0x10000];
    // Memory stays bounded by the limit: the last request shrinks to what is left, and a longer
    // file reaches the check cut off there.
    while (bytes.size() < kRetainedModelReadLimit) {
        const std::size_t want = std::min(sizeof buffer, kRetainedModelReadLimit - bytes.size());
        const std::size_t n = std::fread(buffer, 1, want, file.get());
        bytes.insert(bytes.end(), buffer, buffer + n);
        // A short read means either the end of the file or an error, and only ferror tells them
        // apart.
        if (n < want) {
            // A folder opens on this system but fails to read (EISDIR).
            if (std::ferror(file.get())) return unreadable(artifact, path, errno ? errno : EIO);
            break;
        }
    }

    auto checked = load_observation_model(*manifest.retained_model, std::move(bytes));
    if (!checked.model)
        return std::unexpected(RuntimeStreamArtifactError(
            ArtifactFileInvalid{artifact.artifact_id, RuntimeStreamArtifactFileRole::RetainedModel, checked.message}));
    return std::move(checked.model);
}

}  // namespace stream_artifact
