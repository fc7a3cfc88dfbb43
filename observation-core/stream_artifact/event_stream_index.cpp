#include "observation-core/stream_artifact/event_stream_index.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "observation-core/common/encoding.h"
#include "observation-core/event_stream/event_chunk.h"
#include "observation-core/stream_artifact/sample_stream_index.h"
#include "protocol/envelope/artifact_state_forms.h"
#include "protocol/stored/stored_document.h"

namespace stream_artifact {

namespace fs = std::filesystem;
using namespace artifact_error;

namespace {

std::unexpected<RuntimeStreamArtifactError> invalid_index(std::string_view id, std::string message) {
    return artifact_file_invalid(id, RuntimeStreamArtifactFileRole::PayloadIndex, std::move(message));
}

template <class T> std::string debugging_form_of(const T& value) {
    std::string out;
    write_debugging_form(out, value);
    return out;
}

std::string optional_revision_form(const std::optional<std::uint64_t>& v) {
    return v ? "Some(" + std::to_string(*v) + ")" : std::string("None");
}

}  // namespace

std::expected<std::string, std::string> inflate_single_gzip_member(std::string_view bytes, std::size_t limit,
                                                                   std::string_view too_large) {
    auto inflated = inflate_gzip_member(bytes, limit, GzipTrailingBytes::refused);
    if (inflated) return std::move(*inflated);
    const GzipError& error = inflated.error();
    switch (error.failure) {
        case GzipFailure::decoder_did_not_start: return std::unexpected(std::string("gzip decoder failed to start"));
        case GzipFailure::exceeds_limit:
            if (!too_large.empty()) return std::unexpected(std::string(too_large));
            return std::unexpected("inflated index exceeds " + std::to_string(limit) + " bytes");
        case GzipFailure::ends_early: return std::unexpected(std::string("gzip stream ends before its trailer"));
        case GzipFailure::trailing_bytes: return std::unexpected(std::string(kTrailingCompressedDataMessage));
        case GzipFailure::invalid: break;
    }
    return std::unexpected(error.zlib_message.value_or("gzip stream is invalid"));
}

std::expected<RuntimeEventStreamPackedChunkIndex, std::string> read_gzip_event_chunk_index(std::string_view bytes) {
    auto text = inflate_single_gzip_member(bytes, kInflatedIndexLimit);
    if (!text) return std::unexpected(std::move(text.error()));
    auto index = stored::read_event_stream_packed_chunk_index_document(*text);
    if (!index) return std::unexpected(index.error().to_string());
    return std::move(*index);
}

ArtifactResult<void> check_event_stream_packed_chunk_index(std::string_view id,
                                                           const RuntimeEventStreamPackedChunkIndex& index) {
    if (index.format_id != "runtime.event_stream_packed_chunks" || index.format_version != 2 ||
        index.chunk_max_bytes == 0)
        return invalid_index(id, "event-stream packed chunk index header is invalid");
    std::optional<std::uint64_t> previous_end;
    std::map<std::string_view, std::uint64_t> next_offset;
    for (const auto& chunk : index.chunks) {
        if (chunk.codec != "none" || chunk.body_len != chunk.metadata.body_len ||
            !is_confined_body_file(chunk.body_file))
            return invalid_index(id, "event-stream packed chunk ref is invalid");
        if (chunk.metadata.record_count != 0) {
            auto extent = compute_chunk_time_extent(id, chunk);
            if (!extent) return std::unexpected(extent.error());
            // A chunk may begin exactly where the previous one ended.
            if (previous_end && (*extent)->start_us < *previous_end)
                return invalid_index(id, "event-stream packed chunk time order is invalid");
            previous_end = (*extent)->end_us;
        }
        std::uint64_t& expected = next_offset[chunk.body_file];
        if (chunk.body_offset != expected) return invalid_index(id, "event-stream packed chunk offsets are invalid");
        if (__builtin_add_overflow(chunk.body_offset, chunk.body_len, &expected))
            return invalid_index(id, "event-stream packed chunk offset overflows");
    }
    return {};
}

ArtifactResult<RuntimeEventStreamPackedChunkIndex> read_event_stream_packed_chunk_index_file(std::string_view id,
                                                                                             const fs::path& folder) {
    auto bytes = read_stream_artifact_file(id, RuntimeStreamArtifactFileRole::PayloadIndex,
                                           folder / "chunks" / "packed-index.json.gz");
    if (!bytes) return std::unexpected(bytes.error());
    auto index = read_gzip_event_chunk_index(*bytes);
    if (!index) return invalid_index(id, std::move(index.error()));
    if (auto ok = check_event_stream_packed_chunk_index(id, *index); !ok) return std::unexpected(ok.error());
    return std::move(*index);
}

ArtifactResult<SharedPackedChunkIndex> load_event_stream_packed_index(const RuntimeOpenedStreamArtifact& artifact) {
    const auto key = read_cache_key(artifact);
    auto& cache = *artifact.read_cache;
    {
        std::lock_guard guard(cache.mutex);
        if (auto hit = cache.packed_chunk_indexes.find(key)) return hit;
    }
    auto index = read_event_stream_packed_chunk_index_file(artifact.artifact_id, artifact.folder);
    if (!index) return std::unexpected(index.error());
    auto shared = std::make_shared<const RuntimeEventStreamPackedChunkIndex>(std::move(*index));
    std::lock_guard guard(cache.mutex);
    return cache.packed_chunk_indexes.insert_first_wins(key, std::move(shared));
}

ArtifactResult<std::optional<ChunkTimeExtent>> compute_chunk_time_extent(
    std::string_view id, const RuntimeEventStreamPackedChunkRef& chunk) {
    const auto& m = chunk.metadata;
    if (m.record_count == 0) return std::optional<ChunkTimeExtent>{};
    ChunkTimeExtent extent;
    if (__builtin_add_overflow(m.base_timestamp, m.first_timestamp_delta, &extent.start_us))
        return std::unexpected(RuntimeStreamArtifactError(Codec{"event-stream chunk start timestamp overflows"}));
    if (__builtin_add_overflow(m.base_timestamp, m.last_timestamp_delta, &extent.end_us))
        return std::unexpected(RuntimeStreamArtifactError(Codec{"event-stream chunk end timestamp overflows"}));
    if (extent.start_us > extent.end_us) return invalid_index(id, "event-stream packed chunk time extent is invalid");
    extent.end_us_exclusive = extent.end_us == UINT64_MAX ? UINT64_MAX : extent.end_us + 1;
    return std::optional<ChunkTimeExtent>{extent};
}

ArtifactResult<std::optional<ProtocolPlorimethTimeExtent>> compute_event_stream_time_extent(
    std::string_view id, const RuntimeEventStreamPackedChunkIndex& index) {
    std::optional<ProtocolPlorimethTimeExtent> total;
    for (const auto& chunk : index.chunks) {
        // Packets before the retained raster recording began are not part of it.
        if (index.raster_recording_from_sequence && chunk.raster &&
            chunk.raster->sequence < *index.raster_recording_from_sequence)
            continue;
        auto extent = compute_chunk_time_extent(id, chunk);
        if (!extent) return std::unexpected(extent.error());
        if (!*extent) continue;
        if (!total) {
            total = ProtocolPlorimethTimeExtent{(*extent)->start_us, (*extent)->end_us_exclusive};
            continue;
        }
        total->start_us = std::min(total->start_us, (*extent)->start_us);
        total->end_us_exclusive = std::max(total->end_us_exclusive, (*extent)->end_us_exclusive);
    }
    return total;
}

ArtifactResult<std::vector<std::size_t>> find_chunks_overlapping_window(
    std::string_view id, const std::vector<RuntimeEventStreamPackedChunkRef>& chunks, std::uint64_t window_start,
    std::uint64_t window_end) {
    std::vector<std::size_t> positions;
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        auto extent = compute_chunk_time_extent(id, chunks[i]);
        if (!extent) return std::unexpected(extent.error());
        if (*extent && (*extent)->start_us < window_end && window_start < (*extent)->end_us_exclusive)
            positions.push_back(i);
    }
    return positions;
}

