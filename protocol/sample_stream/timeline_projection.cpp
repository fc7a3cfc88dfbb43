#include "protocol/sample_stream/timeline_projection.h"

#include "protocol/codec/declare.h"

template <> struct codec::EnumSpec<ProtocolBehaviorTimelineLaneSourceKind> {
    static constexpr std::string_view type_name = "ProtocolBehaviorTimelineLaneSourceKind";
    static constexpr std::array<std::string_view, 3> names = {"sampled_state", "event_transition",
                                                              "event_begin_end"};
};
template <> struct codec::EnumSpec<ProtocolBehaviorTimelineLaneCategory> {
    static constexpr std::string_view type_name = "ProtocolBehaviorTimelineLaneCategory";
    static constexpr std::array<std::string_view, 1> names = {"categorical"};
};

template <> struct codec::RecordSpec<ProtocolBehaviorTimelineGroup> {
    using T = ProtocolBehaviorTimelineGroup;
    static constexpr std::string_view type_name = "ProtocolBehaviorTimelineGroup";
    static constexpr auto fields = codec::fields(codec::required("group_id", &T::group_id),
                                                 codec::required("name", &T::name),
                                                 codec::required("order", &T::order),
                                                 codec::required("stacking", &T::stacking));
};

template <> struct codec::RecordSpec<ProtocolBehaviorTimelineOccupancyBucket> {
    using T = ProtocolBehaviorTimelineOccupancyBucket;
    static constexpr std::string_view type_name = "ProtocolBehaviorTimelineOccupancyBucket";
    static constexpr auto fields = codec::fields(
        codec::required("x_bucket_index", &T::x_bucket_index),
        codec::required("t_start_us", &T::t_start_us),
        codec::required("t_end_us", &T::t_end_us),
        codec::required("active_sample_count", &T::active_sample_count),
        codec::required("total_sample_count", &T::total_sample_count),
        codec::optional("occupancy", &T::occupancy, WriteRule::omit_absent),
        codec::optional("coverage", &T::coverage),
        codec::required("quality_flags", &T::quality_flags));
};

template <> struct codec::RecordSpec<ProtocolBehaviorTimelineLane> {
    using T = ProtocolBehaviorTimelineLane;
    static constexpr std::string_view type_name = "ProtocolBehaviorTimelineLane";
    static constexpr auto fields = codec::fields(
        codec::optional("legend_key", &T::legend_key, WriteRule::omit_absent),
        codec::required("lane_id", &T::lane_id),
        codec::required("group_id", &T::group_id),
        codec::required("name", &T::name),
        codec::required("order", &T::order),
        codec::required("category", &T::category),
        codec::required("source_kind", &T::source_kind),
        codec::optional("color_hint", &T::color_hint, WriteRule::omit_absent),
        codec::optional("display_lane", &T::display_lane, WriteRule::omit_absent),
        codec::optional("source_channel_id", &T::source_channel_id, WriteRule::omit_absent),
        codec::optional("source_value", &T::source_value, WriteRule::omit_absent),
        codec::optional("source_event_kind_id", &T::source_event_kind_id, WriteRule::omit_absent),
        codec::optional("source_key", &T::source_key, WriteRule::omit_absent),
        codec::defaulted("details", &T::details, WriteRule::omit_empty),
        codec::required("buckets", &T::buckets));
};

template <> struct codec::RecordSpec<ProtocolBehaviorTimelineRunningContext> {
    using T = ProtocolBehaviorTimelineRunningContext;
    static constexpr std::string_view type_name = "ProtocolBehaviorTimelineRunningContext";
    static constexpr auto fields = codec::fields(
        codec::required("context_id", &T::context_id),
        codec::required("name", &T::name),
        codec::required("display_lane", &T::display_lane),
        codec::optional("color_hint", &T::color_hint, WriteRule::omit_absent),
        codec::defaulted("details", &T::details, WriteRule::omit_empty));
};

template <> struct codec::RecordSpec<ProtocolBehaviorTimelineRunningContextInterval> {
    using T = ProtocolBehaviorTimelineRunningContextInterval;
    static constexpr std::string_view type_name = "ProtocolBehaviorTimelineRunningContextInterval";
    static constexpr auto fields = codec::fields(
        codec::required("context_id", &T::context_id),
        codec::required("t_start_us", &T::t_start_us),
        codec::required("t_end_us", &T::t_end_us),
        codec::required("nesting_depth", &T::nesting_depth),
        codec::defaulted("quality_flags", &T::quality_flags, WriteRule::omit_empty));
};

template <> struct codec::RecordSpec<ProtocolBehaviorTimelineRunningContextProjection> {
    using T = ProtocolBehaviorTimelineRunningContextProjection;
    static constexpr std::string_view type_name = "ProtocolBehaviorTimelineRunningContextProjection";
    static constexpr auto fields = codec::fields(codec::required("contexts", &T::contexts),
                                                 codec::required("intervals", &T::intervals));
};

