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

template struct codec::Codec<RuntimePlorimethTileSidecarTileRef>;
template struct codec::Codec<RuntimePlorimethTileSidecarLevel>;
