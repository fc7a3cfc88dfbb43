#pragma once
// Picking the stream artifact that a replay read names, out of the open
// replay's artifacts of the needed kind.

#include <optional>
#include <string_view>
#include <vector>

#include "protocol/replay/replay_summary.h"

// The first entry, in list order, whose artifact id equals `artifact_id` byte
// for byte (no trimming, no case folding), moved out of the list; none when
// no entry carries it.  The ids come from requests, so they are only ever
// compared with the replay's own list, never used to find anything on disk.
std::optional<ProtocolObservationReplayArtifact> find_replay_stream_artifact_by_id(
    std::vector<ProtocolObservationReplayArtifact> entries, std::string_view artifact_id);
