/*
 * Both functions report through the same failure code, so only the message text tells a bad window
 * from a bad ratio.
 */
#include "runtime/protocol_dispatch/observation_replay/projection/viewport_checks.h"

#include "observation-core/sample_stream/plot_bucket_target.h"
#include "runtime/protocol_dispatch/observation_replay/projection/projection_types.h"
#include "runtime/protocol_dispatch/observation_replay/replay_failures.h"

namespace observation_replay {

std::optional<ProtocolFailure> check_viewport_window_and_ratio(const ProtocolPlorimethViewViewport& viewport,
                                                               const ViewportMessages& messages) {
    // Equal bounds fail too: a window from 500 to 500 spans no time to divide into buckets.
    if (viewport.visible_start_us >= viewport.visible_end_us)
        return new_protocol_failure(FailureCode::replay_plorimeth_viewport_invalid, messages.window);
    if (!sample_stream::is_allowed_device_pixel_ratio(viewport.device_pixel_ratio))
        return new_protocol_failure(FailureCode::replay_plorimeth_viewport_invalid, messages.ratio);
    return std::nullopt;
}

// The window's order is not tested here, and an error from the target calculation is answered with
// the ratio message. For example, ratio 1.5 at width 801 gives ceil(1201.5) = 1202.
std::expected<std::uint64_t, ProtocolFailure> replay_plot_bucket_target(const ProtocolPlorimethViewViewport& viewport) {
    auto target = sample_stream::plot_bucket_target(viewport, kMaxPlotBucketCount);
    if (!target)
        return std::unexpected(
            new_protocol_failure(FailureCode::replay_plorimeth_viewport_invalid, kPlotViewportMessages.ratio));
    return *target;
}

}  // namespace observation_replay
