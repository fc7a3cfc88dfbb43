/*
 * Takes a replay read from its request to an open artifact and its decoded data. The usual path
 * starts in open_replay_sample_artifact, which finds the replay, picks the track and opens it by
 * URI through resolve_stream_artifact. Its result then goes to one of two loaders, for the decoded
 * samples or for the segment-aware model, and both work through the request's cache when there is
 * one. Storage errors met while resolving get their codes from one table here, whereas the sample
 * loader reports its errors through stream_artifact_error_failure.
 */
#include "runtime/protocol_dispatch/observation_replay/artifact_resolution.h"

#include <type_traits>
#include <variant>

#include "observation-core/recording_storage/working_copy.h"
#include "runtime/protocol_dispatch/observation_replay/replay_failures.h"
#include "runtime/protocol_dispatch/observation_replay/buckets/quality_flags.h"
#include "observation-core/stream_artifact/sample_stream_access.h"
#include "runtime/protocol_dispatch/observation_replay/replay_selection.h"

namespace observation_replay {

namespace {

namespace ae = stream_artifact::artifact_error;

// Ids carry their stream kind as a prefix, which lets a request for the wrong kind be refused
// before the catalog is searched.
constexpr std::string_view kEventIdPrefix = "event-";
constexpr std::string_view kSampleIdPrefix = "sample-";

// Any value other than event_stream counts as a sample stream, here and in id_prefix_of. The two
// must keep agreeing, or an id could pass the prefix test and then fail the kind test.
RuntimeStreamArtifactKind kind_of(ProtocolStreamArtifactSubstrateKind substrate) {
    return substrate == ProtocolStreamArtifactSubstrateKind::event_stream ? RuntimeStreamArtifactKind::EventStream
                                                                          : RuntimeStreamArtifactKind::SampleStream;
}

std::string_view id_prefix_of(ProtocolStreamArtifactSubstrateKind substrate) {
    return substrate == ProtocolStreamArtifactSubstrateKind::event_stream ? kEventIdPrefix : kSampleIdPrefix;
}

// The admission errors arrive with the inner error's debug form as reason;
// only an empty dump request is told apart from the rest.
bool is_dump_bounds_required(std::string_view reason) { return reason.starts_with("DumpBoundsRequired"); }

// The last branch is a catch-all, so a variant added later compiles without a case of its own and
// is reported as an unavailable catalog. For the two admission variants the reason text decides:
// one starting with "DumpBoundsRequired" gives stream_artifact_dump_bounds_empty, any other gives
// stream_artifact_admission_failed.
FailureCode reader_failure_code(const stream_artifact::RuntimeStreamArtifactError& error) {
    return std::visit(
        [](const auto& v) -> FailureCode {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, ae::Catalog>)
                return FailureCode::stream_artifact_unknown;
            else if constexpr (std::is_same_v<V, ae::ArtifactNotFinalized>)
                return FailureCode::stream_artifact_not_finalized;
            else if constexpr (std::is_same_v<V, ae::ArtifactNotHealthy>)
                return FailureCode::stream_artifact_unhealthy;
            else if constexpr (std::is_same_v<V, ae::ArtifactUriMissing> ||
                               std::is_same_v<V, ae::ArtifactUriMalformedOrNotOwned>)
                return FailureCode::stream_artifact_uri_invalid;
            else if constexpr (std::is_same_v<V, ae::UnsupportedArtifactKind>)
                return FailureCode::stream_artifact_substrate_mismatch;
            else if constexpr (std::is_same_v<V, ae::ArtifactFileMissing>)
                return FailureCode::stream_artifact_file_missing;
            else if constexpr (std::is_same_v<V, ae::ArtifactFileUnreadable>)
                return FailureCode::stream_artifact_file_unreadable;
            else if constexpr (std::is_same_v<V, ae::ArtifactFileInvalid>)
                return FailureCode::stream_artifact_file_invalid;
            else if constexpr (std::is_same_v<V, ae::EventStreamAdmission> ||
                               std::is_same_v<V, ae::SampleStreamAdmission>)
                return is_dump_bounds_required(v.reason) ? FailureCode::stream_artifact_dump_bounds_empty
                                                         : FailureCode::stream_artifact_admission_failed;
            else if constexpr (std::is_same_v<V, ae::Codec> || std::is_same_v<V, ae::StoragePressure> ||
                               std::is_same_v<V, ae::SampleStreamStorageIntent>)
                return FailureCode::stream_artifact_admission_failed;
            else
                // Io and every catalog-file variant.
                return FailureCode::stream_artifact_catalog_unavailable;
        },
        error.value);
}

}  // namespace

