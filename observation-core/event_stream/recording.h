#pragma once
// The in-memory event-stream recording: loading a stored session, admitting
// chunks one at a time under the view rules and the byte limit, and the
// recording's time extent.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "observation-core/event_stream/event_stream_error.h"
#include "observation-core/event_stream/event_stream_records.h"
#include "observation-core/event_stream/raster_views.h"
#include "protocol/replay/event_stream_dumps.h"
#include "protocol/event_stream/event_stream_chunk.h"

struct EventStreamTimeExtent {
    std::uint64_t start = 0;
    std::uint64_t end_exclusive = 0;
    friend bool operator==(const EventStreamTimeExtent&, const EventStreamTimeExtent&) = default;
};

inline constexpr std::uint64_t event_stream_loader_limit_bytes = 16777216;  // 16 MiB

// On a refusal of one of the session's chunks (its bytes, or its events
// where they do not follow the ones before them), `refused_chunk` (when
// given) is set to its position; a refusal of the descriptor or the
// timeline leaves it unset.
EventStreamResult<EventStreamRecording> load_event_stream_recording(
    const ProtocolEventStreamInspectionSession& session, std::optional<std::size_t>* refused_chunk = nullptr);
EventStreamResult<void> admit_event_chunk(EventStreamRecording& recording, EventChunk chunk);
std::optional<EventStreamTimeExtent> event_stream_recording_time_extent(const EventStreamRecording& recording);
ProtocolEventStreamDescriptor convert_event_stream_recording_descriptor_to_protocol(
    const EventStreamRecording& recording);

// Steps of admission, named for the callers that need them alone.
void track_producer_sequences(EventStreamRecording& recording, std::span<const EventRecord> events);
void evict_rolling_window(EventStreamRecording& recording);
void record_recording_warning(EventStreamRecording& recording, std::string_view code, std::string_view message);
void prune_packet_dependencies(EventStreamRecording& recording);
const EventRecord* latest_view_packet(const EventStreamRecording& recording, const std::string& view_id);
EventStreamResult<std::uint64_t> retained_view_payload_bytes(const EventStreamRecording& recording,
                                                             const EventRecord& packet, const ViewPacketRole& role);
void remove_view_packets_of_view(EventStreamRecording& recording, const std::string& view_id);
std::vector<std::uint64_t> collect_retained_chunk_sizes(const EventStreamRecording& recording);
std::uint64_t recording_byte_size(const EventStreamRecording& recording);
