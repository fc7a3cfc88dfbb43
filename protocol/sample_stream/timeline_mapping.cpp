#include "protocol/sample_stream/timeline_mapping.h"

#include "protocol/codec/declare.h"

template <> struct codec::EnumSpec<ProtocolBehaviorTimelineGroupStacking> {
    static constexpr std::string_view type_name = "ProtocolBehaviorTimelineGroupStacking";
    static constexpr std::array<std::string_view, 1> names = {"lane_rows"};
};

template <> struct codec::RecordSpec<ProtocolBehaviorTimelineLaneDetail> {
    using T = ProtocolBehaviorTimelineLaneDetail;
    static constexpr std::string_view type_name = "ProtocolBehaviorTimelineLaneDetail";
    static constexpr auto fields = codec::fields(codec::required("key", &T::key),
                                                 codec::required("label", &T::label),
                                                 codec::required("value", &T::value));
};

template <> struct codec::RecordSpec<ProtocolBehaviorTimelineLaneMapping> {
    using T = ProtocolBehaviorTimelineLaneMapping;
    static constexpr std::string_view type_name = "ProtocolBehaviorTimelineLaneMapping";
    static constexpr auto fields = codec::fields(
        codec::defaulted("legend_key", &T::legend_key, WriteRule::omit_absent),
        codec::required("value", &T::value),
        codec::required("lane_id", &T::lane_id),
        codec::required("name", &T::name),
        codec::required("order", &T::order),
        codec::defaulted("display_lane", &T::display_lane, WriteRule::omit_absent),
        codec::defaulted("color_hint", &T::color_hint, WriteRule::omit_absent),
        codec::defaulted("details", &T::details, WriteRule::omit_empty));
};

template <> struct codec::RecordSpec<ProtocolBehaviorTimelineChannelMapping> {
    using T = ProtocolBehaviorTimelineChannelMapping;
    static constexpr std::string_view type_name = "ProtocolBehaviorTimelineChannelMapping";
    static constexpr auto fields = codec::fields(
        codec::required("group_id", &T::group_id),
        codec::required("group_name", &T::group_name),
        codec::required("group_order", &T::group_order),
        codec::required("group_stacking", &T::group_stacking),
        codec::defaulted("lanes", &T::lanes, WriteRule::omit_empty));
};

template struct codec::Codec<ProtocolBehaviorTimelineGroupStacking>;
template struct codec::Codec<ProtocolBehaviorTimelineLaneDetail>;
template struct codec::Codec<ProtocolBehaviorTimelineLaneMapping>;
template struct codec::Codec<ProtocolBehaviorTimelineChannelMapping>;
