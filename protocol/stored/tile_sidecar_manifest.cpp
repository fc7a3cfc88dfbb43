/*
 * Ties the tile sidecar manifest and its nested records to their stored keys, and offers one
 * reader for the whole document. The manifest holds channels and levels as separate lists, and
 * each level holds its tile references. Channel members that may be missing are defaulted, and
 * four of them also carry a write rule that drops them when absent or empty; kind has no such
 * rule.
 */
#include "protocol/stored/tile_sidecar_manifest.h"

#include "protocol/codec/declare.h"

// Locates one tile by file, offset and length. The codec is stored per tile, so tiles of the same
// level may name different ones.
PLORIMETH_RECORD(RuntimePlorimethTileSidecarTileRef, required("tile_index", &T::tile_index),
                 required("body_file", &T::body_file), required("byte_offset", &T::byte_offset),
                 required("byte_len", &T::byte_len), required("codec", &T::codec));

// Both index pairs carry an exclusive end: 10 and 14 span 10 to 13, four entries, and equal ends
// span none. The declaration compares neither pair with the other nor with the tiles list, and it
// checks level_id alone against a text rule.
PLORIMETH_RECORD(RuntimePlorimethTileSidecarLevel, required("level_id", &T::level_id).checked(&stored::identifier_rule),
                 required("time_origin_us", &T::time_origin_us),
                 required("resolution_bucket_us", &T::resolution_bucket_us),
                 required("tile_bucket_count", &T::tile_bucket_count),
                 required("first_bucket_index", &T::first_bucket_index),
                 required("last_bucket_index_exclusive", &T::last_bucket_index_exclusive),
                 required("first_tile_index", &T::first_tile_index),
                 required("last_tile_index_exclusive", &T::last_tile_index_exclusive), required("tiles", &T::tiles));

// The last five may be left off an array form too, so all are defaulted.
PLORIMETH_RECORD(RuntimePlorimethTileSidecarChannel, required("id", &T::id).checked(&stored::identifier_rule),
                 required("name", &T::name), required("unit", &T::unit),
                 defaulted("display_range", &T::display_range, WriteRule::omit_absent),
                 defaulted("color_hint", &T::color_hint, WriteRule::omit_absent),
                 defaulted("zones", &T::zones, WriteRule::omit_empty), defaulted("kind", &T::kind),
                 defaulted("state_values", &T::state_values, WriteRule::omit_empty));

// The ids and revisions are plain required texts without a rule, so an empty one passes the
// declaration. sample_time_extent may be missing, which has to be kept apart from an extent of
// zero length.
PLORIMETH_RECORD(RuntimePlorimethTileSidecarManifest, required("format_id", &T::format_id),
                 required("format_version", &T::format_version), required("body_format_id", &T::body_format_id),
                 required("body_format_version", &T::body_format_version),
                 required("sample_artifact_id", &T::sample_artifact_id),
                 required("sample_artifact_uri", &T::sample_artifact_uri),
                 required("sample_artifact_content_revision", &T::sample_artifact_content_revision),
                 required("descriptor_revision", &T::descriptor_revision),
                 required("tile_pyramid_revision", &T::tile_pyramid_revision),
                 optional("sample_time_extent", &T::sample_time_extent), required("channels", &T::channels),
                 required("levels", &T::levels));

namespace stored {
// Goes through the same codec entry point as read_stored_document, so the manifest is read under
// the same whole-document rules as the other stored files.
codec::Result<RuntimePlorimethTileSidecarManifest> read_runtime_plorimeth_tile_sidecar_manifest(
    std::string_view bytes) {
    return codec::read_json_text<RuntimePlorimethTileSidecarManifest>(bytes);
}
}  // namespace stored
