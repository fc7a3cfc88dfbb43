/*
 * Forwards a repair request to repair_replay_state, with the run flag choosing between preview and
 * run. The answer has no separate error channel, so callers must inspect its content.
 */
#include "runtime/protocol_dispatch/observation_replay/reads/repair.h"

#include "runtime/protocol_dispatch/observation_replay/replay_state_repair.h"

namespace observation_replay {

ProtocolObservationReplayRepair handle_observation_replay_repair(const ReplayRequestContext& context,
                                                                 const std::optional<std::string>& reason_code,
                                                                 bool run) {
    return repair_replay_state(context, reason_code, run);
}

}  // namespace observation_replay
