/*
 * Filters a recording's diagnostics down to a fixed set of codes and adds them to the caller's
 * list, keeping what that list already holds.
 */
#include "runtime/protocol_dispatch/observation_replay/display_pressure.h"

#include <algorithm>
#include <array>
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

}  // namespace

void collect_display_pressure_codes(std::vector<std::string>& pressure,
                                    const std::vector<ProtocolDiagnostic>& diagnostics) {
    for (const auto& diagnostic : diagnostics) {
        // Codes are compared whole and case-sensitively.
        const bool counts = std::ranges::find(kDisplayPressureCodes, diagnostic.code) != kDisplayPressureCodes.end();
        // Searching the output list itself also catches codes from earlier calls: with
        // "transport_loss" already held, two more such diagnostics add nothing.
        if (counts && std::ranges::find(pressure, diagnostic.code) == pressure.end())
            pressure.push_back(diagnostic.code);
    }
}

}  // namespace observation_replay
