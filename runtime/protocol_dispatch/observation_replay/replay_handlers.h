#pragma once
// The handlers of the replay reads served by this dispatcher.  Each takes the
// request context and the operation's request and answers one complete
// response: its own answer kind or `failure`.

#include "protocol/replay/plot_requests.h"
#include "protocol/replay/plot_views.h"
#include "protocol/replay/replay_repair.h"
#include "protocol/replay/replay_requests.h"
#include "runtime/protocol_dispatch/observation_replay/replay_context.h"
#include "observation-core/sample_stream/inspection.h"
#include "runtime/protocol_dispatch/observation_replay/replay_resolution.h"
#include "runtime/protocol_dispatch/observation_replay/segment_replay.h"

namespace observation_replay {

ReplayAnswer<ProtocolObservationReplayList> handle_list_observation_replays(
    const ReplayRequestContext& context, const ProtocolObservationReplayListRequest& request);
// Previews (run = false) or runs the repair of the library's replay state;
// every failure is an outcome of the answer.
ProtocolObservationReplayRepair handle_observation_replay_repair(const ReplayRequestContext& context,
                                                                 const std::optional<std::string>& reason_code,
                                                                 bool run);
// The reason codes of a publication store file of `size` bytes.
std::vector<std::string> classify_publication_records_size(std::uint64_t size);
ReplayAnswer<ProtocolObservationReplayDescription> handle_describe_observation_replay(
    const ReplayRequestContext& context, const ProtocolObservationReplayDescribeRequest& request);
ReplayAnswer<ProtocolObservationReplayWindow> handle_inspect_observation_replay_window(
    const ReplayRequestContext& context, const ProtocolObservationReplayWindowRequest& request);
// The sample dump of a segment-aware model: frames in reference order at
// their display times.
std::expected<sample_stream::SampleStreamDump, ProtocolFailure> segment_aware_sample_dump(
    const SegmentAwareSampleReplay& model, const sample_stream::SampleStreamDumpBounds& bounds);
ReplayAnswer<ProtocolObservationReplayPlorimethView> handle_project_observation_replay_plorimeth_view(
    const ReplayRequestContext& context, const ProtocolObservationReplayPlorimethViewRequest& request);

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
std::expected<ProtocolPlorimethViewProjection, ProtocolFailure> empty_plorimeth_view_projection(
    const ProtocolPlorimethViewViewport& viewport);
void copy_recording_pressure_codes(std::vector<std::string>& target,
                                   const std::vector<ProtocolDiagnostic>& diagnostics);

observation_replay_cache::ReplayCacheKey make_replay_cache_key(std::string_view replay_id,
                                                               const ProtocolObservationArtifactReference& reference,
                                                               const RuntimeStreamArtifactManifest& manifest);

// The event artifact's display time origin (0 when its record has none).
std::expected<std::uint64_t, ProtocolFailure> read_artifact_display_time_origin(const ReplayRequestContext& context,
                                                                                const std::string& artifact_id);

}  // namespace observation_replay