ChunkRefList all_chunk_refs(const RuntimeEventStreamPackedChunkIndex& index) {
    ChunkRefList refs;
    refs.reserve(index.chunks.size());
    for (const auto& chunk : index.chunks) refs.push_back(&chunk);
    return refs;
}

ChunkRefList chunk_refs_at(const RuntimeEventStreamPackedChunkIndex& index, const std::vector<std::size_t>& positions) {
    ChunkRefList refs;
    refs.reserve(positions.size());
    for (std::size_t p : positions) refs.push_back(&index.chunks.at(p));
    return refs;
}

ArtifactResult<std::vector<ProtocolEventStreamChunk>> read_packed_chunk_bodies(std::string_view id,
                                                                               const fs::path& folder,
                                                                               BodyFileCache& body_files,
                                                                               const ChunkRefList& chunks) {
    // Each body file is read only as far as the furthest chunk of this call
    // reaches into it: a file larger than its index says costs no memory.
    std::map<std::string_view, std::uint64_t> extents;
    for (const auto* chunk : chunks) {
        std::uint64_t end = 0;
        if (__builtin_add_overflow(chunk->body_offset, chunk->body_len, &end)) end = UINT64_MAX;
        auto& extent = extents[chunk->body_file];
        extent = std::max(extent, end);
    }
    std::vector<ProtocolEventStreamChunk> out;
    out.reserve(chunks.size());
    for (const auto* chunk : chunks) {
        if (chunk->codec != "none")
            return invalid_index(id, "unsupported event-stream packed chunk codec " + chunk->codec);
        auto cached = body_files.find(chunk->body_file);
        if (cached == body_files.end()) {
            auto bytes = read_stream_artifact_file_prefix(id, RuntimeStreamArtifactFileRole::PayloadBody,
                                                          folder / chunk->body_file, extents[chunk->body_file]);
            if (!bytes) return std::unexpected(bytes.error());
            cached = body_files.emplace(chunk->body_file, std::move(*bytes)).first;
        }
        std::uint64_t end = 0;
        if (__builtin_add_overflow(chunk->body_offset, chunk->body_len, &end))
            return invalid_index(id, "event-stream packed chunk range overflows");
        const std::string& body = cached->second;
        if (body.size() < end)
            return std::unexpected(RuntimeStreamArtifactError(ArtifactFileUnreadable{
                std::string(id), RuntimeStreamArtifactFileRole::PayloadBody, folder / chunk->body_file,
                "event-stream packed body is shorter than its index"}));
        const auto* first = reinterpret_cast<const std::uint8_t*>(body.data()) + chunk->body_offset;
        out.push_back({chunk->metadata, hex_encode_bytes({first, static_cast<std::size_t>(chunk->body_len)})});
    }
    return out;
}

