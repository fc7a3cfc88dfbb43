/*
 * Ties the event-mapping structs to their JSON keys. A mapping reads its source through the union,
 * which hands the body to one of two variant records, and both of these find the key through the
 * same scalar extractor table.
 */
#include "protocol/sample_stream/event_mapping.h"

#include "protocol/codec/declare.h"

// The key signed is a C++ keyword, so the member is called is_signed.
PLORIMETH_RECORD(ProtocolBehaviorTimelinePayloadScalarExtractor, required("offset_bytes", &T::offset_bytes),
                 required("width_bytes", &T::width_bytes), required("signed", &T::is_signed),
                 required("endian", &T::endian));

PLORIMETH_RECORD(ProtocolBehaviorTimelineRunningContextMapping, required("nesting_depth", &T::nesting_depth));

// inactive_key is required, so an inactive key of 0 must be spelled out.
PLORIMETH_VARIANT_RECORD(ProtocolBehaviorTimelineEventTransition, required("event_kind_id", &T::event_kind_id),
                         required("key", &T::key), required("inactive_key", &T::inactive_key));

PLORIMETH_VARIANT_RECORD(ProtocolBehaviorTimelineEventBeginEnd,
                         required("begin_event_kind_id", &T::begin_event_kind_id),
                         required("end_event_kind_id", &T::end_event_kind_id), required("key", &T::key));

// The variants are listed in the order of the std::variant alternatives in the header.
PLORIMETH_UNION(ProtocolBehaviorTimelineEventSource, "", fields_variant("event_transition", "EventTransition"),
                fields_variant("event_begin_end", "EventBeginEnd"));

PLORIMETH_RECORD(ProtocolBehaviorTimelineEventMapping, required("group_id", &T::group_id),
                 required("group_name", &T::group_name), required("group_order", &T::group_order),
                 required("group_stacking", &T::group_stacking), required("source", &T::source),
                 defaulted("unmapped_key_policy", &T::unmapped_key_policy),
                 defaulted("lanes", &T::lanes, WriteRule::omit_empty),
                 defaulted("running_context", &T::running_context, WriteRule::omit_absent));
