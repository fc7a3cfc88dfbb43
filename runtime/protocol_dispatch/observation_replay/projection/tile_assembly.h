#pragma once
// The tile assembly: a view's buckets made from its tiles, for a view some of
// whose tiles were cached (or whose buckets are each one grid bucket).
// Internal to projection/.

#include <expected>
#include <vector>

#include "observation-core/sample_stream/recording.h"
#include "protocol/sample_stream/plot_view_projection.h"
#include "runtime/protocol_dispatch/observation_replay/projection/projection_types.h"
#include "runtime/protocol_dispatch/observation_replay/projection/run_folder.h"
#include "runtime/protocol_dispatch/observation_replay/projection/view_grid.h"
#include "runtime/protocol_dispatch/observation_replay_cache/replay_cache.h"

namespace observation_replay::projection_detail {

// The view buckets of every plotted channel, from the tiles (per channel,
// from the grid's first tile to its last) and, where a view bucket cuts a
// grid bucket, from that bucket's frames again.
std::expected<void, RawProjectionError> assemble_view_buckets(
    const sample_stream::SampleStreamRecording& rec, const RunFolder& folder,
    const std::vector<std::vector<observation_replay_cache::SharedBucketTile>>& tiles, const ViewGrid& grid,
    ProtocolPlorimethViewProjection& projection);

}  // namespace observation_replay::projection_detail
