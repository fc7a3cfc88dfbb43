/*
 * Holds the plain data that plot-view and event-overlay code fills in and the codecs write out.
 * Two trees share the same frame of visible window, pixel width and bucket count: one carries
 * channels with their buckets, the other event markers that may name a bucket. A separate marker
 * index lists event times without any window. The structs check nothing and derive nothing, so
 * counts, indexes and window edges must agree before a value is written. Equality is member by
 * member throughout, and the order within lists counts.
 */
#pragma once
// Plot-view projections: per channel one bucket per horizontal slot of the
// plot, ready to draw, plus the tile grid and bucket coverage records that
// the timeline projections share.  Written only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/sample_stream/channel.h"
#include "protocol/sample_stream/descriptor.h"
#include "protocol/event_stream/event_stream_descriptor.h"

// A bucket holds this as an optional, so having no coverage statement is a fourth case, distinct
// from missing.
enum class ProtocolPlorimethBucketCoverage : std::uint8_t { representative, sparse, missing };
// segment_start is the first enumerator and also the default of an annotation, so code adding a
// stop or a trigger must set kind itself.
enum class ProtocolPlorimethViewBucketAnnotationKind : std::uint8_t { segment_start, segment_stop, trigger_marker };

// Places a run of buckets on a grid fixed to a time origin. Both index ranges are half open: first
// 4 and last exclusive 9 cover the five buckets 4 to 8, and equal ends cover none. The defaults
// are all zero, which gives an empty range with a zero bucket width, so set the resolution before
// dividing by it.
struct ProtocolPlorimethTileGrid {
    std::uint64_t time_origin_us = 0;
    std::uint64_t resolution_bucket_us = 0;
    std::uint32_t tile_bucket_count = 0;
    std::uint64_t first_bucket_index = 0;
    std::uint64_t last_bucket_index_exclusive = 0;
    std::uint64_t first_tile_index = 0;
    std::uint64_t last_tile_index_exclusive = 0;
    friend bool operator==(const ProtocolPlorimethTileGrid&, const ProtocolPlorimethTileGrid&) = default;
};

// The optional members keep an unknown value apart from a real zero or an empty string, and
// equality sees that difference too: an absent window_us is not equal to a window_us of 0.
struct ProtocolPlorimethViewBucketAnnotation {
    ProtocolPlorimethViewBucketAnnotationKind kind = ProtocolPlorimethViewBucketAnnotationKind::segment_start;
    std::uint64_t time_us = 0;
    std::optional<std::uint64_t> source_time_us;
    std::optional<std::uint64_t> window_us;
    std::optional<std::string> segment_id;
    std::optional<std::string> event_id;
    friend bool operator==(const ProtocolPlorimethViewBucketAnnotation&,
                           const ProtocolPlorimethViewBucketAnnotation&) = default;
};

// Condenses the samples of one horizontal slot. The y values are doubles compared with the
// built-in operator, so a bucket holding NaN is not equal even to its own copy.
struct ProtocolPlorimethViewBucket {
    // 32 bits wide like bucket_count, whereas the tile grid counts its buckets in 64 bits.
    // Assigning a grid index here would narrow it.
    std::uint32_t x_bucket_index = 0;
    std::uint64_t t_start_us = 0;
    std::uint64_t t_end_us = 0;
    // All four y values start absent, which lets a bucket without samples say so instead of
    // drawing a false 0.
    std::optional<double> y_min;
    std::optional<double> y_max;
    std::optional<double> y_first;
    std::optional<double> y_last;
    std::uint32_t sample_count = 0;
    std::optional<ProtocolPlorimethBucketCoverage> coverage;
    std::vector<std::string> quality_flags;
    std::vector<ProtocolPlorimethViewBucketAnnotation> annotations;
    friend bool operator==(const ProtocolPlorimethViewBucket&, const ProtocolPlorimethViewBucket&) = default;
};

// Repeats the channel's name, unit and display hints next to its buckets, so a channel can be
// drawn from this struct alone. The strings and lists are owned copies, not references to a
// descriptor.
struct ProtocolPlorimethViewChannelProjection {
    std::string channel_id;
    std::string name;
    std::string unit;
    std::optional<ProtocolSampleStreamDisplayRange> display_range;
    std::optional<std::string> color_hint;
    std::vector<ProtocolSampleStreamZone> zones;
    // Starts as continuous; a channel with state_values needs its kind set separately, since
    // filling that list does not change it.
    ProtocolSampleStreamChannelKind kind = ProtocolSampleStreamChannelKind::continuous;
    std::vector<ProtocolSampleStreamStateValueDescriptor> state_values;
    std::vector<ProtocolPlorimethViewBucket> buckets;
    friend bool operator==(const ProtocolPlorimethViewChannelProjection&,
                           const ProtocolPlorimethViewChannelProjection&) = default;
};

// One visible window with all its channels. bucket_count belongs to the projection as a whole and
// is not tied by the type to the length of any channel's bucket list.
struct ProtocolPlorimethViewProjection {
    std::optional<std::string> session_id;
    std::uint64_t visible_start_us = 0;
    std::uint64_t visible_end_us = 0;
    std::uint32_t drawable_device_pixel_width = 0;
    std::uint32_t bucket_count = 0;
    std::optional<ProtocolPlorimethTileGrid> tile_grid;
    std::optional<ProtocolSampleStreamProjectedTiming> sample_timing;
    std::vector<ProtocolPlorimethViewChannelProjection> channels;
    std::vector<std::string> display_pressure;
    friend bool operator==(const ProtocolPlorimethViewProjection&, const ProtocolPlorimethViewProjection&) = default;
};

