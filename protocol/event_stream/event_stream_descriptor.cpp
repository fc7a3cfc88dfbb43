/*
 * Binds the descriptor types to their wire keys, from the payload layouts up to the descriptor
 * itself. A required key must be present when reading, while a defaulted one may be missing and
 * leaves the member at its default. The write rule beside a defaulted key says which value is left
 * out, so a missing key and a default value come to the same thing after a round trip.
 */
#include "protocol/event_stream/event_stream_descriptor.h"

#include "protocol/codec/declare.h"

PLORIMETH_VARIANT_RECORD(ProtocolEventStreamPayloadLayoutNone);
PLORIMETH_VARIANT_RECORD(ProtocolEventStreamPayloadLayoutFixedBytes, required("size", &T::size));
PLORIMETH_VARIANT_RECORD(ProtocolEventStreamPayloadLayoutFixedFields, required("schema_ref", &T::schema_ref),
                         required("size", &T::size));
PLORIMETH_VARIANT_RECORD(ProtocolEventStreamPayloadLayoutVariableBytes, required("max_size", &T::max_size));
PLORIMETH_VARIANT_RECORD(ProtocolEventStreamPayloadLayoutPayloadRef, required("max_size", &T::max_size));
// The entries stand in the order of the std::variant alternatives and name no C++ type, so keep
// both lists in step. A FixedBytes layout of size 8 is written as {"fixed_bytes":{"size":8}},
// while the first alternative is the plain string "none".
PLORIMETH_UNION(ProtocolEventStreamPayloadLayout, "", bare("none", "None"), fields_variant("fixed_bytes", "FixedBytes"),
                fields_variant("fixed_fields", "FixedFields"), fields_variant("variable_bytes", "VariableBytes"),
                fields_variant("payload_ref", "PayloadRef"));

// A kind without event_kind_role reads as marker, and marker is left out again when written;
// structural is always spelled out.
PLORIMETH_RECORD(ProtocolEventStreamEventKindDescriptor, required("index", &T::index), required("id", &T::id),
                 defaulted("display_label", &T::display_label, WriteRule::omit_absent),
                 defaulted("event_kind_role", &T::event_kind_role, WriteRule::omit_default),
                 required("source_policy", &T::source_policy), required("payload_layout", &T::payload_layout),
                 required("presence_bitset_bits", &T::presence_bitset_bits));

PLORIMETH_RECORD(ProtocolEventStreamSourceDescriptor, required("index", &T::index), required("id", &T::id),
                 defaulted("display_label", &T::display_label, WriteRule::omit_absent),
                 required("source_kind", &T::source_kind));

PLORIMETH_RECORD(ProtocolEventStreamEventFlagDescriptor, required("index", &T::index), required("id", &T::id));

PLORIMETH_RECORD(ProtocolEventStreamContinuousAcquisition, required("completeness", &T::completeness),
                 defaulted("max_sustained_events_per_second", &T::max_sustained_events_per_second,
                           WriteRule::omit_absent));

// available is required, so a false value is still stated. An absent capacity drops its key, which
// keeps an unknown capacity apart from a stated 0.
PLORIMETH_RECORD(ProtocolEventStreamAcquisitionBuffer, required("buffer_kind", &T::buffer_kind),
                 required("available", &T::available),
                 defaulted("capacity_events", &T::capacity_events, WriteRule::omit_absent),
                 defaulted("capacity_bytes", &T::capacity_bytes, WriteRule::omit_absent),
                 defaulted("pre_trigger_capacity_events", &T::pre_trigger_capacity_events, WriteRule::omit_absent),
                 defaulted("pre_trigger_capacity_bytes", &T::pre_trigger_capacity_bytes, WriteRule::omit_absent),
                 defaulted("notes", &T::notes, WriteRule::omit_empty));

// No key is required here, so an empty object reads as the default capabilities.
PLORIMETH_RECORD(ProtocolEventStreamAcquisitionCapabilities, defaulted("modes", &T::modes, WriteRule::omit_empty),
                 defaulted("continuous", &T::continuous, WriteRule::omit_absent),
                 defaulted("buffers", &T::buffers, WriteRule::omit_empty),
                 defaulted("trigger_families", &T::trigger_families, WriteRule::omit_empty),
                 defaulted("limitations", &T::limitations, WriteRule::omit_empty));

PLORIMETH_RECORD(ProtocolEventStreamTimebase, required("timestamp_unit", &T::timestamp_unit),
                 required("origin", &T::origin));

// The three catalogs are required even when they are empty, unlike scene_views and views, whose
// keys disappear when the lists are empty.
PLORIMETH_RECORD(ProtocolEventStreamDescriptor, defaulted("scene_views", &T::scene_views, WriteRule::omit_empty),
                 defaulted("views", &T::views, WriteRule::omit_empty), required("format_id", &T::format_id),
                 required("format_version", &T::format_version), required("producer_id", &T::producer_id),
                 required("timebase", &T::timebase),
                 defaulted("acquisition_capabilities", &T::acquisition_capabilities, WriteRule::omit_default),
                 required("event_kinds", &T::event_kinds), required("sources", &T::sources),
                 required("event_flags", &T::event_flags));
