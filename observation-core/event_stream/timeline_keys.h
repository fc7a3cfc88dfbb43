#pragma once
// Keys of behavior-timeline states: how a key is read from an event payload,
// and the lanes generated for keys that a show_by_key mapping does not map.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "observation-core/event_stream/event_stream_error.h"
#include "observation-core/event_stream/event_stream_records.h"

EventStreamResult<std::int64_t> extract_payload_scalar(std::span<const std::uint8_t> payload,
                                                       const ProtocolBehaviorTimelinePayloadScalarExtractor& extractor);

using EventMappingList = std::vector<ProtocolBehaviorTimelineEventMapping>;

// The given list, or an expanded copy of it when some mapping asked for
// generated lanes; the given list must outlive this value.
class ExpandedMappings {
public:
    static ExpandedMappings borrowed(const EventMappingList& original) {
        ExpandedMappings m;
        m.original_ = &original;
        return m;
    }
    static ExpandedMappings owned(EventMappingList list) {
        ExpandedMappings m;
        m.owned_ = std::move(list);
        return m;
    }
    const EventMappingList& get() const { return original_ ? *original_ : owned_; }
    ExpandedMappings(ExpandedMappings&&) = default;
    ExpandedMappings& operator=(ExpandedMappings&&) = default;

private:
    ExpandedMappings() = default;
    const EventMappingList* original_ = nullptr;
    EventMappingList owned_;
};

// (mapping position, key) pairs known from a state snapshot.
using KnownMappingKeys = std::vector<std::pair<std::uint64_t, std::int64_t>>;

EventStreamResult<ExpandedMappings> expand_unmapped_key_lanes(const ValidatedEventStreamDescriptor& descriptor,
                                                              std::span<const EventRecord> events,
                                                              const EventMappingList& mappings,
                                                              const std::optional<KnownMappingKeys>& known,
                                                              std::span<const std::string> asked_lane_ids);

// "behavior.unmapped.<sha256>." before any "_" that collisions add.
std::string generated_lane_prefix(const ValidatedEventStreamDescriptor& descriptor,
                                  const ProtocolBehaviorTimelineEventMapping& mapping, std::uint64_t position);
