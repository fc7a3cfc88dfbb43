#pragma once
// The three indexes a replay description carries for an event stream: event
// markers, state occurrences of the timeline lanes, and running-context
// occurrences.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "observation-core/event_stream/event_stream_error.h"
#include "observation-core/event_stream/event_stream_records.h"
#include "observation-core/event_stream/overlay_records.h"
#include "observation-core/event_stream/timeline_keys.h"
#include "protocol/sample_stream/timeline_projection.h"

inline constexpr std::uint64_t replay_index_limit = 4096;

// The marker events of declared marker kinds, in event order.
EventStreamResult<std::vector<ProtocolPlorimethEventMarkerIndexEntry>> collect_marker_events(
    std::span<const EventRecord> events, const ValidatedEventStreamDescriptor& descriptor);

EventStreamResult<ProtocolPlorimethEventMarkerIndex> collect_event_markers(
    const ValidatedEventStreamDescriptor& descriptor, std::span<const EventRecord> events, std::uint64_t limit);
EventStreamResult<ProtocolPlorimethEventMarkerIndex> recording_event_markers(const EventStreamRecording& recording,
                                                                             std::uint64_t limit);

// A recorded range [start, end) and the display time of its start.
struct BehaviorSummaryRange {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    std::uint64_t display_start = 0;
};

EventStreamResult<std::vector<ProtocolBehaviorTimelineStateOccurrences>> summarise_behavior_lanes(
    const ValidatedEventStreamDescriptor& descriptor, std::span<const EventRecord> events,
    const EventMappingList& mappings, std::uint64_t limit, const std::vector<BehaviorSummaryRange>& ranges);
EventStreamResult<std::vector<ProtocolBehaviorTimelineStateOccurrences>> summarise_behavior_lanes_over_events(
    const ValidatedEventStreamDescriptor& descriptor, std::span<const EventRecord> events,
    const EventMappingList& mappings, std::uint64_t limit);

EventStreamResult<std::optional<ProtocolBehaviorTimelineRunningContextOccurrenceIndex>>
project_running_context_segments(const ValidatedEventStreamDescriptor& descriptor, std::span<const EventRecord> events,
                                 const EventMappingList& mappings, std::uint64_t limit);
EventStreamResult<std::optional<ProtocolBehaviorTimelineRunningContextOccurrenceIndex>>
recording_running_context_segments(const EventStreamRecording& recording, std::uint64_t limit);
