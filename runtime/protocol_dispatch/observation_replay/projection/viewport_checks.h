#pragma once
// The viewport checks of the replay reads, each failing with
// "observation_replay_plorimeth_viewport_invalid" and the read's own message,
// and the plot bucket target of a replay view.

#include <cstdint>
#include <expected>
#include <optional>
#include <string_view>

#include "protocol/envelope/failure.h"
#include "protocol/sample_stream/plot_view_request.h"

namespace observation_replay {

// The two messages a read fails a viewport with: an unordered visible window
// and a device pixel ratio that is not finite and above zero.
struct ViewportMessages {
    std::string_view window;
    std::string_view ratio;
};

inline constexpr ViewportMessages kPlotViewportMessages{
    "plorimeth replay projection visible_start_us must be before visible_end_us",
    "plorimeth replay projection device_pixel_ratio must be positive when provided"};
inline constexpr ViewportMessages kOverlayViewportMessages{
    "event overlay viewport visible_start_us must be before visible_end_us",
    "event overlay viewport device_pixel_ratio must be positive when provided"};

// The visible window first, then the device pixel ratio when given, whatever
// the plot's size (a positive subnormal passes).
std::optional<ProtocolFailure> check_viewport_window_and_ratio(const ProtocolPlorimethViewViewport& viewport,
                                                               const ViewportMessages& messages);

// The event overlay's and the view tracks' check.
inline std::optional<ProtocolFailure> check_overlay_viewport(const ProtocolPlorimethViewViewport& viewport) {
    return check_viewport_window_and_ratio(viewport, kOverlayViewportMessages);
}

// The plot bucket target U of a replay plot view: 2048 when a plot side is
// 0, else ceil(ratio x width) saturated, an unusable ratio failing with the
// plot view's ratio message.
std::expected<std::uint64_t, ProtocolFailure> replay_plot_bucket_target(const ProtocolPlorimethViewViewport& viewport);

}  // namespace observation_replay
