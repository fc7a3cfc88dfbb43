#pragma once
// Which streams of a recording a replay reads before it can answer anything,
// and what of each: the artifact each track replays, the recording's own
// sample and event streams, the sample streams its clock is read from, and
// which of their files its description reads.  The replay's resolution and
// description make their choices with these functions, and the import asks
// the same question of a package's streams (described_stream_parts), so that
// a recording is refused exactly when no open of it could be described.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "observation-core/recording_storage/catalog.h"
#include "protocol/event_stream/event_stream_descriptor.h"
#include "protocol/observation/observation_record.h"
#include "protocol/replay/replay_enumerations.h"
#include "protocol/sample_stream/descriptor.h"
#include "protocol/sample_stream/plot_view_request.h"
#include "protocol/stored/artifact_manifest.h"
#include "protocol/stored/capture_record.h"
#include "protocol/stored/packed_frame_index.h"

namespace stream_artifact {

// The manifest of an artifact id, or null: a catalog's, or a package's.
using ManifestLookup = std::function<const RuntimeStreamArtifactManifest*(std::string_view artifact_id)>;
ManifestLookup catalog_manifest_lookup(const RuntimeStreamArtifactCatalog& catalog);

// The reference a replay gives a generation's artifact: it needs a manifest
// with an id that is not blank and a URI.
std::optional<ProtocolObservationArtifactReference> replay_generation_reference(
    const RuntimeStreamArtifactManifest* manifest);

// The status of each of the track's generations, in its order.  A generation
// is superseded only by a superseding generation whose artifact is readable.
std::vector<ProtocolObservationReplayTrackGenerationStatus> replay_generation_statuses(
    const ManifestLookup& lookup, const RuntimeStreamCaptureLogicalTrack& track);

// One track of a recording as its replay reads it.
struct ReplayedTrack {
    std::size_t logical_track = 0;  // its place among the capture's logical tracks
    RuntimeStreamArtifactKind kind = RuntimeStreamArtifactKind::SampleStream;
    // The artifact it replays: its last healthy generation's.
    std::optional<std::string> artifact_id;
    // The covered extents of its healthy generations, joined.
    std::optional<ProtocolPlorimethTimeExtent> covered;
};

// The capture's sample and event tracks in its order, a track id met again
// left out (the first one counts).
std::vector<ReplayedTrack> replayed_tracks(const ManifestLookup& lookup, const RuntimeStreamCaptureRecord& capture);

// The recording's own sample stream, the one its description describes: its
// last sample track's artifact.
std::optional<std::string> own_sample_stream(const std::vector<ReplayedTrack>& tracks);

// The recording's own event stream: of its event tracks from the last one
// back, the first whose descriptor declares no raster views (a descriptor
// that cannot be read declares none); when all of them declare some, the last.
std::optional<std::string> own_event_stream(const std::vector<ReplayedTrack>& tracks,
                                            const std::function<bool(const std::string&)>& declares_raster_views);

bool declares_raster_views(const ProtocolEventStreamDescriptor& descriptor);
// Raster or scene views: their first packets and extent are read from the
// chunk index by every description.
bool declares_any_views(const ProtocolEventStreamDescriptor& descriptor);

// Whether the stream is laid out in display segments read from its frames:
// it was recorded in windows rather than continuously.
bool is_segmented(const RuntimeSampleStreamPackedFrameIndex& index);
// Whether a channel maps its values to behavior lanes, whose state
// occurrences the description counts from every frame.
bool maps_behavior_lanes(const ProtocolSampleStreamDescriptor& descriptor);

// A replay clock: [start, end) in microseconds.
using ReplayClock = std::pair<std::uint64_t, std::uint64_t>;

// Whether a sample stream gives the replay a clock of its own: one rolling
// window, stopped, of no fixed size, with its end recorded.
bool gives_replay_clock(const RuntimeSampleStreamPackedFrameIndex& index);
// ceil(frames x den x 1e6 / num) microseconds; none on any overflow or a zero rate.
std::optional<std::uint64_t> sample_clock_duration_us(std::uint64_t frames, std::uint64_t rate_numerator,
                                                      std::uint64_t rate_denominator);
// The clock of a stream that gives one: from its window's start for as long
// as its frames last; none when that leaves 64 bits.
std::optional<ReplayClock> replay_clock_of(const RuntimeSampleStreamPackedFrameIndex& index,
                                           std::uint64_t rate_numerator, std::uint64_t rate_denominator);

// The clocks of the sample streams in track order, as the replay reads
// them: `read` gives a stream's clock (none when it gives none) or a
// failure.  The reading stops at the first failure, and at the first stream
// without a clock, which leaves the replay without one; otherwise every
// clock, in order.
template <class Read>
auto read_replay_clocks(const std::vector<ReplayedTrack>& tracks, Read&& read)
    -> std::expected<std::optional<std::vector<ReplayClock>>,
                     typename std::invoke_result_t<Read&, const std::string&>::error_type> {
    std::vector<ReplayClock> clocks;
    for (const auto& track : tracks) {
        if (track.kind != RuntimeStreamArtifactKind::SampleStream || !track.artifact_id) continue;
        auto clock = read(*track.artifact_id);
        if (!clock) return std::unexpected(std::move(clock.error()));
        if (!*clock) return std::optional<std::vector<ReplayClock>>();
        clocks.push_back(**clock);
    }
    return std::optional<std::vector<ReplayClock>>(std::move(clocks));
}

// The replay clock from every sample stream's clock and the event tracks'
// covered extents; none when they cover nothing.
std::optional<ReplayClock> replay_clock_from(const std::vector<ReplayClock>& sample_clocks,
                                             const std::vector<ReplayedTrack>& tracks);

// What a description reads of one stream; a failure of any of them fails it.
enum DescribedPart : unsigned {
    described_folder = 1u << 0,
    // "descriptor.json" as its reader parses it (for an event stream, with
    // "behavior-timeline.json" and the stream core's validation).
    described_descriptor = 1u << 1,
    // A sample stream's descriptor as the stream core takes it (its rate).
    described_core_descriptor = 1u << 2,
    described_index = 1u << 3,
    // Every frame or every event, decoded.
    described_bodies = 1u << 4,
};

// The documents the choice of streams is made from, each none where it
// cannot be read as that document.
struct RecordingDocuments {
    // An event stream's "descriptor.json" parsed alone: what the choice of
    // the own event stream reads.
    std::function<std::optional<ProtocolEventStreamDescriptor>(const std::string&)> parsed_event_descriptor;
    std::function<std::optional<ProtocolEventStreamDescriptor>(const std::string&)> event_descriptor;
    std::function<std::optional<ProtocolSampleStreamDescriptor>(const std::string&)> sample_descriptor;
    std::function<std::optional<RuntimeSampleStreamPackedFrameIndex>(const std::string&)> sample_index;
};

// One file of an artifact by its path in the artifact's folder: its bytes,
// or whether it is missing (true) rather than unreadable (false).
using ArtifactFileRead =
    std::function<std::expected<std::string, bool>(const std::string& artifact_id, std::string_view relative_path)>;

// The documents as the replay's readers parse and check them, from files
// read with `read`: an artifact folder's, or a package's entries.
RecordingDocuments recording_documents(ArtifactFileRead read);

// The documents of artifact folders (none for an artifact without one).
RecordingDocuments recording_documents_in(
    std::function<std::optional<std::filesystem::path>(const std::string&)> folder_of);

// What the replay's resolution and description of the recording read of
// each of its streams (DescribedPart bits by artifact id), in their order:
// where one of those reads fails, the description ends there, so what
// follows it is not listed.
std::map<std::string, unsigned> described_stream_parts(const std::vector<ReplayedTrack>& tracks,
                                                       const RecordingDocuments& documents);

}  // namespace stream_artifact
