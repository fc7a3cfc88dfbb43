#pragma once
// The tiles of a sample stream: its display buckets handed out tile by tile
// at one level, from the artifact's tile sidecar or, for a segment-aware
// recording, computed from its segment-aware model; and the plot view's two
// cheaper roads (sidecar tiles, segment-aware model) that are tried before
// the raw samples.

#include <cstdint>
#include <expected>
#include <optional>
#include <vector>

#include "protocol/replay/plot_requests.h"
#include "protocol/replay/replay_tiles.h"
#include "runtime/protocol_dispatch/observation_replay/buckets/channel_headers.h"
#include "runtime/protocol_dispatch/observation_replay/buckets/quality_flags.h"
#include "runtime/protocol_dispatch/observation_replay/segment_replay.h"
#include "runtime/protocol_dispatch/observation_replay/tiles_sidecar.h"

namespace observation_replay {

inline constexpr std::string_view kSegmentAwareLevelId = "segment-aware-packed-level-0";
inline constexpr std::string_view kSegmentAwarePyramidRevision = "segment-aware-packed-v1";
inline constexpr std::uint32_t kSegmentAwareTileBucketCount = 128;

// The tiles of a level that a time range needs, as the half-open index
// range [first, end): computed, never listed, so a fine level over a wide
// range costs nothing before admission.
struct TileIndexRange {
    std::uint64_t first = 0;
    std::uint64_t end = 0;
    std::uint64_t count() const { return end > first ? end - first : 0; }
};
TileIndexRange plorimeth_tile_indexes_for_range(const RuntimePlorimethTileSidecarLevel& level,
                                                const ProtocolPlorimethTimeExtent& range);

ProtocolObservationReplayPlorimethTileLevel plorimeth_tile_level_answer(const RuntimePlorimethTileSidecarLevel& level);

std::expected<ProtocolObservationReplayPlorimethTile, ProtocolFailure> build_plorimeth_tile_answer(
    const PlorimethTileBodyChannel& body_channel, const ProtocolObservationReplayIdentity& replay,
    const ProtocolObservationArtifactReference& sample_artifact, const RuntimePlorimethTileSidecarManifest& manifest,
    const RuntimePlorimethTileSidecarLevel& level, std::uint64_t tile_index);

// The admission of T tiles over C channels shared by both tile roads.
std::optional<ProtocolFailure> admit_plorimeth_tiles(const ProtocolObservationReplayPlorimethTileRequest& request,
                                                     std::uint64_t tiles, std::uint64_t channels,
                                                     std::uint64_t tile_bucket_count, bool bucket_cap_only_when_given);

std::expected<ProtocolObservationReplayPlorimethTiles, ProtocolFailure> project_segment_aware_plorimeth_tiles(
    const SegmentAwareSampleReplay& model, const ProtocolObservationReplayPlorimethTileRequest& request,
    std::uint64_t replay_revision, const ProtocolObservationReplayArtifact& sample_artifact,
    const RuntimeStreamArtifactManifest& catalog_record, const std::vector<ProtocolDiagnostic>& replay_diagnostics);

// A folded segment-aware bucket's values into an answer bucket (tile or view
// bucket); a bucket that nothing reached or excluded stays "sparse".
template <class Bucket> void take_bucket_values(Bucket& out, sample_stream::DisplayBucket&& values) {
    copy_bucket_values(out, std::move(values));
    if (!out.coverage) out.coverage = ProtocolPlorimethBucketCoverage::sparse;
}

// ---- plot views (the viewport rules and both cheaper roads)

struct PlorimethViewResult {
    ProtocolPlorimethViewProjection projection;
    std::optional<ProtocolPlorimethTimeExtent> time_extent;
    std::vector<ProtocolDiagnostic> diagnostics;
    SharedSegmentAwareReplay rolling_window_model;  // segment-aware road, plain rolling window only
};

struct SidecarViewPlan {
    const RuntimePlorimethTileSidecarLevel* level = nullptr;
    TileIndexRange tiles;  // already held to the level's declared tile range
    std::uint64_t first_bucket = 0;
    std::uint64_t end_bucket = 0;
    std::uint64_t first_tile = 0;
    std::uint64_t end_tile = 0;
    std::uint64_t bucket_count = 0;
};

std::expected<SidecarViewPlan, ProtocolFailure> plan_plorimeth_sidecar_view(
    const RuntimePlorimethTileSidecarManifest& manifest, const ProtocolObservationReplayPlorimethTileRequest& request,
    std::uint64_t visible_start_us, std::uint64_t visible_end_us, std::uint64_t channel_count);

std::expected<PlorimethViewResult, ProtocolFailure> project_plorimeth_view_from_sidecar(
    const ProtocolObservationReplayIdentity& replay, const ProtocolObservationArtifactReference& sample_artifact,
    const RuntimeStreamArtifactManifest& catalog_record, const std::filesystem::path& artifact_folder,
    const ProtocolPlorimethViewViewport& viewport);

std::expected<PlorimethViewResult, ProtocolFailure> project_segment_aware_plorimeth_view(
    const ProtocolObservationArtifactReference& sample_artifact, const SharedSegmentAwareReplay& model,
    const ProtocolPlorimethViewViewport& viewport);

}  // namespace observation_replay
