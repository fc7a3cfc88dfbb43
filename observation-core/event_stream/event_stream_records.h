#pragma once
// The records the event-stream core passes between its steps: the descriptor
// before and after validation, decoded chunks and events, the recording with
// its options and warnings, and behavior-timeline diagnostics.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "observation-core/event_stream/inline_vector.h"
#include "protocol/sample_stream/event_mapping.h"
#include "protocol/event_stream/event_stream_descriptor.h"
#include "protocol/replay/replay_enumerations.h"

// Catalogue entries as stored or sent: an index may be left to validation.
struct EventKindDescriptor {
    std::optional<std::uint64_t> index;
    std::string id;
    std::optional<std::string> display_label;
    ProtocolEventStreamEventKindRole event_kind_role = ProtocolEventStreamEventKindRole::marker;
    ProtocolEventStreamSourcePolicy source_policy = ProtocolEventStreamSourcePolicy::none;
    ProtocolEventStreamPayloadLayout payload_layout;
    std::uint8_t presence_bitset_bits = 0;
};
struct EventSourceDescriptor {
    std::optional<std::uint64_t> index;
    std::string id;
    std::optional<std::string> display_label;
    std::string source_kind;
};
struct EventFlagDescriptor {
    std::optional<std::uint64_t> index;
    std::string id;
};

// The fields a descriptor keeps unchanged through validation.
struct EventStreamDescriptorHeader {
    std::vector<ProtocolSceneView> scene_views;
    std::vector<ProtocolEventStreamView> views;
    std::string format_id;
    std::uint16_t format_version = 0;
    std::string producer_id;
    ProtocolEventStreamTimebase timebase;
    ProtocolEventStreamAcquisitionCapabilities acquisition_capabilities;

    bool has_views() const { return !scene_views.empty() || !views.empty(); }
};

struct EventStreamDescriptor : EventStreamDescriptorHeader {
    std::vector<EventKindDescriptor> event_kinds;
    std::vector<EventSourceDescriptor> sources;
    std::vector<EventFlagDescriptor> event_flags;
};

struct EventKindEntry {
    std::string id;
    std::optional<std::string> display_label;
    ProtocolEventStreamPayloadLayout payload_layout;
    std::uint64_t index = 0;
    ProtocolEventStreamEventKindRole event_kind_role = ProtocolEventStreamEventKindRole::marker;
    ProtocolEventStreamSourcePolicy source_policy = ProtocolEventStreamSourcePolicy::none;
    std::uint8_t presence_bitset_bits = 0;
    friend bool operator==(const EventKindEntry&, const EventKindEntry&) = default;
};
struct EventSourceEntry {
    std::string id;
    std::optional<std::string> display_label;
    std::string source_kind;
    std::uint64_t index = 0;
    friend bool operator==(const EventSourceEntry&, const EventSourceEntry&) = default;
};
struct EventFlagEntry {
    std::string id;
    std::uint64_t index = 0;
    friend bool operator==(const EventFlagEntry&, const EventFlagEntry&) = default;
};

// Within each table the indexes are exactly 0..n-1 and the ids unique; every
// presence width is at most 64; at least one event kind exists.
struct ValidatedEventStreamDescriptor : EventStreamDescriptorHeader {
    std::vector<EventKindEntry> event_kinds;
    std::vector<EventSourceEntry> sources;
    std::vector<EventFlagEntry> event_flags;

    // Lookups by index; the validated tables are small and unordered by index.
    const EventKindEntry* kind_by_index(std::uint64_t index) const;
    const EventKindEntry* kind_by_id(std::string_view id) const;
    const EventSourceEntry* source_by_index(std::uint64_t index) const;
    const EventFlagEntry* flag_by_index(std::uint64_t index) const;
};

// 0 for none, the size of a fixed layout, the maximum of a variable one.
std::uint64_t event_kind_payload_size(const ProtocolEventStreamPayloadLayout& layout);

struct EventChunk {
    std::optional<std::uint64_t> checksum;
    std::vector<std::uint8_t> body;
    std::uint64_t sequence = 0;
    std::uint64_t record_count = 0;
    std::uint64_t base_timestamp = 0;
    std::uint64_t first_timestamp_delta = 0;
    std::uint64_t last_timestamp_delta = 0;
    std::uint64_t chunk_flags = 0;
    std::uint8_t chunk_kind_code = 16;
    friend bool operator==(const EventChunk&, const EventChunk&) = default;
};

