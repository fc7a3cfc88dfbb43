#include "protocol/event_stream/event_stream_descriptor.h"

#include "protocol/codec/declare.h"
#include "protocol/common/declare_enum.h"

PLORIMETH_STORED_ENUM(ProtocolEventStreamTimebaseOrigin, "session_start");
PLORIMETH_STORED_ENUM(ProtocolEventStreamEventKindRole, "marker", "structural");
PLORIMETH_STORED_ENUM(ProtocolEventStreamSourcePolicy, "none", "optional", "required");
PLORIMETH_STORED_ENUM(ProtocolEventStreamAcquisitionMode, "continuous", "bounded_window", "triggered_window");
PLORIMETH_STORED_ENUM(ProtocolEventStreamContinuousCompleteness, "complete", "best_effort", "activity_only");
PLORIMETH_STORED_ENUM(ProtocolEventStreamAcquisitionBufferKind, "on_target", "hardware_trace");
PLORIMETH_STORED_ENUM(ProtocolEventStreamTriggerFamily, "manual", "event_keyed", "cross_stream_sample_keyed",
            "predicate_subset");

template <> struct codec::RecordSpec<ProtocolEventStreamPayloadLayoutNone> {
    static constexpr auto fields = codec::fields();
};
template <> struct codec::RecordSpec<ProtocolEventStreamPayloadLayoutFixedBytes> {
    static constexpr auto fields =
        codec::fields(codec::required("size", &ProtocolEventStreamPayloadLayoutFixedBytes::size));
};
template <> struct codec::RecordSpec<ProtocolEventStreamPayloadLayoutFixedFields> {
    using T = ProtocolEventStreamPayloadLayoutFixedFields;
    static constexpr auto fields = codec::fields(codec::required("schema_ref", &T::schema_ref),
                                                 codec::required("size", &T::size));
};
template <> struct codec::RecordSpec<ProtocolEventStreamPayloadLayoutVariableBytes> {
    static constexpr auto fields = codec::fields(
        codec::required("max_size", &ProtocolEventStreamPayloadLayoutVariableBytes::max_size));
};
template <> struct codec::RecordSpec<ProtocolEventStreamPayloadLayoutPayloadRef> {
    static constexpr auto fields = codec::fields(
        codec::required("max_size", &ProtocolEventStreamPayloadLayoutPayloadRef::max_size));
};
template <> struct codec::UnionSpec<ProtocolEventStreamPayloadLayout> {
    static constexpr std::string_view type_name = "ProtocolEventStreamPayloadLayout";
    static constexpr auto variants = codec::variants(
        codec::bare("none", "None"), codec::fields_variant("fixed_bytes", "FixedBytes"),
        codec::fields_variant("fixed_fields", "FixedFields"),
        codec::fields_variant("variable_bytes", "VariableBytes"),
        codec::fields_variant("payload_ref", "PayloadRef"));
};

template <> struct codec::RecordSpec<ProtocolEventStreamEventKindDescriptor> {
    using T = ProtocolEventStreamEventKindDescriptor;
    static constexpr std::string_view type_name = "ProtocolEventStreamEventKindDescriptor";
    static constexpr auto fields = codec::fields(
        codec::required("index", &T::index), codec::required("id", &T::id),
        codec::defaulted("display_label", &T::display_label, codec::WriteRule::omit_absent),
        codec::defaulted("event_kind_role", &T::event_kind_role, codec::WriteRule::omit_default),
        codec::required("source_policy", &T::source_policy),
        codec::required("payload_layout", &T::payload_layout),
        codec::required("presence_bitset_bits", &T::presence_bitset_bits));
};

template <> struct codec::RecordSpec<ProtocolEventStreamSourceDescriptor> {
    using T = ProtocolEventStreamSourceDescriptor;
    static constexpr std::string_view type_name = "ProtocolEventStreamSourceDescriptor";
    static constexpr auto fields = codec::fields(
        codec::required("index", &T::index), codec::required("id", &T::id),
        codec::defaulted("display_label", &T::display_label, codec::WriteRule::omit_absent),
        codec::required("source_kind", &T::source_kind));
};

template <> struct codec::RecordSpec<ProtocolEventStreamEventFlagDescriptor> {
    using T = ProtocolEventStreamEventFlagDescriptor;
    static constexpr std::string_view type_name = "ProtocolEventStreamEventFlagDescriptor";
    static constexpr auto fields =
        codec::fields(codec::required("index", &T::index), codec::required("id", &T::id));
};

