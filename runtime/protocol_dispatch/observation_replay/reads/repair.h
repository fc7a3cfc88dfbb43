#pragma once
// The repair reads: the preview and the run of the library's replay state
// repair (replay_state_repair.h).

#include <optional>
#include <string>

#include "protocol/replay/replay_repair.h"
#include "runtime/protocol_dispatch/observation_replay/replay_context.h"

namespace observation_replay {

// Previews (run = false) or runs the repair; every failure is an outcome of
// the answer.
ProtocolObservationReplayRepair handle_observation_replay_repair(const ReplayRequestContext& context,
                                                                 const std::optional<std::string>& reason_code,
                                                                 bool run);

}  // namespace observation_replay
