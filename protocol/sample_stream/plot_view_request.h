#pragma once
// Plot-view requests: the viewport of a plot (session, channels, visible
// window, pixel size, y scale, quality), overlay bounds and time extents.
// The readers check form and identifiers only; whether a window is ordered or
// a pixel ratio usable is decided by the handlers.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/common/validated_text.h"
#include "protocol/event_stream/event_stream_descriptor.h"

enum class ProtocolPlorimethViewQualityPreference : std::uint8_t { live, detailed };

struct ProtocolPlorimethViewDisplayScale {
    bool autoscale = false;
    std::optional<double> y_min;
    std::optional<double> y_max;
    friend bool operator==(const ProtocolPlorimethViewDisplayScale&,
                           const ProtocolPlorimethViewDisplayScale&) = default;
};

struct ProtocolPlorimethViewViewport {
    std::optional<Identifier> session_id;
    std::vector<Identifier> selected_channel_ids;
    std::uint64_t visible_start_us = 0;
    std::uint64_t visible_end_us = 0;
    std::uint32_t plot_pixel_width = 0;
    std::uint32_t plot_pixel_height = 0;
    std::optional<double> device_pixel_ratio;
    ProtocolPlorimethViewDisplayScale display_scale;
    ProtocolPlorimethViewQualityPreference quality = ProtocolPlorimethViewQualityPreference::live;
    friend bool operator==(const ProtocolPlorimethViewViewport&, const ProtocolPlorimethViewViewport&) = default;
};

// [start_us, end_us_exclusive)
struct ProtocolPlorimethTimeExtent {
    std::uint64_t start_us = 0;
    std::uint64_t end_us_exclusive = 0;
    friend bool operator==(const ProtocolPlorimethTimeExtent&, const ProtocolPlorimethTimeExtent&) = default;
};

struct ProtocolPlorimethEventOverlayBounds {
    std::optional<std::uint32_t> max_markers;
    std::optional<std::uint32_t> max_markers_per_bucket;
    friend bool operator==(const ProtocolPlorimethEventOverlayBounds&,
                           const ProtocolPlorimethEventOverlayBounds&) = default;
};

// Which events an overlay keeps; every list empty means no restriction of its kind.
struct ProtocolPlorimethEventOverlayFilter {
    std::vector<std::string> event_kind_ids;
    std::vector<std::uint64_t> event_kind_indexes;
    std::vector<std::string> source_ids;
    std::vector<std::uint64_t> source_indexes;
    std::vector<ProtocolEventStreamEventKindRole> event_kind_roles;
    friend bool operator==(const ProtocolPlorimethEventOverlayFilter&,
                           const ProtocolPlorimethEventOverlayFilter&) = default;
};

PLORIMETH_CODEC_EXTERN(ProtocolPlorimethViewQualityPreference);
PLORIMETH_CODEC_EXTERN(ProtocolPlorimethEventOverlayFilter);
PLORIMETH_CODEC_EXTERN(ProtocolPlorimethViewDisplayScale);
PLORIMETH_CODEC_EXTERN(ProtocolPlorimethViewViewport);
PLORIMETH_CODEC_EXTERN(ProtocolPlorimethTimeExtent);
PLORIMETH_CODEC_EXTERN(ProtocolPlorimethEventOverlayBounds);
