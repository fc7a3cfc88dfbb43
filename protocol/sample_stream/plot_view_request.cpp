#include "protocol/sample_stream/plot_view_request.h"

#include "protocol/codec/declare.h"

template <> struct codec::EnumSpec<ProtocolPlorimethViewQualityPreference> {
    static constexpr std::string_view type_name = "ProtocolPlorimethViewQualityPreference";
    static constexpr std::array<std::string_view, 2> names = {"live", "detailed"};
};

template <> struct codec::RecordSpec<ProtocolPlorimethViewDisplayScale> {
    using T = ProtocolPlorimethViewDisplayScale;
    static constexpr std::string_view type_name = "ProtocolPlorimethViewDisplayScale";
    static constexpr auto fields = codec::fields(codec::required("autoscale", &T::autoscale),
                                                 codec::optional("y_min", &T::y_min),
                                                 codec::optional("y_max", &T::y_max));
};

template <> struct codec::RecordSpec<ProtocolPlorimethViewViewport> {
    using T = ProtocolPlorimethViewViewport;
    static constexpr std::string_view type_name = "ProtocolPlorimethViewViewport";
    static constexpr auto fields = codec::fields(
        codec::optional("session_id", &T::session_id),
        codec::required("selected_channel_ids", &T::selected_channel_ids),
        codec::required("visible_start_us", &T::visible_start_us),
        codec::required("visible_end_us", &T::visible_end_us),
        codec::required("plot_pixel_width", &T::plot_pixel_width),
        codec::required("plot_pixel_height", &T::plot_pixel_height),
        codec::optional("device_pixel_ratio", &T::device_pixel_ratio),
        codec::required("display_scale", &T::display_scale),
        codec::required("quality", &T::quality));
};

template <> struct codec::RecordSpec<ProtocolPlorimethTimeExtent> {
    using T = ProtocolPlorimethTimeExtent;
    static constexpr std::string_view type_name = "ProtocolPlorimethTimeExtent";
    static constexpr auto fields = codec::fields(codec::required("start_us", &T::start_us),
                                                 codec::required("end_us_exclusive", &T::end_us_exclusive));
};

template <> struct codec::RecordSpec<ProtocolPlorimethEventOverlayBounds> {
    using T = ProtocolPlorimethEventOverlayBounds;
    static constexpr std::string_view type_name = "ProtocolPlorimethEventOverlayBounds";
    static constexpr auto fields =
        codec::fields(codec::defaulted("max_markers", &T::max_markers, WriteRule::never),
                      codec::defaulted("max_markers_per_bucket", &T::max_markers_per_bucket, WriteRule::never));
};

template <> struct codec::RecordSpec<ProtocolPlorimethEventOverlayFilter> {
    using T = ProtocolPlorimethEventOverlayFilter;
    static constexpr std::string_view type_name = "ProtocolPlorimethEventOverlayFilter";
    static constexpr auto fields =
        codec::fields(codec::defaulted("event_kind_ids", &T::event_kind_ids, WriteRule::never),
                      codec::defaulted("event_kind_indexes", &T::event_kind_indexes, WriteRule::never),
                      codec::defaulted("source_ids", &T::source_ids, WriteRule::never),
                      codec::defaulted("source_indexes", &T::source_indexes, WriteRule::never),
                      codec::defaulted("event_kind_roles", &T::event_kind_roles, WriteRule::never));
};

template struct codec::Codec<ProtocolPlorimethViewQualityPreference>;
template struct codec::Codec<ProtocolPlorimethEventOverlayFilter>;
template struct codec::Codec<ProtocolPlorimethViewDisplayScale>;
template struct codec::Codec<ProtocolPlorimethViewViewport>;
template struct codec::Codec<ProtocolPlorimethTimeExtent>;
template struct codec::Codec<ProtocolPlorimethEventOverlayBounds>;
