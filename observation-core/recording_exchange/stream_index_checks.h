#pragma once
// The reader and the structural check of an event-stream artifact's packed
// chunk index, and the revision text that names any artifact's catalog
// state.  The file check of export and import needs exactly these; the
// sample-stream counterparts live with the sample-stream index.

#include <expected>
#include <string>
#include <string_view>

#include "observation-core/stream_artifact/artifact_error.h"
#include "protocol/stored/artifact_manifest.h"
#include "protocol/stored/packed_chunk_index.h"

namespace recording_exchange {

// Inflation bound of a gzip index: past it the artifact file is invalid.
inline constexpr std::size_t kGzipIndexInflateLimit = 16777216;

// Exactly one gzip member, nothing after it, then the index document.
std::expected<RuntimeEventStreamPackedChunkIndex, std::string> read_gzip_event_chunk_index(std::string_view bytes);

std::expected<void, stream_artifact::RuntimeStreamArtifactError> check_event_stream_packed_chunk_index(
    std::string_view artifact_id, const RuntimeEventStreamPackedChunkIndex& index);

// The revision of any artifact, as capture tracks record it.
std::string format_artifact_revision_text(const RuntimeStreamArtifactManifest& manifest);

}  // namespace recording_exchange
