#pragma once
// Requests for the plot projections of one sample-stream artifact of a
// replay: XY, spectrum, plot view and tiles.  The readers check shape, types
// and identifiers only; whether a range is empty or a channel known is the
// handlers' to decide.

#include <cstdint>
#include <optional>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/replay/replay_enumerations.h"
#include "protocol/replay/replay_identity.h"
#include "protocol/sample_stream/plot_view_request.h"

// `sample_artifact_id` must stand in the array form (null or a string); in
// the object form it may be left out.
struct ProtocolObservationReplayPlorimethXyRequest {
    ProtocolObservationReplayIdentity replay;
    std::optional<Identifier> sample_artifact_id;
    Identifier x_channel_id;
    Identifier y_channel_id;
    ProtocolPlorimethTimeExtent time_range;
    std::uint64_t frame_offset = 0;
    friend bool operator==(const ProtocolObservationReplayPlorimethXyRequest&,
                           const ProtocolObservationReplayPlorimethXyRequest&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationReplayPlorimethXyRequest);
};

struct ProtocolObservationReplayPlorimethSpectrumRequest {
    ProtocolObservationReplayIdentity replay;
    std::optional<Identifier> sample_artifact_id;
    Identifier channel_id;
    ProtocolPlorimethTimeExtent time_range;
    std::optional<std::uint32_t> max_bin_count;
    friend bool operator==(const ProtocolObservationReplayPlorimethSpectrumRequest&,
                           const ProtocolObservationReplayPlorimethSpectrumRequest&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationReplayPlorimethSpectrumRequest);
};

struct ProtocolObservationReplayPlorimethViewRequest {
    ProtocolObservationReplayIdentity replay;
    std::optional<Identifier> sample_artifact_id;
    ProtocolPlorimethViewViewport viewport;
    friend bool operator==(const ProtocolObservationReplayPlorimethViewRequest&,
                           const ProtocolObservationReplayPlorimethViewRequest&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationReplayPlorimethViewRequest);
};

struct ProtocolObservationReplayPlorimethTileRequest {
    ProtocolObservationReplayIdentity replay;
    std::optional<Identifier> sample_artifact_id;
    std::vector<Identifier> selected_channel_ids;
    ProtocolPlorimethTimeExtent time_range;
    std::optional<std::uint64_t> target_bucket_us;
    std::optional<std::uint32_t> target_bucket_count;
    std::optional<Identifier> level_id;
    std::optional<std::uint32_t> max_tile_count;
    std::optional<std::uint32_t> max_bucket_count;
    std::optional<ProtocolObservationReplayPlorimethTileSidecarPolicy> sidecar_policy;
    friend bool operator==(const ProtocolObservationReplayPlorimethTileRequest&,
                           const ProtocolObservationReplayPlorimethTileRequest&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationReplayPlorimethTileRequest);
};
