#include "protocol/sample_stream/plot_view_projection.h"

#include "protocol/codec/declare.h"


template <> struct codec::EnumSpec<ProtocolPlorimethBucketCoverage> {
    static constexpr std::string_view type_name = "ProtocolPlorimethBucketCoverage";
    static constexpr std::array<std::string_view, 3> names = {"representative", "sparse", "missing"};
};
template <> struct codec::EnumSpec<ProtocolPlorimethViewBucketAnnotationKind> {
    static constexpr std::string_view type_name = "ProtocolPlorimethViewBucketAnnotationKind";
    static constexpr std::array<std::string_view, 3> names = {"segment_start", "segment_stop", "trigger_marker"};
};

template <> struct codec::RecordSpec<ProtocolPlorimethTileGrid> {
    using T = ProtocolPlorimethTileGrid;
    static constexpr std::string_view type_name = "ProtocolPlorimethTileGrid";
    static constexpr auto fields = codec::fields(
        codec::required("time_origin_us", &T::time_origin_us),
        codec::required("resolution_bucket_us", &T::resolution_bucket_us),
        codec::required("tile_bucket_count", &T::tile_bucket_count),
        codec::required("first_bucket_index", &T::first_bucket_index),
        codec::required("last_bucket_index_exclusive", &T::last_bucket_index_exclusive),
        codec::required("first_tile_index", &T::first_tile_index),
        codec::required("last_tile_index_exclusive", &T::last_tile_index_exclusive));
};

template <> struct codec::RecordSpec<ProtocolPlorimethViewBucketAnnotation> {
    using T = ProtocolPlorimethViewBucketAnnotation;
    static constexpr std::string_view type_name = "ProtocolPlorimethViewBucketAnnotation";
    static constexpr auto fields = codec::fields(
        codec::required("kind", &T::kind),
        codec::required("time_us", &T::time_us),
        codec::optional("source_time_us", &T::source_time_us, WriteRule::omit_absent),
        codec::optional("window_us", &T::window_us, WriteRule::omit_absent),
        codec::optional("segment_id", &T::segment_id, WriteRule::omit_absent),
        codec::optional("event_id", &T::event_id, WriteRule::omit_absent));
};

template <> struct codec::RecordSpec<ProtocolPlorimethViewBucket> {
    using T = ProtocolPlorimethViewBucket;
    static constexpr std::string_view type_name = "ProtocolPlorimethViewBucket";
    static constexpr auto fields = codec::fields(
        codec::required("x_bucket_index", &T::x_bucket_index),
        codec::required("t_start_us", &T::t_start_us),
        codec::required("t_end_us", &T::t_end_us),
        codec::optional("y_min", &T::y_min),
        codec::optional("y_max", &T::y_max),
        codec::optional("y_first", &T::y_first),
        codec::optional("y_last", &T::y_last),
        codec::required("sample_count", &T::sample_count),
        codec::optional("coverage", &T::coverage, WriteRule::omit_absent),
        codec::required("quality_flags", &T::quality_flags),
        codec::defaulted("annotations", &T::annotations, WriteRule::omit_empty));
};

template <> struct codec::RecordSpec<ProtocolPlorimethViewChannelProjection> {
    using T = ProtocolPlorimethViewChannelProjection;
    static constexpr std::string_view type_name = "ProtocolPlorimethViewChannelProjection";
    static constexpr auto fields = codec::fields(
        codec::required("channel_id", &T::channel_id),
        codec::required("name", &T::name),
        codec::required("unit", &T::unit),
        codec::optional("display_range", &T::display_range, WriteRule::omit_absent),
        codec::optional("color_hint", &T::color_hint, WriteRule::omit_absent),
        codec::defaulted("zones", &T::zones, WriteRule::omit_empty),
        codec::defaulted("kind", &T::kind, WriteRule::omit_default),
        codec::defaulted("state_values", &T::state_values, WriteRule::omit_empty),
        codec::required("buckets", &T::buckets));
};

template <> struct codec::RecordSpec<ProtocolPlorimethViewProjection> {
    using T = ProtocolPlorimethViewProjection;
    static constexpr std::string_view type_name = "ProtocolPlorimethViewProjection";
    static constexpr auto fields = codec::fields(
        codec::optional("session_id", &T::session_id),
        codec::required("visible_start_us", &T::visible_start_us),
        codec::required("visible_end_us", &T::visible_end_us),
        codec::required("drawable_device_pixel_width", &T::drawable_device_pixel_width),
        codec::required("bucket_count", &T::bucket_count),
        codec::optional("tile_grid", &T::tile_grid, WriteRule::omit_absent),
        codec::optional("sample_timing", &T::sample_timing, WriteRule::omit_absent),
        codec::required("channels", &T::channels),
        codec::required("display_pressure", &T::display_pressure));
};

template <> struct codec::EnumSpec<ProtocolPlorimethEventOverlayMarkerCoalescingPolicy> {
    static constexpr std::string_view type_name = "ProtocolPlorimethEventOverlayMarkerCoalescingPolicy";
    static constexpr std::array<std::string_view, 1> names = {"latest_wins_window"};
};

