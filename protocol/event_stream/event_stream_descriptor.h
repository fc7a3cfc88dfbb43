#pragma once
// The event-stream descriptor ("descriptor.json" of an event-stream artifact,
// and the descriptor carried by replay answers): timebase, event kinds,
// sources, flags, payload layouts and acquisition capabilities.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/event_stream/event_stream_views.h"

enum class ProtocolEventStreamTimebaseOrigin : std::uint8_t { session_start };
enum class ProtocolEventStreamEventKindRole : std::uint8_t { marker, structural };
enum class ProtocolEventStreamSourcePolicy : std::uint8_t { none, optional, required };
enum class ProtocolEventStreamAcquisitionMode : std::uint8_t {
    continuous, bounded_window, triggered_window };
enum class ProtocolEventStreamContinuousCompleteness : std::uint8_t {
    complete, best_effort, activity_only };
enum class ProtocolEventStreamAcquisitionBufferKind : std::uint8_t { on_target, hardware_trace };
enum class ProtocolEventStreamTriggerFamily : std::uint8_t {
    manual, event_keyed, cross_stream_sample_keyed, predicate_subset };

struct ProtocolEventStreamPayloadLayoutNone {
    friend bool operator==(const ProtocolEventStreamPayloadLayoutNone&,
                           const ProtocolEventStreamPayloadLayoutNone&) = default;
};
struct ProtocolEventStreamPayloadLayoutFixedBytes {
    std::uint64_t size = 0;
    friend bool operator==(const ProtocolEventStreamPayloadLayoutFixedBytes&,
                           const ProtocolEventStreamPayloadLayoutFixedBytes&) = default;
};
struct ProtocolEventStreamPayloadLayoutFixedFields {
    std::string schema_ref;
    std::uint64_t size = 0;
    friend bool operator==(const ProtocolEventStreamPayloadLayoutFixedFields&,
                           const ProtocolEventStreamPayloadLayoutFixedFields&) = default;
};
struct ProtocolEventStreamPayloadLayoutVariableBytes {
    std::uint64_t max_size = 0;
    friend bool operator==(const ProtocolEventStreamPayloadLayoutVariableBytes&,
                           const ProtocolEventStreamPayloadLayoutVariableBytes&) = default;
};
struct ProtocolEventStreamPayloadLayoutPayloadRef {
    std::uint64_t max_size = 0;
    friend bool operator==(const ProtocolEventStreamPayloadLayoutPayloadRef&,
                           const ProtocolEventStreamPayloadLayoutPayloadRef&) = default;
};

// Externally tagged: "none", or a one-key object holding the variant's fields.
struct ProtocolEventStreamPayloadLayout {
    std::variant<ProtocolEventStreamPayloadLayoutNone, ProtocolEventStreamPayloadLayoutFixedBytes,
                 ProtocolEventStreamPayloadLayoutFixedFields,
                 ProtocolEventStreamPayloadLayoutVariableBytes,
                 ProtocolEventStreamPayloadLayoutPayloadRef>
        value;
    friend bool operator==(const ProtocolEventStreamPayloadLayout&,
                           const ProtocolEventStreamPayloadLayout&) = default;
};

struct ProtocolEventStreamEventKindDescriptor {
    std::uint64_t index = 0;
    std::string id;
    std::optional<std::string> display_label;
    ProtocolEventStreamEventKindRole event_kind_role = ProtocolEventStreamEventKindRole::marker;
    ProtocolEventStreamSourcePolicy source_policy = ProtocolEventStreamSourcePolicy::none;
    ProtocolEventStreamPayloadLayout payload_layout;
    std::uint8_t presence_bitset_bits = 0;
    friend bool operator==(const ProtocolEventStreamEventKindDescriptor&,
                           const ProtocolEventStreamEventKindDescriptor&) = default;
};

struct ProtocolEventStreamSourceDescriptor {
    std::uint64_t index = 0;
    std::string id;
    std::optional<std::string> display_label;
    std::string source_kind;
    friend bool operator==(const ProtocolEventStreamSourceDescriptor&,
                           const ProtocolEventStreamSourceDescriptor&) = default;
};

struct ProtocolEventStreamEventFlagDescriptor {
    std::uint64_t index = 0;
    std::string id;
    friend bool operator==(const ProtocolEventStreamEventFlagDescriptor&,
                           const ProtocolEventStreamEventFlagDescriptor&) = default;
};

