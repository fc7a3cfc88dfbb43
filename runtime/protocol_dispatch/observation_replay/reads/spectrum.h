#pragma once
// The magnitude spectrum answer of one channel of a sample stream over a
// time window, and the failures of the spectrum transform.

#include <expected>
#include <vector>

#include "observation-core/sample_stream/spectrum.h"
#include "protocol/envelope/failure.h"
#include "protocol/replay/plot_requests.h"
#include "protocol/replay/spectrum_xy.h"
#include "runtime/protocol_dispatch/observation_replay/replay_context.h"
#include "runtime/protocol_dispatch/observation_replay/segment_replay.h"

namespace observation_replay {

ProtocolFailure spectrum_transform_failure(const sample_stream::SpectrumError& error);

sample_stream::ChannelSpectrumQuery spectrum_parameters(
    const ProtocolObservationReplayPlorimethSpectrumRequest& request);

// What the answer carries besides the spectrum itself.
struct SpectrumAnswerFrame {
    ProtocolObservationReplayIdentity replay;
    std::uint64_t replay_revision = 0;
    ProtocolObservationReplayArtifact sample_artifact;
    std::vector<ProtocolDiagnostic> diagnostics;  // the replay's, in order
};

// Runs the transform over a plain packed stream and fills the answer; the
// transform's warnings follow the replay's diagnostics.
std::expected<ProtocolObservationReplayPlorimethSpectrum, ProtocolFailure> project_sample_spectrum(
    const sample_stream::SampleStreamRecording& recording,
    const ProtocolObservationReplayPlorimethSpectrumRequest& request, SpectrumAnswerFrame frame);

ProtocolObservationReplayPlorimethSpectrum assemble_spectrum_answer(SpectrumAnswerFrame frame,
                                                                    const Identifier& channel_id,
                                                                    sample_stream::ChannelSpectrum spectrum);

// The spectrum of a segment-aware artifact of exactly one segment: the
// window is taken into the segment's own time and the answer's window back
// onto the display axis.
std::expected<sample_stream::ChannelSpectrum, ProtocolFailure> project_segment_aware_spectrum(
    const SegmentAwareSampleReplay& model, sample_stream::ChannelSpectrumQuery query);

ReplayAnswer<ProtocolObservationReplayPlorimethSpectrum> handle_project_observation_replay_plorimeth_spectrum(
    const ReplayRequestContext& context, const ProtocolObservationReplayPlorimethSpectrumRequest& request);

}  // namespace observation_replay
