#pragma once
// Which road a sample artifact's plot view is drawn from: its segment-aware
// model, its tile sidecar, or its raw samples when the sidecar cannot serve.

#include <memory>
#include <optional>
#include <vector>

#include "observation-core/sample_stream/descriptor.h"
#include "protocol/envelope/failure.h"
#include "protocol/replay/replay_summary.h"
#include "protocol/sample_stream/plot_view_projection.h"
#include "protocol/sample_stream/plot_view_request.h"
#include "runtime/protocol_dispatch/observation_replay/replay_context.h"
#include "runtime/protocol_dispatch/observation_replay/replay_resolution.h"

namespace observation_replay {

// The plot view of one sample artifact of a replay by the first road that
// serves it; also used for each sample track of the view-tracks read.
struct SampleArtifactView {
    std::shared_ptr<const ProtocolPlorimethViewProjection> projection;  // may be the cache's own
    std::optional<ProtocolPlorimethTimeExtent> sample_time_extent;
    std::vector<ProtocolDiagnostic> diagnostics;
};
std::expected<SampleArtifactView, ProtocolFailure> project_sample_artifact_view(
    const ReplayRequestContext& context, const ReplayRecord& record, const ProtocolObservationReplayArtifact& artifact,
    const ProtocolPlorimethViewViewport& viewport);

ProtocolPlorimethViewViewport filter_view_channel_ids(const ProtocolPlorimethViewViewport& viewport,
                                                      const sample_stream::SampleStreamDescriptor& descriptor);

}  // namespace observation_replay
