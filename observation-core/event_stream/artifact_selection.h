#pragma once
// Selections recording storage makes from the catalog and a packed chunk
// index.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "protocol/stored/artifact_manifest.h"
#include "protocol/stored/packed_chunk_index.h"

// The event and sample artifacts of one capture that have a uri, in list
// order; ids the table lacks are passed over.
std::vector<const RuntimeStreamArtifactManifest*> select_capture_stream_artifacts(
    const std::vector<std::string>& artifact_ids,
    const std::unordered_map<std::string, RuntimeStreamArtifactManifest>& table, std::string_view capture_id);

// The chunks of one raster view, each with its position in the index.
struct ViewChunkRef {
    const RuntimeEventStreamPackedChunkRef* chunk;
    std::size_t position;
    const RuntimeRasterChunkIndexEntry* raster;
};
std::vector<ViewChunkRef> select_view_chunk_refs(const RuntimeEventStreamPackedChunkIndex& index,
                                                 std::string_view view_id);
