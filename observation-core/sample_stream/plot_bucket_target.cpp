#include "observation-core/sample_stream/plot_bucket_target.h"

#include <cmath>

namespace sample_stream {

bool is_usable_device_pixel_ratio(double ratio) { return std::isfinite(ratio) && ratio > 0; }

bool is_allowed_device_pixel_ratio(const std::optional<double>& ratio) {
    return !ratio || is_usable_device_pixel_ratio(*ratio);
}

std::expected<std::uint64_t, UnusableDevicePixelRatio> plot_bucket_target(const ProtocolPlorimethViewViewport& viewport,
                                                                          std::uint64_t zero_size_target) {
    if (viewport.plot_pixel_width == 0 || viewport.plot_pixel_height == 0) return zero_size_target;
    const double ratio = viewport.device_pixel_ratio.value_or(1.0);
    if (!is_usable_device_pixel_ratio(ratio)) return std::unexpected(UnusableDevicePixelRatio{});
    const double target = std::ceil(ratio * static_cast<double>(viewport.plot_pixel_width));
    // A usable ratio times a non-zero width is above zero, so only the upper
    // bound can be passed; 2^64 is the first double past the largest value.
    if (!(target > 0)) return 0;
    if (target >= 18446744073709551616.0) return UINT64_MAX;
    return static_cast<std::uint64_t>(target);
}

}  // namespace sample_stream
