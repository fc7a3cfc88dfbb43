#pragma once
// Records of a sample artifact's tile sidecar manifest
// ("plorimeth-tiles/manifest.json"): the levels of the tile pyramid and the
// location of every tile's packed body.  Read only; the replay checks them.

#include <cstdint>
#include <string>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/stored/validated_text_alias.h"

struct RuntimePlorimethTileSidecarTileRef {
    std::uint64_t tile_index = 0;
    std::string body_file;  // outside input: the replay confines it to the sidecar folder
    std::uint64_t byte_offset = 0;
    std::uint64_t byte_len = 0;
    std::string codec;
    friend bool operator==(const RuntimePlorimethTileSidecarTileRef&,
                           const RuntimePlorimethTileSidecarTileRef&) = default;
};

struct RuntimePlorimethTileSidecarLevel {
    Identifier level_id;
    std::uint64_t time_origin_us = 0;
    std::uint64_t resolution_bucket_us = 0;
    std::uint32_t tile_bucket_count = 0;
    std::uint64_t first_bucket_index = 0;
    std::uint64_t last_bucket_index_exclusive = 0;
    std::uint64_t first_tile_index = 0;
    std::uint64_t last_tile_index_exclusive = 0;
    std::vector<RuntimePlorimethTileSidecarTileRef> tiles;
    friend bool operator==(const RuntimePlorimethTileSidecarLevel&,
                           const RuntimePlorimethTileSidecarLevel&) = default;
};

PLORIMETH_CODEC_EXTERN(RuntimePlorimethTileSidecarTileRef);
PLORIMETH_CODEC_EXTERN(RuntimePlorimethTileSidecarLevel);
