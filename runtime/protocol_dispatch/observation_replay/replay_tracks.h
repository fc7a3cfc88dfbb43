#pragma once
// Catalog tracks as replay tracks: generation statuses, the current artifact
// of each track, the time extents the tracks cover, and track diagnostics.

#include <optional>
#include <vector>

#include "observation-core/recording_storage/catalog.h"
#include "protocol/replay/replay_summary.h"

namespace observation_replay {

std::optional<ProtocolObservationReplayTrack> build_replay_track(
    const stream_artifact::RuntimeStreamArtifactCatalog& catalog, const RuntimeStreamCaptureLogicalTrack& track);

ProtocolObservationProducerArtifactCorrelationReference convert_correlation_reference(
    const RuntimeStreamArtifactCorrelationReference& reference);

std::optional<ProtocolPlorimethTimeExtent> event_tracks_time_extent(
    const std::vector<ProtocolObservationReplayTrack>& tracks);
std::optional<ProtocolPlorimethTimeExtent> sample_tracks_time_extent(
    const std::vector<ProtocolObservationReplayTrack>& tracks);

std::vector<ProtocolDiagnostic> collect_track_diagnostics(const ProtocolObservationReplayTrack& track);
void diagnose_unknown_track_ids(const std::vector<ProtocolObservationReplayTrack>& tracks,
                                const std::vector<Identifier>& requested, std::vector<ProtocolDiagnostic>& out);

// Widens `into` to cover `extent` (smaller start, larger end).
void widen_time_extent(std::optional<ProtocolPlorimethTimeExtent>& into,
                       const std::optional<ProtocolPlorimethTimeExtent>& extent);

}  // namespace observation_replay
