#pragma once
// The failures of the cursor and model reads, and the test of whether a
// frame at the cursor can be shown.

#include <cstdint>
#include <optional>
#include <span>

#include "observation-core/sample_stream/error.h"
#include "observation-core/stream_artifact/artifact_error.h"
#include "protocol/envelope/failure.h"

namespace observation_replay {

// "sample_frame_unavailable" with the error's debugging form.
ProtocolFailure sample_frame_unavailable_failure(const SampleStreamError& error);

// "model_integrity_mismatch" for a model file that fails its checks,
// "model_unavailable" for any other read error; the storage error's
// debugging form is the message.
ProtocolFailure model_read_failure(const stream_artifact::RuntimeStreamArtifactError& error);

// True when a position is given and the frame there is neither invalid nor
// a gap; `services` holds one service byte per frame and must hold the
// position.
bool frame_is_usable(std::optional<std::uint64_t> position, std::span<const std::uint8_t> services);

}  // namespace observation_replay
