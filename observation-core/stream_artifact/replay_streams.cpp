/*
 * Works out from a capture record which artifact each sample or event track replays, which streams
 * are the recording's own, what range the replay clock covers and which files a description reads.
 * Generation statuses pick each track's healthy artifact and joined extent; the resulting
 * ReplayedTrack list then feeds the stream choices, the clock and, last, described_stream_parts,
 * which repeats those choices in reading order and notes a bit mask per artifact. No state is
 * shared between calls. Manifests and documents come through callbacks, so the same choices apply
 * to whatever source supplies them.
 */
#include "observation-core/stream_artifact/replay_streams.h"

#include <algorithm>
#include <set>

#include "observation-core/sample_stream/descriptor.h"
#include "observation-core/stream_artifact/event_stream_access.h"
#include "observation-core/stream_artifact/sample_stream_access.h"
#include "observation-core/stream_artifact/sample_stream_index.h"
#include "protocol/stored/stored_document.h"

namespace stream_artifact {

namespace {

using Status = ProtocolObservationReplayTrackGenerationStatus;

// The switch goes by the position of the alternative in the publication state variant, so
// reordering that variant would change statuses without a compile error. A finalized generation
// that has no usable reference counts as failed, not as unavailable.
Status generation_status(const RuntimeStreamArtifactManifest* manifest, bool has_reference) {
    if (!manifest) return Status::unavailable;
    switch (manifest->publication_state.value.index()) {
        case 1:  // Finalized
            if (!has_reference) return Status::failed;
            return is_readable_stream_artifact(*manifest) ? Status::healthy : Status::failed;
        case 4: return Status::aborted;
        case 5: return Status::rejected;
        default: return Status::unavailable;  // Temporary, PendingCleanup, Cleaned
    }
}

// Joins to one enclosing extent, so a gap between two extents ends up covered: [0, 10) and [30,
// 40) give [0, 40). The first extent is copied whole, since widening a default one could pull in a
// start that was not recorded.
void widen(std::optional<ProtocolPlorimethTimeExtent>& into, const ProtocolPlorimethTimeExtent& extent) {
    if (!into) {
        into = extent;
        return;
    }
    into->start_us = std::min(into->start_us, extent.start_us);
    into->end_us_exclusive = std::max(into->end_us_exclusive, extent.end_us_exclusive);
}

}  // namespace

ManifestLookup catalog_manifest_lookup(const RuntimeStreamArtifactCatalog& catalog) {
    // The lookup keeps a reference to the catalog, which therefore has to outlive it.
    return [&catalog](std::string_view artifact_id) { return get_artifact_manifest(catalog, artifact_id); };
}

std::optional<ProtocolObservationArtifactReference> replay_generation_reference(
    const RuntimeStreamArtifactManifest* manifest) {
    // Null is accepted so that callers can pass a lookup's result straight in.
    if (!manifest || !manifest->artifact_uri) return std::nullopt;
    auto id = Identifier::make(manifest->artifact_id);
    if (!id) return std::nullopt;
    ProtocolObservationArtifactReference reference;
    reference.artifact_id = std::move(*id);
    reference.uri = *manifest->artifact_uri;
    return reference;
}

std::vector<ProtocolObservationReplayTrackGenerationStatus> replay_generation_statuses(
    const ManifestLookup& lookup, const RuntimeStreamCaptureLogicalTrack& track) {
    // Superseded ids are gathered in a pass of their own, because the generation that supersedes
    // may stand after the ones it replaces.
    std::set<std::string> superseded;
    for (const auto& generation : track.generations) {
        if (generation.role != RuntimeStreamCaptureTrackGenerationRole::supersede) continue;
        const auto* manifest = lookup(generation.artifact_id);
        // A superseding generation that cannot be replayed leaves the older ones in effect, so the
        // track can still fall back on them.
        if (manifest && is_readable_stream_artifact(*manifest) && replay_generation_reference(manifest))
            for (const auto& id : generation.supersedes_generation_ids) superseded.insert(id.text());
    }
    std::vector<Status> statuses;
    statuses.reserve(track.generations.size());
    for (const auto& generation : track.generations) {
        const auto* manifest = lookup(generation.artifact_id);
        // Being superseded wins over the generation's own state: one that is aborted or has no
        // manifest still reports superseded once a readable successor names it.
        statuses.push_back(superseded.contains(generation.generation_id.text())
                               ? Status::superseded
                               : generation_status(manifest, replay_generation_reference(manifest).has_value()));
    }
    return statuses;
}

std::vector<ReplayedTrack> replayed_tracks(const ManifestLookup& lookup, const RuntimeStreamCaptureRecord& capture) {
    std::vector<ReplayedTrack> out;
    std::set<std::string> seen;
    for (std::size_t i = 0; i < capture.logical_tracks.size(); ++i) {
        const auto& track = capture.logical_tracks[i];
        if (track.stream_kind != RuntimeStreamArtifactKind::SampleStream &&
            track.stream_kind != RuntimeStreamArtifactKind::EventStream)
            continue;
        // The id is noted only after the kind test, so a track of another kind with the same id
        // does not hide a sample or event track.
        if (!seen.insert(track.track_id.text()).second) continue;
        // Keeps the index in the capture, which differs from the position in the result as soon as
        // a track has been skipped.
        ReplayedTrack replayed{i, track.stream_kind, std::nullopt, std::nullopt};
        const auto statuses = replay_generation_statuses(lookup, track);
        for (std::size_t g = 0; g < track.generations.size(); ++g) {
            if (statuses[g] != Status::healthy) continue;
            const auto& generation = track.generations[g];
            // Each healthy generation overwrites the one before, so the last wins, while the
            // extents of all of them are joined. A track with no healthy generation stays in the
            // list without an artifact, and later steps have to test for that.
            if (auto reference = replay_generation_reference(lookup(generation.artifact_id)))
                replayed.artifact_id = reference->artifact_id.text();
            if (generation.covered_time_extent)
                widen(replayed.covered, ProtocolPlorimethTimeExtent{generation.covered_time_extent->start_us,
                                                                    generation.covered_time_extent->end_us_exclusive});
        }
        out.push_back(std::move(replayed));
    }
    return out;
}

std::optional<std::string> own_sample_stream(const std::vector<ReplayedTrack>& tracks) {
    for (auto it = tracks.rbegin(); it != tracks.rend(); ++it)
        if (it->kind == RuntimeStreamArtifactKind::SampleStream && it->artifact_id) return it->artifact_id;
    return std::nullopt;
}

std::optional<std::string> own_event_stream(const std::vector<ReplayedTrack>& tracks,
                                            const std::function<bool(const std::string&)>& declares_raster_views) {
    std::optional<std::string> last;
    // With tracks A, B and C where only A declares no raster views, C and B are asked first and A
    // is returned. If A declares some too, the result is C, remembered in `last` as the first one
    // met from the back. Descriptors before the chosen track are not asked for.
    for (auto it = tracks.rbegin(); it != tracks.rend(); ++it) {
        if (it->kind != RuntimeStreamArtifactKind::EventStream || !it->artifact_id) continue;
        if (!last) last = it->artifact_id;
        if (!declares_raster_views(*it->artifact_id)) return it->artifact_id;
    }
    return last;
}

// Scene views do not count here, so a stream with scene views alone can still be chosen as the own
// event stream.
bool declares_raster_views(const ProtocolEventStreamDescriptor& descriptor) { return !descriptor.views.empty(); }

bool declares_any_views(const ProtocolEventStreamDescriptor& descriptor) {
    return !descriptor.views.empty() || !descriptor.scene_views.empty();
}

bool is_segmented(const RuntimeSampleStreamPackedFrameIndex& index) {
    return !index.segments.empty() && !all_segments_are_continuous(index);
}

bool maps_behavior_lanes(const ProtocolSampleStreamDescriptor& descriptor) {
    return std::any_of(descriptor.channels.begin(), descriptor.channels.end(),
                       [](const auto& channel) { return channel.behavior_timeline.has_value(); });
}

bool gives_replay_clock(const RuntimeSampleStreamPackedFrameIndex& index) {
    // replay_clock_of looks at the first segment only, so a stream qualifies only if that segment
    // is all it has.
    if (index.segments.size() != 1) return false;
    const auto& segment = index.segments.front();
    return segment.capture_policy_id == "rolling_window" && segment.close_reason_id == "stop" &&
           !segment.window_samples && segment.absolute_end_time_us;
}

// Rounds up so that the exclusive end does not cut off part of the last frame: 100 frames at 30/1
// give (100000000 + 29) / 30 = 3333334, not 3333333.
std::optional<std::uint64_t> sample_clock_duration_us(std::uint64_t frames, std::uint64_t rate_numerator,
                                                      std::uint64_t rate_denominator) {
    if (rate_numerator == 0) return std::nullopt;
    using u128 = unsigned __int128;
    const u128 a = static_cast<u128>(frames) * rate_denominator;
    if (rate_denominator != 0 && a / rate_denominator != frames) return std::nullopt;
    const u128 product = a * 1000000u;
    // If the multiplication wrapped past 128 bits, dividing back gives a smaller number than `a`.
    if (product / 1000000u != a) return std::nullopt;
    // Leaves room for the rate_numerator - 1 that the rounding adds next.
    if (product > ~u128{0} - (rate_numerator - 1)) return std::nullopt;
    const u128 quotient = (product + rate_numerator - 1) / rate_numerator;
    if (quotient > UINT64_MAX) return std::nullopt;
    return static_cast<std::uint64_t>(quotient);
}

std::optional<ReplayClock> replay_clock_of(const RuntimeSampleStreamPackedFrameIndex& index,
                                           std::uint64_t rate_numerator, std::uint64_t rate_denominator) {
    if (index.segments.empty()) return std::nullopt;
    const auto& segment = index.segments.front();
    std::uint64_t frames = 0;
    // The window's length is the sum of the frames of its lane ranges; its recorded end is not
    // used for the clock.
    for (const auto& range : segment.lane_range_refs)
        if (__builtin_add_overflow(frames, range.frame_count, &frames)) return std::nullopt;
    auto duration = sample_clock_duration_us(frames, rate_numerator, rate_denominator);
    std::uint64_t end = 0;
    // The duration is tested first because the addition dereferences it. A start of 5000000 with a
    // duration of 3333334 ends at 8333334.
    if (!duration || __builtin_add_overflow(segment.absolute_start_time_us, *duration, &end)) return std::nullopt;
    return ReplayClock{segment.absolute_start_time_us, end};
}

std::optional<ReplayClock> replay_clock_from(const std::vector<ReplayClock>& sample_clocks,
                                             const std::vector<ReplayedTrack>& tracks) {
    std::optional<ProtocolPlorimethTimeExtent> range;
    for (const auto& [start, end] : sample_clocks) widen(range, ProtocolPlorimethTimeExtent{start, end});
    for (const auto& track : tracks)
        if (track.kind == RuntimeStreamArtifactKind::EventStream && track.artifact_id && track.covered)
            widen(range, *track.covered);
    // An empty range is no clock: a sample stream with zero frames and no event extents gives
    // start equal to end.
    if (!range || range->start_us >= range->end_us_exclusive) return std::nullopt;
    return ReplayClock{range->start_us, range->end_us_exclusive};
}

RecordingDocuments recording_documents(ArtifactFileRead read) {
    RecordingDocuments documents;
    // Each reader holds its own copy of `read`, so the documents stay usable after this function
    // returns, as long as whatever `read` refers to still exists.
    documents.parsed_event_descriptor = [read](const std::string& id) -> std::optional<ProtocolEventStreamDescriptor> {
        auto bytes = read(id, "descriptor.json");
        if (!bytes) return std::nullopt;
        auto descriptor = stored::read_event_stream_descriptor_document(*bytes);
        if (!descriptor) return std::nullopt;
        return std::move(*descriptor);
    };
    // As read_stream_descriptor_documents and the validation of the views'
    // reads: only a timeline that does not exist means no mappings.
    documents.event_descriptor = [read, parsed = documents.parsed_event_descriptor](
                                     const std::string& id) -> std::optional<ProtocolEventStreamDescriptor> {
        auto descriptor = parsed(id);
        if (!descriptor) return std::nullopt;
        auto timeline = read(id, "behavior-timeline.json");
        // An error of true means the file is missing, which is allowed; false means it exists but
        // could not be read, and that fails the descriptor.
        if (!timeline && !timeline.error()) return std::nullopt;
        // The timeline is parsed only as a check; its content is not put into the descriptor.
        if (timeline && !stored::read_behavior_timeline_document(*timeline)) return std::nullopt;
        if (!validate_stored_event_stream_descriptor(*descriptor)) return std::nullopt;
        return std::move(*descriptor);
    };
    documents.sample_descriptor = [read](const std::string& id) -> std::optional<ProtocolSampleStreamDescriptor> {
        auto bytes = read(id, "descriptor.json");
        if (!bytes) return std::nullopt;
        auto descriptor = read_wire_descriptor_document(*bytes);
        if (!descriptor) return std::nullopt;
        return std::move(*descriptor);
    };
    // As read_sample_stream_packed_frame_index.
    documents.sample_index = [read](const std::string& id) -> std::optional<RuntimeSampleStreamPackedFrameIndex> {
        auto bytes = read(id, "frames/packed-index.json");
        if (!bytes) return std::nullopt;
        auto index = stored::read_sample_stream_packed_frame_index_document(*bytes);
        if (!index || !check_sample_stream_packed_frame_index(id, *index)) return std::nullopt;
        return std::move(*index);
    };
    return documents;
}

RecordingDocuments recording_documents_in(
    std::function<std::optional<std::filesystem::path>(const std::string&)> folder_of) {
    return recording_documents([folder_of = std::move(folder_of)](
                                   const std::string& id,
                                   std::string_view relative) -> std::expected<std::string, bool> {
        const auto folder = folder_of(id);
        // An artifact without a folder reports unreadable, not missing, so it cannot pass for a
        // stream that merely lacks an optional file.
        if (!folder) return std::unexpected(false);
        auto bytes = read_stream_artifact_file(id, RuntimeStreamArtifactFileRole::Descriptor, *folder / relative);
        if (!bytes)
            return std::unexpected(std::holds_alternative<artifact_error::ArtifactFileMissing>(bytes.error().value));
        return std::move(*bytes);
    });
}

std::map<std::string, unsigned> described_stream_parts(const std::vector<ReplayedTrack>& tracks,
                                                       const RecordingDocuments& documents) {
    std::map<std::string, unsigned> parts;
    // Called before the read it stands for, so that a read that fails is itself listed. Bits add
    // up per artifact: the index gives 1 | 8 = 9, and the core descriptor then makes it 13.
    const auto reads = [&](const std::string& id, unsigned what) { parts[id] |= described_folder | what; };
    // The resolution: the own event stream is chosen by the descriptors,
    // whose failures choose rather than fail; then the clock is read.
    const auto own_events = own_event_stream(tracks, [&](const std::string& id) {
        auto descriptor = documents.parsed_event_descriptor(id);
        return descriptor && declares_raster_views(*descriptor);
    });
    struct Failed {};
    const auto clocks =
        read_replay_clocks(tracks, [&](const std::string& id) -> std::expected<std::optional<ReplayClock>, Failed> {
            reads(id, described_index);
            auto index = documents.sample_index(id);
            if (!index) return std::unexpected(Failed{});
            // Having no clock is not a failure: it ends the clock reading, and the description
            // goes on without a clock.
            if (!gives_replay_clock(*index)) return std::nullopt;
            reads(id, described_core_descriptor);
            const auto wire = documents.sample_descriptor(id);
            if (!wire) return std::unexpected(Failed{});
            const auto descriptor = sample_stream::convert_sample_stream_descriptor_from_protocol(*wire);
            if (!descriptor) return std::unexpected(Failed{});
            auto clock = replay_clock_of(*index, descriptor->rate_numerator, descriptor->rate_denominator);
            if (!clock) return std::unexpected(Failed{});
            return clock;
        });
    if (!clocks) return parts;
    // Without sample streams the list of clocks is present but empty, and the event extents alone
    // can still give a clock.
    const bool clocked = *clocks && replay_clock_from(**clocks, tracks);

    // The description: the own sample stream's descriptor, its segments
    // unless the clock lays the axis out, and its frames where it is
    // segmented or counts behavior states.
    if (const auto own = own_sample_stream(tracks)) {
        reads(*own, described_descriptor);
        const auto descriptor = documents.sample_descriptor(*own);
        if (!descriptor) return parts;
        const auto every_frame = described_index | described_core_descriptor | described_bodies;
        if (!clocked) {
            reads(*own, described_index);
            const auto index = documents.sample_index(*own);
            if (!index) return parts;
            if (is_segmented(*index)) reads(*own, every_frame);
        }
        // Asked even when the replay has a clock, since counting behavior states needs the frames
        // either way.
        if (maps_behavior_lanes(*descriptor)) reads(*own, every_frame);
    }
    // Every event of the own event stream, then each event stream's
    // descriptor and, where it declares views, its chunk index.
    if (own_events) reads(*own_events, described_descriptor | described_index | described_bodies);
    for (const auto& track : tracks) {
        if (track.kind != RuntimeStreamArtifactKind::EventStream || !track.artifact_id) continue;
        reads(*track.artifact_id, described_descriptor);
        const auto descriptor = documents.event_descriptor(*track.artifact_id);
        // Event streams after the failing one stay unlisted unless an earlier step noted them.
        if (!descriptor) return parts;
        if (declares_any_views(*descriptor)) reads(*track.artifact_id, described_index);
    }
    return parts;
}

}  // namespace stream_artifact
