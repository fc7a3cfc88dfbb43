/*
 * Checks the time window of an event overlay request, picks the codes that count as display
 * pressure out of a diagnostics list, and builds the answer for a replay without an event stream.
 * The functions share no state and do not call one another. The empty answer copies the viewport
 * unchecked, so a caller that wants the window validated must run the check itself.
 */
#include "runtime/protocol_dispatch/observation_replay/handlers/event_overlay.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace observation_replay {

namespace {

constexpr std::array<std::string_view, 6> kDisplayPressureCodes{
    "transport_loss",
    "capture_pre_window_incomplete",
    "capture_post_window_incomplete",
    "event_stream_recording_limit_reached",
    "event_stream_rolling_window_overwriting",
    "event_stream_recording_chunk_exceeds_limit",
};

ProtocolFailure viewport_invalid(std::string message) {
    ProtocolFailure failure;
    failure.code = "observation_replay_plorimeth_viewport_invalid";
    failure.message = std::move(message);
    return failure;
}

}  // namespace

std::optional<ProtocolFailure> check_overlay_viewport(const ProtocolPlorimethViewViewport& viewport) {
    // An empty window is refused as well as a reversed one: start 100 with end 100 fails, 100 with
    // 101 passes.
    if (viewport.visible_start_us >= viewport.visible_end_us)
        return viewport_invalid("event overlay viewport visible_start_us must be before visible_end_us");
    // An absent ratio is accepted. NaN would already fail the comparison with zero; the finite
    // test is what turns away infinity.
    if (viewport.device_pixel_ratio &&
        !(std::isfinite(*viewport.device_pixel_ratio) && *viewport.device_pixel_ratio > 0))
        return viewport_invalid("event overlay viewport device_pixel_ratio must be positive when provided");
    return std::nullopt;
}

// Appends without clearing, so calls over several diagnostics lists build up one list, in order of
// first appearance, to which no code is added twice.
void collect_display_pressure_codes(std::vector<std::string>& pressure,
                                    const std::vector<ProtocolDiagnostic>& diagnostics) {
    for (const auto& diagnostic : diagnostics) {
        const bool counts = std::find(kDisplayPressureCodes.begin(), kDisplayPressureCodes.end(), diagnostic.code) !=
                            kDisplayPressureCodes.end();
        if (counts && std::find(pressure.begin(), pressure.end(), diagnostic.code) == pressure.end())
            pressure.push_back(diagnostic.code);
    }
}

ProtocolObservationReplayPlorimethEventOverlay empty_event_overlay_answer(
    ProtocolObservationReplayIdentity replay, std::uint64_t replay_revision,
    std::vector<ProtocolDiagnostic> replay_diagnostics, const ProtocolPlorimethViewViewport& viewport) {
    ProtocolObservationReplayPlorimethEventOverlay answer;
    answer.replay = std::move(replay);
    answer.replay_revision = replay_revision;
    answer.diagnostics = std::move(replay_diagnostics);
    // The replay's own diagnostics keep their order, and this note follows them.
    answer.diagnostics.push_back(
        {"observation_replay_event_overlay_empty", "observation replay has no event stream; event overlay is empty"});
    if (viewport.session_id) answer.overlay.session_id = viewport.session_id->text();
    answer.overlay.visible_start_us = viewport.visible_start_us;
    answer.overlay.visible_end_us = viewport.visible_end_us;
    return answer;
}

}  // namespace observation_replay
