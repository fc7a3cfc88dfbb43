#pragma once
// Selections recording storage makes from the catalog and a packed chunk
// index.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/stored/artifact_manifest.h"
#include "protocol/stored/packed_chunk_index.h"

// The event and sample artifacts of one capture that have a uri, in list order.
std::vector<const RuntimeStreamArtifactManifest*> select_capture_stream_artifacts(
    const std::vector<std::string>& artifact_ids, const std::map<std::string, RuntimeStreamArtifactManifest, std::less<>>& table,
    std::string_view capture_id);

struct ViewChunkRef {
    const RuntimeEventStreamPackedChunkRef* chunk;
    std::size_t position;
    const RuntimeRasterChunkIndexEntry* raster;
};
std::vector<ViewChunkRef> select_view_chunk_refs(const RuntimeEventStreamPackedChunkIndex& index, std::string_view view_id);
