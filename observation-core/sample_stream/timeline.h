#pragma once
// The sample-state timeline: for one viewport, how much of each pixel column
// each lane of a mapped state channel was active.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "observation-core/sample_stream/error.h"
#include "observation-core/sample_stream/recording.h"
#include "protocol/sample_stream/plot_view_request.h"
#include "protocol/sample_stream/timeline_projection.h"

namespace sample_stream {

struct ResolvedTimelineLane {
    std::string channel_id;
    std::string group_id;
    std::string group_name;
    std::int32_t group_order = 0;
    std::uint64_t channel_index = 0;
    std::string lane_id;
    std::string name;
    std::int32_t order = 0;
    std::int64_t value = 0;
    std::optional<std::string> legend_key;
    std::optional<std::string> color_hint;
    std::optional<std::int32_t> display_lane;
    std::vector<ProtocolBehaviorTimelineLaneDetail> details;
};

// An error, no timeline (no lane selected), or the timeline.
using SampleStateTimelineResult = Result<std::optional<ProtocolBehaviorTimelineProjection>>;

inline constexpr std::uint64_t kReplayTimelineBucketCap = 2048;

SampleStateTimelineResult project_sample_state_timeline(const SampleStreamRecording& recording,
                                                        const ProtocolPlorimethViewViewport& viewport,
                                                        std::uint64_t bucket_cap);
SampleStateTimelineResult project_sample_state_timeline_for_replay(const SampleStreamRecording& recording,
                                                                   const ProtocolPlorimethViewViewport& viewport);

Result<std::vector<ResolvedTimelineLane>> resolve_sample_state_timeline_lanes(
    const SampleStreamDescriptor& descriptor, const std::vector<Identifier>& selected_channel_ids);

// One lane's occupancy buckets over [visible_start_us, visible_end_us).
Result<std::vector<ProtocolBehaviorTimelineOccupancyBucket>> sample_state_lane_occupancy_buckets(
    const SampleStreamRecording& recording, const ResolvedTimelineLane& lane, std::uint64_t visible_start_us,
    std::uint64_t visible_end_us, std::uint32_t bucket_count);

// The reason of the event-stream core's InvalidBehaviorTimelineMapping.
struct RunningContextLaneError {
    std::string reason;
};
std::expected<std::vector<ProtocolBehaviorTimelineRunningContext>, RunningContextLaneError>
running_contexts_from_lane_mappings(const std::vector<ProtocolBehaviorTimelineLaneMapping>& lanes);

}  // namespace sample_stream
