#pragma once
// The packed chunk index of an event-stream artifact
// ("chunks/packed-index.json.gz"): inflating and checking it, sharing the
// validated index through the storage's read cache, the time extents it
// gives, and cutting chunk bodies out of the packed body files.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "observation-core/recording_storage/artifact_error.h"
#include "observation-core/recording_storage/catalog.h"
#include "observation-core/stream_artifact/opened_artifact.h"
#include "protocol/sample_stream/plot_view_request.h"
#include "protocol/event_stream/event_stream_chunk.h"
#include "protocol/stored/packed_chunk_index.h"

namespace stream_artifact {

// Largest inflated size of any ".json.gz" index: a few compressed bytes must
// not be able to fill the memory of the viewer.
inline constexpr std::size_t kInflatedIndexLimit = 16777216;

inline constexpr std::string_view kTrailingCompressedDataMessage = "event index has trailing compressed data";

// Exactly one gzip member from the start of `bytes` (header, deflate data and
// a trailer whose CRC-32 and length are checked), inflated to at most `limit`
// bytes.  Anything left after the member is refused.  Past the limit the
// failure is `too_large`, or a text naming the limit when none is given.
std::expected<std::string, std::string> inflate_single_gzip_member(std::string_view bytes, std::size_t limit,
                                                                   std::string_view too_large = {});

struct ChunkTimeExtent {
    std::uint64_t start_us = 0;
    std::uint64_t end_us = 0;  // inclusive
    std::uint64_t end_us_exclusive = 0;
    friend bool operator==(const ChunkTimeExtent&, const ChunkTimeExtent&) = default;
};

using SharedPackedChunkIndex = std::shared_ptr<const RuntimeEventStreamPackedChunkIndex>;
// Body files already read by one call, by `body_file` name.
using BodyFileCache = std::map<std::string, std::string>;
using ChunkRefList = std::vector<const RuntimeEventStreamPackedChunkRef*>;

std::expected<RuntimeEventStreamPackedChunkIndex, std::string> read_gzip_event_chunk_index(std::string_view bytes);
ArtifactResult<void> check_event_stream_packed_chunk_index(std::string_view artifact_id,
                                                           const RuntimeEventStreamPackedChunkIndex& index);
// Read and checked, bypassing the cache.
ArtifactResult<RuntimeEventStreamPackedChunkIndex> read_event_stream_packed_chunk_index_file(
    std::string_view artifact_id, const std::filesystem::path& folder);
// Read and checked once per artifact revision, then shared.
ArtifactResult<SharedPackedChunkIndex> load_event_stream_packed_index(const RuntimeOpenedStreamArtifact& artifact);

ArtifactResult<std::optional<ChunkTimeExtent>> compute_chunk_time_extent(std::string_view artifact_id,
                                                                         const RuntimeEventStreamPackedChunkRef& chunk);
ArtifactResult<std::optional<ProtocolPlorimethTimeExtent>> compute_event_stream_time_extent(
    std::string_view artifact_id, const RuntimeEventStreamPackedChunkIndex& index);
// Positions, ascending, of the chunks whose extent meets [window_start, window_end).
ArtifactResult<std::vector<std::size_t>> find_chunks_overlapping_window(
    std::string_view artifact_id, const std::vector<RuntimeEventStreamPackedChunkRef>& chunks,
    std::uint64_t window_start, std::uint64_t window_end);

ChunkRefList all_chunk_refs(const RuntimeEventStreamPackedChunkIndex& index);
ChunkRefList chunk_refs_at(const RuntimeEventStreamPackedChunkIndex& index, const std::vector<std::size_t>& positions);
ArtifactResult<std::vector<ProtocolEventStreamChunk>> read_packed_chunk_bodies(std::string_view artifact_id,
                                                                               const std::filesystem::path& folder,
                                                                               BodyFileCache& body_files,
                                                                               const ChunkRefList& chunks);

// Names the catalog state of an opened artifact; part of every cache key.
std::string format_artifact_revision_text(const RuntimeOpenedStreamArtifact& artifact);
// The same text from a catalog entry, as capture tracks and the import record it.
std::string format_artifact_revision_text(const RuntimeStreamArtifactManifest& manifest);
recording_storage::StreamArtifactReadCacheKey read_cache_key(const RuntimeOpenedStreamArtifact& artifact);

std::unexpected<RuntimeStreamArtifactError> artifact_file_invalid(std::string_view artifact_id,
                                                                  RuntimeStreamArtifactFileRole role,
                                                                  std::string message);

// Fails with UnsupportedArtifactKind unless the artifact is an event stream.
ArtifactResult<void> require_event_stream(const RuntimeOpenedStreamArtifact& artifact);

}  // namespace stream_artifact