template <> struct codec::RecordSpec<ProtocolEventStreamContinuousAcquisition> {
    using T = ProtocolEventStreamContinuousAcquisition;
    static constexpr std::string_view type_name = "ProtocolEventStreamContinuousAcquisition";
    static constexpr auto fields = codec::fields(
        codec::required("completeness", &T::completeness),
        codec::defaulted("max_sustained_events_per_second", &T::max_sustained_events_per_second,
                         codec::WriteRule::omit_absent));
};

template <> struct codec::RecordSpec<ProtocolEventStreamAcquisitionBuffer> {
    using T = ProtocolEventStreamAcquisitionBuffer;
    static constexpr std::string_view type_name = "ProtocolEventStreamAcquisitionBuffer";
    static constexpr auto fields = codec::fields(
        codec::required("buffer_kind", &T::buffer_kind),
        codec::required("available", &T::available),
        codec::defaulted("capacity_events", &T::capacity_events, codec::WriteRule::omit_absent),
        codec::defaulted("capacity_bytes", &T::capacity_bytes, codec::WriteRule::omit_absent),
        codec::defaulted("pre_trigger_capacity_events", &T::pre_trigger_capacity_events,
                         codec::WriteRule::omit_absent),
        codec::defaulted("pre_trigger_capacity_bytes", &T::pre_trigger_capacity_bytes,
                         codec::WriteRule::omit_absent),
        codec::defaulted("notes", &T::notes, codec::WriteRule::omit_empty));
};

template <> struct codec::RecordSpec<ProtocolEventStreamAcquisitionCapabilities> {
    using T = ProtocolEventStreamAcquisitionCapabilities;
    static constexpr std::string_view type_name = "ProtocolEventStreamAcquisitionCapabilities";
    static constexpr auto fields = codec::fields(
        codec::defaulted("modes", &T::modes, codec::WriteRule::omit_empty),
        codec::defaulted("continuous", &T::continuous, codec::WriteRule::omit_absent),
        codec::defaulted("buffers", &T::buffers, codec::WriteRule::omit_empty),
        codec::defaulted("trigger_families", &T::trigger_families, codec::WriteRule::omit_empty),
        codec::defaulted("limitations", &T::limitations, codec::WriteRule::omit_empty));
};

template <> struct codec::RecordSpec<ProtocolEventStreamTimebase> {
    using T = ProtocolEventStreamTimebase;
    static constexpr std::string_view type_name = "ProtocolEventStreamTimebase";
    static constexpr auto fields = codec::fields(
        codec::required("timestamp_unit", &T::timestamp_unit), codec::required("origin", &T::origin));
};

template <> struct codec::RecordSpec<ProtocolEventStreamDescriptor> {
    using T = ProtocolEventStreamDescriptor;
    static constexpr std::string_view type_name = "ProtocolEventStreamDescriptor";
    static constexpr auto fields = codec::fields(
        codec::defaulted("scene_views", &T::scene_views, codec::WriteRule::omit_empty),
        codec::defaulted("views", &T::views, codec::WriteRule::omit_empty),
        codec::required("format_id", &T::format_id),
        codec::required("format_version", &T::format_version),
        codec::required("producer_id", &T::producer_id),
        codec::required("timebase", &T::timebase),
        codec::defaulted("acquisition_capabilities", &T::acquisition_capabilities,
                         codec::WriteRule::omit_default),
        codec::required("event_kinds", &T::event_kinds),
        codec::required("sources", &T::sources),
        codec::required("event_flags", &T::event_flags));
};

template struct codec::Codec<ProtocolEventStreamPayloadLayout>;
template struct codec::Codec<ProtocolEventStreamEventKindDescriptor>;
template struct codec::Codec<ProtocolEventStreamSourceDescriptor>;
template struct codec::Codec<ProtocolEventStreamEventFlagDescriptor>;
template struct codec::Codec<ProtocolEventStreamContinuousAcquisition>;
template struct codec::Codec<ProtocolEventStreamAcquisitionBuffer>;
template struct codec::Codec<ProtocolEventStreamAcquisitionCapabilities>;
template struct codec::Codec<ProtocolEventStreamTimebase>;
template struct codec::Codec<ProtocolEventStreamDescriptor>;
