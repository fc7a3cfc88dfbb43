#include "protocol/sample_stream/event_mapping.h"

#include "protocol/codec/declare.h"

template <> struct codec::EnumSpec<ProtocolBehaviorTimelinePayloadEndian> {
    static constexpr std::string_view type_name = "ProtocolBehaviorTimelinePayloadEndian";
    static constexpr std::array<std::string_view, 2> names = {"little", "big"};
};

template <> struct codec::EnumSpec<ProtocolBehaviorTimelineUnmappedKeyPolicy> {
    static constexpr std::string_view type_name = "ProtocolBehaviorTimelineUnmappedKeyPolicy";
    static constexpr std::array<std::string_view, 2> names = {"drop", "show_by_key"};
};

template <> struct codec::RecordSpec<ProtocolBehaviorTimelinePayloadScalarExtractor> {
    using T = ProtocolBehaviorTimelinePayloadScalarExtractor;
    static constexpr std::string_view type_name = "ProtocolBehaviorTimelinePayloadScalarExtractor";
    static constexpr auto fields = codec::fields(codec::required("offset_bytes", &T::offset_bytes),
                                                 codec::required("width_bytes", &T::width_bytes),
                                                 codec::required("signed", &T::is_signed),
                                                 codec::required("endian", &T::endian));
};

template <> struct codec::RecordSpec<ProtocolBehaviorTimelineRunningContextMapping> {
    using T = ProtocolBehaviorTimelineRunningContextMapping;
    static constexpr std::string_view type_name = "ProtocolBehaviorTimelineRunningContextMapping";
    static constexpr auto fields = codec::fields(codec::required("nesting_depth", &T::nesting_depth));
};

template <> struct codec::RecordSpec<ProtocolBehaviorTimelineEventTransition> {
    using T = ProtocolBehaviorTimelineEventTransition;
    static constexpr auto fields = codec::fields(codec::required("event_kind_id", &T::event_kind_id),
                                                 codec::required("key", &T::key),
                                                 codec::required("inactive_key", &T::inactive_key));
};

template <> struct codec::RecordSpec<ProtocolBehaviorTimelineEventBeginEnd> {
    using T = ProtocolBehaviorTimelineEventBeginEnd;
    static constexpr auto fields = codec::fields(codec::required("begin_event_kind_id", &T::begin_event_kind_id),
                                                 codec::required("end_event_kind_id", &T::end_event_kind_id),
                                                 codec::required("key", &T::key));
};

template <> struct codec::UnionSpec<ProtocolBehaviorTimelineEventSource> {
    static constexpr std::string_view type_name = "ProtocolBehaviorTimelineEventSource";
    static constexpr auto variants = codec::variants(codec::fields_variant("event_transition", "EventTransition"),
                                                     codec::fields_variant("event_begin_end", "EventBeginEnd"));
};

template <> struct codec::RecordSpec<ProtocolBehaviorTimelineEventMapping> {
    using T = ProtocolBehaviorTimelineEventMapping;
    static constexpr std::string_view type_name = "ProtocolBehaviorTimelineEventMapping";
    static constexpr auto fields = codec::fields(
        codec::required("group_id", &T::group_id),
        codec::required("group_name", &T::group_name),
        codec::required("group_order", &T::group_order),
        codec::required("group_stacking", &T::group_stacking),
        codec::required("source", &T::source),
        codec::defaulted("unmapped_key_policy", &T::unmapped_key_policy),
        codec::defaulted("lanes", &T::lanes, WriteRule::omit_empty),
        codec::defaulted("running_context", &T::running_context, WriteRule::omit_absent));
};

template struct codec::Codec<ProtocolBehaviorTimelinePayloadEndian>;
template struct codec::Codec<ProtocolBehaviorTimelineUnmappedKeyPolicy>;
template struct codec::Codec<ProtocolBehaviorTimelinePayloadScalarExtractor>;
template struct codec::Codec<ProtocolBehaviorTimelineRunningContextMapping>;
template struct codec::Codec<ProtocolBehaviorTimelineEventSource>;
template struct codec::Codec<ProtocolBehaviorTimelineEventMapping>;
