/*
 * Holds a replay's display tiles as plain values: the answer owns its channels, a channel its
 * tiles, and a tile its identity and buckets. Equality is member by member through the whole tree,
 * so a member added to a struct is compared at once. It reaches the wire only when it is also
 * listed in the struct's record in the source file. Initial values serve code that builds a record
 * and do not make a key optional on read.
 */
#pragma once
// The display tiles of a sample replay: per channel, the tiles of one pyramid
// level with the revisions they were built from and the sidecar's state.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/replay/replay_enumerations.h"
#include "protocol/replay/replay_identity.h"
#include "protocol/replay/replay_summary.h"
#include "protocol/sample_stream/channel.h"
#include "protocol/sample_stream/descriptor.h"
#include "protocol/sample_stream/frame.h"
#include "protocol/sample_stream/plot_view_projection.h"
#include "protocol/sample_stream/plot_view_request.h"

// The answer names its level once here, and the tiles repeat the level id in their identities;
// whoever fills the answer has to keep them the same.
struct ProtocolObservationReplayPlorimethTileLevel {
    Identifier level_id;
    ProtocolPlorimethTileGrid grid;
    friend bool operator==(const ProtocolObservationReplayPlorimethTileLevel&,
                           const ProtocolObservationReplayPlorimethTileLevel&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationReplayPlorimethTileLevel);
};

// The revisions are opaque texts that can be compared for equality; nothing here gives them an
// order.
struct ProtocolObservationReplayPlorimethTileSourceRevision {
    std::string sample_artifact_content_revision;
    std::string descriptor_revision;
    std::string tile_pyramid_revision;
    friend bool operator==(const ProtocolObservationReplayPlorimethTileSourceRevision&,
                           const ProtocolObservationReplayPlorimethTileSourceRevision&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationReplayPlorimethTileSourceRevision);
};

// Names a tile completely without the answer around it. Since the revisions take part in the
// comparison, two tiles with the same channel, level and index but different descriptor revisions
// are different tiles.
struct ProtocolObservationReplayPlorimethTileIdentity {
    Identifier replay_id;
    Identifier sample_artifact_id;
    std::string sample_artifact_uri;
    std::string sample_artifact_content_revision;
    std::string descriptor_revision;
    Identifier channel_id;
    std::string tile_pyramid_revision;
    Identifier level_id;
    std::uint64_t resolution_bucket_us = 0;
    std::uint32_t tile_bucket_count = 0;
    std::uint64_t tile_index = 0;
    friend bool operator==(const ProtocolObservationReplayPlorimethTileIdentity&,
                           const ProtocolObservationReplayPlorimethTileIdentity&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationReplayPlorimethTileIdentity);
};

// Extremes are absent for a bucket without samples and written as null, as
// are values that are not finite.
struct ProtocolObservationReplayPlorimethTileBucket {
    std::uint64_t bucket_index = 0;
    std::uint64_t t_start_us = 0;
    std::uint64_t t_end_us = 0;
    // A value that is not a number makes the bucket unequal even to its own copy, because the
    // comparison reaches the doubles. Absent values do compare equal to each other. Both are
    // written as null, so the difference is lost on the wire.
    std::optional<double> y_min;
    std::optional<double> y_max;
    std::optional<double> y_first;
    std::optional<double> y_last;
    std::uint32_t sample_count = 0;
    std::optional<ProtocolPlorimethBucketCoverage> coverage;
    std::vector<std::string> quality_flags;
    friend bool operator==(const ProtocolObservationReplayPlorimethTileBucket&,
                           const ProtocolObservationReplayPlorimethTileBucket&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationReplayPlorimethTileBucket);
};

// Start and end are stored beside those of the buckets and are not derived from them, so code that
// changes the bucket list has to update both.
struct ProtocolObservationReplayPlorimethTile {
    ProtocolObservationReplayPlorimethTileIdentity identity;
    std::uint64_t t_start_us = 0;
    std::uint64_t t_end_us = 0;
    std::vector<ProtocolObservationReplayPlorimethTileBucket> buckets;
    friend bool operator==(const ProtocolObservationReplayPlorimethTile&,
                           const ProtocolObservationReplayPlorimethTile&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationReplayPlorimethTile);
};

struct ProtocolObservationReplayPlorimethTileChannel {
    Identifier channel_id;
    std::string name;
    std::string unit;
    std::optional<ProtocolSampleStreamDisplayRange> display_range;
    std::optional<std::string> color_hint;
    std::vector<ProtocolSampleStreamZone> zones;
    // This value is left out on write, so a channel without the key must be read back as
    // `continuous`; changing the initial value would change the meaning of such channels.
    ProtocolSampleStreamChannelKind kind = ProtocolSampleStreamChannelKind::continuous;
    std::vector<ProtocolSampleStreamStateValueDescriptor> state_values;
    std::vector<ProtocolObservationReplayPlorimethTile> tiles;
    friend bool operator==(const ProtocolObservationReplayPlorimethTileChannel&,
                           const ProtocolObservationReplayPlorimethTileChannel&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationReplayPlorimethTileChannel);
};

// Body of the answer `observation_replay_plorimeth_tiles`.
struct ProtocolObservationReplayPlorimethTiles {
    ProtocolObservationReplayIdentity replay;
    std::uint64_t replay_revision = 0;
    ProtocolObservationReplayArtifact sample_artifact;
    ProtocolSampleStreamProjectedTiming sample_timing;
    std::optional<ProtocolPlorimethTimeExtent> sample_time_extent;
    ProtocolObservationReplayPlorimethTileLevel selected_level;
    ProtocolObservationReplayPlorimethTileSourceRevision tile_source_revision;
    // An answer built without setting this reports a healthy sidecar. A reader gets no such help,
    // since the key is required.
    ProtocolObservationReplayPlorimethTileSidecarStatus sidecar_status =
        ProtocolObservationReplayPlorimethTileSidecarStatus::healthy;
    std::vector<ProtocolObservationReplayPlorimethTileChannel> channels;
    // Empty when nothing is missing, and then still written as an empty list.
    std::vector<ProtocolPlorimethTimeExtent> missing_ranges;
    std::vector<ProtocolDiagnostic> diagnostics;
    std::vector<std::string> display_pressure;
    friend bool operator==(const ProtocolObservationReplayPlorimethTiles&,
                           const ProtocolObservationReplayPlorimethTiles&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationReplayPlorimethTiles);
};
