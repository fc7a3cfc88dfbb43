/*
 * Holds the results computed over a replay's samples, together with the answer that names a
 * recording file. Each answer starts with the replay identity; the spectrum and XY answers add the
 * revision, so a result can be matched to the state it was computed from. The records calculate
 * nothing: rates, widths and counts are stored as given, and the code that fills them must keep
 * them in agreement.
 */
#pragma once
// The spectrum and XY answers of a replay, and the recording-transfer answer
// of an export or import.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/replay/replay_identity.h"
#include "protocol/replay/replay_summary.h"
#include "protocol/sample_stream/descriptor.h"
#include "protocol/sample_stream/frame.h"
#include "protocol/sample_stream/plot_view_request.h"

struct ProtocolObservationReplayPlorimethSpectrum {
    ProtocolObservationReplayIdentity replay;
    std::uint64_t replay_revision = 0;
    ProtocolObservationReplayArtifact sample_artifact;
    Identifier channel_id;
    std::uint64_t window_start_us = 0;
    std::uint64_t window_end_us = 0;
    double sample_rate_hz = 0;
    ProtocolSampleStreamProjectedTiming sample_timing;
    std::uint64_t sample_count = 0;
    // Held apart from sample_count, so the two may differ and neither should be read as the other.
    std::uint64_t transform_sample_count = 0;
    std::string window_function;
    std::string scaling;
    double bin_width_hz = 0;
    // One NaN in here makes the record unequal even to a copy of itself, since equality compares
    // the doubles.
    std::vector<double> magnitudes;
    // Nothing ties this to peak_magnitude, so set or clear both together.
    std::optional<double> peak_frequency_hz;
    std::optional<double> peak_magnitude;
    double nyquist_hz = 0;
    std::vector<ProtocolDiagnostic> diagnostics;
    friend bool operator==(const ProtocolObservationReplayPlorimethSpectrum&,
                           const ProtocolObservationReplayPlorimethSpectrum&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationReplayPlorimethSpectrum);
};

struct ProtocolObservationReplayPlorimethXyPoint {
    std::uint64_t timestamp_us = 0;
    double x = 0;
    double y = 0;
    // Lets one flat list hold several runs: flags of true, false, true, false describe two runs of
    // two points each.
    bool starts_run = false;
    friend bool operator==(const ProtocolObservationReplayPlorimethXyPoint&,
                           const ProtocolObservationReplayPlorimethXyPoint&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationReplayPlorimethXyPoint);
};

struct ProtocolObservationReplayPlorimethXy {
    ProtocolObservationReplayIdentity replay;
    std::uint64_t replay_revision = 0;
    Identifier x_channel_id;
    Identifier y_channel_id;
    ProtocolPlorimethTimeExtent time_range;
    std::vector<ProtocolObservationReplayPlorimethXyPoint> points;
    // No value differs from 0, which is an offset like others.
    std::optional<std::uint64_t> next_frame_offset;
    friend bool operator==(const ProtocolObservationReplayPlorimethXy&,
                           const ProtocolObservationReplayPlorimethXy&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationReplayPlorimethXy);
};

struct ProtocolObservationRecordingTransfer {
    ProtocolObservationReplayIdentity replay;
    std::string file_path;
    std::uint64_t byte_count = 0;
    friend bool operator==(const ProtocolObservationRecordingTransfer&,
                           const ProtocolObservationRecordingTransfer&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationRecordingTransfer);
};