std::string format_artifact_revision_text(const RuntimeOpenedStreamArtifact& artifact) {
    return format_artifact_revision_text(artifact.manifest);
}

std::string format_artifact_revision_text(const RuntimeStreamArtifactManifest& m) {
    if (m.artifact_kind == RuntimeStreamArtifactKind::SampleStream) return format_artifact_cache_key(m);
    const auto& p = m.payload_summary;
    return "capture=" + m.capture_id + ";artifact=" + m.artifact_id + ";kind=" + artifact_kind_text(m.artifact_kind) +
           ";format=" + m.format_id + ":" + std::to_string(m.format_version) +
           ";descriptor=" + format_optional_pair_key(m) + ";payload=" + std::to_string(p.unit_count) + ":" +
           std::to_string(p.byte_count) + ":" + optional_revision_form(p.first_timestamp) + ":" +
           optional_revision_form(p.last_timestamp) + ";state=" + debugging_form_of(m.publication_state) +
           ";integrity=" + debugging_form_of(m.integrity_status);
}

recording_storage::StreamArtifactReadCacheKey read_cache_key(const RuntimeOpenedStreamArtifact& artifact) {
    return {artifact.artifact_id, format_artifact_revision_text(artifact)};
}

std::unexpected<RuntimeStreamArtifactError> artifact_file_invalid(std::string_view id,
                                                                  RuntimeStreamArtifactFileRole role,
                                                                  std::string message) {
    return std::unexpected(RuntimeStreamArtifactError(ArtifactFileInvalid{std::string(id), role, std::move(message)}));
}

ArtifactResult<void> require_event_stream(const RuntimeOpenedStreamArtifact& artifact) {
    if (artifact.manifest.artifact_kind != RuntimeStreamArtifactKind::EventStream)
        return std::unexpected(
            RuntimeStreamArtifactError(UnsupportedArtifactKind{artifact.artifact_id, artifact.manifest.artifact_kind}));
    return {};
}

}  // namespace stream_artifact
