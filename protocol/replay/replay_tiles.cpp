#include "protocol/replay/replay_tiles.h"

#include "protocol/codec/declare.h"

using codec::WriteRule;

template <> struct codec::RecordSpec<ProtocolObservationReplayPlorimethTileLevel> {
    using T = ProtocolObservationReplayPlorimethTileLevel;
    static constexpr std::string_view type_name = "ProtocolObservationReplayPlorimethTileLevel";
    static constexpr auto fields = codec::fields(codec::required("level_id", &T::level_id),
                                                 codec::required("grid", &T::grid));
};

template <> struct codec::RecordSpec<ProtocolObservationReplayPlorimethTileSourceRevision> {
    using T = ProtocolObservationReplayPlorimethTileSourceRevision;
    static constexpr std::string_view type_name = "ProtocolObservationReplayPlorimethTileSourceRevision";
    static constexpr auto fields = codec::fields(
        codec::required("sample_artifact_content_revision", &T::sample_artifact_content_revision),
        codec::required("descriptor_revision", &T::descriptor_revision),
        codec::required("tile_pyramid_revision", &T::tile_pyramid_revision));
};

template <> struct codec::RecordSpec<ProtocolObservationReplayPlorimethTileIdentity> {
    using T = ProtocolObservationReplayPlorimethTileIdentity;
    static constexpr std::string_view type_name = "ProtocolObservationReplayPlorimethTileIdentity";
    static constexpr auto fields = codec::fields(
        codec::required("replay_id", &T::replay_id),
        codec::required("sample_artifact_id", &T::sample_artifact_id),
        codec::required("sample_artifact_uri", &T::sample_artifact_uri),
        codec::required("sample_artifact_content_revision", &T::sample_artifact_content_revision),
        codec::required("descriptor_revision", &T::descriptor_revision),
        codec::required("channel_id", &T::channel_id),
        codec::required("tile_pyramid_revision", &T::tile_pyramid_revision),
        codec::required("level_id", &T::level_id),
        codec::required("resolution_bucket_us", &T::resolution_bucket_us),
        codec::required("tile_bucket_count", &T::tile_bucket_count),
        codec::required("tile_index", &T::tile_index));
};

template <> struct codec::RecordSpec<ProtocolObservationReplayPlorimethTileBucket> {
    using T = ProtocolObservationReplayPlorimethTileBucket;
    static constexpr std::string_view type_name = "ProtocolObservationReplayPlorimethTileBucket";
    static constexpr auto fields = codec::fields(
        codec::required("bucket_index", &T::bucket_index),
        codec::required("t_start_us", &T::t_start_us),
        codec::required("t_end_us", &T::t_end_us),
        codec::optional("y_min", &T::y_min),
        codec::optional("y_max", &T::y_max),
        codec::optional("y_first", &T::y_first),
        codec::optional("y_last", &T::y_last),
        codec::required("sample_count", &T::sample_count),
        codec::optional("coverage", &T::coverage, WriteRule::omit_absent),
        codec::required("quality_flags", &T::quality_flags));
};

template <> struct codec::RecordSpec<ProtocolObservationReplayPlorimethTile> {
    using T = ProtocolObservationReplayPlorimethTile;
    static constexpr std::string_view type_name = "ProtocolObservationReplayPlorimethTile";
    static constexpr auto fields = codec::fields(
        codec::required("identity", &T::identity), codec::required("t_start_us", &T::t_start_us),
        codec::required("t_end_us", &T::t_end_us), codec::required("buckets", &T::buckets));
};

template <> struct codec::RecordSpec<ProtocolObservationReplayPlorimethTileChannel> {
    using T = ProtocolObservationReplayPlorimethTileChannel;
    static constexpr std::string_view type_name = "ProtocolObservationReplayPlorimethTileChannel";
    static constexpr auto fields = codec::fields(
        codec::required("channel_id", &T::channel_id),
        codec::required("name", &T::name),
        codec::required("unit", &T::unit),
        codec::optional("display_range", &T::display_range, WriteRule::omit_absent),
        codec::optional("color_hint", &T::color_hint, WriteRule::omit_absent),
        codec::defaulted("zones", &T::zones, WriteRule::omit_empty),
        codec::defaulted("kind", &T::kind, WriteRule::omit_default),  // "continuous" is left out
        codec::defaulted("state_values", &T::state_values, WriteRule::omit_empty),
        codec::required("tiles", &T::tiles));
};

template <> struct codec::RecordSpec<ProtocolObservationReplayPlorimethTiles> {
    using T = ProtocolObservationReplayPlorimethTiles;
    static constexpr std::string_view type_name = "ProtocolObservationReplayPlorimethTiles";
    static constexpr auto fields = codec::fields(
        codec::required("replay", &T::replay),
        codec::required("replay_revision", &T::replay_revision),
        codec::required("sample_artifact", &T::sample_artifact),
        codec::required("sample_timing", &T::sample_timing),
        codec::optional("sample_time_extent", &T::sample_time_extent, WriteRule::omit_absent),
        codec::required("selected_level", &T::selected_level),
        codec::required("tile_source_revision", &T::tile_source_revision),
        codec::required("sidecar_status", &T::sidecar_status),
        codec::required("channels", &T::channels),
        codec::required("missing_ranges", &T::missing_ranges),
        codec::required("diagnostics", &T::diagnostics),
        codec::required("display_pressure", &T::display_pressure));
};

template struct codec::Codec<ProtocolObservationReplayPlorimethTileLevel>;
template struct codec::Codec<ProtocolObservationReplayPlorimethTileSourceRevision>;
template struct codec::Codec<ProtocolObservationReplayPlorimethTileIdentity>;
template struct codec::Codec<ProtocolObservationReplayPlorimethTileBucket>;
template struct codec::Codec<ProtocolObservationReplayPlorimethTile>;
template struct codec::Codec<ProtocolObservationReplayPlorimethTileChannel>;
template struct codec::Codec<ProtocolObservationReplayPlorimethTiles>;