using EventPayload = InlineVector<std::uint8_t, 16>;
using EventFlagIndexes = InlineVector<std::uint64_t, 2>;

struct EventRecord {
    std::optional<std::uint64_t> source_index;
    std::optional<std::uint64_t> sequence;
    std::optional<std::uint64_t> auxiliary_value;
    EventFlagIndexes flag_indexes;
    EventPayload payload;
    std::uint64_t timestamp = 0;
    std::uint64_t event_kind_index = 0;
    friend bool operator==(const EventRecord&, const EventRecord&) = default;
};

struct EventStreamRecordingOptions {
    std::uint64_t recording_limit_bytes = 0;
    bool limit_enforced = false;
    bool rolling_window = false;
};

inline constexpr std::uint64_t event_stream_recording_limit_cap = 67108864;  // 64 MiB
inline std::uint64_t effective_recording_limit(const EventStreamRecordingOptions& o) {
    return o.recording_limit_bytes < event_stream_recording_limit_cap ? o.recording_limit_bytes
                                                                      : event_stream_recording_limit_cap;
}

struct EventStreamRecordingWarning {
    std::string code;
    std::string message;
    friend bool operator==(const EventStreamRecordingWarning&, const EventStreamRecordingWarning&) = default;
};

struct EventStreamRecording {
    std::optional<std::uint64_t> last_timestamp;
    std::optional<std::uint64_t> last_producer_sequence;
    ValidatedEventStreamDescriptor descriptor;
    std::vector<ProtocolBehaviorTimelineEventMapping> behavior_timeline;
    std::vector<EventChunk> retained_chunks;
    std::vector<EventRecord> events;
    std::vector<EventRecord> view_packets;
    std::vector<EventStreamRecordingWarning> warnings;
    EventStreamRecordingOptions options;
    std::unordered_map<std::string, std::uint64_t> view_key_sequences;
    std::unordered_map<std::uint64_t, std::optional<std::uint64_t>> packet_dependencies;
    std::unordered_map<std::string, std::uint64_t> producer_event_flag_counts;
    std::uint64_t accepted_event_count = 0;
    std::uint64_t dropped_event_count = 0;
    std::uint64_t limit_dropped_event_count = 0;
    std::uint64_t overwritten_event_count = 0;
    std::uint64_t transport_loss_count = 0;
    // Events at the incomplete edges of a fixed capture window.  No admission
    // of this system opens such a window, so both stay 0; the session summary
    // still reports them as loss.
    std::uint64_t capture_pre_window_incomplete_count = 0;
    std::uint64_t capture_post_window_incomplete_count = 0;
    bool storage_enabled = true;
    bool history_enabled = true;
    bool limit_reached = false;
    // What the storage and visualization sinks made of the stream.  Loading
    // asks for neither sink (and enforces no byte limit), so a loaded
    // recording reports both as not requested.
    ProtocolEventStreamSinkAdmissionStatus storage_admission = ProtocolEventStreamSinkAdmissionStatus::not_requested;
    ProtocolEventStreamSinkAdmissionStatus visualization_admission =
        ProtocolEventStreamSinkAdmissionStatus::not_requested;
    // Live sequences of `events` and `view_packets` with their counts, so that
    // pruning `packet_dependencies` costs one lookup per key instead of a scan
    // of both lists per admitted packet.
    std::unordered_map<std::uint64_t, std::uint64_t> live_packet_sequences;
    std::vector<std::uint64_t> dead_packet_sequences;
    // Sum of the retained chunks' body sizes, kept as chunks come and go.
    std::uint64_t retained_body_bytes = 0;
};

enum class BehaviorTimelineDiagnosticSeverity : std::uint8_t { error, warning };

struct BehaviorTimelineDiagnostic {
    std::string code;
    std::string path;
    std::string message;
    BehaviorTimelineDiagnosticSeverity severity = BehaviorTimelineDiagnosticSeverity::error;
    friend bool operator==(const BehaviorTimelineDiagnostic&, const BehaviorTimelineDiagnostic&) = default;
};

void push_error_diagnostic(std::vector<BehaviorTimelineDiagnostic>& list, std::string_view code, std::string path,
                           std::string_view message);
void push_diagnostic(std::vector<BehaviorTimelineDiagnostic>& list, std::string_view code,
                     BehaviorTimelineDiagnosticSeverity severity, std::string path, std::string message);

// Saturating counter arithmetic used throughout the recording.
inline std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
    std::uint64_t r = 0;
    return __builtin_add_overflow(a, b, &r) ? UINT64_MAX : r;
}
