/*
 * Ties the members of the replay tile records to their keys in the written form, with a rule for
 * how a missing value is treated. The declarations go from the inner records to the answer that
 * holds them: buckets and identity, then the tile, the channel and the whole body. The key strings
 * are the wire format, so renaming a member leaves it alone while changing a string breaks the
 * peers.
 */
#include "protocol/replay/replay_tiles.h"

#include "protocol/codec/declare.h"

using codec::WriteRule;

PLORIMETH_RECORD(ProtocolObservationReplayPlorimethTileLevel, required("level_id", &T::level_id),
                 required("grid", &T::grid));

PLORIMETH_RECORD(ProtocolObservationReplayPlorimethTileSourceRevision,
                 required("sample_artifact_content_revision", &T::sample_artifact_content_revision),
                 required("descriptor_revision", &T::descriptor_revision),
                 required("tile_pyramid_revision", &T::tile_pyramid_revision));

// None of the eleven keys has a default, so a partly filled identity is refused on read. The
// revisions repeat those of the source revision record, and nothing here compares the copies.
PLORIMETH_RECORD(ProtocolObservationReplayPlorimethTileIdentity, required("replay_id", &T::replay_id),
                 required("sample_artifact_id", &T::sample_artifact_id),
                 required("sample_artifact_uri", &T::sample_artifact_uri),
                 required("sample_artifact_content_revision", &T::sample_artifact_content_revision),
                 required("descriptor_revision", &T::descriptor_revision), required("channel_id", &T::channel_id),
                 required("tile_pyramid_revision", &T::tile_pyramid_revision), required("level_id", &T::level_id),
                 required("resolution_bucket_us", &T::resolution_bucket_us),
                 required("tile_bucket_count", &T::tile_bucket_count), required("tile_index", &T::tile_index));

// Two ways of writing absence meet here: with `sample_count` 0 and nothing else set, the four y
// values are written as null, while `coverage` has no key.
PLORIMETH_RECORD(ProtocolObservationReplayPlorimethTileBucket, required("bucket_index", &T::bucket_index),
                 required("t_start_us", &T::t_start_us), required("t_end_us", &T::t_end_us),
                 optional("y_min", &T::y_min), optional("y_max", &T::y_max), optional("y_first", &T::y_first),
                 optional("y_last", &T::y_last), required("sample_count", &T::sample_count),
                 optional("coverage", &T::coverage, WriteRule::omit_absent),
                 required("quality_flags", &T::quality_flags));

PLORIMETH_RECORD(ProtocolObservationReplayPlorimethTile, required("identity", &T::identity),
                 required("t_start_us", &T::t_start_us), required("t_end_us", &T::t_end_us),
                 required("buckets", &T::buckets));

// Empty `zones` and `state_values` lose their keys, but an empty `tiles` is still written as a
// list because it has no write rule.
PLORIMETH_RECORD(ProtocolObservationReplayPlorimethTileChannel, required("channel_id", &T::channel_id),
                 required("name", &T::name), required("unit", &T::unit),
                 optional("display_range", &T::display_range, WriteRule::omit_absent),
                 optional("color_hint", &T::color_hint, WriteRule::omit_absent),
                 defaulted("zones", &T::zones, WriteRule::omit_empty),
                 defaulted("kind", &T::kind, WriteRule::omit_default),
                 // "continuous" is left out
                 defaulted("state_values", &T::state_values, WriteRule::omit_empty), required("tiles", &T::tiles));

// The time extent is the one key that may be missing; empty lists of ranges, diagnostics or
// pressure notes are still written.
PLORIMETH_RECORD(ProtocolObservationReplayPlorimethTiles, required("replay", &T::replay),
                 required("replay_revision", &T::replay_revision), required("sample_artifact", &T::sample_artifact),
                 required("sample_timing", &T::sample_timing),
                 optional("sample_time_extent", &T::sample_time_extent, WriteRule::omit_absent),
                 required("selected_level", &T::selected_level),
                 required("tile_source_revision", &T::tile_source_revision),
                 required("sidecar_status", &T::sidecar_status), required("channels", &T::channels),
                 required("missing_ranges", &T::missing_ranges), required("diagnostics", &T::diagnostics),
                 required("display_pressure", &T::display_pressure));
