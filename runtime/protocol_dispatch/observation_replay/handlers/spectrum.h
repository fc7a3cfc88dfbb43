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

namespace observation_replay {

ProtocolFailure spectrum_transform_failure(const sample_stream::SpectrumError& error);

sample_stream::ChannelSpectrumQuery spectrum_parameters(const ProtocolObservationReplayPlorimethSpectrumRequest& request);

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


ProtocolResponsePayload handle_project_observation_replay_plorimeth_spectrum(
    const ReplayRequestContext& context, const ProtocolObservationReplayPlorimethSpectrumRequest& request);

}  // namespace observation_replay
