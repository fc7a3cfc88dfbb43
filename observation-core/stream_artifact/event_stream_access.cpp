/*
 * Reads a stored event stream back from its folder, either whole or only as far as a question
 * needs. A full read goes from the descriptor documents through the packed chunk index to the
 * chunk bodies, which are then admitted together as one recording; the overlay does the same with
 * a selection of chunks. Time extents and packet times are answered from the index, and view lists
 * from the descriptor, without decoding a body. Results that need the whole stream are kept in the
 * artifact's read cache, whose mutex is held for lookups and inserts but not during the decoding
 * between them.
 */
#include "observation-core/stream_artifact/event_stream_access.h"

#include <cstdint>
#include <mutex>
#include <set>
#include <string_view>
#include <system_error>

#include "observation-core/event_stream/descriptor_validation.h"
#include "observation-core/event_stream/event_overlay.h"
#include "observation-core/event_stream/recording.h"
#include "observation-core/stream_artifact/sample_stream_index.h"
#include "protocol/stored/stored_document.h"

namespace stream_artifact {

namespace fs = std::filesystem;
using namespace artifact_error;

namespace {

// Also true for an empty list, so a stream without mappings never causes a timeline state to be
// built.
bool every_mapping_has_running_context(const std::vector<ProtocolBehaviorTimelineEventMapping>& mappings) {
    for (const auto& m : mappings)
        if (!m.running_context) return false;
    return true;
}

// The position of the last key packet of `view` before `position`; 0, the
// first chunk, when there is none or the index does not say.
std::size_t latest_key_before(const std::vector<RuntimeEventStreamPackedChunkRef>& chunks, std::size_t position,
                              const Identifier& view) {
    // The chunk at `position` itself is not looked at: from 5 the search visits 4, 3, 2, 1 and 0.
    while (position > 0) {
        const auto& entry = chunks[--position].raster;
        if (!entry) return 0;
        if (entry->key && entry->view_id == view) return position;
    }
    return 0;
}

// The chunks a window's overlay admits: `positions` (the chunks meeting the
// window, ascending), reaching back, in a stream with raster views, to the
// key packet that each view's first packet among them depends on.  Admission
// refuses a view whose packets do not begin with a key packet, so a window
// that leaves out the key of the deltas it shows must still admit it; the
// packets before the window fall outside it again when the overlay is
// projected, and use up none of its marker caps.  Where the index does not
// say which packets are keys, the chunks are admitted from the first, as the
// whole stream would be.
std::vector<std::size_t> reach_back_to_view_keys(const RuntimeEventStreamPackedChunkIndex& index,
                                                 const ProtocolEventStreamDescriptor& descriptor,
                                                 std::vector<std::size_t> positions) {
    // Without raster views there is no key packet to reach back to.
    if (positions.empty() || descriptor.views.empty()) return positions;
    const auto& chunks = index.chunks;
    const std::size_t last = positions.back();
    // Example: chunk 2 is a key of view b, 3 a delta of b, 4 a key of view a, 5 a delta of b, and
    // 6 to 8 are deltas of a. A window of 6 to 8 moves `first` to 4 for a's key; the second pass
    // meets b's delta at 5 and moves it to 2; the third pass finds each view beginning with a key
    // and ends the loop, so 2 to 8 are admitted.
    std::size_t first = positions.front();
    // Reaching back to one view's key can bring in another view's deltas,
    // whose key lies further back still: scanned again until nothing moves.
    for (std::size_t from = SIZE_MAX; first > 0 && first != from;) {
        // `first` only ever moves down, so the loop ends at the latest when it reaches 0. The
        // starting value SIZE_MAX merely lets the first pass run.
        from = first;
        std::set<std::string_view> begun;
        for (std::size_t i = from; i <= last && first > 0; ++i) {
            const auto& entry = chunks[i].raster;
            if (!entry) {
                first = 0;
            } else if (begun.insert(entry->view_id.text()).second && !entry->key) {
                // Only the first packet of each view in the span matters here. The search can
                // start at `from` rather than at `i`, since no packet of this view lies between
                // the two. The minimum keeps the furthest reach when several views need one.
                first = std::min(first, latest_key_before(chunks, from, entry->view_id));
            }
        }
    }
    // Nothing had to be added, so the selection stays exactly as the window gave it.
    if (first == positions.front()) return positions;
    // The result is an unbroken run, which also fills any gaps between the given positions: 2 to 8
    // gives 7 chunks.
    std::vector<std::size_t> reached;
    reached.reserve(last - first + 1);
    for (std::size_t i = first; i <= last; ++i) reached.push_back(i);
    return reached;
}

}  // namespace

// Only the debug text of the refusal survives, so callers can show the cause but cannot branch on
// it.
RuntimeStreamArtifactError event_stream_admission_error(const EventStreamError& error) {
    return RuntimeStreamArtifactError(EventStreamAdmission{debug_text(error)});
}

// The stored form is converted first, because validation works on the converted descriptor. A
// refusal is reported as an admission error, not as an invalid file.
ArtifactResult<ValidatedEventStreamDescriptor> validate_stored_event_stream_descriptor(
    const ProtocolEventStreamDescriptor& descriptor) {
    auto validated = validate_event_stream_descriptor(convert_event_stream_descriptor_from_protocol(descriptor));
    if (!validated) return std::unexpected(event_stream_admission_error(validated.error()));
    return std::move(*validated);
}

// The chunks are consumed, while the documents are only read and remain usable by the caller. On a
// refusal `refused_chunk`, if given, can receive the position of the offending chunk within
// `chunks`, not within the stream; the two differ when only a selection was loaded.
ArtifactResult<EventStreamRecording> load_event_stream_recording_from_chunks(
    const EventStreamDescriptorDocuments& documents, std::vector<ProtocolEventStreamChunk> chunks,
    std::optional<std::size_t>* refused_chunk) {
    auto recording = load_event_stream_recording({documents.descriptor, documents.behavior_timeline, std::move(chunks)},
                                                 refused_chunk);
    if (!recording) return std::unexpected(event_stream_admission_error(recording.error()));
    return std::move(*recording);
}

// The result is shared and const, so that the cache and several readers can hold the same state
// without copying it.
ArtifactResult<std::shared_ptr<const EventBehaviorTimelineState>> build_event_behavior_timeline_state(
    const EventStreamRecording& recording) {
    auto exclusions =
        build_behavior_timeline_exclusions(recording.descriptor, recording.events, recording.behavior_timeline);
    if (!exclusions) return std::unexpected(event_stream_admission_error(exclusions.error()));
    return std::make_shared<const EventBehaviorTimelineState>(EventBehaviorTimelineState{std::move(*exclusions)});
}

// The descriptor file is required and the timeline file is optional. Errors in either are reported
// under the Descriptor role, so the role alone does not tell which of the two files failed.
ArtifactResult<EventStreamDescriptorDocuments> read_stream_descriptor_documents(std::string_view id,
                                                                                const fs::path& folder) {
    auto bytes = read_stream_artifact_file(id, RuntimeStreamArtifactFileRole::Descriptor, folder / "descriptor.json");
    if (!bytes) return std::unexpected(bytes.error());
    auto descriptor = stored::read_event_stream_descriptor_document(*bytes);
    if (!descriptor)
        return artifact_file_invalid(id, RuntimeStreamArtifactFileRole::Descriptor, descriptor.error().to_string());
    EventStreamDescriptorDocuments documents{std::move(*descriptor), {}};

    // Only a timeline file that does not exist means "no mappings": one that
    // exists but cannot be examined must not silently hide the lanes.
    const fs::path timeline = folder / "behavior-timeline.json";
    std::error_code ec;
    const fs::file_status status = fs::status(timeline, ec);
    // Tested before `ec`, because a missing file may set the error code as well and would
    // otherwise be reported as unreadable.
    if (status.type() == fs::file_type::not_found) return documents;
    if (ec)
        return std::unexpected(RuntimeStreamArtifactError(ArtifactFileUnreadable{
            std::string(id), RuntimeStreamArtifactFileRole::Descriptor, timeline, ec.message()}));
    auto timeline_bytes = read_stream_artifact_file(id, RuntimeStreamArtifactFileRole::Descriptor, timeline);
    if (!timeline_bytes) return std::unexpected(timeline_bytes.error());
    auto mappings = stored::read_behavior_timeline_document(*timeline_bytes);
    if (!mappings)
        return artifact_file_invalid(id, RuntimeStreamArtifactFileRole::Descriptor, mappings.error().to_string());
    documents.behavior_timeline = std::move(*mappings);
    return documents;
}

// `refused_body` is written only when admission refuses a particular chunk. Failures to read the
// documents, the index or the bodies leave it untouched, so the caller should start with it empty.
ArtifactResult<EventStreamRecording> read_whole_event_stream_recording(std::string_view id, const fs::path& folder,
                                                                       std::optional<std::string>* refused_body) {
    auto documents = read_stream_descriptor_documents(id, folder);
    if (!documents) return std::unexpected(documents.error());
    auto index = read_event_stream_packed_chunk_index_file(id, folder);
    if (!index) return std::unexpected(index.error());
    BodyFileCache body_files;
    const ChunkRefList refs = all_chunk_refs(*index);
    auto chunks = read_packed_chunk_bodies(id, folder, body_files, refs);
    if (!chunks) return std::unexpected(chunks.error());
    // The chunks are decoded in the order of their references.
    std::optional<std::size_t> refused;
    // Because chunks and references share one order, a refusal at position 3 names the body file
    // of `refs[3]`.
    auto recording = load_event_stream_recording_from_chunks(*documents, std::move(*chunks), &refused);
    if (!recording && refused && refused_body && *refused < refs.size()) *refused_body = refs[*refused]->body_file;
    return recording;
}

// Decodes the whole stream on each call; the recording itself is not cached. What may be left in
// the read cache is the timeline state, which is not part of the returned value.
ArtifactResult<EventStreamArtifactRecording> open_event_stream_recording(const RuntimeOpenedStreamArtifact& artifact) {
    auto recording = read_whole_event_stream_recording(artifact.artifact_id, artifact.folder);
    if (!recording) return std::unexpected(recording.error());
    EventStreamArtifactRecording opened{std::move(*recording), std::nullopt};
    // The index is loaded a second time, through the artifact, only for streams with views, since
    // the start sequence concerns raster packets alone.
    if (opened.recording.descriptor.has_views()) {
        auto index = load_event_stream_packed_index(artifact);
        if (!index) return std::unexpected(index.error());
        opened.raster_start_sequence = (*index)->raster_recording_from_sequence;
    }
    // The timeline state is needed only if some mapping lacks a running context.
    if (every_mapping_has_running_context(opened.recording.behavior_timeline)) return opened;

    const auto key = read_cache_key(artifact);
    auto& cache = *artifact.read_cache;
    {
        // The guard ends with this block, so other readers of the artifact are not held up while
        // the state is built. Two threads may therefore both miss and build it; the later insert
        // then replaces the earlier one.
        std::lock_guard guard(cache.mutex);
        if (cache.behavior_timelines.find(key)) return opened;
    }
    auto state = build_event_behavior_timeline_state(opened.recording);
    if (!state) return std::unexpected(state.error());
    std::lock_guard guard(cache.mutex);
    cache.behavior_timelines.insert_or_replace(key, std::move(*state));
    return opened;
}

ArtifactResult<std::optional<ProtocolPlorimethTimeExtent>> read_event_stream_time_extent(
    const RuntimeOpenedStreamArtifact& artifact) {
    if (auto ok = require_event_stream(artifact); !ok) return std::unexpected(ok.error());
    auto index = load_event_stream_packed_index(artifact);
    if (!index) return std::unexpected(index.error());
    return compute_event_stream_time_extent(artifact.artifact_id, **index);
}

namespace {

// Shared by the two view readers below. It checks the descriptor by itself, without admitting any
// chunk against it.
ArtifactResult<ValidatedEventStreamDescriptor> read_validated_descriptor(const RuntimeOpenedStreamArtifact& artifact) {
    if (auto ok = require_event_stream(artifact); !ok) return std::unexpected(ok.error());
    auto documents = read_stream_descriptor_documents(artifact.artifact_id, artifact.folder);
    if (!documents) return std::unexpected(documents.error());
    return validate_stored_event_stream_descriptor(documents->descriptor);
}

}  // namespace

ArtifactResult<std::vector<ProtocolEventStreamView>> read_event_stream_raster_views(
    const RuntimeOpenedStreamArtifact& artifact) {
    auto descriptor = read_validated_descriptor(artifact);
    if (!descriptor) return std::unexpected(descriptor.error());
    return std::move(descriptor->views);
}

ArtifactResult<std::vector<ProtocolSceneView>> read_event_stream_scene_views(
    const RuntimeOpenedStreamArtifact& artifact) {
    auto descriptor = read_validated_descriptor(artifact);
    if (!descriptor) return std::unexpected(descriptor.error());
    return std::move(descriptor->scene_views);
}

// Gives the time of the first packet in index order that lies in the range and can start playback.
// The range includes its start and excludes its end: with 100 to 200, a packet at 200 is left out.
// `range_end` is ignored unless `range_has_end` is set. The walk begins at the first chunk even
// for a late range, because whether a packet qualifies depends on the chain before it.
ArtifactResult<std::optional<std::uint64_t>> find_first_view_packet_time(const RuntimeOpenedStreamArtifact& artifact,
                                                                         std::string_view view_id,
                                                                         std::uint64_t range_start, bool range_has_end,
                                                                         std::uint64_t range_end) {
    if (auto ok = require_event_stream(artifact); !ok) return std::unexpected(ok.error());
    auto loaded = load_event_stream_packed_index(artifact);
    if (!loaded) return std::unexpected(loaded.error());
    const RuntimeEventStreamPackedChunkIndex& index = **loaded;
    // A packet can start playback only when the packets since its key packet
    // form an unbroken chain that names that key.
    bool chain_valid = false;
    std::uint64_t chain_key = 0;
    for (const auto& chunk : index.chunks) {
        // Chunks without a raster entry and packets of other views are passed over and do not
        // break the chain.
        if (!chunk.raster || chunk.raster->view_id.text() != view_id) continue;
        const RuntimeRasterChunkIndexEntry& entry = *chunk.raster;
        // The key this packet has to name: its own sequence if it is a key, otherwise the key of
        // the chain so far. It stays empty when the packet names no key, or is a delta with no
        // valid chain before it.
        std::optional<std::uint64_t> proposed;
        if (entry.dependency_start_sequence && (entry.key || chain_valid))
            proposed = entry.key ? entry.sequence : chain_key;
        // Example: key 10 naming 10 starts a chain and delta 11 naming 10 continues it. Delta 12
        // naming 9 breaks it, so delta 13 is refused even if it names 10, until a key such as 14
        // naming 14 starts a new one.
        if (!proposed || *entry.dependency_start_sequence != *proposed) {
            chain_valid = false;
            continue;
        }
        chain_valid = true;
        chain_key = *proposed;
        // Packets before the recording's start sequence are not offered, but they have already
        // extended the chain, so a later delta may rest on a key from before that point.
        if (index.raster_recording_from_sequence && entry.sequence < *index.raster_recording_from_sequence) continue;
        if (entry.timestamp_us >= range_start && (!range_has_end || entry.timestamp_us < range_end))
            return std::optional<std::uint64_t>{entry.timestamp_us};
    }
    // An empty value inside a successful result means that no packet qualifies, which is different
    // from an error.
    return std::optional<std::uint64_t>{};
}

ArtifactResult<ProtocolEventStreamDescriptor> read_event_overlay_descriptor(
    const RuntimeOpenedStreamArtifact& artifact) {
    if (auto ok = require_event_stream(artifact); !ok) return std::unexpected(ok.error());
    auto documents = read_stream_descriptor_documents(artifact.artifact_id, artifact.folder);
    if (!documents) return std::unexpected(documents.error());
    // A descriptor that lists raster or scene views is returned as stored, without touching the
    // cache. Otherwise the descriptor is derived from the decoded recording.
    if (!documents->descriptor.views.empty() || !documents->descriptor.scene_views.empty())
        return std::move(documents->descriptor);
    // Decoding every chunk of the stream on every overlay would make a read
    // of one window cost the whole recording.
    const auto key = read_cache_key(artifact);
    auto& cache = *artifact.read_cache;
    {
        std::lock_guard guard(cache.mutex);
        // The descriptor is copied out while the lock is still held.
        if (auto hit = cache.overlay_descriptors.find(key)) return *hit;
    }
    auto opened = open_event_stream_recording(artifact);
    if (!opened) return std::unexpected(opened.error());
    auto descriptor = std::make_shared<const ProtocolEventStreamDescriptor>(
        convert_event_stream_recording_descriptor_to_protocol(opened->recording));
    std::lock_guard guard(cache.mutex);
    // Another thread may have filled the entry while this one was decoding, so the answer is taken
    // from what the insert hands back; the local pointer has been moved from.
    return *cache.overlay_descriptors.insert_first_wins(key, std::move(descriptor));
}

// The bounds limit what is dumped, not what is read: the whole stream is decoded first, so even a
// small window costs as much as the full recording.
ArtifactResult<ProtocolEventStreamDump> read_event_stream_window(const RuntimeOpenedStreamArtifact& artifact,
                                                                 const ProtocolEventStreamDumpBounds& request) {
    if (auto ok = require_event_stream(artifact); !ok) return std::unexpected(ok.error());
    auto opened = open_event_stream_recording(artifact);
    if (!opened) return std::unexpected(opened.error());
    auto dump = dump_event_stream(opened->recording.descriptor, opened->recording.retained_chunks, request);
    if (!dump) return std::unexpected(event_stream_admission_error(dump.error()));
    return std::move(*dump);
}

// Unlike the window dump above, this decodes only the chunks that meet the viewport, plus those
// their key packets require.
ArtifactResult<ProtocolPlorimethEventOverlayProjection> project_event_stream_overlay(
    const RuntimeOpenedStreamArtifact& artifact, const ProtocolPlorimethViewViewport& request,
    const ProtocolPlorimethEventOverlayFilter& filter, const ProtocolPlorimethEventOverlayBounds& bounds) {
    if (auto ok = require_event_stream(artifact); !ok) return std::unexpected(ok.error());
    auto documents = read_stream_descriptor_documents(artifact.artifact_id, artifact.folder);
    if (!documents) return std::unexpected(documents.error());
    auto index = load_event_stream_packed_index(artifact);
    if (!index) return std::unexpected(index.error());
    auto positions = find_chunks_overlapping_window(artifact.artifact_id, (*index)->chunks, request.visible_start_us,
                                                    request.visible_end_us);
    if (!positions) return std::unexpected(positions.error());
    // `positions` is moved from here, so only `admitted` may be used below. For a window that
    // meets no chunk it is empty, and an empty recording goes through admission and projection.
    const auto admitted = reach_back_to_view_keys(**index, documents->descriptor, std::move(*positions));
    BodyFileCache body_files;
    auto chunks =
        read_packed_chunk_bodies(artifact.artifact_id, artifact.folder, body_files, chunk_refs_at(**index, admitted));
    if (!chunks) return std::unexpected(chunks.error());
    auto recording = load_event_stream_recording_from_chunks(*documents, std::move(*chunks));
    if (!recording) return std::unexpected(recording.error());
    // The viewport is applied again here, because the admitted chunks can begin before the window.
    auto projection = project_event_overlay(*recording, request, filter, bounds);
    if (!projection) return std::unexpected(event_stream_admission_error(projection.error()));
    return std::move(*projection);
}

}  // namespace stream_artifact
