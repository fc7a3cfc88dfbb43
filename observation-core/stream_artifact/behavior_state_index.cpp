/*
 * Projects the behavior timeline of an event-stream artifact for a visible time window, starting
 * from a saved state instead of replaying from the beginning. A stored index holds one state
 * snapshot per chunk boundary; the projection loads the chunks that overlap the window and
 * continues from the snapshot just before them. If the descriptors allow exclusions, these are
 * taken from the state of the whole recording. The index and that state live in the artifact's
 * read cache, whose mutex is held for lookups and inserts but not while files are read.
 */
#include "observation-core/stream_artifact/behavior_state_index.h"

#include <mutex>

#include "observation-core/event_stream/timeline_query.h"
#include "observation-core/stream_artifact/event_stream_access.h"
#include "observation-core/stream_artifact/sample_stream_index.h"
#include "protocol/stored/stored_document.h"

namespace stream_artifact {

using namespace artifact_error;

namespace {

// Reads, inflates and parses the index, then checks it against the packed chunks. A read failure
// is passed on unchanged, while every later failure becomes an invalid payload index error. The
// checks matter because the projection uses a chunk's position directly as a snapshot position.
ArtifactResult<RuntimeEventStreamBehaviorStateIndex> read_behavior_state_index_file(
    std::string_view id, const std::filesystem::path& folder, const RuntimeEventStreamPackedChunkIndex& chunks) {
    auto bytes = read_stream_artifact_file(id, RuntimeStreamArtifactFileRole::PayloadIndex,
                                           folder / "chunks" / "behavior-state-index.json.gz");
    if (!bytes) return std::unexpected(bytes.error());
    auto text = inflate_single_gzip_member(*bytes, kInflatedIndexLimit);
    if (!text) return artifact_file_invalid(id, RuntimeStreamArtifactFileRole::PayloadIndex, std::move(text.error()));
    auto index = stored::read_behavior_state_index_document(*text);
    if (!index)
        return artifact_file_invalid(id, RuntimeStreamArtifactFileRole::PayloadIndex, index.error().to_string());

    // There is a boundary before each chunk and one after the last, so 3 chunks need 4 snapshots
    // and an empty stream still needs 1.
    const std::size_t chunk_count = chunks.chunks.size();
    if (index->format_id != "runtime.event_stream_behavior_state_snapshots" || index->format_version != 2 ||
        index->boundary_snapshots.size() != chunk_count + 1)
        return artifact_file_invalid(id, RuntimeStreamArtifactFileRole::PayloadIndex,
                                     "event-stream behavior state index header is invalid");
    for (std::size_t j = 0; j < index->boundary_snapshots.size(); ++j) {
        const auto& snapshot = index->boundary_snapshots[j];
        // The stored number must equal the position, otherwise a lookup by position would start
        // from the state of another boundary.
        if (snapshot.boundary_chunk_index != j)
            return artifact_file_invalid(id, RuntimeStreamArtifactFileRole::PayloadIndex,
                                         "event-stream behavior state boundary order is invalid");
        // Each boundary names the chunk after it; the final one names none.
        const bool sequence_ok = j < chunk_count ? snapshot.next_chunk_sequence == chunks.chunks[j].metadata.sequence
                                                 : !snapshot.next_chunk_sequence.has_value();
        // For chunks with sequences 5, 6 and 9 the snapshots must name 5, 6, 9 and then nothing.
        // This also rejects an index written for a different set of chunks, even when the count
        // happens to match.
        if (!sequence_ok)
            return artifact_file_invalid(id, RuntimeStreamArtifactFileRole::PayloadIndex,
                                         "event-stream behavior state boundary sequence is invalid");
    }
    return std::move(*index);
}

// Exclusions come from producer sequence gaps, which only kinds with a
// sequence presence bit (bit 2) can carry, and running contexts never use them.
bool needs_whole_recording_state(const EventStreamDescriptorDocuments& documents) {
    // Decides from the descriptors alone, so the costly opening of the whole recording is skipped
    // when either condition fails.
    bool mapping_without_context = false;
    for (const auto& m : documents.behavior_timeline)
        if (!m.running_context) mapping_without_context = true;
    if (!mapping_without_context) return false;
    // Bits count from 0, so bit 2 exists once the bitset has 3 bits; a size of 2 has only bits 0
    // and 1. One such kind is enough.
    for (const auto& kind : documents.descriptor.event_kinds)
        if (kind.presence_bitset_bits > 2) return true;
    return false;
}

// Looks in the cache, opens the recording on a miss, then looks again for the state that opening
// has stored.
ArtifactResult<std::shared_ptr<const EventBehaviorTimelineState>> whole_recording_state(
    const RuntimeOpenedStreamArtifact& artifact) {
    const auto key = read_cache_key(artifact);
    auto& cache = *artifact.read_cache;
    {
        // The inner block releases the lock before the recording is opened, because opening writes
        // to this same cache and may take long.
        std::lock_guard guard(cache.mutex);
        if (auto hit = cache.behavior_timelines.find(key)) return hit;
    }
    auto opened = open_event_stream_recording(artifact);  // builds and stores the state
    if (!opened) return std::unexpected(opened.error());
    {
        std::lock_guard guard(cache.mutex);
        if (auto hit = cache.behavior_timelines.find(key)) return hit;
    }
    // Evicted meanwhile by other artifacts: use it once without storing it.
    return build_event_behavior_timeline_state(opened->recording);
}

}  // namespace

// The file is read without the lock, so two threads that miss together may both read it. A hit is
// not checked against the given packed index again, so pass the one that belongs to this artifact.
ArtifactResult<SharedBehaviorStateIndex> read_behavior_state_index(const RuntimeOpenedStreamArtifact& artifact,
                                                                   const RuntimeEventStreamPackedChunkIndex& index) {
    const auto key = read_cache_key(artifact);
    auto& cache = *artifact.read_cache;
    {
        std::lock_guard guard(cache.mutex);
        if (auto hit = cache.behavior_state_indexes.find(key)) return hit;
    }
    auto loaded = read_behavior_state_index_file(artifact.artifact_id, artifact.folder, index);
    if (!loaded) return std::unexpected(loaded.error());
    auto shared = std::make_shared<const RuntimeEventStreamBehaviorStateIndex>(std::move(*loaded));
    std::lock_guard guard(cache.mutex);
    // Returns what the cache hands back from the insert, not the local pointer, so this thread
    // uses the cache's choice if another one stored its copy first.
    return cache.behavior_state_indexes.insert_first_wins(key, std::move(shared));
}

// An empty optional is a success and differs from an error.
ArtifactResult<std::optional<ProtocolBehaviorTimelineProjection>> project_event_stream_state_timeline(
    const RuntimeOpenedStreamArtifact& artifact, const ProtocolPlorimethViewViewport& request,
    std::uint64_t bucket_limit, const std::string& unterminated_label) {
    if (auto ok = require_event_stream(artifact); !ok) return std::unexpected(ok.error());
    const std::string& id = artifact.artifact_id;
    auto documents = read_stream_descriptor_documents(id, artifact.folder);
    if (!documents) return std::unexpected(documents.error());
    // Without behavior mappings there is nothing to project, so it stops before any index or chunk
    // is read.
    if (documents->behavior_timeline.empty()) return std::optional<ProtocolBehaviorTimelineProjection>{};

    // Stays empty when no exclusion is possible. Otherwise the table covers the whole recording,
    // not only the chunks loaded for the window.
    std::optional<TimelineExclusionTable> exclusions;
    if (needs_whole_recording_state(*documents)) {
        auto state = whole_recording_state(artifact);
        if (!state) return std::unexpected(state.error());
        exclusions = (*state)->exclusions;
    }

    auto loaded = load_event_stream_packed_index(artifact);
    if (!loaded) return std::unexpected(loaded.error());
    // Refers into what loaded holds, so loaded has to stay in scope as long as this reference is
    // used.
    const RuntimeEventStreamPackedChunkIndex& index = **loaded;
    auto states = read_behavior_state_index(artifact, index);
    if (!states) return std::unexpected(states.error());

    auto positions = find_chunks_overlapping_window(id, index.chunks, request.visible_start_us, request.visible_end_us);
    if (!positions) return std::unexpected(positions.error());
    BodyFileCache body_files;
    auto chunks = read_packed_chunk_bodies(id, artifact.folder, body_files, chunk_refs_at(index, *positions));
    if (!chunks) return std::unexpected(chunks.error());

    // The snapshot before the first loaded chunk; with no chunk in the window,
    // the boundary before the first chunk that ends after the window starts.
    std::size_t boundary = index.chunks.size();
    // Boundary i is the state before chunk i, and the starting value, the chunk count, is the
    // state after the last one. Taking the front relies on the positions being in ascending order.
    if (!positions->empty()) {
        boundary = positions->front();
    } else {
        for (std::size_t i = 0; i < index.chunks.size(); ++i) {
            auto extent = compute_chunk_time_extent(id, index.chunks[i]);
            if (!extent) return std::unexpected(extent.error());
            // The end is exclusive, so a chunk ending exactly at the window start lies before it;
            // a chunk without a time extent is passed over. With chunks 0-100 and 200-300 and a
            // window 120-150, chunk 0 fails and chunk 1 matches, giving boundary 1. A window from
            // 400 matches none and keeps boundary 2, the final snapshot.
            if (*extent && (*extent)->end_us_exclusive > request.visible_start_us) {
                boundary = i;
                break;
            }
        }
    }
    // Guards the snapshot access below, also for an index that came from the cache and was not
    // compared with this chunk list.
    if (boundary >= (*states)->boundary_snapshots.size())
        return artifact_file_invalid(id, RuntimeStreamArtifactFileRole::PayloadIndex,
                                     "event-stream behavior state boundary is missing");

    auto extent = compute_event_stream_time_extent(id, index);
    if (!extent) return std::unexpected(extent.error());
    // Uses the end of the whole stream, which may lie beyond the window; a stream without any time
    // extent falls back to the window's end.
    const std::uint64_t stream_end = *extent ? (*extent)->end_us_exclusive : request.visible_end_us;

    // This recording holds only the window's chunks, which are moved in and must not be used
    // afterwards. What happened earlier reaches the projection through the snapshot.
    auto recording = load_event_stream_recording_from_chunks(*documents, std::move(*chunks));
    if (!recording) return std::unexpected(recording.error());
    const std::optional<RuntimeEventBehaviorTimelineStateSnapshot> snapshot =
        (*states)->boundary_snapshots[boundary].state;
    auto projection = project_event_stream_behavior_timeline_buckets(*recording, request, bucket_limit, snapshot,
                                                                     exclusions, stream_end, unterminated_label);
    if (!projection) return std::unexpected(event_stream_admission_error(projection.error()));
    return std::move(*projection);
}

}  // namespace stream_artifact