struct ProtocolEventStreamContinuousAcquisition {
    ProtocolEventStreamContinuousCompleteness completeness =
        ProtocolEventStreamContinuousCompleteness::complete;
    std::optional<std::uint64_t> max_sustained_events_per_second;
    friend bool operator==(const ProtocolEventStreamContinuousAcquisition&,
                           const ProtocolEventStreamContinuousAcquisition&) = default;
};

struct ProtocolEventStreamAcquisitionBuffer {
    ProtocolEventStreamAcquisitionBufferKind buffer_kind =
        ProtocolEventStreamAcquisitionBufferKind::on_target;
    bool available = false;
    std::optional<std::uint64_t> capacity_events;
    std::optional<std::uint64_t> capacity_bytes;
    std::optional<std::uint64_t> pre_trigger_capacity_events;
    std::optional<std::uint64_t> pre_trigger_capacity_bytes;
    std::vector<std::string> notes;
    friend bool operator==(const ProtocolEventStreamAcquisitionBuffer&,
                           const ProtocolEventStreamAcquisitionBuffer&) = default;
};

struct ProtocolEventStreamAcquisitionCapabilities {
    std::vector<ProtocolEventStreamAcquisitionMode> modes;
    std::optional<ProtocolEventStreamContinuousAcquisition> continuous;
    std::vector<ProtocolEventStreamAcquisitionBuffer> buffers;
    std::vector<ProtocolEventStreamTriggerFamily> trigger_families;
    std::vector<std::string> limitations;

    // The default capabilities: nothing declared.  The descriptor takes them
    // when its key is absent and leaves the key out when writing them.
    bool is_default() const {
        return modes.empty() && !continuous && buffers.empty() && trigger_families.empty() &&
               limitations.empty();
    }
    friend bool operator==(const ProtocolEventStreamAcquisitionCapabilities&,
                           const ProtocolEventStreamAcquisitionCapabilities&) = default;
};

struct ProtocolEventStreamTimebase {
    std::string timestamp_unit;
    ProtocolEventStreamTimebaseOrigin origin = ProtocolEventStreamTimebaseOrigin::session_start;
    friend bool operator==(const ProtocolEventStreamTimebase&,
                           const ProtocolEventStreamTimebase&) = default;
};

struct ProtocolEventStreamDescriptor {
    std::vector<ProtocolSceneView> scene_views;
    std::vector<ProtocolEventStreamView> views;
    std::string format_id;
    std::uint16_t format_version = 0;
    std::string producer_id;
    ProtocolEventStreamTimebase timebase;
    ProtocolEventStreamAcquisitionCapabilities acquisition_capabilities;
    std::vector<ProtocolEventStreamEventKindDescriptor> event_kinds;
    std::vector<ProtocolEventStreamSourceDescriptor> sources;
    std::vector<ProtocolEventStreamEventFlagDescriptor> event_flags;
    friend bool operator==(const ProtocolEventStreamDescriptor&,
                           const ProtocolEventStreamDescriptor&) = default;
};

PLORIMETH_CODEC_EXTERN(ProtocolEventStreamTimebaseOrigin);
PLORIMETH_CODEC_EXTERN(ProtocolEventStreamEventKindRole);
PLORIMETH_CODEC_EXTERN(ProtocolEventStreamSourcePolicy);
PLORIMETH_CODEC_EXTERN(ProtocolEventStreamAcquisitionMode);
PLORIMETH_CODEC_EXTERN(ProtocolEventStreamContinuousCompleteness);
PLORIMETH_CODEC_EXTERN(ProtocolEventStreamAcquisitionBufferKind);
PLORIMETH_CODEC_EXTERN(ProtocolEventStreamTriggerFamily);
PLORIMETH_CODEC_EXTERN(ProtocolEventStreamPayloadLayout);
PLORIMETH_CODEC_EXTERN(ProtocolEventStreamEventKindDescriptor);
PLORIMETH_CODEC_EXTERN(ProtocolEventStreamSourceDescriptor);
PLORIMETH_CODEC_EXTERN(ProtocolEventStreamEventFlagDescriptor);
PLORIMETH_CODEC_EXTERN(ProtocolEventStreamContinuousAcquisition);
PLORIMETH_CODEC_EXTERN(ProtocolEventStreamAcquisitionBuffer);
PLORIMETH_CODEC_EXTERN(ProtocolEventStreamAcquisitionCapabilities);
PLORIMETH_CODEC_EXTERN(ProtocolEventStreamTimebase);
PLORIMETH_CODEC_EXTERN(ProtocolEventStreamDescriptor);
