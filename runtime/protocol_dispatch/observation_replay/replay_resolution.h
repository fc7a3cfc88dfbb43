#pragma once
// A replay id resolved against the catalog and the publication store: its
// summary, its sample and event artifacts and its replay clock.  Rebuilt for
// every request; only sample clocks are kept, in the replay cache.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "observation-core/sample_stream/descriptor.h"
#include "observation-core/stream_artifact/replay_streams.h"
#include "protocol/replay/replay_summary.h"
#include "runtime/protocol_dispatch/observation_replay/artifact_access.h"
#include "runtime/protocol_dispatch/observation_replay/replay_context.h"

namespace observation_replay {

using stream_artifact::ReplayClock;

struct ReplayRecord {
    ProtocolObservationReplaySummary summary;
    // The summary's tracks as the choice of the streams read takes them.
    std::vector<stream_artifact::ReplayedTrack> streams;
    std::optional<ReplayClock> replay_clock;
    std::optional<std::string> sample_artifact_id;
    std::optional<std::string> event_artifact_id;
};

// Whether the summary's `total_size_bytes` is measured: it looks at every
// file of the recording, so only the reads that show the summary (the
// description, the window, the listing) ask for it; the stream reads, which
// answer with the revision, tracks and diagnostics alone, leave it absent.
enum class ReplaySummaryScope { whole, without_total_size };

struct ReplayPublicationState {
    ReplayRecord record;
    std::size_t last_store_position = 0;
};

std::expected<ReplayRecord, ProtocolFailure> resolve_observation_replay(
    const ReplayRequestContext& context, std::string_view replay_id,
    ReplaySummaryScope scope = ReplaySummaryScope::whole);

std::optional<ReplayPublicationState> build_replay_publication_state(
    const ReplayRequestContext& context, const stream_artifact::RuntimeStreamArtifactCatalog& catalog,
    const RuntimeStreamCaptureRecord& capture, std::string_view replay_id,
    ReplaySummaryScope scope = ReplaySummaryScope::whole);

std::vector<std::string> collect_replay_artifact_uris(const stream_artifact::RuntimeStreamArtifactCatalog& catalog,
                                                      const RuntimeStreamCaptureRecord& capture);

ReplayRecord build_replay_summary(const stream_artifact::RuntimeStreamArtifactCatalog& catalog,
                                  const RuntimeStreamCaptureRecord& capture, std::string_view replay_id,
                                  const ProtocolObservationRecord& first_record);

void refresh_replay_diagnostics(ReplayRecord& record, const stream_artifact::RuntimeStreamArtifactCatalog& catalog);

// The capture's adapter diagnostic log with the presentation of its state.
ProtocolObservationDiagnosticLogReference replay_adapter_diagnostic_log(
    const RuntimeStreamCaptureDiagnosticLogReference& log);

std::optional<ProtocolObservationReplayArtifact> replay_track_artifact(const ProtocolObservationReplayTrack& track);

std::expected<sample_stream::SampleStreamDescriptor, ProtocolFailure> read_observation_replay_saved_descriptor(
    const std::filesystem::path& folder);

// The replay clock of one sample artifact (a stopped rolling-window
// recording), through the sample-clock section of the cache.
std::expected<observation_replay_cache::SampleClock, ProtocolFailure> replay_sample_clock(
    const ReplayRequestContext& context, const OpenedStreamArtifact& artifact);

using stream_artifact::sample_clock_duration_us;

}  // namespace observation_replay
