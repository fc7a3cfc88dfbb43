/*
 * Binds each plot-view record to its output keys: every entry pairs a key string with a pointer to
 * the member that supplies the value. The records nest, so a view projection reaches its channels,
 * then their buckets, then their annotations, while the overlay projection reaches its markers and
 * their coalescing details. The key strings stand apart from the member names, so renaming a
 * member leaves the output alone, but a new member stays out of it until an entry is added here.
 */
#include "protocol/sample_stream/plot_view_projection.h"

#include "protocol/codec/declare.h"

// Each grid field is required, so a grid is written whole or, through the optional tile_grid of
// the view projection, not at all.
PLORIMETH_RECORD(ProtocolPlorimethTileGrid, required("time_origin_us", &T::time_origin_us),
                 required("resolution_bucket_us", &T::resolution_bucket_us),
                 required("tile_bucket_count", &T::tile_bucket_count),
                 required("first_bucket_index", &T::first_bucket_index),
                 required("last_bucket_index_exclusive", &T::last_bucket_index_exclusive),
                 required("first_tile_index", &T::first_tile_index),
                 required("last_tile_index_exclusive", &T::last_tile_index_exclusive));

// Only the kind and the time are present for each annotation. The other four depend on the kind of
// mark and carry omit_absent, so a plain segment start adds just two keys.
PLORIMETH_RECORD(ProtocolPlorimethViewBucketAnnotation, required("kind", &T::kind), required("time_us", &T::time_us),
                 optional("source_time_us", &T::source_time_us, WriteRule::omit_absent),
                 optional("window_us", &T::window_us, WriteRule::omit_absent),
                 optional("segment_id", &T::segment_id, WriteRule::omit_absent),
                 optional("event_id", &T::event_id, WriteRule::omit_absent));

// The four y values pass no omit rule, while coverage passes omit_absent and annotations
// omit_empty. Keep that difference when editing: a reader can tell a bucket without y values from
// one without coverage by different means. quality_flags is required, so an empty list is still
// part of the bucket.
PLORIMETH_RECORD(ProtocolPlorimethViewBucket, required("x_bucket_index", &T::x_bucket_index),
                 required("t_start_us", &T::t_start_us), required("t_end_us", &T::t_end_us),
                 optional("y_min", &T::y_min), optional("y_max", &T::y_max), optional("y_first", &T::y_first),
                 optional("y_last", &T::y_last), required("sample_count", &T::sample_count),
                 optional("coverage", &T::coverage, WriteRule::omit_absent),
                 required("quality_flags", &T::quality_flags),
                 defaulted("annotations", &T::annotations, WriteRule::omit_empty));

// A plain continuous channel stays short: kind uses omit_default, and zones and state_values use
// omit_empty. A reader must therefore take a missing kind as the default and a missing list as
// empty. buckets is required even when the channel has none.
PLORIMETH_RECORD(ProtocolPlorimethViewChannelProjection, required("channel_id", &T::channel_id),
                 required("name", &T::name), required("unit", &T::unit),
                 optional("display_range", &T::display_range, WriteRule::omit_absent),
                 optional("color_hint", &T::color_hint, WriteRule::omit_absent),
                 defaulted("zones", &T::zones, WriteRule::omit_empty),
                 defaulted("kind", &T::kind, WriteRule::omit_default),
                 defaulted("state_values", &T::state_values, WriteRule::omit_empty), required("buckets", &T::buckets));

// session_id passes no omit rule, unlike tile_grid and sample_timing, so the treatment of an
// absent session differs from that of an absent grid.
PLORIMETH_RECORD(ProtocolPlorimethViewProjection, optional("session_id", &T::session_id),
                 required("visible_start_us", &T::visible_start_us), required("visible_end_us", &T::visible_end_us),
                 required("drawable_device_pixel_width", &T::drawable_device_pixel_width),
                 required("bucket_count", &T::bucket_count),
                 optional("tile_grid", &T::tile_grid, WriteRule::omit_absent),
                 optional("sample_timing", &T::sample_timing, WriteRule::omit_absent),
                 required("channels", &T::channels), required("display_pressure", &T::display_pressure));

// The count and the three timestamps are required because this record exists only inside a marker
// that has coalescing details; only the payload summary can be lacking.
PLORIMETH_RECORD(ProtocolPlorimethEventOverlayMarkerCoalescing, required("policy", &T::policy),
                 required("raw_marker_count", &T::raw_marker_count),
                 required("first_marker_timestamp", &T::first_marker_timestamp),
                 required("last_marker_timestamp", &T::last_marker_timestamp),
                 required("selected_marker_timestamp", &T::selected_marker_timestamp),
                 optional("selected_payload_summary", &T::selected_payload_summary, WriteRule::omit_absent));

// The kind is given both as an id and as an index, and both are required. The source may lack
// either form, and each is omitted on its own, so a reader can't infer one from the presence of
// the other.
PLORIMETH_RECORD(ProtocolPlorimethEventOverlayMarker, required("timestamp", &T::timestamp),
                 optional("source_timestamp", &T::source_timestamp, WriteRule::omit_absent),
                 required("event_kind_id", &T::event_kind_id), required("event_kind_index", &T::event_kind_index),
                 defaulted("event_kind_role", &T::event_kind_role, WriteRule::omit_default),
                 optional("source_id", &T::source_id, WriteRule::omit_absent),
                 optional("source_index", &T::source_index, WriteRule::omit_absent),
                 defaulted("event_flag_ids", &T::event_flag_ids, WriteRule::omit_empty),
                 defaulted("event_flag_indexes", &T::event_flag_indexes, WriteRule::omit_empty),
                 optional("payload_summary", &T::payload_summary, WriteRule::omit_absent),
                 optional("coalescing", &T::coalescing, WriteRule::omit_absent),
                 optional("x_bucket_index", &T::x_bucket_index, WriteRule::omit_absent));

// The counts and the truncated flag are copied from their members, not worked out from markers
// while writing. Whoever fills the projection has to keep them in step with the list.
PLORIMETH_RECORD(ProtocolPlorimethEventOverlayProjection, optional("session_id", &T::session_id),
                 required("visible_start_us", &T::visible_start_us), required("visible_end_us", &T::visible_end_us),
                 required("drawable_device_pixel_width", &T::drawable_device_pixel_width),
                 required("bucket_count", &T::bucket_count), required("markers", &T::markers),
                 required("matched_event_count", &T::matched_event_count),
                 required("emitted_marker_count", &T::emitted_marker_count),
                 required("omitted_marker_count", &T::omitted_marker_count), required("truncated", &T::truncated),
                 required("display_pressure", &T::display_pressure));

// A reduced form of the overlay marker: its time key is timestamp_us where the overlay uses
// timestamp, and it has no flags, payload or bucket. Code reading both must not share the time
// key.
PLORIMETH_RECORD(ProtocolPlorimethEventMarkerIndexEntry, required("timestamp_us", &T::timestamp_us),
                 required("event_kind_id", &T::event_kind_id), required("event_kind_index", &T::event_kind_index),
                 defaulted("event_kind_role", &T::event_kind_role, WriteRule::omit_default),
                 optional("source_id", &T::source_id, WriteRule::omit_absent),
                 optional("source_index", &T::source_index, WriteRule::omit_absent));

// total_count is written beside the list because a truncated index can hold fewer markers than
// were counted.
PLORIMETH_RECORD(ProtocolPlorimethEventMarkerIndex, required("markers", &T::markers),
                 required("total_count", &T::total_count), required("truncated", &T::truncated));
