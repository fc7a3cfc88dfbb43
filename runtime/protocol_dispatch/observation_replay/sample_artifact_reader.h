#pragma once
// Reading a stored sample-stream artifact: "descriptor.json", the packed
// frame index and its body files, admitted as one in-memory recording.  A
// storage concern kept self-contained here (it needs only the artifact id and
// folder) so that it can move to the recording storage unchanged.

#include <filesystem>
#include <string_view>

#include "observation-core/sample_stream/recording.h"
#include "observation-core/stream_artifact/catalog.h"
#include "protocol/sample_stream/descriptor.h"
#include "runtime/protocol_dispatch/observation_replay/artifact_access.h"

namespace observation_replay {

// "descriptor.json" of the folder in its protocol form.
stream_artifact::ArtifactResult<ProtocolSampleStreamDescriptor> read_sample_stream_descriptor_file(
    std::string_view artifact_id, const std::filesystem::path& folder);

// Descriptor, validated index and every body file, admitted as one recording.
// Counts from the index are trusted only as far as the body bytes back them.
stream_artifact::ArtifactResult<sample_stream::SampleStreamRecording> read_sample_stream_frames(
    std::string_view artifact_id, const std::filesystem::path& folder);

// The same for an opened artifact, which must be a sample stream.
stream_artifact::ArtifactResult<sample_stream::SampleStreamRecording> read_sample_stream_packed_frames(
    const OpenedStreamArtifact& artifact);
stream_artifact::ArtifactResult<ProtocolSampleStreamDescriptor> read_sample_stream_descriptor(
    const OpenedStreamArtifact& artifact);

// A body path from the index, checked as text: relative, no empty, ".", ".."
// or drive-like component, no NUL, either separator.  Empty when refused.
std::optional<std::filesystem::path> confined_body_path(const std::filesystem::path& folder,
                                                        std::string_view body_file);

}  // namespace observation_replay