template <> struct codec::RecordSpec<ProtocolBehaviorTimelineProjection> {
    using T = ProtocolBehaviorTimelineProjection;
    static constexpr std::string_view type_name = "ProtocolBehaviorTimelineProjection";
    static constexpr auto fields = codec::fields(
        codec::optional("session_id", &T::session_id, WriteRule::omit_absent),
        codec::required("visible_start_us", &T::visible_start_us),
        codec::required("visible_end_us", &T::visible_end_us),
        codec::required("drawable_device_pixel_width", &T::drawable_device_pixel_width),
        codec::required("bucket_count", &T::bucket_count),
        codec::optional("tile_grid", &T::tile_grid, WriteRule::omit_absent),
        codec::required("groups", &T::groups),
        codec::required("lanes", &T::lanes),
        codec::optional("running_context", &T::running_context, WriteRule::omit_absent),
        codec::required("display_pressure", &T::display_pressure));
};

template <> struct codec::RecordSpec<ProtocolBehaviorTimelineOccurrenceInterval> {
    using T = ProtocolBehaviorTimelineOccurrenceInterval;
    static constexpr std::string_view type_name = "ProtocolBehaviorTimelineOccurrenceInterval";
    static constexpr auto fields = codec::fields(
        codec::required("t_start_us", &T::t_start_us),
        codec::required("t_end_us", &T::t_end_us),
        codec::required("nesting_depth", &T::nesting_depth),
        codec::defaulted("quality_flags", &T::quality_flags, WriteRule::omit_empty));
};

template <> struct codec::RecordSpec<ProtocolBehaviorTimelineRunningContextOccurrences> {
    using T = ProtocolBehaviorTimelineRunningContextOccurrences;
    static constexpr std::string_view type_name = "ProtocolBehaviorTimelineRunningContextOccurrences";
    static constexpr auto fields = codec::fields(codec::required("context", &T::context),
                                                 codec::required("occurrences", &T::occurrences),
                                                 codec::required("total_count", &T::total_count),
                                                 codec::required("truncated", &T::truncated));
};

template <> struct codec::RecordSpec<ProtocolBehaviorTimelineRunningContextOccurrenceIndex> {
    using T = ProtocolBehaviorTimelineRunningContextOccurrenceIndex;
    static constexpr std::string_view type_name = "ProtocolBehaviorTimelineRunningContextOccurrenceIndex";
    static constexpr auto fields = codec::fields(
        codec::required("contexts", &T::contexts),
        codec::required("max_occurrences_per_context", &T::max_occurrences_per_context),
        codec::required("total_occurrence_count", &T::total_occurrence_count),
        codec::required("truncated", &T::truncated));
};

template <> struct codec::RecordSpec<ProtocolBehaviorTimelineStateOccurrences> {
    using T = ProtocolBehaviorTimelineStateOccurrences;
    static constexpr std::string_view type_name = "ProtocolBehaviorTimelineStateOccurrences";
    static constexpr auto fields = codec::fields(
        codec::optional("active_duration_us", &T::active_duration_us, WriteRule::omit_absent),
        codec::optional("observed_duration_us", &T::observed_duration_us, WriteRule::omit_absent),
        codec::optional("legend_key", &T::legend_key, WriteRule::omit_absent),
        codec::required("lane_id", &T::lane_id),
        codec::required("group_id", &T::group_id),
        codec::required("group_name", &T::group_name),
        codec::required("group_order", &T::group_order),
        codec::required("order", &T::order),
        codec::required("name", &T::name),
        codec::optional("color_hint", &T::color_hint),
        codec::required("details", &T::details),
        codec::required("timestamps_us", &T::timestamps_us),
        codec::required("total_count", &T::total_count),
        codec::required("truncated", &T::truncated));
};

template <> struct codec::RecordSpec<ProtocolBehaviorTimelineStateOccurrenceIndex> {
    using T = ProtocolBehaviorTimelineStateOccurrenceIndex;
    static constexpr std::string_view type_name = "ProtocolBehaviorTimelineStateOccurrenceIndex";
    static constexpr auto fields = codec::fields(
        codec::required("states", &T::states),
        codec::required("max_occurrences_per_state", &T::max_occurrences_per_state),
        codec::required("total_occurrence_count", &T::total_occurrence_count),
        codec::required("truncated", &T::truncated));
};

template struct codec::Codec<ProtocolBehaviorTimelineLaneSourceKind>;
template struct codec::Codec<ProtocolBehaviorTimelineLaneCategory>;
template struct codec::Codec<ProtocolBehaviorTimelineGroup>;
template struct codec::Codec<ProtocolBehaviorTimelineOccupancyBucket>;
template struct codec::Codec<ProtocolBehaviorTimelineLane>;
template struct codec::Codec<ProtocolBehaviorTimelineRunningContext>;
template struct codec::Codec<ProtocolBehaviorTimelineRunningContextInterval>;
template struct codec::Codec<ProtocolBehaviorTimelineRunningContextProjection>;
template struct codec::Codec<ProtocolBehaviorTimelineProjection>;
template struct codec::Codec<ProtocolBehaviorTimelineOccurrenceInterval>;
template struct codec::Codec<ProtocolBehaviorTimelineRunningContextOccurrences>;
template struct codec::Codec<ProtocolBehaviorTimelineRunningContextOccurrenceIndex>;
template struct codec::Codec<ProtocolBehaviorTimelineStateOccurrences>;
template struct codec::Codec<ProtocolBehaviorTimelineStateOccurrenceIndex>;
