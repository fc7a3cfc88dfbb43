#pragma once
// The failures of the cursor and model reads, and the test of whether a
// frame at the cursor can be shown.

#include <cstdint>
#include <expected>
#include <string>
#include <optional>
#include <span>

#include "observation-core/sample_stream/error.h"
#include "observation-core/recording_storage/artifact_error.h"
#include "protocol/envelope/failure.h"
#include "protocol/replay/sample_frame_cursor.h"
#include "runtime/protocol_dispatch/observation_replay/segment_replay.h"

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

// Fills coverage, segment id, the frame and its two times of `answer` for
// the cursor over segment-aware data; the frame is decoded for
// `channel_ids` (all channels when empty).  Without segments nothing changes.
std::expected<void, ProtocolFailure> read_segment_aware_frame_at_cursor(
    const SegmentAwareSampleReplay& model, std::span<const std::string> channel_ids,
    ProtocolObservationReplaySampleFrameAtCursor& answer);

}  // namespace observation_replay
