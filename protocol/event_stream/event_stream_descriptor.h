/*
 * Models an event-stream descriptor as plain values that the codec fills and writes. The
 * descriptor owns its parts by value, so a copy shares nothing with its source. Event kinds,
 * sources and flags are three catalogs whose entries carry their index as a member, apart from
 * their position in the vector. The types accept duplicate ids and indexes; EventStreamError has
 * cases for reporting them. Default member values matter, because some keys may be missing when a
 * descriptor is read.
 */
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

// With a single enumerator, the origin can hold session_start and no other name.
PLORIMETH_ENUM(ProtocolEventStreamTimebaseOrigin, session_start);
PLORIMETH_ENUM(ProtocolEventStreamEventKindRole, marker, structural);
PLORIMETH_ENUM(ProtocolEventStreamSourcePolicy, none, optional, required);
PLORIMETH_ENUM(ProtocolEventStreamAcquisitionMode, continuous, bounded_window, triggered_window);
PLORIMETH_ENUM(ProtocolEventStreamContinuousCompleteness, complete, best_effort, activity_only);
PLORIMETH_ENUM(ProtocolEventStreamAcquisitionBufferKind, on_target, hardware_trace);
PLORIMETH_ENUM(ProtocolEventStreamTriggerFamily, manual, event_keyed, cross_stream_sample_keyed, predicate_subset);

// Has no fields, so two values of this type always compare equal. It marks a kind without a
// payload layout.
struct ProtocolEventStreamPayloadLayoutNone {
    friend bool operator==(const ProtocolEventStreamPayloadLayoutNone&,
                           const ProtocolEventStreamPayloadLayoutNone&) = default;
};
struct ProtocolEventStreamPayloadLayoutFixedBytes {
    std::uint64_t size = 0;
    friend bool operator==(const ProtocolEventStreamPayloadLayoutFixedBytes&,
                           const ProtocolEventStreamPayloadLayoutFixedBytes&) = default;
};
// Pairs the size with a schema_ref; the reference is plain text and is not resolved here.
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
// Has the same single field as VariableBytes but stays a type of its own, so the variant can tell
// the two layouts apart.
struct ProtocolEventStreamPayloadLayoutPayloadRef {
    std::uint64_t max_size = 0;
    friend bool operator==(const ProtocolEventStreamPayloadLayoutPayloadRef&,
                           const ProtocolEventStreamPayloadLayoutPayloadRef&) = default;
};

// Externally tagged: "none", or a one-key object holding the variant's fields.
struct ProtocolEventStreamPayloadLayout {
    // PayloadLayoutNone comes first, so a default-built layout is "none". Moving another
    // alternative to the front would change that default for new event kinds.
    std::variant<ProtocolEventStreamPayloadLayoutNone, ProtocolEventStreamPayloadLayoutFixedBytes,
                 ProtocolEventStreamPayloadLayoutFixedFields, ProtocolEventStreamPayloadLayoutVariableBytes,
                 ProtocolEventStreamPayloadLayoutPayloadRef>
        value;
    // Compares the active alternative before its fields: VariableBytes and PayloadRef, both with
    // max_size 64, are not equal.
    friend bool operator==(const ProtocolEventStreamPayloadLayout&, const ProtocolEventStreamPayloadLayout&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolEventStreamPayloadLayout);
};

struct ProtocolEventStreamEventKindDescriptor {
    // Stored as data and not derived from the position in event_kinds, so sorting or filtering the
    // vector does not renumber the kinds.
    std::uint64_t index = 0;
    std::string id;
    std::optional<std::string> display_label;
    // This default stands in when the key is missing, so changing it would change the meaning of
    // descriptors that leave the role out.
    ProtocolEventStreamEventKindRole event_kind_role = ProtocolEventStreamEventKindRole::marker;
    ProtocolEventStreamSourcePolicy source_policy = ProtocolEventStreamSourcePolicy::none;
    ProtocolEventStreamPayloadLayout payload_layout;
    // A count of bits and not the bitset itself. The type allows 0 to 255, and any tighter range
    // has to be checked elsewhere.
    std::uint8_t presence_bitset_bits = 0;
    friend bool operator==(const ProtocolEventStreamEventKindDescriptor&,
                           const ProtocolEventStreamEventKindDescriptor&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolEventStreamEventKindDescriptor);
};

