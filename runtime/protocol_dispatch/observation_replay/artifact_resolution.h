#pragma once
// Finding and opening the stream artifact a replay read works on: the
// identity is looked up in a freshly loaded catalog, its kind checked against
// the kind of stream the read expects, and the artifact opened.  Failures
// carry "stream_artifact_" codes; the replay handlers re-code them before the
// page sees them.

#include <expected>
#include <filesystem>

#include "observation-core/recording_storage/storage.h"
#include "observation-core/recording_storage/artifact_error.h"
#include "observation-core/recording_storage/catalog.h"
#include "observation-core/stream_artifact/opened_artifact.h"
#include "observation-core/stream_artifact/sample_stream_access.h"
#include "protocol/envelope/failure.h"
#include "protocol/replay/stream_artifact.h"
#include "runtime/protocol_dispatch/observation_replay/artifact_access.h"
#include "runtime/protocol_dispatch/observation_replay/replay_resolution.h"
#include "runtime/protocol_dispatch/observation_replay/segment_replay.h"

namespace observation_replay {

std::expected<stream_artifact::RuntimeOpenedStreamArtifact, ProtocolFailure> resolve_stream_artifact(
    const recording_storage::RecordingStorage& storage, const ProtocolStreamArtifactIdentity& identity,
    ProtocolStreamArtifactSubstrateKind requested);

// The identity the replay handlers pass: the artifact's URI alone.
ProtocolStreamArtifactIdentity stream_artifact_identity_by_uri(std::string uri);

ProtocolFailure stream_artifact_reader_failure(const stream_artifact::RuntimeStreamArtifactError& error);

// The first steps every replay read of stream data shares: the replay, the
// artifact among its tracks (by id, else the default one), and the artifact
// opened by its URI, with a resolution failure re-coded for the page.
struct ReplayStreamArtifact {
    ReplayRecord record;
    ProtocolObservationReplayArtifact artifact;
    stream_artifact::RuntimeOpenedStreamArtifact opened;
    // The entry and folder as the sample reader takes them.
    OpenedStreamArtifact readable() const { return {opened.manifest, opened.folder}; }
};
std::expected<ReplayStreamArtifact, ProtocolFailure> open_replay_sample_artifact(
    const ReplayRequestContext& context, std::string_view replay_id, const std::optional<Identifier>& artifact_id);

// The key of an artifact's entries in the replay cache: the replay, the
// artifact and its stored content, so that new content is never served from
// entries of the old.
observation_replay_cache::ReplayCacheKey make_replay_cache_key(std::string_view replay_id,
                                                               const ProtocolObservationArtifactReference& reference,
                                                               const RuntimeStreamArtifactManifest& manifest);

// How the request's reads check sample frames: trusting a check that an
// earlier read made of an unchanged frame file only while the storage is
// watched for changes (StorageReadScope).
stream_artifact::FrameChecks frame_checks_of(const ReplayRequestContext& context);

// The decoded samples of the opened artifact, shared through the session's
// replay cache when the context has one; a read error becomes the replay's
// storage failure.
std::expected<observation_replay_cache::SharedSampleData, ProtocolFailure> load_replay_sample_data(
    const ReplayRequestContext& context, const ReplayStreamArtifact& artifact);

// The segment-aware model of the opened artifact (null for a plain
// recording), kept in the session's replay cache; a context without a cache
// still learns whether the artifact is segmented.
std::expected<SharedSegmentAwareReplay, ProtocolFailure> load_replay_segment_aware_data(
    const ReplayRequestContext& context, const ReplayStreamArtifact& artifact);

}  // namespace observation_replay
