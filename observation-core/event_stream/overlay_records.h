#pragma once
// Records of the event overlay and of event markers.  Their protocol
// declarations are not on this branch yet, so they are held here as plain
// values for the stream core to fill.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/stored/event_stream_descriptor.h"

struct ProtocolPlorimethEventOverlayFilter {
    std::vector<std::string> event_kind_ids;
    std::vector<std::uint64_t> event_kind_indexes;
    std::vector<std::string> source_ids;
    std::vector<std::uint64_t> source_indexes;
    std::vector<ProtocolEventStreamEventKindRole> event_kind_roles;
};

enum class ProtocolPlorimethEventOverlayMarkerCoalescingPolicy : std::uint8_t { latest_wins_window };

struct ProtocolPlorimethEventOverlayMarkerCoalescing {
    ProtocolPlorimethEventOverlayMarkerCoalescingPolicy policy =
        ProtocolPlorimethEventOverlayMarkerCoalescingPolicy::latest_wins_window;
    std::uint64_t raw_marker_count = 0;
    std::uint64_t first_marker_timestamp = 0;
    std::uint64_t last_marker_timestamp = 0;
    std::uint64_t selected_marker_timestamp = 0;
    std::optional<std::string> selected_payload_summary;
    friend bool operator==(const ProtocolPlorimethEventOverlayMarkerCoalescing&,
                           const ProtocolPlorimethEventOverlayMarkerCoalescing&) = default;
};

struct ProtocolPlorimethEventOverlayMarker {
    std::uint64_t timestamp = 0;
    std::optional<std::uint64_t> source_timestamp;
    std::string event_kind_id;
    std::uint64_t event_kind_index = 0;
    ProtocolEventStreamEventKindRole event_kind_role = ProtocolEventStreamEventKindRole::marker;
    std::optional<std::string> source_id;
    std::optional<std::uint64_t> source_index;
    std::vector<std::string> event_flag_ids;
    std::vector<std::uint64_t> event_flag_indexes;
    std::optional<std::string> payload_summary;
    std::optional<ProtocolPlorimethEventOverlayMarkerCoalescing> coalescing;
    std::uint32_t x_bucket_index = 0;
    friend bool operator==(const ProtocolPlorimethEventOverlayMarker&,
                           const ProtocolPlorimethEventOverlayMarker&) = default;
};

struct ProtocolPlorimethEventOverlayProjection {
    std::optional<std::string> session_id;
    std::uint64_t visible_start_us = 0;
    std::uint64_t visible_end_us = 0;
    std::uint32_t drawable_device_pixel_width = 0;
    std::uint32_t bucket_count = 0;
    std::vector<ProtocolPlorimethEventOverlayMarker> markers;
    std::uint64_t matched_event_count = 0;
    std::uint64_t emitted_marker_count = 0;
    std::uint64_t omitted_marker_count = 0;
    bool truncated = false;
    std::vector<std::string> display_pressure;
};

struct ProtocolObservationReplayEventMarker {
    std::uint64_t timestamp_us = 0;
    std::string event_kind_id;
    std::uint64_t event_kind_index = 0;
    ProtocolEventStreamEventKindRole event_kind_role = ProtocolEventStreamEventKindRole::marker;
    std::optional<std::string> source_id;
    std::optional<std::uint64_t> source_index;
    friend bool operator==(const ProtocolObservationReplayEventMarker&,
                           const ProtocolObservationReplayEventMarker&) = default;
};

struct ProtocolObservationReplayEventMarkerIndex {
    std::vector<ProtocolObservationReplayEventMarker> markers;
    std::uint64_t total_count = 0;
    bool truncated = false;
};
