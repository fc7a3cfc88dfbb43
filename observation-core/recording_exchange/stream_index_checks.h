#pragma once
// The structural checks of the packed indexes of sample-stream and event-stream
// artifacts, and the revision texts that name an artifact's catalog state.
// The file check of export and import needs exactly these; the artifact
// readers apply the same rules when they open an index.
//
// The sample-stream check ends with the recording model the index carries:
// its events and segments must form a continuous, rolling-window or
// fixed-window recording.

#include <expected>
#include <string>
#include <string_view>

#include "observation-core/stream_artifact/artifact_error.h"
#include "protocol/stored/artifact_manifest.h"
#include "protocol/stored/packed_chunk_index.h"
#include "protocol/stored/packed_frame_index.h"

namespace recording_exchange {

// Inflation bound of a gzip index: past it the artifact file is invalid.
inline constexpr std::size_t kGzipIndexInflateLimit = 16777216;

std::expected<void, stream_artifact::RuntimeStreamArtifactError> check_sample_stream_packed_frame_index(
    std::string_view artifact_id, const RuntimeSampleStreamPackedFrameIndex& index);

// Exactly one gzip member, nothing after it, then the index document.
std::expected<RuntimeEventStreamPackedChunkIndex, std::string> read_gzip_event_chunk_index(std::string_view bytes);

std::expected<void, stream_artifact::RuntimeStreamArtifactError> check_event_stream_packed_chunk_index(
    std::string_view artifact_id, const RuntimeEventStreamPackedChunkIndex& index);

// Content and descriptor revisions of a sample-stream artifact, as tile sidecars record them.
std::string format_artifact_cache_key(const RuntimeStreamArtifactManifest& manifest);
std::string format_optional_pair_key(const RuntimeStreamArtifactManifest& manifest);
// The revision of any artifact, as capture tracks record it.
std::string format_artifact_revision_text(const RuntimeStreamArtifactManifest& manifest);

}  // namespace recording_exchange