ProtocolStreamArtifactIdentity stream_artifact_identity_by_uri(std::string uri) {
    ProtocolStreamArtifactIdentity identity;
    identity.artifact_uri = std::move(uri);
    return identity;
}

// Several variants share a code, so the error's own text goes into the message to keep them apart.
ProtocolFailure stream_artifact_reader_failure(const stream_artifact::RuntimeStreamArtifactError& error) {
    return new_protocol_failure(reader_failure_code(error), "stream artifact reader failed: " + error.to_string());
}

// Accepts two forms of identity: a URI alone, or an id together with a substrate kind. Any other
// mix is refused as stream_artifact_uri_invalid, so no field silently wins over another.
std::expected<stream_artifact::RuntimeOpenedStreamArtifact, ProtocolFailure> resolve_stream_artifact(
    const recording_storage::RecordingStorage& storage, const ProtocolStreamArtifactIdentity& identity,
    ProtocolStreamArtifactSubstrateKind requested) {
    // The catalog is loaded before the identity is examined, so an unavailable catalog is what
    // gets reported even when the identity is malformed too.
    auto catalog = stream_artifact::load_stream_artifact_catalog(storage);
    if (!catalog)
        return std::unexpected(
            new_protocol_failure(FailureCode::stream_artifact_catalog_unavailable,
                                 "stream artifact catalog unavailable: " + catalog.error().to_string()));
    const auto invalid_identity = [] {
        return std::unexpected(
            new_protocol_failure(FailureCode::stream_artifact_uri_invalid,
                                 "stream artifact identity must be artifact_uri or artifact_id plus substrate_kind"));
    };
    const RuntimeStreamArtifactManifest* found = nullptr;
    if (!identity.artifact_uri) {
        if (!identity.substrate_kind || !identity.artifact_id) return invalid_identity();
        // Both the stated kind and the id's prefix must fit the request. With sample_stream
        // requested, "event-3" fails here as a substrate mismatch, while "sample-3" goes on to the
        // lookup and is reported as unknown if the catalog lacks it.
        if (*identity.substrate_kind != requested || !identity.artifact_id->starts_with(id_prefix_of(requested)))
            return std::unexpected(new_protocol_failure(FailureCode::stream_artifact_substrate_mismatch,
                                                        "stream artifact id does not match requested substrate kind"));
        found = stream_artifact::find_artifact_manifest_by_id(*catalog, *identity.artifact_id);
        if (!found)
            return std::unexpected(new_protocol_failure(FailureCode::stream_artifact_unknown,
                                                        "stream artifact id is not present in the runtime catalog"));
    } else {
        if (identity.artifact_id || identity.substrate_kind) return invalid_identity();
        found = stream_artifact::find_artifact_manifest_by_uri(*catalog, *identity.artifact_uri);
        if (!found)
            return std::unexpected(new_protocol_failure(FailureCode::stream_artifact_unknown,
                                                        "stream artifact uri is not present in the runtime catalog"));
    }
    // The URI form has had no kind check so far, and a prefix is only part of a name, so the kind
    // stored in the entry decides for both forms.
    if (found->artifact_kind != kind_of(requested))
        return std::unexpected(new_protocol_failure(FailureCode::stream_artifact_substrate_mismatch,
                                                    "stream artifact substrate does not match requested operation"));
    // Whichever form found the entry, the opener is given the entry's id and not the URI.
    const std::string artifact_id = found->artifact_id;
    auto opened = stream_artifact::open_stream_artifact(storage, *catalog, artifact_id);
    if (!opened) return std::unexpected(stream_artifact_reader_failure(opened.error()));
    return std::move(*opened);
}

