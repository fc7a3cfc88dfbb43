#include "observation-core/stream_artifact/sample_stream_access.h"

#include "observation-core/sample_stream/descriptor.h"
#include "observation-core/stream_artifact/sample_stream_index.h"

namespace stream_artifact {

namespace {

namespace ae = artifact_error;

std::unexpected<RuntimeStreamArtifactError> index_invalid(std::string_view artifact_id, std::string message) {
    return std::unexpected(RuntimeStreamArtifactError(
        ae::ArtifactFileInvalid{std::string(artifact_id), RuntimeStreamArtifactFileRole::PayloadIndex, std::move(message)}));
}

std::unexpected<RuntimeStreamArtifactError> admission(const SampleStreamError& error) {
    return std::unexpected(RuntimeStreamArtifactError(ae::SampleStreamAdmission{debugging_form(error)}));
}

}  // namespace

ArtifactResult<void> require_sample_stream_artifact(const RuntimeStreamArtifactManifest& manifest) {
    if (manifest.artifact_kind != RuntimeStreamArtifactKind::SampleStream)
        return std::unexpected(
            RuntimeStreamArtifactError(ae::UnsupportedArtifactKind{manifest.artifact_id, manifest.artifact_kind}));
    return {};
}

std::optional<std::filesystem::path> confined_body_path(const std::filesystem::path& folder,
                                                        std::string_view body_file) {
    if (!is_confined_body_file(body_file)) return std::nullopt;
    std::filesystem::path path = folder;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = body_file.find_first_of("/\\", start);
        path /= std::string(body_file.substr(start, end == std::string_view::npos ? body_file.npos : end - start));
        if (end == std::string_view::npos) return path;
        start = end + 1;
    }
}

ArtifactResult<ProtocolSampleStreamDescriptor> read_sample_stream_descriptor_file(std::string_view artifact_id,
                                                                                  const std::filesystem::path& folder) {
    auto bytes = read_stream_artifact_file(artifact_id, RuntimeStreamArtifactFileRole::Descriptor,
                                                           folder / "descriptor.json");
    if (!bytes) return std::unexpected(std::move(bytes.error()));
    auto descriptor = read_wire_descriptor_document(*bytes);
    if (!descriptor)
        return std::unexpected(RuntimeStreamArtifactError(ae::ArtifactFileInvalid{
            std::string(artifact_id), RuntimeStreamArtifactFileRole::Descriptor, descriptor.error().to_string()}));
    return std::move(*descriptor);
}

ArtifactResult<sample_stream::SampleStreamRecording> read_sample_stream_frames(std::string_view artifact_id,
                                                                               const std::filesystem::path& folder) {
    auto wire = read_sample_stream_descriptor_file(artifact_id, folder);
    if (!wire) return std::unexpected(std::move(wire.error()));
    auto index = read_sample_stream_packed_frame_index(artifact_id, folder);
    if (!index) return std::unexpected(std::move(index.error()));
    auto descriptor = sample_stream::convert_sample_stream_descriptor_from_protocol(*wire);
    if (!descriptor) return admission(descriptor.error());
    if (auto valid = sample_stream::validate_sample_stream_descriptor(*descriptor); !valid) return admission(valid.error());
    auto frame_size = sample_stream::frame_size_of_channels(descriptor->channels);
    if (!frame_size) return admission(frame_size.error());
    if (*frame_size != index->frame_size_bytes)
        return index_invalid(artifact_id, "sample-stream packed frame index frame size does not match descriptor");

    // The index's frame count is not trusted for reservation: the payload
    // grows only by body bytes actually read.
    std::vector<std::uint8_t> payload;
    for (const auto& chunk : index->chunks) {
        if (chunk.codec != "none")
            return index_invalid(artifact_id, "unsupported sample-stream packed frame codec " + chunk.codec);
        auto body_path = confined_body_path(folder, chunk.body_file);
        if (!body_path)
            return index_invalid(artifact_id, "sample-stream packed frame body path escapes its artifact folder");
        std::error_code ec;
        if (std::filesystem::is_symlink(*body_path, ec))
            return index_invalid(artifact_id, "sample-stream packed frame body path escapes its artifact folder");
        // Only the bytes the index accounts for are read; anything after
        // them is never looked at.
        auto body = read_stream_artifact_file_prefix(artifact_id, RuntimeStreamArtifactFileRole::PayloadBody,
                                                     *body_path, chunk.body_len);
        if (!body) return std::unexpected(std::move(body.error()));
        if (body->size() < chunk.body_len)
            return std::unexpected(RuntimeStreamArtifactError(
                ae::ArtifactFileUnreadable{std::string(artifact_id), RuntimeStreamArtifactFileRole::PayloadBody,
                                           *body_path, "sample-stream packed frame body is shorter than its index"}));
        payload.insert(payload.end(), body->begin(), body->begin() + static_cast<std::ptrdiff_t>(chunk.body_len));
    }
    const std::uint64_t first = index->chunks.empty() ? 0 : index->chunks.front().first_sample_index;
    auto recording = sample_stream::load_sample_stream_recording(std::move(*descriptor), 0, first, payload);
    if (!recording) return admission(recording.error());
    return std::move(*recording);
}

}  // namespace stream_artifact
