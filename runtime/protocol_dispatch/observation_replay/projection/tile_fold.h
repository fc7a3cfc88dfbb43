#pragma once
// The tile fold: the 128-bucket tiles of the plotted channels, each grid
// bucket folded from its own run of frames, and with them, for a view none of
// whose tiles was cached, the view's buckets.  Internal to projection/.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <vector>

#include "observation-core/sample_stream/frame_read_ahead.h"
#include "runtime/protocol_dispatch/observation_replay/projection/projection_types.h"
#include "runtime/protocol_dispatch/observation_replay/projection/run_folder.h"
#include "runtime/protocol_dispatch/observation_replay/projection/view_fold.h"

namespace observation_replay::projection_detail {

using ComputedTiles =
    std::expected<std::vector<std::shared_ptr<observation_replay_cache::BucketTile>>, RawProjectionError>;

// Tile `tile` of the folder's channels, each grid bucket folded from its own
// run of frames straight into the tiles' arrays; with `view`, the view's
// buckets are folded from the same runs.  The frames are read forwards
// within `pass`.
ComputedTiles compute_tiles(const sample_stream::SampleStreamRecording& rec, const RunFolder& folder,
                            std::size_t channel_count, std::uint64_t grid_width_us, std::uint64_t tile, ViewFold* view,
                            sample_stream::FrameReadAhead& pass);

}  // namespace observation_replay::projection_detail
