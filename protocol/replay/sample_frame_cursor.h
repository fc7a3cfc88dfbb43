#pragma once
// The sample frame under a replay cursor: request and answer.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/replay/replay_enumerations.h"
#include "protocol/replay/replay_identity.h"
#include "protocol/replay/sample_stream_dumps.h"

struct ProtocolReadObservationReplaySampleFrameAtCursor {
    ProtocolObservationReplayIdentity replay;
    std::optional<Identifier> sample_artifact_id;
    std::uint64_t cursor_us = 0;
    std::vector<Identifier> channel_ids;  // empty: every channel
    friend bool operator==(const ProtocolReadObservationReplaySampleFrameAtCursor&,
                           const ProtocolReadObservationReplaySampleFrameAtCursor&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolReadObservationReplaySampleFrameAtCursor);
};

// Body of the answer `observation_replay_sample_frame_at_cursor`; a cursor
// outside the data is answered with its coverage and a null frame.
struct ProtocolObservationReplaySampleFrameAtCursor {
    ProtocolObservationReplayIdentity replay;
    std::uint64_t replay_revision = 0;
    std::uint64_t cursor_us = 0;
    ProtocolSampleFrameCursorCoverage coverage = ProtocolSampleFrameCursorCoverage::in_segment;
    std::optional<std::string> segment_id;
    std::optional<std::uint64_t> frame_display_time_us;
    std::optional<std::uint64_t> frame_age_us;
    std::optional<ProtocolSampleStreamJsonFrame> frame;
    std::vector<ProtocolDiagnostic> diagnostics;
    friend bool operator==(const ProtocolObservationReplaySampleFrameAtCursor&,
                           const ProtocolObservationReplaySampleFrameAtCursor&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationReplaySampleFrameAtCursor);
};
