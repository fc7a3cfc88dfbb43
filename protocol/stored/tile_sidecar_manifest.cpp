#include "protocol/stored/tile_sidecar_manifest.h"

#include "protocol/codec/declare.h"

template <> struct codec::RecordSpec<RuntimePlorimethTileSidecarTileRef> {
    using T = RuntimePlorimethTileSidecarTileRef;
    static constexpr std::string_view type_name = "RuntimePlorimethTileSidecarTileRef";
    static constexpr auto fields = codec::fields(
        codec::required("tile_index", &T::tile_index), codec::required("body_file", &T::body_file),
        codec::required("byte_offset", &T::byte_offset), codec::required("byte_len", &T::byte_len),
        codec::required("codec", &T::codec));
};

template <> struct codec::RecordSpec<RuntimePlorimethTileSidecarLevel> {
    using T = RuntimePlorimethTileSidecarLevel;
    static constexpr std::string_view type_name = "RuntimePlorimethTileSidecarLevel";
    static constexpr auto fields = codec::fields(
        codec::required("level_id", &T::level_id).checked(&stored::identifier_rule),
        codec::required("time_origin_us", &T::time_origin_us),
        codec::required("resolution_bucket_us", &T::resolution_bucket_us),
        codec::required("tile_bucket_count", &T::tile_bucket_count),
        codec::required("first_bucket_index", &T::first_bucket_index),
        codec::required("last_bucket_index_exclusive", &T::last_bucket_index_exclusive),
        codec::required("first_tile_index", &T::first_tile_index),
        codec::required("last_tile_index_exclusive", &T::last_tile_index_exclusive),
        codec::required("tiles", &T::tiles));
};

template <> struct codec::RecordSpec<RuntimePlorimethTileSidecarChannel> {
    using T = RuntimePlorimethTileSidecarChannel;
    static constexpr std::string_view type_name = "RuntimePlorimethTileSidecarChannel";
    // The last five may be left off an array form too, so all are defaulted.
    static constexpr auto fields = codec::fields(
        codec::required("id", &T::id).checked(&stored::identifier_rule), codec::required("name", &T::name),
        codec::required("unit", &T::unit),
        codec::defaulted("display_range", &T::display_range, codec::WriteRule::omit_absent),
        codec::defaulted("color_hint", &T::color_hint, codec::WriteRule::omit_absent),
        codec::defaulted("zones", &T::zones, codec::WriteRule::omit_empty),
        codec::defaulted("kind", &T::kind),
        codec::defaulted("state_values", &T::state_values, codec::WriteRule::omit_empty));
};

template <> struct codec::RecordSpec<RuntimePlorimethTileSidecarManifest> {
    using T = RuntimePlorimethTileSidecarManifest;
    static constexpr std::string_view type_name = "RuntimePlorimethTileSidecarManifest";
    static constexpr auto fields = codec::fields(
        codec::required("format_id", &T::format_id), codec::required("format_version", &T::format_version),
        codec::required("body_format_id", &T::body_format_id),
        codec::required("body_format_version", &T::body_format_version),
        codec::required("sample_artifact_id", &T::sample_artifact_id),
        codec::required("sample_artifact_uri", &T::sample_artifact_uri),
        codec::required("sample_artifact_content_revision", &T::sample_artifact_content_revision),
        codec::required("descriptor_revision", &T::descriptor_revision),
        codec::required("tile_pyramid_revision", &T::tile_pyramid_revision),
        codec::optional("sample_time_extent", &T::sample_time_extent),
        codec::required("channels", &T::channels), codec::required("levels", &T::levels));
};

template struct codec::Codec<RuntimePlorimethTileSidecarTileRef>;
template struct codec::Codec<RuntimePlorimethTileSidecarChannel>;
template struct codec::Codec<RuntimePlorimethTileSidecarManifest>;
template struct codec::Codec<RuntimePlorimethTileSidecarLevel>;

namespace stored {
codec::Result<RuntimePlorimethTileSidecarManifest> read_runtime_plorimeth_tile_sidecar_manifest(
    std::string_view bytes) {
    return codec::read_json_text<RuntimePlorimethTileSidecarManifest>(bytes);
}
}  // namespace stored
