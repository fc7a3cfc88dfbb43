/*
 * Turns a replay id into a full record by joining two sources: the catalog, which holds the
 * capture and its artifact manifests, and the publication store, which holds the records published
 * for those artifacts. resolve_observation_replay drives the work: it finds the capture, has
 * build_replay_publication_state assemble the summary from the matching records, then settles the
 * event artifact and the replay clock, which need files of the artifacts to be read. The summary
 * must exist before its diagnostics and persistence state, since both are derived from its tracks.
 * The state shared between requests is the sample-clock section of the replay cache, used under
 * the cache's mutex.
 */
#include "runtime/protocol_dispatch/observation_replay/replay_resolution.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "observation-core/recording_storage/working_copy.h"
#include "observation-core/stream_artifact/sample_stream_index.h"
#include "protocol/presentation/presentation_records.h"
#include "protocol/event_stream/event_stream_descriptor.h"
#include "runtime/protocol_dispatch/observation_replay/buckets/quality_flags.h"
#include "runtime/protocol_dispatch/observation_replay/replay_failures.h"
#include "runtime/protocol_dispatch/observation_replay/replay_tracks.h"

namespace observation_replay {

namespace {

// Shared by two cases that a caller cannot tell apart: the catalog has no such capture, or the
// capture exists but no publication record was found for it.
constexpr std::string_view kUnknownMessage = "observation replay is not present in runtime publication state";

ProtocolFailure clock_overflow() {
    return new_protocol_failure(FailureCode::replay_clock_overflow, "Replay clock exceeds timestamp range");
}

// Whether the descriptor of an event track can be read and declares raster
// views: only such a track is passed over as the replay's event stream.
bool descriptor_declares_raster_views(const ReplayRequestContext& context, const std::string& artifact_id) {
    // Each failure below ends in false rather than an error, so a track whose descriptor cannot be
    // opened, read or parsed is not passed over and the request goes on.
    auto opened = resolve_readable_stream_artifact(context, artifact_lookup_request_by_id(artifact_id));
    if (!opened) return false;
    auto bytes = stream_artifact::read_stream_artifact_file(
        artifact_id, stream_artifact::RuntimeStreamArtifactFileRole::Descriptor, opened->folder / "descriptor.json");
    if (!bytes) return false;
    auto descriptor = codec::read_json_text<ProtocolEventStreamDescriptor>(*bytes);
    return descriptor && stream_artifact::declares_raster_views(*descriptor);
}

}  // namespace

// Copies the log reference field by field and translates the content state. The state has to be
// set before the presentation id is built, because the id takes its last part from the state's
// wire name.
ProtocolObservationDiagnosticLogReference replay_adapter_diagnostic_log(
    const RuntimeStreamCaptureDiagnosticLogReference& log) {
    ProtocolObservationDiagnosticLogReference out;
    out.log_id = log.log_id;
    out.attempt_id = log.attempt_id;
    out.location = log.location;
    // There is no default branch, so a state added to the runtime enum needs its own case here;
    // without one the answer would keep the initial value of its content state.
    switch (log.content_state) {
        case RuntimeStreamCaptureDiagnosticLogContentState::complete:
            out.content_state = ProtocolObservationDiagnosticLogContentState::complete;
            break;
        case RuntimeStreamCaptureDiagnosticLogContentState::empty:
            out.content_state = ProtocolObservationDiagnosticLogContentState::empty;
            break;
        case RuntimeStreamCaptureDiagnosticLogContentState::truncated:
            out.content_state = ProtocolObservationDiagnosticLogContentState::truncated;
            break;
    }
    out.retained_bytes = log.retained_bytes;
    out.capture_limit_bytes = log.capture_limit_bytes;
    ProtocolPresentationRef reference;
    // The presentation is named after the state's wire name.
    reference.presentation_id =
        Identifier("observation.adapter_diagnostic_log." + std::string(codec::wire_name(out.content_state)));
    reference.owner = ProtocolPresentationOwner::runtime_system;
    out.state_presentation.reference = std::move(reference);
    return out;
}

// A track without an artifact gives nothing, which lets callers filter and convert in one step, as
// the candidate lists of the stream selection do.
std::optional<ProtocolObservationReplayArtifact> replay_track_artifact(const ProtocolObservationReplayTrack& track) {
    if (!track.artifact) return std::nullopt;
    return ProtocolObservationReplayArtifact{track.stream_kind, *track.artifact, track.correlation_refs};
}

// Gathers the URIs over the generations of all logical tracks, in order of first appearance.
// Generations with no manifest or no URI are skipped. Duplicates are dropped because the caller
// queries the store once per URI, and a repeated one would bring in the same records twice.
std::vector<std::string> collect_replay_artifact_uris(const stream_artifact::RuntimeStreamArtifactCatalog& catalog,
                                                      const RuntimeStreamCaptureRecord& capture) {
    std::vector<std::string> uris;
    for (const auto& track : capture.logical_tracks)
        for (const auto& generation : track.generations) {
            const auto* manifest = stream_artifact::get_artifact_manifest(catalog, generation.artifact_id);
            if (!manifest || !manifest->artifact_uri) continue;
            if (std::find(uris.begin(), uris.end(), *manifest->artifact_uri) == uris.end())
                uris.push_back(*manifest->artifact_uri);
        }
    return uris;
}

// Fills what the capture and the first published record can tell. The ordering token, further
// session ids, diagnostics, persistence state and total size are left to
// build_replay_publication_state.
ReplayRecord build_replay_summary(const stream_artifact::RuntimeStreamArtifactCatalog& catalog,
                                  const RuntimeStreamCaptureRecord& capture, std::string_view replay_id,
                                  const ProtocolObservationRecord& first_record) {
    ReplayRecord record;
    auto& s = record.summary;
    s.replay_id = Identifier(std::string(replay_id));
    std::uint64_t generations = 0;
    for (const auto& track : capture.logical_tracks) generations += track.generations.size();
    // The revision is the number of generations over all tracks, at least 1. Tracks with 2 and 1
    // generations give revision 3; a capture with none still gives 1.
    s.revision = std::max<std::uint64_t>(generations, 1);
    s.recorded_at = capture.recorded_at;
    s.name = capture.name;
    s.description = capture.description;
    if (capture.folder_id) s.folder_id = capture.folder_id->text();
    s.archived_at = capture.archived_at;
    s.archive_expires_at = capture.archive_expires_at;
    if (capture.observation_adapter)
        s.adapter = ProtocolObservationReplayAdapter{capture.observation_adapter->backend_id,
                                                     capture.observation_adapter->adapter_id,
                                                     capture.observation_adapter->display_name};
    // Seeds the list with the session of the earliest record; the caller appends the others and
    // skips this one as already present.
    s.observation_session_ids.push_back(first_record.session_id);
    // Derived from the replay id, so a replay named "r1" gets the timebase
    // "r1-runtime-ingestion-monotonic".
    s.timebase.timebase_id = Identifier(std::string(replay_id) + "-runtime-ingestion-monotonic");
    s.timebase.authority = "runtime_ingestion_monotonic";
    if (capture.adapter_diagnostic_log)
        s.adapter_diagnostic_log = replay_adapter_diagnostic_log(*capture.adapter_diagnostic_log);
    record.streams = stream_artifact::replayed_tracks(stream_artifact::catalog_manifest_lookup(catalog), capture);
    // logical_track is an index into the capture's tracks. A stream for which no protocol track
    // can be built is left out of the summary, so positions in summary.tracks and record.streams
    // need not match.
    for (const auto& replayed : record.streams)
        if (auto track = build_replay_track(catalog, capture.logical_tracks[replayed.logical_track]))
            s.tracks.push_back(std::move(*track));
    record.sample_artifact_id = stream_artifact::own_sample_stream(record.streams);
    // The last event track, until the resolution reads their descriptors.
    record.event_artifact_id =
        stream_artifact::own_event_stream(record.streams, [](const std::string&) { return true; });
    return record;
}

// Rebuilds the list from nothing, so calling it again does not pile up entries. It reads the
// tracks and the two artifact ids of the record, which must be filled in beforehand.
void refresh_replay_diagnostics(ReplayRecord& record, const stream_artifact::RuntimeStreamArtifactCatalog& catalog) {
    auto& diagnostics = record.summary.diagnostics;
    diagnostics.clear();
    for (const auto& track : record.summary.tracks) {
        if (!track.artifact) continue;
        const auto* manifest = stream_artifact::get_artifact_manifest(catalog, track.artifact->artifact_id.text());
        if (!manifest) continue;
        for (const auto& d : manifest->diagnostics) {
            ProtocolDiagnostic entry{d.code, d.message};
            // Several artifacts may report the same problem; an entry equal to one already listed
            // is shown once, at its first place.
            if (std::find(diagnostics.begin(), diagnostics.end(), entry) == diagnostics.end())
                diagnostics.push_back(std::move(entry));
        }
    }
    if (!record.sample_artifact_id)
        diagnostics.push_back(
            {"observation_replay_missing_sample_stream", "observation replay has no published sample stream artifact"});
    if (!record.event_artifact_id)
        diagnostics.push_back(
            {"observation_replay_missing_event_stream", "observation replay has no published event stream artifact"});
}

// Gives nothing when there is no publication store or no record refers to the capture's artifacts;
// the resolution reports both as an unknown replay.
std::optional<ReplayPublicationState> build_replay_publication_state(
    const ReplayRequestContext& context, const stream_artifact::RuntimeStreamArtifactCatalog& catalog,
    const RuntimeStreamCaptureRecord& capture, std::string_view replay_id, ReplaySummaryScope scope) {
    if (!context.publication_store) return std::nullopt;
    std::vector<recording_storage::RecordForUri> pairs;
    for (const auto& uri : collect_replay_artifact_uris(catalog, capture)) {
        auto found = recording_storage::records_for_artifact_uri(*context.publication_store, uri);
        pairs.insert(pairs.end(), found.begin(), found.end());
    }
    // Must come before the sort and the summary, since pairs.front() below needs at least one
    // element.
    if (pairs.empty()) return std::nullopt;
    // Records were gathered URI by URI, so they are put back into store order here. If one URI
    // yields positions 5 and 9 and another yields 2, the order becomes 2, 5, 9: the summary starts
    // from record 2, while the ordering token and last_store_position come from record 9. Records
    // at equal positions keep the order in which they were gathered.
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.position < b.position; });

    ReplayPublicationState state{build_replay_summary(catalog, capture, replay_id, *pairs.front().record), 0};
    auto& s = state.record.summary;
    for (const auto& pair : pairs) {
        if (std::find(s.observation_session_ids.begin(), s.observation_session_ids.end(), pair.record->session_id) ==
            s.observation_session_ids.end())
            s.observation_session_ids.push_back(pair.record->session_id);
        // Overwritten on each pass, so the token of the record with the highest position remains.
        // This relies on the sort above.
        s.publication_ordering_token = pair.record->ordering_token.text();
        state.last_store_position = std::max(state.last_store_position, pair.position);
    }
    refresh_replay_diagnostics(state.record, catalog);

    // all_temporary starts out true and would say nothing for a replay without manifests, so it
    // counts only together with any. With no manifest found, the persistence state is left as it
    // was.
    bool any = false;
    bool all_temporary = true;
    for (const auto& track : s.tracks) {
        if (!track.artifact) continue;
        const auto* manifest = stream_artifact::get_artifact_manifest(catalog, track.artifact->artifact_id.text());
        if (!manifest) continue;
        any = true;
        // One artifact of another retention class is enough to make the whole replay count as
        // saved.
        if (manifest->retention_class != RuntimeStreamArtifactRetentionClass::Temporary) all_temporary = false;
    }
    if (any) {
        s.persistence_state = all_temporary ? ProtocolObservationReplayPersistenceState::temporary
                                            : ProtocolObservationReplayPersistenceState::saved;
        // A saved replay is not marked as the current temporary one, even if the context still
        // names its id.
        if (all_temporary && context.current_temporary_replay_id == replay_id) s.is_current_temporary = true;
    }
    // When the walk yields no size the field stays unset and the summary is still returned.
    if (scope == ReplaySummaryScope::whole)
        if (auto size = recording_storage::walk_recording_directory(context.storage, catalog, replay_id))
            s.total_size_bytes = *size;
    return state;
}

