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

enum class ProtocolPlorimethBucketCoverage : std::uint8_t { representative, sparse, missing };
enum class ProtocolPlorimethViewBucketAnnotationKind : std::uint8_t { segment_start, segment_stop, trigger_marker };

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

struct ProtocolPlorimethViewBucket {
    std::uint32_t x_bucket_index = 0;
    std::uint64_t t_start_us = 0;
    std::uint64_t t_end_us = 0;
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

struct ProtocolPlorimethViewChannelProjection {
    std::string channel_id;
    std::string name;
    std::string unit;
    std::optional<ProtocolSampleStreamDisplayRange> display_range;
    std::optional<std::string> color_hint;
    std::vector<ProtocolSampleStreamZone> zones;
    ProtocolSampleStreamChannelKind kind = ProtocolSampleStreamChannelKind::continuous;
    std::vector<ProtocolSampleStreamStateValueDescriptor> state_values;
    std::vector<ProtocolPlorimethViewBucket> buckets;
    friend bool operator==(const ProtocolPlorimethViewChannelProjection&,
                           const ProtocolPlorimethViewChannelProjection&) = default;
};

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

PLORIMETH_CODEC_EXTERN(ProtocolPlorimethBucketCoverage);
PLORIMETH_CODEC_EXTERN(ProtocolPlorimethViewBucketAnnotationKind);
PLORIMETH_CODEC_EXTERN(ProtocolPlorimethTileGrid);
PLORIMETH_CODEC_EXTERN(ProtocolPlorimethViewBucketAnnotation);
PLORIMETH_CODEC_EXTERN(ProtocolPlorimethViewBucket);
PLORIMETH_CODEC_EXTERN(ProtocolPlorimethViewChannelProjection);
PLORIMETH_CODEC_EXTERN(ProtocolPlorimethViewProjection);
