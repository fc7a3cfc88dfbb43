/*
 * Picks matching entries from a catalog table or a chunk index in one pass, keeping source order.
 * The results point into the caller's containers, so they must not outlive them or the entries
 * they refer to.
 */
#include "observation-core/event_stream/artifact_selection.h"

std::vector<const RuntimeStreamArtifactManifest*> select_capture_stream_artifacts(
    const std::vector<std::string>& ids, const std::unordered_map<std::string, RuntimeStreamArtifactManifest>& table,
    std::string_view capture_id) {
    std::vector<const RuntimeStreamArtifactManifest*> out;
    // Walking the ids, not the unordered table, fixes the order; a repeated id is selected twice.
    for (const auto& id : ids) {
        auto it = table.find(id);
        if (it == table.end()) continue;
        const auto& m = it->second;
        if (m.capture_id == capture_id && m.artifact_uri &&
            (m.artifact_kind == RuntimeStreamArtifactKind::EventStream ||
             m.artifact_kind == RuntimeStreamArtifactKind::SampleStream))
            out.push_back(&m);
    }
    return out;
}

std::vector<ViewChunkRef> select_view_chunk_refs(const RuntimeEventStreamPackedChunkIndex& index,
                                                 std::string_view view_id) {
    std::vector<ViewChunkRef> out;
    for (std::size_t i = 0; i < index.chunks.size(); ++i) {
        const auto& c = index.chunks[i];
        // Position counts skipped chunks too: matches at 1 and 3 keep those numbers.
        if (c.raster && c.raster->view_id == view_id) out.push_back({&c, i, &*c.raster});
    }
    return out;
}
