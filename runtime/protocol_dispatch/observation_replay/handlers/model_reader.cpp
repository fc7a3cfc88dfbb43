/*
 * Loads the model file an artifact keeps and returns it as a checked descriptor with its bytes.
 * Control runs through a chain of refusals: artifact kind, file state, declared length, actual
 * length, then the read and the model loader. The order matters most for the buffer, whose size is
 * bounded by the time it is allocated.
 */
#include "runtime/protocol_dispatch/observation_replay/handlers/model_reader.h"

#include <fstream>
#include <system_error>

#include "observation-core/raster/raster_views.h"
#include "observation-core/spatial/spatial_views.h"

namespace observation_replay {

namespace {

namespace ae = stream_artifact::artifact_error;
namespace fs = std::filesystem;
using Error = stream_artifact::RuntimeStreamArtifactError;
constexpr auto kRole = stream_artifact::RuntimeStreamArtifactFileRole::RetainedModel;

std::unexpected<Error> invalid(const std::string& artifact_id, std::string message) {
    return std::unexpected(Error(ae::ArtifactFileInvalid{artifact_id, kRole, std::move(message)}));
}

}  // namespace

stream_artifact::ArtifactResult<std::optional<RetainedModelFile>> read_retained_model_glb(
    const RuntimeStreamArtifactManifest& manifest, const std::filesystem::path& folder) {
    if (manifest.artifact_kind != RuntimeStreamArtifactKind::SampleStream)
        return std::unexpected(Error(ae::UnsupportedArtifactKind{manifest.artifact_id, manifest.artifact_kind}));
    // Having no model is a success that holds an empty optional, so callers must test both layers.
    if (!manifest.retained_model) return std::optional<RetainedModelFile>{};
    const auto& description = *manifest.retained_model;
    // The stored description names the file, but only the fixed name inside
    // the artifact's own folder is ever opened.
    const fs::path path = folder / "model.glb";
    // With an error code the status call reports trouble through its result instead of throwing; a
    // missing file then fails the exists test.
    std::error_code ec;
    const auto status = fs::status(path, ec);
    if (!fs::exists(status)) return std::unexpected(Error(ae::ArtifactFileMissing{manifest.artifact_id, kRole, path}));
    if (!fs::is_regular_file(status))
        return std::unexpected(Error(ae::ArtifactFileUnreadable{manifest.artifact_id, kRole, path, "not a regular file"}));
    const auto size = fs::file_size(path, ec);
    if (ec) return std::unexpected(Error(ae::ArtifactFileUnreadable{manifest.artifact_id, kRole, path, ec.message()}));
    // Bounding the description first and then demanding equality bounds the file too: a
    // description of 8388608 with a file of 8388609 fails the second test.
    if (description.byte_len > kRetainedModelByteLimit)
        return invalid(manifest.artifact_id, "model byte_len must be between 1 and 8388608");
    if (size != description.byte_len) return invalid(manifest.artifact_id, "model byte length mismatch");

    std::vector<std::uint8_t> bytes(size);
    std::ifstream in(path, std::ios::binary);
    // A file that did not open fails here too, as does one that has shrunk since its size was
    // taken, because read must deliver the full count.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
        return std::unexpected(
            Error(ae::ArtifactFileUnreadable{manifest.artifact_id, kRole, path, "model file could not be read"}));
    auto loaded = load_observation_model(description, std::move(bytes));
    if (!loaded.model) return invalid(manifest.artifact_id, loaded.message);
    // Descriptor and bytes come from the loader's result; the local buffer was moved away above.
    return std::optional<RetainedModelFile>{RetainedModelFile{loaded.model->descriptor, loaded.model->bytes}};
}

std::string encode_model_base64(const std::vector<std::uint8_t>& bytes) { return encode_base64(bytes); }

}  // namespace observation_replay
