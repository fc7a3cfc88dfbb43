/*
 * Builds one page of a view's packets, so that a reader can decode the picture at a given time
 * from the key packet onwards. The stored index alone decides which packets belong: a seek finds
 * the target and its key, and a budget then cuts that run into pages. Only the chosen packets'
 * bodies are read, and each is compared with its index entry before it enters the page. A caller
 * continues by passing the last sequence it received together with the same time, since the run is
 * worked out anew on each call.
 */
#include "observation-core/stream_artifact/raster_page.h"

#include "observation-core/common/encoding.h"
#include "observation-core/event_stream/artifact_selection.h"
#include "observation-core/event_stream/event_chunk.h"
#include "observation-core/event_stream/raster_views.h"
#include "observation-core/stream_artifact/event_stream_access.h"
#include "observation-core/stream_artifact/event_stream_index.h"

namespace stream_artifact {

using namespace artifact_error;

namespace {

bool names_view(const ValidatedEventStreamDescriptor& descriptor, std::string_view view_id) {
    for (const auto& view : descriptor.views)
        if (view.view_id.text() == view_id) return true;
    for (const auto& view : descriptor.scene_views)
        if (view.view_id.text() == view_id) return true;
    return false;
}

// Positions index the view's entries, not the packet sequences. `has_more` is set only when the
// run stopped short of the target.
struct Selection {
    std::vector<std::size_t> positions;
    bool has_more = false;
};

// Packets from `s` towards the target `t`, as many as the budget and the
// packet cap allow.
Selection select_page_entries(const std::vector<const RuntimeRasterChunkIndexEntry*>& entries, std::size_t s,
                              std::size_t t, std::uint64_t budget) {
    Selection page;
    std::uint64_t sum = 0;
    for (std::size_t j = s; j <= t; ++j) {
        // What is left of the budget. With a budget of 100 and payloads of 60, 30 and 20, the room
        // is 100, 40 and then 10, so the third packet does not fit and the page ends with two.
        const std::uint64_t room = sum > budget ? 0 : budget - sum;
        if (entries[j]->payload_bytes > room) {
            page.has_more = true;
            break;
        }
        page.positions.push_back(j);
        // Leaving here, before the cap is tested, keeps `has_more` false when the target is the
        // very packet that fills the page.
        if (j == t) break;
        sum += entries[j]->payload_bytes;  // cannot wrap: each term is within the budget
        if (page.positions.size() == RASTER_PAGE_MAX_PACKETS) {
            page.has_more = true;
            break;
        }
    }
    return page;
}

using RasterEntries = std::vector<const RuntimeRasterChunkIndexEntry*>;

// Where a page's packets lie: the target packet and the key packet whose
// dependency chain reaches it, as positions in the view's entries.
struct SeekPrefix {
    std::size_t key;
    std::size_t target;
};

// The seek prefix for the time, or none when the page holds no packets, its
// coverage then saying why.  The target is the last packet at or before the
// time; a key packet that lies before the retained recording still serves it.
ArtifactResult<std::optional<SeekPrefix>> find_seek_prefix(const std::string& id, const RasterEntries& entries,
                                                           std::optional<std::uint64_t> from,
                                                           std::uint64_t target_time_us, RasterPage& page) {
    // Only a packet inside the retained recording can make the time reachable. With `from` 50 and
    // sequences 40, 48 and 52, a time before packet 52 gives `before_first`, although 48 is
    // earlier. Without `from`, the first entry counts; with no eligible entry, the coverage stays
    // as the page was constructed.
    const RuntimeRasterChunkIndexEntry* first_eligible = nullptr;
    for (const auto* e : entries)
        if (!from || e->sequence >= *from) {
            first_eligible = e;
            break;
        }
    if (!first_eligible) return std::nullopt;
    if (first_eligible->timestamp_us > target_time_us) {
        page.coverage = ProtocolRasterCursorCoverage::before_first;
        return std::nullopt;
    }

    // The first eligible entry passes this test too, so the scan from the back stops there or
    // later, never at an earlier position. Among equal timestamps the last position wins: for
    // times 10, 20, 20, 30 and a target time of 25, it is position 2.
    std::optional<std::size_t> target;
    for (std::size_t i = entries.size(); i-- > 0;)
        if (entries[i]->timestamp_us <= target_time_us) {
            target = i;
            break;
        }
    if (!target)
        return artifact_file_invalid(id, RuntimeStreamArtifactFileRole::PayloadIndex, "raster target is absent");
    const std::size_t t = *target;
    // Filled in before the dependency checks, so a page reporting `missing_dependency` still says
    // which packet was wanted.
    page.target_sequence = entries[t]->sequence;
    page.target_source_timestamp_us = entries[t]->timestamp_us;
    if (!entries[t]->dependency_start_sequence) {
        page.coverage = ProtocolRasterCursorCoverage::missing_dependency;
        return std::nullopt;
    }
    const std::uint64_t dependency = *entries[t]->dependency_start_sequence;

    std::optional<std::size_t> key;
    // The search includes the target itself, which may be its own key; the prefix is then a single
    // packet.
    for (std::size_t i = 0; i <= t; ++i)
        if (entries[i]->key && entries[i]->sequence == dependency) {
            key = i;
            break;
        }
    // Every packet from the key to the target, the key included, must name the same dependency
    // start. With key 40 and target 42, packet 41 naming 30, or naming none, breaks the chain, as
    // an empty optional differs from any value. Without a key the loop does not run.
    bool chain_whole = key.has_value();
    for (std::size_t i = key.value_or(t); chain_whole && i <= t; ++i)
        if (entries[i]->dependency_start_sequence != dependency) chain_whole = false;
    if (!chain_whole) {
        page.coverage = ProtocolRasterCursorCoverage::missing_dependency;
        return std::nullopt;
    }
    return SeekPrefix{*key, t};
}

// The selected packets read from their chunk bodies into the page, each
// checked against its entry in the retained index.
ArtifactResult<void> read_page_packets(const RuntimeOpenedStreamArtifact& artifact,
                                       const ValidatedEventStreamDescriptor& descriptor, std::string_view view_id,
                                       const std::vector<const RuntimeEventStreamPackedChunkRef*>& chunks,
                                       const RasterEntries& entries, const Selection& selection, RasterPage& page) {
    const std::string& id = artifact.artifact_id;
    // Kept in the order of `selection.positions`, because the loop below pairs body `n` with
    // position `n`.
    ChunkRefList refs;
    for (std::size_t p : selection.positions) refs.push_back(chunks[p]);
    BodyFileCache body_files;
    auto bodies = read_packed_chunk_bodies(id, artifact.folder, body_files, refs);
    if (!bodies) return std::unexpected(bodies.error());
    for (std::size_t n = 0; n < refs.size(); ++n) {
        const RuntimeRasterChunkIndexEntry& entry = *entries[selection.positions[n]];
        auto chunk = decode_protocol_event_chunk((*bodies)[n]);
        if (!chunk) return std::unexpected(event_stream_admission_error(chunk.error()));
        auto events = decode_event_chunk_body(descriptor, std::nullopt, *chunk);
        if (!events) return std::unexpected(event_stream_admission_error(events.error()));
        if (events->size() != 1)
            return artifact_file_invalid(id, RuntimeStreamArtifactFileRole::PayloadIndex,
                                         "raster packet chunk must contain exactly one record");
        const EventRecord& event = events->front();
        const ViewPacketRole role = map_view_packet(descriptor, event);
        // The size comparison also ties the real payload to the figure the budget was counted
        // with. `role.view_id` is tested before it is dereferenced.
        const bool matches = event.sequence == entry.sequence && event.timestamp == entry.timestamp_us &&
                             event.payload.size() == entry.payload_bytes && role.kind != ViewPacketKind::unmapped &&
                             role.view_id && *role.view_id == view_id &&
                             (role.kind == ViewPacketKind::key) == entry.key;
        if (!matches)
            return artifact_file_invalid(id, RuntimeStreamArtifactFileRole::PayloadIndex,
                                         "raster packet differs from its retained index");
        // The budget counts raw bytes, while the page carries base64, which is a third larger: 300
        // payload bytes become 400 characters.
        page.packets.push_back({entry.sequence, event.timestamp, entry.key, encode_base64(event.payload.span())});
    }
    return {};
}

}  // namespace

ArtifactResult<RasterPage> read_raster_page(const RuntimeOpenedStreamArtifact& artifact, std::string_view view_id,
                                            std::uint64_t target_time_us, std::optional<std::uint64_t> after_sequence,
                                            std::uint64_t payload_budget) {
    if (auto ok = require_event_stream(artifact); !ok) return std::unexpected(ok.error());
    const std::string& id = artifact.artifact_id;
    // A budget of zero is refused here, before the descriptor and the index are read.
    if (payload_budget < 1 || payload_budget > RASTER_PAGE_PAYLOAD_BUDGET_MAX)
        return artifact_file_invalid(id, RuntimeStreamArtifactFileRole::PayloadIndex,
                                     "raster page payload budget is outside the supported range");
    auto documents = read_stream_descriptor_documents(id, artifact.folder);
    if (!documents) return std::unexpected(documents.error());
    auto descriptor = validate_stored_event_stream_descriptor(documents->descriptor);
    if (!descriptor) return std::unexpected(descriptor.error());
    if (!names_view(*descriptor, view_id))
        return artifact_file_invalid(id, RuntimeStreamArtifactFileRole::PayloadIndex, "unknown raster view");

    auto loaded = load_event_stream_packed_index(artifact);
    if (!loaded) return std::unexpected(loaded.error());
    // A reference through `loaded`, which therefore has to stay in scope while the index is used.
    const RuntimeEventStreamPackedChunkIndex& index = **loaded;
    // Filled side by side, so one position names both a packet's chunk and its index entry.
    std::vector<const RuntimeEventStreamPackedChunkRef*> chunks;
    RasterEntries entries;
    for (const auto& ref : select_view_chunk_refs(index, view_id)) {
        chunks.push_back(ref.chunk);
        entries.push_back(ref.raster);
    }

    RasterPage page;
    auto prefix = find_seek_prefix(id, entries, index.raster_recording_from_sequence, target_time_us, page);
    if (!prefix) return std::unexpected(std::move(prefix.error()));
    // An empty prefix is a successful answer: the page goes back without packets, and no body is
    // read.
    if (!*prefix) return page;
    const std::size_t k = (*prefix)->key;
    const std::size_t t = (*prefix)->target;

    std::size_t s = k;
    // The sequence must lie between the key and the target. With the key at position 3 and the
    // target at 7, a match at 5 resumes at 6; a match at 7 gives 8, past the target, and nothing
    // is left to select.
    if (after_sequence) {
        std::optional<std::size_t> previous;
        for (std::size_t i = k; i <= t; ++i)
            if (entries[i]->sequence == *after_sequence) {
                previous = i;
                break;
            }
        if (!previous)
            return artifact_file_invalid(id, RuntimeStreamArtifactFileRole::PayloadIndex,
                                         "raster continuation is outside this seek prefix");
        s = *previous + 1;
    }

    Selection selection;
    if (s <= t) {
        selection = select_page_entries(entries, s, t, payload_budget);
        // Having nothing left to send is no error, but a next packet larger than the whole budget
        // is. An empty page with `has_more` set would make the caller ask for the same position
        // again without end.
        if (selection.positions.empty())
            return artifact_file_invalid(id, RuntimeStreamArtifactFileRole::PayloadIndex,
                                         "raster page payload budget cannot hold the next packet");
    }

    if (auto read = read_page_packets(artifact, *descriptor, view_id, chunks, entries, selection, page); !read)
        return std::unexpected(std::move(read.error()));
    page.has_more = selection.has_more;
    page.coverage = ProtocolRasterCursorCoverage::in_segment;
    // With no packets the caller's own position is handed back, so a finished continuation keeps
    // its place.
    page.last_sequence = page.packets.empty() ? after_sequence : std::optional(page.packets.back().sequence);
    return page;
}

}  // namespace stream_artifact
