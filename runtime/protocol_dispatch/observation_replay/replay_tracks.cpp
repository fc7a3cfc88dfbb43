/*
 * Turns the logical tracks of a recording catalog into the replay tracks of the protocol.
 * build_replay_track converts each generation, takes its status from the shared status rule, and
 * then picks the artifact to replay, whose manifest supplies the track's correlations and
 * diagnostics. The remaining functions work on tracks already built: they merge the time covered
 * by healthy generations per stream kind, gather diagnostics, and report requested ids that match
 * no track. No state is kept between calls.
 */
#include "runtime/protocol_dispatch/observation_replay/replay_tracks.h"

#include <algorithm>
#include <string>

#include "observation-core/stream_artifact/replay_streams.h"

namespace observation_replay {

namespace {

using Status = ProtocolObservationReplayTrackGenerationStatus;

ProtocolDiagnostic diagnostic_of(const RuntimeStreamArtifactDiagnostic& d) { return {d.code, d.message}; }

// Generations that are not healthy are left out, so the extent covers just the time that healthy
// data backs. The result stays empty when no healthy generation of this kind has an extent.
std::optional<ProtocolPlorimethTimeExtent> tracks_time_extent(const std::vector<ProtocolObservationReplayTrack>& tracks,
                                                              ProtocolStreamArtifactSubstrateKind kind) {
    std::optional<ProtocolPlorimethTimeExtent> extent;
    for (const auto& track : tracks) {
        if (track.stream_kind != kind) continue;
        for (const auto& generation : track.backing_generations)
            if (generation.status == Status::healthy) widen_time_extent(extent, generation.covered_time_extent);
    }
    return extent;
}

}  // namespace

void widen_time_extent(std::optional<ProtocolPlorimethTimeExtent>& into,
                       const std::optional<ProtocolPlorimethTimeExtent>& extent) {
    // A missing extent means "not known" and must not count as time zero, which would pull the
    // start down to 0.
    if (!extent) return;
    if (!into) {
        // The first extent is taken whole, since there is nothing yet to compare it with.
        into = extent;
        return;
    }
    // [100, 200) and [500, 600) give [100, 600): the result is one enclosing range, and gaps
    // inside it are not kept.
    into->start_us = std::min(into->start_us, extent->start_us);
    into->end_us_exclusive = std::max(into->end_us_exclusive, extent->end_us_exclusive);
}

ProtocolObservationProducerArtifactCorrelationReference convert_correlation_reference(
    const RuntimeStreamArtifactCorrelationReference& reference) {
    // Both tables are indexed by the numeric value of the enumerator, so their order must match
    // the enum declarations, and a new enumerator needs its entry here at the same position.
    static constexpr const char* relations[] = {"parent_capture", "derived_from", "correlates_with_by_session",
                                                "correlates_with_by_timebase", "annotates"};
    static constexpr const char* targets[] = {"workflow_run",          "capture",           "stream_artifact",
                                              "observation_artifact",  "derived_artifact",  "event_stream_session",
                                              "sample_stream_session", "append_transaction"};
    return ProtocolObservationProducerArtifactCorrelationReference{
        relations[static_cast<std::size_t>(reference.relation_kind)],
        targets[static_cast<std::size_t>(reference.target_kind)], reference.target_id, reference.target_uri};
}

// A track that is neither an event stream nor a sample stream gives no replay track.
std::optional<ProtocolObservationReplayTrack> build_replay_track(
    const stream_artifact::RuntimeStreamArtifactCatalog& catalog, const RuntimeStreamCaptureLogicalTrack& track) {
    ProtocolObservationReplayTrack out;
    if (track.stream_kind == RuntimeStreamArtifactKind::EventStream)
        out.stream_kind = ProtocolStreamArtifactSubstrateKind::event_stream;
    else if (track.stream_kind == RuntimeStreamArtifactKind::SampleStream)
        out.stream_kind = ProtocolStreamArtifactSubstrateKind::sample_stream;
    else
        return std::nullopt;

    // Statuses, and so the artifact the track replays, follow the rule the
    // import also asks of a package's tracks.
    const auto statuses =
        stream_artifact::replay_generation_statuses(stream_artifact::catalog_manifest_lookup(catalog), track);
    // `statuses` runs parallel to `track.generations`, so both are read by the same index.
    for (std::size_t i = 0; i < track.generations.size(); ++i) {
        const auto& generation = track.generations[i];
        const auto* manifest = stream_artifact::get_artifact_manifest(catalog, generation.artifact_id);
        ProtocolObservationReplayTrackGeneration g;
        g.generation_id = generation.generation_id;
        // Converted by number, which requires both role enums to list their values in the same
        // order.
        g.role = static_cast<ProtocolObservationReplayTrackGenerationRole>(generation.role);
        g.artifact = stream_artifact::replay_generation_reference(manifest);
        g.status = statuses[i];
        g.content_revision = generation.content_revision;
        if (generation.covered_time_extent)
            g.covered_time_extent = ProtocolPlorimethTimeExtent{generation.covered_time_extent->start_us,
                                                                generation.covered_time_extent->end_us_exclusive};
        g.supersedes_generation_ids = generation.supersedes_generation_ids;
        for (const auto& d : generation.diagnostics) g.diagnostics.push_back(diagnostic_of(d));
        out.backing_generations.push_back(std::move(g));
    }
    // There is no break, so the last healthy generation with an artifact wins: if those at
    // positions 0 and 2 qualify, the track replays the one at 2. If none does, the track has no
    // artifact.
    for (const auto& g : out.backing_generations)
        if (g.status == Status::healthy && g.artifact) out.artifact = g.artifact;
    if (out.artifact) {
        if (const auto* manifest = stream_artifact::find_artifact_manifest_by_uri(catalog, out.artifact->uri)) {
            for (const auto& r : manifest->correlation_refs)
                out.correlation_refs.push_back(convert_correlation_reference(r));
            // These are the diagnostics of the chosen artifact. Those of the generations stay with
            // each generation, and collect_track_diagnostics joins the two.
            for (const auto& d : manifest->diagnostics) out.diagnostics.push_back(diagnostic_of(d));
        }
    }
    out.track_id = track.track_id;
    out.content_revision = track.content_revision;
    return out;
}

std::optional<ProtocolPlorimethTimeExtent> event_tracks_time_extent(
    const std::vector<ProtocolObservationReplayTrack>& tracks) {
    return tracks_time_extent(tracks, ProtocolStreamArtifactSubstrateKind::event_stream);
}

std::optional<ProtocolPlorimethTimeExtent> sample_tracks_time_extent(
    const std::vector<ProtocolObservationReplayTrack>& tracks) {
    return tracks_time_extent(tracks, ProtocolStreamArtifactSubstrateKind::sample_stream);
}

// Track diagnostics come first, then those of the generations in their order; repeated entries are
// kept.
std::vector<ProtocolDiagnostic> collect_track_diagnostics(const ProtocolObservationReplayTrack& track) {
    std::vector<ProtocolDiagnostic> out = track.diagnostics;
    for (const auto& g : track.backing_generations) out.insert(out.end(), g.diagnostics.begin(), g.diagnostics.end());
    return out;
}

// An unknown id just adds a diagnostic and does not fail the request. An id requested twice is
// reported twice.
void diagnose_unknown_track_ids(const std::vector<ProtocolObservationReplayTrack>& tracks,
                                const std::vector<Identifier>& requested, std::vector<ProtocolDiagnostic>& out) {
    for (const auto& id : requested) {
        const bool known = std::any_of(tracks.begin(), tracks.end(), [&](const auto& t) { return t.track_id == id; });
        if (!known)
            out.push_back({"observation_replay_plorimeth_track_unknown",
                           "observation replay source track '" + id.text() + "' is not present"});
    }
}

}  // namespace observation_replay