std::expected<ReplayStreamArtifact, ProtocolFailure> open_replay_sample_artifact(
    const ReplayRequestContext& context, std::string_view replay_id, const std::optional<Identifier>& artifact_id) {
    auto record = resolve_observation_replay(context, replay_id, ReplaySummaryScope::without_total_size);
    if (!record) return std::unexpected(std::move(record.error()));
    std::optional<std::string> requested;
    if (artifact_id) requested = artifact_id->text();
    auto artifact = select_sample_artifact(*record, requested);
    if (!artifact) return std::unexpected(std::move(artifact.error()));
    // The selected track supplies its URI, so the URI form of the identity is used. Asking for
    // sample_stream makes a track whose entry is an event stream fail before it is opened.
    auto opened = resolve_stream_artifact(context.storage, stream_artifact_identity_by_uri(artifact->artifact.uri),
                                          ProtocolStreamArtifactSubstrateKind::sample_stream);
    // Only resolution failures are remapped; those of the replay lookup and the track selection
    // above are passed on unchanged.
    if (!opened) return std::unexpected(remap_artifact_access_failure(std::move(opened.error())));
    return ReplayStreamArtifact{std::move(*record), std::move(*artifact), std::move(*opened)};
}

// The id and URI come from the track's reference but the revision comes from the catalog entry, so
// the caller must pass two that describe the same artifact. If the payload goes from 100 to 120
// units, the revision text differs and the key no longer equals the earlier one.
observation_replay_cache::ReplayCacheKey make_replay_cache_key(std::string_view replay_id,
                                                               const ProtocolObservationArtifactReference& reference,
                                                               const RuntimeStreamArtifactManifest& manifest) {
    return {std::string(replay_id), reference.artifact_id.text(), reference.uri, artifact_content_revision(manifest)};
}

stream_artifact::FrameChecks frame_checks_of(const ReplayRequestContext& context) {
    return context.storage_generation ? stream_artifact::FrameChecks::as_read
                                      : stream_artifact::FrameChecks::every_frame;
}

std::expected<observation_replay_cache::SharedSampleData, ProtocolFailure> load_replay_sample_data(
    const ReplayRequestContext& context, const ReplayStreamArtifact& artifact) {
    const OpenedStreamArtifact readable = artifact.readable();
    // The frame checks are chosen inside the closure, so they apply only when a read really
    // happens. It captures readable and context by reference and must therefore run before this
    // function returns.
    const auto load = [&] {
        return stream_artifact::read_sample_stream_packed_frames(readable, frame_checks_of(context));
    };
    // Without a cache each call reads and decodes the frames again, and the caller receives the
    // only share of the result.
    if (!context.replay_cache) {
        auto loaded = load();
        if (!loaded) return std::unexpected(stream_artifact_error_failure(loaded.error()));
        return std::make_shared<const sample_stream::SampleStreamRecording>(std::move(*loaded));
    }
    const auto key = make_replay_cache_key(artifact.record.summary.replay_id.text(), artifact.artifact.artifact,
                                           artifact.opened.manifest);
    // The closure is handed over uncalled, which leaves it to the cache whether a read is needed.
    auto shared = observation_replay_cache::get_or_load_replay_sample_data(*context.replay_cache, key, load);
    if (!shared) return std::unexpected(stream_artifact_error_failure(shared.error()));
    return std::move(*shared);
}

std::expected<SharedSegmentAwareReplay, ProtocolFailure> load_replay_segment_aware_data(
    const ReplayRequestContext& context, const ReplayStreamArtifact& artifact) {
    // The scratch cache lives only for this call. It gives the loader something to work with when
    // the context has no cache, and nothing put in it reaches a later request.
    observation_replay_cache::ObservationReplayCache scratch;
    auto& cache = replay_cache_or_scratch(context, scratch);
    return load_segment_aware_sample_replay(cache, artifact.opened.manifest, artifact.opened.folder,
                                            artifact.record.replay_clock);
}

}  // namespace observation_replay
