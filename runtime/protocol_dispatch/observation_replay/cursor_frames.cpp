#include "runtime/protocol_dispatch/observation_replay/cursor_frames.h"

#include "observation-core/sample_stream/sample.h"
#include "runtime/protocol_dispatch/observation_replay/replay_failures.h"

namespace observation_replay {

ProtocolFailure sample_frame_unavailable_failure(const SampleStreamError& error) {
    return new_protocol_failure("sample_frame_unavailable", debugging_form(error));
}

ProtocolFailure model_read_failure(const stream_artifact::RuntimeStreamArtifactError& error) {
    const bool invalid = std::holds_alternative<stream_artifact::artifact_error::ArtifactFileInvalid>(error.value);
    return new_protocol_failure(invalid ? "model_integrity_mismatch" : "model_unavailable",
                                stream_artifact_error_debug_text(error));
}

bool frame_is_usable(std::optional<std::uint64_t> position, std::span<const std::uint8_t> services) {
    return position && (services[*position] & sample_stream::kServiceExcludedMask) == 0;
}

}  // namespace observation_replay
