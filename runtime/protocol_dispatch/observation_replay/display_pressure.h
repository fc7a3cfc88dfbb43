#pragma once
// The recording's own display pressure: the diagnostic codes that mean a view
// shows less than was recorded, taken over into the `display_pressure` of
// every view answer (plot views, event overlays, view tracks) by one rule.

#include <string>
#include <vector>

#include "protocol/sample_stream/frame.h"

namespace observation_replay {

// Appends, in diagnostic order, each display pressure code found among the
// diagnostics that the list does not hold yet: a code reported by two
// artifacts (their messages differ) is still one reason the view shows less.
void collect_display_pressure_codes(std::vector<std::string>& pressure,
                                    const std::vector<ProtocolDiagnostic>& diagnostics);

}  // namespace observation_replay
