#pragma once
// Records of the event overlay and of event markers.  Their protocol
// declarations are not on this branch yet, so they are held here as plain
// values for the stream core to fill.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/sample_stream/plot_view_projection.h"
#include "protocol/sample_stream/plot_view_request.h"
#include "protocol/stored/event_stream_descriptor.h"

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
