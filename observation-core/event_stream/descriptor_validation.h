#pragma once
// The gate between a descriptor as stored or sent and the form the rest of
// the event-stream core trusts, and the conversions to and from the protocol
// record.

#include <span>
#include <string>
#include <vector>
#include <string_view>

#include "observation-core/event_stream/event_stream_error.h"
#include "observation-core/event_stream/event_stream_records.h"
#include "protocol/event_stream/event_stream_descriptor.h"

EventStreamResult<ValidatedEventStreamDescriptor> validate_event_stream_descriptor(EventStreamDescriptor descriptor);

// "motor_speed" -> "Motor Speed"; empty when the id has no letter or digit.
std::string title_case_identifier(std::string_view id);

// The event-kind and source tables, entry by entry in order: texts copied,
// numbers and layouts taken over unchanged, every index carried.
std::vector<EventKindDescriptor> convert_event_kinds_from_protocol(
    std::span<const ProtocolEventStreamEventKindDescriptor> kinds);
std::vector<EventSourceDescriptor> convert_event_sources_from_protocol(
    std::span<const ProtocolEventStreamSourceDescriptor> sources);
std::vector<ProtocolEventStreamEventKindDescriptor> convert_event_kinds_to_protocol(
    std::span<const EventKindEntry> kinds);
std::vector<ProtocolEventStreamSourceDescriptor> convert_event_sources_to_protocol(
    std::span<const EventSourceEntry> sources);

EventStreamDescriptor convert_event_stream_descriptor_from_protocol(const ProtocolEventStreamDescriptor& descriptor);
ProtocolEventStreamDescriptor convert_validated_event_stream_descriptor_to_protocol(
    const ValidatedEventStreamDescriptor& descriptor);
