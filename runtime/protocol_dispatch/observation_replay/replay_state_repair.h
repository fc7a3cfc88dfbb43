#pragma once
// The repair of the library's replay state, previewed or run: the repair
// reads run it, and the listing previews it to say whether a repair is
// available.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/replay/replay_repair.h"
#include "runtime/protocol_dispatch/observation_replay/replay_context.h"

namespace observation_replay {

// From this size on the publication store file is approaching what start-up
// loads, and compacting it is worth offering.
inline constexpr std::uint64_t kPublicationRecordsApproachingBytes = 6291456;

// Previews (run = false) or runs the repair of the library's replay state;
// every failure is an outcome of the answer.
ProtocolObservationReplayRepair repair_replay_state(const ReplayRequestContext& context,
                                                    const std::optional<std::string>& reason_code, bool run);
// The reason codes of a publication store file of `size` bytes.
std::vector<std::string> classify_publication_records_size(std::uint64_t size);

}  // namespace observation_replay