template <> struct codec::RecordSpec<ProtocolPlorimethEventOverlayMarkerCoalescing> {
    using T = ProtocolPlorimethEventOverlayMarkerCoalescing;
    static constexpr std::string_view type_name = "ProtocolPlorimethEventOverlayMarkerCoalescing";
    static constexpr auto fields = codec::fields(
        codec::required("policy", &T::policy),
        codec::required("raw_marker_count", &T::raw_marker_count),
        codec::required("first_marker_timestamp", &T::first_marker_timestamp),
        codec::required("last_marker_timestamp", &T::last_marker_timestamp),
        codec::required("selected_marker_timestamp", &T::selected_marker_timestamp),
        codec::optional("selected_payload_summary", &T::selected_payload_summary, WriteRule::omit_absent));
};

template <> struct codec::RecordSpec<ProtocolPlorimethEventOverlayMarker> {
    using T = ProtocolPlorimethEventOverlayMarker;
    static constexpr std::string_view type_name = "ProtocolPlorimethEventOverlayMarker";
    static constexpr auto fields = codec::fields(
        codec::required("timestamp", &T::timestamp),
        codec::optional("source_timestamp", &T::source_timestamp, WriteRule::omit_absent),
        codec::required("event_kind_id", &T::event_kind_id),
        codec::required("event_kind_index", &T::event_kind_index),
        codec::defaulted("event_kind_role", &T::event_kind_role, WriteRule::omit_default),
        codec::optional("source_id", &T::source_id, WriteRule::omit_absent),
        codec::optional("source_index", &T::source_index, WriteRule::omit_absent),
        codec::defaulted("event_flag_ids", &T::event_flag_ids, WriteRule::omit_empty),
        codec::defaulted("event_flag_indexes", &T::event_flag_indexes, WriteRule::omit_empty),
        codec::optional("payload_summary", &T::payload_summary, WriteRule::omit_absent),
        codec::optional("coalescing", &T::coalescing, WriteRule::omit_absent),
        codec::optional("x_bucket_index", &T::x_bucket_index, WriteRule::omit_absent));
};

template <> struct codec::RecordSpec<ProtocolPlorimethEventOverlayProjection> {
    using T = ProtocolPlorimethEventOverlayProjection;
    static constexpr std::string_view type_name = "ProtocolPlorimethEventOverlayProjection";
    static constexpr auto fields = codec::fields(
        codec::optional("session_id", &T::session_id),
        codec::required("visible_start_us", &T::visible_start_us),
        codec::required("visible_end_us", &T::visible_end_us),
        codec::required("drawable_device_pixel_width", &T::drawable_device_pixel_width),
        codec::required("bucket_count", &T::bucket_count),
        codec::required("markers", &T::markers),
        codec::required("matched_event_count", &T::matched_event_count),
        codec::required("emitted_marker_count", &T::emitted_marker_count),
        codec::required("omitted_marker_count", &T::omitted_marker_count),
        codec::required("truncated", &T::truncated),
        codec::required("display_pressure", &T::display_pressure));
};

template <> struct codec::RecordSpec<ProtocolPlorimethEventMarkerIndexEntry> {
    using T = ProtocolPlorimethEventMarkerIndexEntry;
    static constexpr std::string_view type_name = "ProtocolPlorimethEventMarkerIndexEntry";
    static constexpr auto fields = codec::fields(
        codec::required("timestamp_us", &T::timestamp_us),
        codec::required("event_kind_id", &T::event_kind_id),
        codec::required("event_kind_index", &T::event_kind_index),
        codec::defaulted("event_kind_role", &T::event_kind_role, WriteRule::omit_default),
        codec::optional("source_id", &T::source_id, WriteRule::omit_absent),
        codec::optional("source_index", &T::source_index, WriteRule::omit_absent));
};

template <> struct codec::RecordSpec<ProtocolPlorimethEventMarkerIndex> {
    using T = ProtocolPlorimethEventMarkerIndex;
    static constexpr std::string_view type_name = "ProtocolPlorimethEventMarkerIndex";
    static constexpr auto fields = codec::fields(codec::required("markers", &T::markers),
                                                 codec::required("total_count", &T::total_count),
                                                 codec::required("truncated", &T::truncated));
};

template struct codec::Codec<ProtocolPlorimethBucketCoverage>;
template struct codec::Codec<ProtocolPlorimethEventOverlayMarkerCoalescingPolicy>;
template struct codec::Codec<ProtocolPlorimethEventOverlayMarkerCoalescing>;
template struct codec::Codec<ProtocolPlorimethEventOverlayMarker>;
template struct codec::Codec<ProtocolPlorimethEventOverlayProjection>;
template struct codec::Codec<ProtocolPlorimethEventMarkerIndexEntry>;
template struct codec::Codec<ProtocolPlorimethEventMarkerIndex>;
template struct codec::Codec<ProtocolPlorimethViewBucketAnnotationKind>;
template struct codec::Codec<ProtocolPlorimethTileGrid>;
template struct codec::Codec<ProtocolPlorimethViewBucketAnnotation>;
template struct codec::Codec<ProtocolPlorimethViewBucket>;
template struct codec::Codec<ProtocolPlorimethViewChannelProjection>;
template struct codec::Codec<ProtocolPlorimethViewProjection>;