// Reads descriptor.json straight from the folder and converts it from its wire form. A file that
// cannot be opened is reported as unreadable, while text that does not parse or does not convert
// is reported as corrupt.
std::expected<sample_stream::SampleStreamDescriptor, ProtocolFailure> read_observation_replay_saved_descriptor(
    const std::filesystem::path& folder) {
    // These failures carry their code as their message.
    const auto fail = [](FailureCode code) {
        return std::unexpected(new_protocol_failure(code, failure_code_text(code)));
    };
    std::ifstream in(folder / "descriptor.json", std::ios::binary);
    if (!in) return fail(FailureCode::replay_saved_data_unreadable);
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return fail(FailureCode::replay_saved_data_unreadable);
    auto descriptor = read_wire_descriptor_document(text.str());
    if (!descriptor) return fail(FailureCode::replay_saved_data_corrupt);
    auto converted = sample_stream::convert_sample_stream_descriptor_from_protocol(*descriptor);
    if (!converted) return fail(FailureCode::replay_saved_data_corrupt);
    return std::move(*converted);
}

// Looks in the cache, computes the clock from the files on a miss, then stores it. The context
// must carry a replay cache. Failures return before the insertion, so the next request tries
// again.
std::expected<observation_replay_cache::SampleClock, ProtocolFailure> replay_sample_clock(
    const ReplayRequestContext& context, const OpenedStreamArtifact& artifact) {
    auto& cache = *context.replay_cache;
    // The content revision is part of the key, so when an artifact's revision changes the clock
    // kept for the earlier one is no longer found.
    const std::string key = observation_replay_cache::KeyBuilder{}
                                .text(artifact.manifest.artifact_id)
                                .text(artifact_content_revision(artifact.manifest))
                                .finish();
    std::uint64_t drops = 0;
    {
        // The lookup and the drop count are read under one lock so that they describe the same
        // moment. The lock ends with this block, before the slow file reads, and the clock is
        // copied out while it is still held.
        std::lock_guard lock(cache.mutex);
        if (const auto* found = cache.sample_clocks.find(key)) return *found;
        drops = cache.drops;
    }
    auto kept =
        stream_artifact::read_kept_sample_stream_packed_frame_index(artifact.manifest.artifact_id, artifact.folder);
    if (!kept) return std::unexpected(stream_artifact_error_failure(kept.error()));
    const RuntimeSampleStreamPackedFrameIndex& index = **kept;
    observation_replay_cache::SampleClock clock;
    // An index that gives no replay clock leaves the default value in place. That value is cached
    // too, so the index is not read again just to learn the same thing.
    if (stream_artifact::gives_replay_clock(index)) {
        auto descriptor = read_observation_replay_saved_descriptor(artifact.folder);
        if (!descriptor) return std::unexpected(std::move(descriptor.error()));
        auto own = stream_artifact::replay_clock_of(index, descriptor->rate_numerator, descriptor->rate_denominator);
        if (!own) return std::unexpected(clock_overflow());
        clock = *own;
    }
    std::lock_guard lock(cache.mutex);
    // If the cache was dropped while the files were being read, the clock may rest on data from
    // before the drop. The caller still gets it, but storing it would bring old state back into
    // the cleared cache.
    if (cache.drops != drops) return clock;  // read before a drop: not kept
    ++cache.sample_clocks.counters.misses;
    cache.sample_clocks.insert(key, clock);
    return clock;
}

