#pragma once
// One page of an XY plot: at most 2048 frames of a time range answered as
// points of one channel against another, with runs broken at unusable frames
// so that the page never joins points across a hole.

#include <cstdint>
#include <expected>
#include <optional>
#include <vector>

#include "observation-core/sample_stream/recording.h"
#include "protocol/envelope/failure.h"
#include "protocol/replay/plot_requests.h"
#include "protocol/replay/spectrum_xy.h"
#include "runtime/protocol_dispatch/observation_replay/replay_context.h"
#include "runtime/protocol_dispatch/observation_replay/xy_pages.h"

namespace observation_replay {

// The two checks made before any replay or artifact is looked at.
std::optional<ProtocolFailure> check_xy_request(const ProtocolObservationReplayPlorimethXyRequest& request);

struct XyPage {
    std::vector<ProtocolObservationReplayPlorimethXyPoint> points;
    std::optional<std::uint64_t> next_frame_offset;
};

// The page of the plain stream's frames [first, end) (stored positions) that
// starts at the request's frame offset.
std::expected<XyPage, ProtocolFailure> project_xy_points(const ProtocolObservationReplayPlorimethXyRequest& request,
                                                         const sample_stream::SampleStreamRecording& recording,
                                                         std::uint64_t first, std::uint64_t end);

// The stored positions whose times lie in the request's time range.
std::expected<std::pair<std::uint64_t, std::uint64_t>, ProtocolFailure> xy_frame_range(
    const sample_stream::SampleStreamRecording& recording, const ProtocolPlorimethTimeExtent& range);

ReplayAnswer<ProtocolObservationReplayPlorimethXy> handle_project_observation_replay_plorimeth_xy(
    const ReplayRequestContext& context, const ProtocolObservationReplayPlorimethXyRequest& request);

}  // namespace observation_replay
