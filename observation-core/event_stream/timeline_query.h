#pragma once
// The behavior timeline of an event stream over one plot viewport: lanes
// with occupancy buckets, their groups, and the running context.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "observation-core/event_stream/event_stream_error.h"
#include "observation-core/event_stream/event_stream_records.h"
#include "observation-core/event_stream/lane_occupancy.h"
#include "observation-core/event_stream/timeline_keys.h"
#include "protocol/sample_stream/plot_view_request.h"
#include "protocol/sample_stream/timeline_projection.h"
#include "protocol/stored/behavior_state_index.h"

struct TimelineExclusionRange {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    friend bool operator==(const TimelineExclusionRange&, const TimelineExclusionRange&) = default;
};
// lane_id -> ascending, non-overlapping spans in which the lane's state is
// unknown because producer sequence numbers were skipped.
using TimelineExclusionTable = std::unordered_map<std::string, std::vector<TimelineExclusionRange>>;

// Intervals of every lane value of one mapping, by key.
using LaneIntervalsByKey = std::unordered_map<std::int64_t, std::vector<EventStreamTimelineInterval>>;

// One computed lane of the query: its mapping (group), its lane mapping
// (identity and display fields, key value), source kind and intervals.
struct BehaviorTimelineLaneResult {
    const ProtocolBehaviorTimelineEventMapping* mapping = nullptr;
    const ProtocolBehaviorTimelineLaneMapping* lane = nullptr;
    ProtocolBehaviorTimelineLaneSourceKind source_kind = ProtocolBehaviorTimelineLaneSourceKind::event_transition;
    std::vector<EventStreamTimelineInterval> intervals;
};

// The lane record of one result, with its occupancy buckets over the viewport.
EventStreamResult<ProtocolBehaviorTimelineLane> build_behavior_timeline_lane(
    const BehaviorTimelineLaneResult& result, const ProtocolPlorimethViewViewport& viewport, std::uint64_t bucket_count,
    const std::optional<ProtocolPlorimethTileGrid>& tile_grid);
// Every result in order; the first lane that fails ends the pass with its error.
EventStreamResult<std::vector<ProtocolBehaviorTimelineLane>> project_behavior_timeline_lanes(
    std::span<const BehaviorTimelineLaneResult> results, const ProtocolPlorimethViewViewport& viewport,
    std::uint64_t bucket_count, const std::optional<ProtocolPlorimethTileGrid>& tile_grid);

EventStreamResult<std::uint64_t> event_stream_timeline_viewport_target(const ProtocolPlorimethViewViewport& viewport);

EventStreamResult<std::optional<ProtocolBehaviorTimelineProjection>> project_event_stream_behavior_timeline_buckets(
    const EventStreamRecording& recording, const ProtocolPlorimethViewViewport& viewport, std::uint64_t bucket_cap,
    const std::optional<RuntimeEventBehaviorTimelineStateSnapshot>& snapshot,
    const std::optional<TimelineExclusionTable>& exclusions, std::optional<std::uint64_t> data_end,
    const std::string& open_state_flag);

EventStreamResult<std::optional<ProtocolBehaviorTimelineProjection>> query_event_stream_behavior_timeline(
    const ValidatedEventStreamDescriptor& descriptor, std::span<const EventRecord> events,
    const EventMappingList& mappings, const ProtocolPlorimethViewViewport& viewport, std::uint64_t bucket_count,
    const std::optional<ProtocolPlorimethTileGrid>& tile_grid,
    const std::optional<RuntimeEventBehaviorTimelineStateSnapshot>& snapshot, std::optional<std::uint64_t> data_end,
    const std::string& open_state_flag, const std::optional<TimelineExclusionTable>& exclusions);

// One pass over the events of a mapping gives the intervals of all its lanes.
EventStreamResult<LaneIntervalsByKey> build_transition_lane_intervals(
    const ValidatedEventStreamDescriptor& descriptor, std::span<const EventRecord> events,
    const ProtocolBehaviorTimelineEventMapping& mapping, std::uint64_t position,
    const std::unordered_map<std::int64_t, std::size_t>& lane_values, std::uint64_t data_end,
    const RuntimeEventBehaviorTimelineStateSnapshot* snapshot, const std::string& open_state_flag);
EventStreamResult<LaneIntervalsByKey> build_begin_end_lane_intervals(
    const ValidatedEventStreamDescriptor& descriptor, std::span<const EventRecord> events,
    const ProtocolBehaviorTimelineEventMapping& mapping, std::uint64_t position,
    const std::unordered_map<std::int64_t, std::size_t>& lane_values, std::uint64_t data_end,
    const RuntimeEventBehaviorTimelineStateSnapshot* snapshot, const std::string& open_state_flag);

EventStreamResult<TimelineExclusionTable> build_behavior_timeline_exclusions(
    const ValidatedEventStreamDescriptor& descriptor, std::span<const EventRecord> events,
    const EventMappingList& mappings);

std::vector<EventStreamTimelineInterval> subtract_timeline_exclusions(
    const std::vector<EventStreamTimelineInterval>& intervals, const std::vector<TimelineExclusionRange>& ranges);

EventStreamResult<std::optional<ProtocolBehaviorTimelineRunningContextProjection>> build_running_context_projection(
    const ValidatedEventStreamDescriptor& descriptor, std::span<const EventRecord> events,
    const EventMappingList& mappings, const ProtocolPlorimethViewViewport& viewport,
    const RuntimeEventBehaviorTimelineStateSnapshot* snapshot, std::uint64_t data_end,
    const std::string& open_state_flag);

EventStreamResult<ProtocolBehaviorTimelineRunningContext> build_running_context_identity(
    const ProtocolBehaviorTimelineLaneMapping& lane);

// The lane index of a mapping by lane value (first lane wins).
std::unordered_map<std::int64_t, std::size_t> lane_value_index(const ProtocolBehaviorTimelineEventMapping& mapping);

// Groups by order, name and id; lanes by their group's position (lanes of no
// listed group last), then order, name and id.  Texts compare byte-wise.
void order_timeline_groups_and_lanes(std::vector<ProtocolBehaviorTimelineGroup>& groups,
                                     std::vector<ProtocolBehaviorTimelineLane>& lanes);

// Orders by display lane, then name, then context id.
void sort_running_contexts(std::vector<ProtocolBehaviorTimelineRunningContext>& contexts);

EventStreamError negative_nesting_depth_error();
