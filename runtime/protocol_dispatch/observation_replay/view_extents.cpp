/*
 * Works out how far a replay reaches in time by merging the extents of its artifacts into one
 * optional extent, which stays empty when nothing contributed. Event and scene view extents share
 * one collector that passes failures up, and widen_by_artifact_extent moves event times onto the
 * display axis. The extents of the sample artifact and of generations without a recorded extent
 * are best effort: what cannot be read there is left out instead of failing the call.
 */
#include "runtime/protocol_dispatch/observation_replay/view_extents.h"

#include <algorithm>

#include "observation-core/sample_stream/descriptor.h"
#include "observation-core/stream_artifact/event_stream_access.h"
#include "observation-core/stream_artifact/sample_stream_access.h"
#include "observation-core/stream_artifact/replay_streams.h"
#include "observation-core/stream_artifact/sample_stream_index.h"
#include "runtime/protocol_dispatch/observation_replay/artifact_resolution.h"
#include "runtime/protocol_dispatch/observation_replay/replay_failures.h"
#include "runtime/protocol_dispatch/observation_replay/replay_tracks.h"
#include "runtime/protocol_dispatch/observation_replay/tiles_sidecar.h"

namespace observation_replay {

namespace {

enum class ViewKind { event_stream, scene };

bool declares_views(const ProtocolEventStreamDescriptor& descriptor, ViewKind kind) {
    return kind == ViewKind::event_stream ? !descriptor.views.empty() : !descriptor.scene_views.empty();
}

// Widens one extent by the event stream tracks whose descriptor declares views of the given kind.
// The first failure ends the collection, while an empty result is a success without any
// contribution.
ViewExtentResult collect_view_extents(const ReplayRequestContext& context, const ReplayRecord& record,
                                      const std::optional<std::vector<DisplaySegment>>& segments, ViewKind kind) {
    std::optional<ProtocolPlorimethTimeExtent> out;
    for (const auto& track : record.summary.tracks) {
        if (track.stream_kind != ProtocolStreamArtifactSubstrateKind::event_stream) continue;
        const auto artifact = replay_track_artifact(track);
        if (!artifact) continue;
        auto opened = resolve_stream_artifact(context.storage, stream_artifact_identity_by_uri(artifact->artifact.uri),
                                              ProtocolStreamArtifactSubstrateKind::event_stream);
        if (!opened) return std::unexpected(remap_artifact_access_failure(std::move(opened.error())));
        auto documents = stream_artifact::read_stream_descriptor_documents(opened->artifact_id, opened->folder);
        if (!documents) return std::unexpected(stream_artifact_error_failure(documents.error()));
        // Tested before the origin and the extent are read, so a stream without such views costs
        // no further reads and cannot fail on them.
        if (!declares_views(documents->descriptor, kind)) continue;
        auto origin = stream_artifact::readable_artifact_display_time_origin(*opened);
        if (!origin) return std::unexpected(stream_artifact_error_failure(origin.error()));
        if (auto failure = widen_by_artifact_extent(*opened, segments, *origin, out))
            return std::unexpected(std::move(*failure));
    }
    return out;
}

// From the first frame's time to the end of the last frame's period; a
// segmented artifact lies on its display axis instead, as its model lays it.
std::optional<ProtocolPlorimethTimeExtent> sample_artifact_frames_extent(
    const stream_artifact::RuntimeOpenedStreamArtifact& opened) {
    auto kept = stream_artifact::read_kept_sample_stream_packed_frame_index(opened.artifact_id, opened.folder);
    if (!kept || (*kept)->frame_count == 0) return std::nullopt;
    const RuntimeSampleStreamPackedFrameIndex& index = **kept;
    auto descriptor = read_observation_replay_saved_descriptor(opened.folder);
    if (!descriptor) return std::nullopt;
    const auto rate = sample_stream::rate_of(*descriptor);
    // Frame numbers and rate alone do not tell where segments lie on the display axis, so their
    // laid-out spans are merged instead.
    if (stream_artifact::is_segmented(index)) {
        auto spans = lay_out_segment_spans(index, rate.numerator, rate.denominator);
        if (!spans) return std::nullopt;
        std::optional<ProtocolPlorimethTimeExtent> extent;
        for (const auto& s : *spans)
            widen_time_extent(extent, ProtocolPlorimethTimeExtent{s.display_start_us, s.display_end_us});
        return extent;
    }
    // The first frame need not be number 0. With first 100 and 50 frames, the start is the time of
    // index 100 and the end that of index 150, one past the last frame 149, so its whole period is
    // covered.
    const std::uint64_t first = index.chunks.empty() ? 0 : index.chunks.front().first_sample_index;
    // Tested ahead of the sum first + frame_count below, which could otherwise wrap to a small
    // index.
    if (index.frame_count > UINT64_MAX - first) return std::nullopt;
    const auto start = rate.time_floor(first);
    const auto end = rate.time_ceil(first + index.frame_count);
    if (!start || !end) return std::nullopt;
    return ProtocolPlorimethTimeExtent{*start, *end};
}

std::optional<ProtocolPlorimethTimeExtent> event_artifact_events_extent(
    const stream_artifact::RuntimeOpenedStreamArtifact& opened) {
    auto documents = stream_artifact::read_stream_descriptor_documents(opened.artifact_id, opened.folder);
    // Streams that declare views are left out here, because collect_view_extents handles those and
    // places them on the display axis.
    if (!documents || declares_views(documents->descriptor, ViewKind::event_stream) ||
        declares_views(documents->descriptor, ViewKind::scene))
        return std::nullopt;
    auto extent = stream_artifact::read_event_stream_time_extent(opened);
    if (!extent) return std::nullopt;
    // The inner optional is passed on, so a stream without a time extent also gives an empty
    // result.
    return *extent;
}

}  // namespace

// Widens `extent` by the artifact's event time extent on the display axis.
std::optional<ProtocolFailure> widen_by_artifact_extent(const stream_artifact::RuntimeOpenedStreamArtifact& opened,
                                                        const std::optional<std::vector<DisplaySegment>>& segments,
                                                        std::uint64_t origin,
                                                        std::optional<ProtocolPlorimethTimeExtent>& extent) {
    auto read = stream_artifact::read_event_stream_time_extent(opened);
    if (!read) return stream_artifact_error_failure(read.error());
    // A stream without a time extent is a success that leaves extent as it was.
    if (!*read) return std::nullopt;
    const auto [e0, e1] = std::pair{(*read)->start_us, (*read)->end_us_exclusive};
    // Without segments the display axis is source time less origin, clamped at zero. With origin
    // 1000, events from 400 to 2500 become 0 to 1500; without the clamp the unsigned subtraction
    // would wrap.
    if (!segments) {
        widen_time_extent(extent,
                          ProtocolPlorimethTimeExtent{e0 > origin ? e0 - origin : 0, e1 > origin ? e1 - origin : 0});
        return std::nullopt;
    }
    // With segments, origin is not used. Take source 1000 to 2000 shown at 5000 to 5800, and
    // events from 1500 to 3000: the overlap is 1500 to 2000, the offsets are 500 and 1000, and
    // length 800 caps the second, giving 5500 to 5800.
    for (const auto& s : *segments) {
        const std::uint64_t lo = std::max(e0, s.source_start_us);
        const std::uint64_t hi = std::min(e1, s.source_end_us);
        // Skips segments the events do not touch. Past this test hi is above lo, and lo is at
        // least source_start_us, so the offsets below cannot wrap.
        if (lo >= hi) continue;
        const std::uint64_t length = s.display_end_us - s.display_start_us;
        widen_time_extent(extent,
                          ProtocolPlorimethTimeExtent{s.display_start_us + std::min(length, lo - s.source_start_us),
                                                      s.display_start_us + std::min(length, hi - s.source_start_us)});
    }
    return std::nullopt;
}

// The display extent of the replay's sample artifact: the union of its
// segments' display ranges when it is segment-aware, else the extent its tile
// sidecar records.  Never fails the description: whatever cannot be read
// leaves the extent to the track generations.
std::optional<ProtocolPlorimethTimeExtent> sample_artifact_display_extent(const ReplayRequestContext& context,
                                                                          const ReplayRecord& record) {
    if (!record.sample_artifact_id) return std::nullopt;
    const std::string& artifact_id = *record.sample_artifact_id;
    auto catalog = stream_artifact::load_stream_artifact_catalog(context.storage);
    if (!catalog) return std::nullopt;
    const auto* entry = stream_artifact::get_artifact_manifest(*catalog, artifact_id);
    if (!entry || entry->artifact_kind != RuntimeStreamArtifactKind::SampleStream) return std::nullopt;
    auto opened = stream_artifact::open_stream_artifact(context.storage, *catalog, artifact_id);
    if (!opened) return std::nullopt;
    // Declared in this scope because cache may refer to it, so it has to live until the function
    // returns.
    observation_replay_cache::ObservationReplayCache scratch;
    auto& cache = replay_cache_or_scratch(context, scratch);
    auto model = load_segment_aware_sample_replay(cache, opened->manifest, opened->folder, std::nullopt);
    // The loaded value can itself be empty. A failed load and an artifact that is not
    // segment-aware both go on to the sidecar, whereas a model's extent is final even when it has
    // no segments.
    if (model && *model) {
        std::optional<ProtocolPlorimethTimeExtent> extent;
        for (const auto& s : (*model)->segments)
            widen_time_extent(extent, ProtocolPlorimethTimeExtent{s.display_start_us, s.display_end_us});
        return extent;
    }
    auto selected = select_sample_artifact(record, artifact_id);
    if (!selected) return std::nullopt;
    // The reader compares this uri and the artifact's revisions with the manifest, so a stale
    // sidecar yields no extent.
    auto sidecar = read_plorimeth_tile_sidecar_manifest(opened->folder, opened->manifest, selected->artifact.uri);
    if (!sidecar) return std::nullopt;
    return sidecar->manifest().sample_time_extent;
}

// Writers leave the covered extent of a generation out; without this the
// replay's axis would end with whichever stream the other extents happen to
// reach, and a longer one could not be scrolled to.
std::optional<ProtocolPlorimethTimeExtent> uncovered_track_data_extent(
    const ReplayRequestContext& context, const std::vector<ProtocolObservationReplayTrack>& tracks) {
    auto catalog = context_catalog(context);
    if (!catalog) return std::nullopt;
    std::optional<ProtocolPlorimethTimeExtent> out;
    for (const auto& track : tracks) {
        const bool samples = track.stream_kind == ProtocolStreamArtifactSubstrateKind::sample_stream;
        const auto kind = samples ? RuntimeStreamArtifactKind::SampleStream : RuntimeStreamArtifactKind::EventStream;
        for (const auto& generation : track.backing_generations) {
            // A generation that records its covered extent needs no reading here, and one without
            // an artifact has nothing to read.
            if (generation.status != ProtocolObservationReplayTrackGenerationStatus::healthy ||
                generation.covered_time_extent || !generation.artifact)
                continue;
            const std::string& artifact_id = generation.artifact->artifact_id.text();
            const auto* entry = stream_artifact::get_artifact_manifest(**catalog, artifact_id);
            // The helper below is chosen by the track's kind, so an entry of another kind is
            // passed over.
            if (!entry || entry->artifact_kind != kind) continue;
            auto opened = stream_artifact::open_stream_artifact(context.storage, **catalog, artifact_id);
            // One artifact that cannot be opened is skipped, and the remaining generations still
            // count.
            if (!opened) continue;
            widen_time_extent(out,
                              samples ? sample_artifact_frames_extent(*opened) : event_artifact_events_extent(*opened));
        }
    }
    return out;
}

ViewExtentResult collect_event_view_extents(const ReplayRequestContext& context, const ReplayRecord& record,
                                            const std::optional<std::vector<DisplaySegment>>& segments) {
    return collect_view_extents(context, record, segments, ViewKind::event_stream);
}

ViewExtentResult collect_scene_view_extents(const ReplayRequestContext& context, const ReplayRecord& record,
                                            const std::optional<std::vector<DisplaySegment>>& segments) {
    return collect_view_extents(context, record, segments, ViewKind::scene);
}

}  // namespace observation_replay
