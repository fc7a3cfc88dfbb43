#pragma once
// The gate between a descriptor as stored or sent and the form the rest of
// the event-stream core trusts, and the conversions to and from the protocol
// record.

#include <string>
#include <string_view>

#include "observation-core/event_stream/event_stream_error.h"
#include "observation-core/event_stream/event_stream_records.h"
#include "protocol/stored/event_stream_descriptor.h"

EventStreamResult<ValidatedEventStreamDescriptor> validate_event_stream_descriptor(EventStreamDescriptor descriptor);

// "motor_speed" -> "Motor Speed"; empty when the id has no letter or digit.
std::string title_case_identifier(std::string_view id);

EventStreamDescriptor convert_event_stream_descriptor_from_protocol(const ProtocolEventStreamDescriptor& descriptor);
ProtocolEventStreamDescriptor convert_validated_event_stream_descriptor_to_protocol(
    const ValidatedEventStreamDescriptor& descriptor);
