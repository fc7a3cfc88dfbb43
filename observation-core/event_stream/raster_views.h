#pragma once
// Raster views of an event stream: the descriptor checks, the role of each
// packet, how far a bounded recording must cut so that every view still
// starts on a key packet, and base64 for raster pages.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "observation-core/event_stream/event_stream_error.h"
#include "observation-core/event_stream/event_stream_records.h"

enum class ViewPacketKind : std::uint8_t { key, delta, unmapped };

struct ViewPacketRole {
    ViewPacketKind kind = ViewPacketKind::unmapped;
    // The view's id; points into the descriptor, empty for unmapped packets.
    const std::string* view_id = nullptr;
};

EventStreamResult<void> validate_raster_views(const ValidatedEventStreamDescriptor& descriptor);

ViewPacketRole map_view_packet(const ValidatedEventStreamDescriptor& descriptor, const EventRecord& event);

// How many of the oldest retained entries must go so that the rest plus the
// arriving packet fit `limit` and start each view on a key packet.
EventStreamResult<std::size_t> trim_dependency_groups(const ValidatedEventStreamDescriptor& descriptor,
                                                      std::span<const EventRecord> retained,
                                                      std::span<const std::uint64_t> sizes, const EventRecord& packet,
                                                      std::uint64_t packet_size, std::uint64_t limit);
