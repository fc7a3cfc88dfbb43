#pragma once
// The event overlay: markers for the events of one recording in the visible
// range, with payload summaries, latest-wins coalescing and marker caps.

#include <span>
#include <string>

#include "observation-core/event_stream/event_stream_error.h"
#include "observation-core/event_stream/event_stream_records.h"
#include "observation-core/event_stream/overlay_records.h"
#include "protocol/sample_stream/plot_view_request.h"

EventStreamResult<ProtocolPlorimethEventOverlayProjection> project_event_overlay(
    const EventStreamRecording& recording, const ProtocolPlorimethViewViewport& viewport,
    const ProtocolPlorimethEventOverlayFilter& filter, const ProtocolPlorimethEventOverlayBounds& bounds);

// The same over any list of events with their descriptor.
EventStreamResult<ProtocolPlorimethEventOverlayProjection> project_event_overlay_over(
    const ValidatedEventStreamDescriptor& descriptor, std::span<const EventRecord> events,
    const ProtocolPlorimethViewViewport& viewport, const ProtocolPlorimethEventOverlayFilter& filter,
    const ProtocolPlorimethEventOverlayBounds& bounds);

EventStreamResult<ProtocolPlorimethEventMarkerIndexEntry> build_event_marker(
    const ValidatedEventStreamDescriptor& descriptor, const EventRecord& event);

std::optional<std::string> event_payload_summary(std::span<const std::uint8_t> payload);
std::string short_action_name(std::string_view action_id);
