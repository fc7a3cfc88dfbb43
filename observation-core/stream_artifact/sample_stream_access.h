#pragma once
// Reading a stored sample-stream artifact: "descriptor.json", the packed
// frame index and its body files, admitted as one in-memory recording.  Only
// the artifact id and the readable folder are needed, so the same readers
// serve opened artifacts, the import's checks and segment-aware tiles.

#include <concepts>
#include <filesystem>
#include <optional>
#include <string_view>

#include "observation-core/sample_stream/recording.h"
#include "observation-core/stream_artifact/artifact_error.h"
#include "observation-core/stream_artifact/catalog.h"
#include "protocol/sample_stream/descriptor.h"

namespace stream_artifact {

// Anything opened for reading that carries its catalog entry and the folder
// its files are read from (the catalog's own opened artifact, or a replay
// handler's view of one).
template <class T>
concept ReadableSampleArtifact = requires(const T& artifact) {
    { artifact.manifest } -> std::convertible_to<const RuntimeStreamArtifactManifest&>;
    { artifact.folder } -> std::convertible_to<const std::filesystem::path&>;
};

// "descriptor.json" of the folder in its protocol form.
ArtifactResult<ProtocolSampleStreamDescriptor> read_sample_stream_descriptor_file(
    std::string_view artifact_id, const std::filesystem::path& folder);

// Descriptor, validated index and every body file, admitted as one recording.
// Counts from the index are trusted only as far as the body bytes back them.
ArtifactResult<sample_stream::SampleStreamRecording> read_sample_stream_frames(
    std::string_view artifact_id, const std::filesystem::path& folder);

// Fails with the unsupported-kind error unless the entry is a sample stream.
ArtifactResult<void> require_sample_stream_artifact(const RuntimeStreamArtifactManifest& manifest);

// The same for an opened artifact, which must be a sample stream.
template <ReadableSampleArtifact Opened>
ArtifactResult<sample_stream::SampleStreamRecording> read_sample_stream_packed_frames(const Opened& artifact) {
    if (auto kind = require_sample_stream_artifact(artifact.manifest); !kind) return std::unexpected(kind.error());
    return read_sample_stream_frames(artifact.manifest.artifact_id, artifact.folder);
}

template <ReadableSampleArtifact Opened>
ArtifactResult<ProtocolSampleStreamDescriptor> read_sample_stream_descriptor(const Opened& artifact) {
    return read_sample_stream_descriptor_file(artifact.manifest.artifact_id, artifact.folder);
}

// A body path from the index, checked as text: relative, no empty, ".", ".."
// or drive-like component, no NUL, either separator.  Empty when refused.
std::optional<std::filesystem::path> confined_body_path(const std::filesystem::path& folder,
                                                        std::string_view body_file);

}  // namespace stream_artifact