// The steps run from cheap to costly: catalog and store lookups come first, and stream files are
// opened only once the replay is known to exist.
std::expected<ReplayRecord, ProtocolFailure> resolve_observation_replay(const ReplayRequestContext& context,
                                                                        std::string_view replay_id,
                                                                        ReplaySummaryScope scope) {
    auto catalog = context_catalog(context);
    if (!catalog)
        return std::unexpected(new_protocol_failure(FailureCode::replay_authority_unavailable,
                                                    "observation replay stream artifact catalog is unavailable"));
    const auto* capture = stream_artifact::find_capture_record_by_id(**catalog, replay_id);
    if (!capture) return std::unexpected(new_protocol_failure(FailureCode::replay_unknown, kUnknownMessage));
    auto state = build_replay_publication_state(context, **catalog, *capture, replay_id, scope);
    if (!state) return std::unexpected(new_protocol_failure(FailureCode::replay_unknown, kUnknownMessage));
    ReplayRecord record = std::move(state->record);
    // Replaces the provisional choice made in the summary, which treated event tracks alike
    // without opening their descriptors.
    record.event_artifact_id = stream_artifact::own_event_stream(
        record.streams, [&](const std::string& id) { return descriptor_declares_raster_views(context, id); });
    // The callback supplies the clock for an artifact id. Access failures are remapped first, so
    // they reach the caller as replay failures.
    auto clocks = stream_artifact::read_replay_clocks(
        record.streams,
        [&](const std::string& id) -> std::expected<observation_replay_cache::SampleClock, ProtocolFailure> {
            auto opened = resolve_readable_stream_artifact(context, artifact_lookup_request_by_id(id));
            if (!opened) return std::unexpected(remap_artifact_access_failure(std::move(opened.error())));
            return replay_sample_clock(context, *opened);
        });
    // Two levels are tested: a failed read ends the request, while a successful read with no
    // clocks leaves replay_clock empty, and the display segments are then taken from the sample
    // stream's model.
    if (!clocks) return std::unexpected(std::move(clocks.error()));
    if (*clocks) record.replay_clock = stream_artifact::replay_clock_from(**clocks, record.streams);
    return record;
}

}  // namespace observation_replay
