#pragma once
// Records of a sample artifact's tile sidecar manifest
// ("plorimeth-tiles/manifest.json"): which artifact and revisions it was
// built from, its channels, the levels of the tile pyramid and the location
// of every tile's packed body.  The replay reads and checks them; the tile
// sidecar writer of the stream core writes them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/sample_stream/channel.h"
#include "protocol/sample_stream/plot_view_request.h"
#include "protocol/common/validated_text_rules.h"

struct RuntimePlorimethTileSidecarTileRef {
    std::uint64_t tile_index = 0;
    std::string body_file;  // outside input: the replay confines it to the sidecar folder
    std::uint64_t byte_offset = 0;
    std::uint64_t byte_len = 0;
    std::string codec;
    friend bool operator==(const RuntimePlorimethTileSidecarTileRef&,
                           const RuntimePlorimethTileSidecarTileRef&) = default;
    PLORIMETH_CODEC_TYPE(RuntimePlorimethTileSidecarTileRef);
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
    friend bool operator==(const RuntimePlorimethTileSidecarLevel&, const RuntimePlorimethTileSidecarLevel&) = default;
    PLORIMETH_CODEC_TYPE(RuntimePlorimethTileSidecarLevel);
};

// The display members of a sample-stream channel, copied into answers.
struct RuntimePlorimethTileSidecarChannel {
    Identifier id;
    std::string name;
    std::string unit;
    std::optional<ProtocolSampleStreamDisplayRange> display_range;
    std::optional<std::string> color_hint;
    std::vector<ProtocolSampleStreamZone> zones;
    ProtocolSampleStreamChannelKind kind = ProtocolSampleStreamChannelKind::continuous;
    std::vector<ProtocolSampleStreamStateValueDescriptor> state_values;
    friend bool operator==(const RuntimePlorimethTileSidecarChannel&,
                           const RuntimePlorimethTileSidecarChannel&) = default;
    PLORIMETH_CODEC_TYPE(RuntimePlorimethTileSidecarChannel);
};

struct RuntimePlorimethTileSidecarManifest {
    std::string format_id;
    std::uint16_t format_version = 0;
    std::string body_format_id;
    std::uint16_t body_format_version = 0;
    std::string sample_artifact_id;
    std::string sample_artifact_uri;
    std::string sample_artifact_content_revision;
    std::string descriptor_revision;
    std::string tile_pyramid_revision;
    std::optional<ProtocolPlorimethTimeExtent> sample_time_extent;
    std::vector<RuntimePlorimethTileSidecarChannel> channels;
    std::vector<RuntimePlorimethTileSidecarLevel> levels;
    friend bool operator==(const RuntimePlorimethTileSidecarManifest&,
                           const RuntimePlorimethTileSidecarManifest&) = default;
    PLORIMETH_CODEC_TYPE(RuntimePlorimethTileSidecarManifest);
};

namespace stored {
// "plorimeth-tiles/manifest.json" as one whole stored document.
codec::Result<RuntimePlorimethTileSidecarManifest> read_runtime_plorimeth_tile_sidecar_manifest(std::string_view bytes);
}  // namespace stored
