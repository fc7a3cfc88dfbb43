/*
 * Declares the interval and grid inputs and the function that turns them into per-bucket
 * occupancy.
 */
#pragma once
// Occupancy buckets of one behavior-timeline lane across a viewport.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "observation-core/event_stream/event_stream_error.h"
#include "protocol/sample_stream/plot_view_request.h"
#include "protocol/sample_stream/timeline_projection.h"

// Half-open, t_start_us < t_end_us.
struct EventStreamTimelineInterval {
    std::vector<std::string> quality_flags;
    std::uint64_t t_start_us = 0;
    std::uint64_t t_end_us = 0;
    friend bool operator==(const EventStreamTimelineInterval&, const EventStreamTimelineInterval&) = default;
};

// Bucket j covers [(first_bucket_index + j) * bucket_width, one width further), before clamping to
// the viewport: width 100 and first index 7 make bucket 0 [700, 800). Without a grid the viewport
// is divided evenly.
struct LaneBucketGrid {
    std::uint64_t bucket_width = 0;
    std::uint64_t first_bucket_index = 0;
};

EventStreamResult<std::vector<ProtocolBehaviorTimelineOccupancyBucket>> compute_lane_occupancy_buckets(
    const ProtocolPlorimethViewViewport& viewport, std::uint64_t bucket_count,
    const std::optional<LaneBucketGrid>& grid, const std::vector<EventStreamTimelineInterval>& intervals);