// With a single policy there is nothing to choose yet; a second enumerator must also be made known
// to the codec declared below.
enum class ProtocolPlorimethEventOverlayMarkerCoalescingPolicy : std::uint8_t { latest_wins_window };

// Records what was merged into one marker. For raw markers at 100, 140 and 190 the count is 3, the
// first timestamp 100 and the last 190. The selected timestamp is a member of its own and has to
// be set along with them.
struct ProtocolPlorimethEventOverlayMarkerCoalescing {
    ProtocolPlorimethEventOverlayMarkerCoalescingPolicy policy =
        ProtocolPlorimethEventOverlayMarkerCoalescingPolicy::latest_wins_window;
    std::uint64_t raw_marker_count = 0;
    std::uint64_t first_marker_timestamp = 0;
    std::uint64_t last_marker_timestamp = 0;
    std::uint64_t selected_marker_timestamp = 0;
    std::optional<std::string> selected_payload_summary;
    friend bool operator==(const ProtocolPlorimethEventOverlayMarkerCoalescing&,
                           const ProtocolPlorimethEventOverlayMarkerCoalescing&) = default;
};

// One event mark to draw, or several merged into one when coalescing is present. event_flag_ids
// and event_flag_indexes are independent lists; the type does not force them to equal length.
struct ProtocolPlorimethEventOverlayMarker {
    std::uint64_t timestamp = 0;
    std::optional<std::uint64_t> source_timestamp;
    std::string event_kind_id;
    std::uint64_t event_kind_index = 0;
    ProtocolEventStreamEventKindRole event_kind_role = ProtocolEventStreamEventKindRole::marker;
    std::optional<std::string> source_id;
    std::optional<std::uint64_t> source_index;
    std::vector<std::string> event_flag_ids;
    std::vector<std::uint64_t> event_flag_indexes;
    std::optional<std::string> payload_summary;
    std::optional<ProtocolPlorimethEventOverlayMarkerCoalescing> coalescing;
    // Absent means that no bucket is named. Bucket 0 is a valid slot, so test has_value and not
    // the number.
    std::optional<std::uint32_t> x_bucket_index;
    friend bool operator==(const ProtocolPlorimethEventOverlayMarker&,
                           const ProtocolPlorimethEventOverlayMarker&) = default;
};

// The overlay counterpart of the view projection, with markers in place of channels.
struct ProtocolPlorimethEventOverlayProjection {
    std::optional<std::string> session_id;
    std::uint64_t visible_start_us = 0;
    std::uint64_t visible_end_us = 0;
    std::uint32_t drawable_device_pixel_width = 0;
    std::uint32_t bucket_count = 0;
    std::vector<ProtocolPlorimethEventOverlayMarker> markers;
    // Three separate totals plus the truncated flag below; pushing to markers changes none of
    // them.
    std::uint64_t matched_event_count = 0;
    std::uint64_t emitted_marker_count = 0;
    std::uint64_t omitted_marker_count = 0;
    bool truncated = false;
    std::vector<std::string> display_pressure;
    friend bool operator==(const ProtocolPlorimethEventOverlayProjection&,
                           const ProtocolPlorimethEventOverlayProjection&) = default;
};

// Describes one event by time, kind and source only, so an index over many events stays small.
struct ProtocolPlorimethEventMarkerIndexEntry {
    std::uint64_t timestamp_us = 0;
    std::string event_kind_id;
    std::uint64_t event_kind_index = 0;
    ProtocolEventStreamEventKindRole event_kind_role = ProtocolEventStreamEventKindRole::marker;
    std::optional<std::string> source_id;
    std::optional<std::uint64_t> source_index;
    friend bool operator==(const ProtocolPlorimethEventMarkerIndexEntry&,
                           const ProtocolPlorimethEventMarkerIndexEntry&) = default;
};

// total_count is 64 bits and independent of markers.size(), which allows a shortened list to
// report the full number.
struct ProtocolPlorimethEventMarkerIndex {
    std::vector<ProtocolPlorimethEventMarkerIndexEntry> markers;
    std::uint64_t total_count = 0;
    bool truncated = false;
    friend bool operator==(const ProtocolPlorimethEventMarkerIndex&,
                           const ProtocolPlorimethEventMarkerIndex&) = default;
};

// Declares the codecs so that other sources can use these types. The record bodies are in
// plot_view_projection.cpp; a new type needs a line here as well as its definition.
PLORIMETH_CODEC_EXTERN(ProtocolPlorimethBucketCoverage);
PLORIMETH_CODEC_EXTERN(ProtocolPlorimethEventOverlayMarkerCoalescingPolicy);
PLORIMETH_CODEC_EXTERN(ProtocolPlorimethEventOverlayMarkerCoalescing);
PLORIMETH_CODEC_EXTERN(ProtocolPlorimethEventOverlayMarker);
PLORIMETH_CODEC_EXTERN(ProtocolPlorimethEventOverlayProjection);
PLORIMETH_CODEC_EXTERN(ProtocolPlorimethEventMarkerIndexEntry);
PLORIMETH_CODEC_EXTERN(ProtocolPlorimethEventMarkerIndex);
PLORIMETH_CODEC_EXTERN(ProtocolPlorimethViewBucketAnnotationKind);
PLORIMETH_CODEC_EXTERN(ProtocolPlorimethTileGrid);
PLORIMETH_CODEC_EXTERN(ProtocolPlorimethViewBucketAnnotation);
PLORIMETH_CODEC_EXTERN(ProtocolPlorimethViewBucket);
PLORIMETH_CODEC_EXTERN(ProtocolPlorimethViewChannelProjection);
PLORIMETH_CODEC_EXTERN(ProtocolPlorimethViewProjection);
