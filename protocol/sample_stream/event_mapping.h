/*
 * Models an event mapping as plain values that compare member by member. The mapping holds a
 * group, its lanes and one source; the source is either a transition or a begin/end pair, and each
 * of those carries an extractor for the key. An optional running context adds a second use of the
 * same extractor, for nesting depth. The codec declarations come last, once the types they name
 * are complete.
 */
#pragma once
// Behavior-timeline event mappings: lanes driven by the events of an event
// stream, with the payload extractor that finds each event's key.  Read from
// requests and from `behavior-timeline.json`; the event-stream core checks
// them against the stream's descriptor.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/sample_stream/timeline_mapping.h"
#include "protocol/common/validated_text.h"

enum class ProtocolBehaviorTimelinePayloadEndian : std::uint8_t { little, big };
enum class ProtocolBehaviorTimelineUnmappedKeyPolicy : std::uint8_t { drop, show_by_key };

// Describes where a number lies in an event payload: offset 4 with width 2 names bytes 4 and 5. A
// default-constructed extractor has width 0 and so covers no bytes.
struct ProtocolBehaviorTimelinePayloadScalarExtractor {
    std::uint64_t offset_bytes = 0;
    std::uint8_t width_bytes = 0;
    bool is_signed = false;  // key "signed"
    ProtocolBehaviorTimelinePayloadEndian endian = ProtocolBehaviorTimelinePayloadEndian::little;
    friend bool operator==(const ProtocolBehaviorTimelinePayloadScalarExtractor&,
                           const ProtocolBehaviorTimelinePayloadScalarExtractor&) = default;
};

struct ProtocolBehaviorTimelineRunningContextMapping {
    ProtocolBehaviorTimelinePayloadScalarExtractor nesting_depth;
    friend bool operator==(const ProtocolBehaviorTimelineRunningContextMapping&,
                           const ProtocolBehaviorTimelineRunningContextMapping&) = default;
};

struct ProtocolBehaviorTimelineEventTransition {
    std::string event_kind_id;
    ProtocolBehaviorTimelinePayloadScalarExtractor key;
    // Signed, so that a negative key can be named when the extractor has is_signed set.
    std::int64_t inactive_key = 0;
    friend bool operator==(const ProtocolBehaviorTimelineEventTransition&,
                           const ProtocolBehaviorTimelineEventTransition&) = default;
};

// One extractor serves both event kinds, so a single offset, width and byte order must fit the
// begin and the end payload.
struct ProtocolBehaviorTimelineEventBeginEnd {
    std::string begin_event_kind_id;
    std::string end_event_kind_id;
    ProtocolBehaviorTimelinePayloadScalarExtractor key;
    friend bool operator==(const ProtocolBehaviorTimelineEventBeginEnd&,
                           const ProtocolBehaviorTimelineEventBeginEnd&) = default;
};

// Which events drive the lanes; written as a one-key object named by the variant.
struct ProtocolBehaviorTimelineEventSource {
    using EventTransition = ProtocolBehaviorTimelineEventTransition;
    using EventBeginEnd = ProtocolBehaviorTimelineEventBeginEnd;
    // A default-constructed source holds an EventTransition, the first alternative; reordering the
    // list would change that.
    std::variant<EventTransition, EventBeginEnd> value;
    friend bool operator==(const ProtocolBehaviorTimelineEventSource&,
                           const ProtocolBehaviorTimelineEventSource&) = default;
};

struct ProtocolBehaviorTimelineEventMapping {
    Identifier group_id;
    std::string group_name;
    std::int32_t group_order = 0;
    ProtocolBehaviorTimelineGroupStacking group_stacking = ProtocolBehaviorTimelineGroupStacking::lane_rows;
    ProtocolBehaviorTimelineEventSource source;
    // The key may be missing from a document, so this initialiser also decides what such a
    // document means; changing it changes how existing mappings are read.
    ProtocolBehaviorTimelineUnmappedKeyPolicy unmapped_key_policy = ProtocolBehaviorTimelineUnmappedKeyPolicy::drop;
    std::vector<ProtocolBehaviorTimelineLaneMapping> lanes;
    // None means that no nesting depth is extracted, which differs from an extractor at offset 0.
    std::optional<ProtocolBehaviorTimelineRunningContextMapping> running_context;
    friend bool operator==(const ProtocolBehaviorTimelineEventMapping&,
                           const ProtocolBehaviorTimelineEventMapping&) = default;
};

PLORIMETH_CODEC_EXTERN(ProtocolBehaviorTimelinePayloadEndian);
PLORIMETH_CODEC_EXTERN(ProtocolBehaviorTimelineUnmappedKeyPolicy);
PLORIMETH_CODEC_EXTERN(ProtocolBehaviorTimelinePayloadScalarExtractor);
PLORIMETH_CODEC_EXTERN(ProtocolBehaviorTimelineRunningContextMapping);
PLORIMETH_CODEC_EXTERN(ProtocolBehaviorTimelineEventSource);
PLORIMETH_CODEC_EXTERN(ProtocolBehaviorTimelineEventMapping);