struct ProtocolEventStreamSourceDescriptor {
    std::uint64_t index = 0;
    std::string id;
    std::optional<std::string> display_label;
    // Free text and not an enumeration, so an unfamiliar kind of source can still be held.
    std::string source_kind;
    friend bool operator==(const ProtocolEventStreamSourceDescriptor&,
                           const ProtocolEventStreamSourceDescriptor&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolEventStreamSourceDescriptor);
};

struct ProtocolEventStreamEventFlagDescriptor {
    std::uint64_t index = 0;
    std::string id;
    friend bool operator==(const ProtocolEventStreamEventFlagDescriptor&,
                           const ProtocolEventStreamEventFlagDescriptor&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolEventStreamEventFlagDescriptor);
};

struct ProtocolEventStreamContinuousAcquisition {
    ProtocolEventStreamContinuousCompleteness completeness = ProtocolEventStreamContinuousCompleteness::complete;
    // Absent means that no rate was stated, which is different from a stated rate of 0.
    std::optional<std::uint64_t> max_sustained_events_per_second;
    friend bool operator==(const ProtocolEventStreamContinuousAcquisition&,
                           const ProtocolEventStreamContinuousAcquisition&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolEventStreamContinuousAcquisition);
};

struct ProtocolEventStreamAcquisitionBuffer {
    ProtocolEventStreamAcquisitionBufferKind buffer_kind = ProtocolEventStreamAcquisitionBufferKind::on_target;
    // Starts as false, so a buffer built in code has to be marked available explicitly.
    bool available = false;
    std::optional<std::uint64_t> capacity_events;
    std::optional<std::uint64_t> capacity_bytes;
    // Events and bytes are separate optional measures; a buffer may state either, both or neither,
    // and nothing here derives one from the other.
    std::optional<std::uint64_t> pre_trigger_capacity_events;
    std::optional<std::uint64_t> pre_trigger_capacity_bytes;
    std::vector<std::string> notes;
    friend bool operator==(const ProtocolEventStreamAcquisitionBuffer&,
                           const ProtocolEventStreamAcquisitionBuffer&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolEventStreamAcquisitionBuffer);
};

struct ProtocolEventStreamAcquisitionCapabilities {
    std::vector<ProtocolEventStreamAcquisitionMode> modes;
    // Independent of modes: the type does not require this part when modes lists continuous, nor
    // forbid it when modes lacks it.
    std::optional<ProtocolEventStreamContinuousAcquisition> continuous;
    std::vector<ProtocolEventStreamAcquisitionBuffer> buffers;
    std::vector<ProtocolEventStreamTriggerFamily> trigger_families;
    std::vector<std::string> limitations;

    // The default capabilities: nothing declared.  The descriptor takes them
    // when its key is absent and leaves the key out when writing them.
    bool is_default() const {
        // Tests each of the five members, so a new member must be added here too; otherwise
        // capabilities that set it alone would count as default and be dropped on writing. A
        // present continuous part makes this false whatever its values are.
        return modes.empty() && !continuous && buffers.empty() && trigger_families.empty() && limitations.empty();
    }
    friend bool operator==(const ProtocolEventStreamAcquisitionCapabilities&,
                           const ProtocolEventStreamAcquisitionCapabilities&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolEventStreamAcquisitionCapabilities);
};

struct ProtocolEventStreamTimebase {
    // Kept as text, so a unit is not checked against a list of known names here.
    std::string timestamp_unit;
    ProtocolEventStreamTimebaseOrigin origin = ProtocolEventStreamTimebaseOrigin::session_start;
    friend bool operator==(const ProtocolEventStreamTimebase&, const ProtocolEventStreamTimebase&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolEventStreamTimebase);
};

// The root value of this header. Kinds, sources and flags each have their own index and id
// members, so index 0 may appear once in each catalog without a clash between them.
struct ProtocolEventStreamDescriptor {
    std::vector<ProtocolSceneView> scene_views;
    std::vector<ProtocolEventStreamView> views;
    std::string format_id;
    // Sixteen bits wide, the same width as the version in EventStreamError::InvalidFormat, so a
    // version can be reported there without narrowing.
    std::uint16_t format_version = 0;
    std::string producer_id;
    ProtocolEventStreamTimebase timebase;
    ProtocolEventStreamAcquisitionCapabilities acquisition_capabilities;
    std::vector<ProtocolEventStreamEventKindDescriptor> event_kinds;
    std::vector<ProtocolEventStreamSourceDescriptor> sources;
    std::vector<ProtocolEventStreamEventFlagDescriptor> event_flags;
    friend bool operator==(const ProtocolEventStreamDescriptor&, const ProtocolEventStreamDescriptor&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolEventStreamDescriptor);
};
