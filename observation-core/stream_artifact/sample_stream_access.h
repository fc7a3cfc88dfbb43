#pragma once
// Reading a stored sample-stream artifact: "descriptor.json", the packed
// frame index and its body files, admitted as one in-memory recording.  Only
// the artifact id and the readable folder are needed, so the same readers
// serve opened artifacts, the import's checks and segment-aware tiles.

#include <concepts>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "observation-core/sample_stream/inspection.h"
#include "observation-core/sample_stream/recording.h"
#include "observation-core/recording_storage/artifact_error.h"
#include "observation-core/recording_storage/catalog.h"
#include "observation-core/stream_artifact/frame_file_range.h"
#include "protocol/sample_stream/descriptor.h"
#include "protocol/stored/packed_frame_index.h"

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
ArtifactResult<ProtocolSampleStreamDescriptor> read_sample_stream_descriptor_file(std::string_view artifact_id,
                                                                                  const std::filesystem::path& folder);

// Which frames a read checks, and when: FrameChecks (frame_file_range.h).

// The folder's validated frame index (read_sample_stream_packed_frame_index),
// shared with the reads of the recording: kept from the last read of the
// same index file while the file is found as it was then, else read anew.
ArtifactResult<std::shared_ptr<const RuntimeSampleStreamPackedFrameIndex>> read_kept_sample_stream_packed_frame_index(
    std::string_view artifact_id, const std::filesystem::path& folder);

// Descriptor, validated index and every body file, admitted as one recording.
// Counts from the index are trusted only as far as the body bytes back them.
ArtifactResult<sample_stream::SampleStreamRecording> read_sample_stream_frames(
    std::string_view artifact_id, const std::filesystem::path& folder, FrameChecks checks = FrameChecks::every_frame);

// The frames of a checked index decoded against a runtime descriptor, for
// callers that already hold both (segment-aware replays).  The index is
// checked again, since nothing ties it to this folder.
ArtifactResult<sample_stream::SampleStreamRecording> decode_sample_stream_packed_frames(
    std::string_view artifact_id, const std::filesystem::path& folder,
    const sample_stream::SampleStreamDescriptor& descriptor, const RuntimeSampleStreamPackedFrameIndex& index,
    FrameChecks checks = FrameChecks::every_frame);

// Whether the descriptor admits a recording whose frames are the index's
// size, as every read of the frames checks first.
ArtifactResult<void> check_descriptor_matches_index(std::string_view artifact_id,
                                                    const sample_stream::SampleStreamDescriptor& descriptor,
                                                    const RuntimeSampleStreamPackedFrameIndex& index);

// Fails with the unsupported-kind error unless the entry has that kind.
ArtifactResult<void> require_artifact_kind(const RuntimeStreamArtifactManifest& manifest,
                                           RuntimeStreamArtifactKind kind);
ArtifactResult<void> require_sample_stream_artifact(const RuntimeStreamArtifactManifest& manifest);

// A dump of an admitted recording within the bounds; the stream core's
// refusal (no bound, an unknown channel) is an admission failure.
ArtifactResult<sample_stream::SampleStreamDump> dump_sample_stream_recording(
    sample_stream::SampleStreamRecording recording, sample_stream::SampleStreamDumpBounds bounds);

// The catalog entry's display time origin (0 when it has none); only event
// streams have one.
ArtifactResult<std::uint64_t> display_time_origin_of(const RuntimeStreamArtifactManifest& manifest);

// The same for an opened artifact, which must be a sample stream.
template <ReadableSampleArtifact Opened>
ArtifactResult<sample_stream::SampleStreamRecording> read_sample_stream_packed_frames(
    const Opened& artifact, FrameChecks checks = FrameChecks::every_frame) {
    if (auto kind = require_sample_stream_artifact(artifact.manifest); !kind) return std::unexpected(kind.error());
    return read_sample_stream_frames(artifact.manifest.artifact_id, artifact.folder, checks);
}

// The stored sample stream the replay handlers project from.  The admitted
// recording is already held in that compact stored form, with its descriptor
// validated and its frame size computed by the read, so nothing is left to
// project or to fail.
template <ReadableSampleArtifact Opened>
ArtifactResult<sample_stream::SampleStreamRecording> read_admitted_sample_stream(
    const Opened& artifact, FrameChecks checks = FrameChecks::every_frame) {
    return read_sample_stream_packed_frames(artifact, checks);
}

// The window's dump of an opened sample-stream artifact.
template <ReadableSampleArtifact Opened>
ArtifactResult<sample_stream::SampleStreamDump> query_sample_stream_window(
    const Opened& artifact, sample_stream::SampleStreamDumpBounds bounds) {
    auto recording = read_sample_stream_packed_frames(artifact);
    if (!recording) return std::unexpected(std::move(recording.error()));
    return dump_sample_stream_recording(std::move(*recording), std::move(bounds));
}

// The display time origin of an opened event-stream artifact.
template <ReadableSampleArtifact Opened>
ArtifactResult<std::uint64_t> readable_artifact_display_time_origin(const Opened& artifact) {
    return display_time_origin_of(artifact.manifest);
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
