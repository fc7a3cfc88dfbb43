#pragma once
// The plot bucket target U of a viewport: how many display buckets its
// drawable width asks for, one a device pixel. Every bucketed answer (plot
// views from samples, tiles or segments, event overlays, behavior and
// sample-state timelines) starts from it and clamps it to its own cap, so the
// width a view draws and the width its overlays and lanes are bucketed to
// always agree.

#include <cstdint>
#include <expected>
#include <optional>
#include <string_view>

#include "protocol/sample_stream/plot_view_request.h"

namespace sample_stream {

// The reason the stream core gives, as InvalidViewProjection, for a ratio
// that is not finite and above zero.
inline constexpr std::string_view kDevicePixelRatioReason = "device_pixel_ratio must be positive when provided";

// Finite and above zero; a positive subnormal passes, zero of either sign,
// negatives, NaN and infinities do not.
bool is_usable_device_pixel_ratio(double ratio);

// None, or a usable ratio: the check a read makes before it looks at the
// plot's size, so that a bad ratio fails even where U would not need it.
bool is_allowed_device_pixel_ratio(const std::optional<double>& ratio);

struct UnusableDevicePixelRatio {};

// U. With both plot sides non-zero: ceil(ratio x plot_pixel_width) in 64-bit
// floating point, the ratio 1.0 when absent and required usable, converted
// to 64 bits with saturation. With a side of 0 the ratio is not looked at and
// U is `zero_size_target` (2048 for plot views, 4096 for event overlays and
// event-stream timelines).
std::expected<std::uint64_t, UnusableDevicePixelRatio> plot_bucket_target(const ProtocolPlorimethViewViewport& viewport,
                                                                          std::uint64_t zero_size_target);

// The drawable_device_pixel_width an answer carries for U: saturated at
// 4294967295 rather than cut to its low 32 bits.
constexpr std::uint32_t saturated_device_pixel_width(std::uint64_t target) {
    return target > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(target);
}

}  // namespace sample_stream
