#pragma once
// The read side of an event-stream artifact folder: its descriptor
// documents, the whole recording and the windows, overlays, views and first
// packets that the replay asks for.  Only the packed chunk index and the
// behavior timeline state are kept between calls (in the storage's read
// cache); everything else is read again each time.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "observation-core/event_stream/event_dump.h"
#include "observation-core/event_stream/event_stream_error.h"
#include "observation-core/event_stream/event_stream_records.h"
#include "observation-core/event_stream/overlay_records.h"
#include "observation-core/event_stream/timeline_query.h"
#include "observation-core/stream_artifact/event_stream_index.h"
#include "observation-core/stream_artifact/opened_artifact.h"
#include "protocol/sample_stream/event_mapping.h"
#include "protocol/sample_stream/plot_view_request.h"
#include "protocol/event_stream/event_stream_descriptor.h"

namespace stream_artifact {

struct EventStreamDescriptorDocuments {
    ProtocolEventStreamDescriptor descriptor;
    std::vector<ProtocolBehaviorTimelineEventMapping> behavior_timeline;  // empty without "behavior-timeline.json"
};

// The behavior timeline state of a whole recording, which a window of chunks
// cannot compute on its own.
struct EventBehaviorTimelineState {
    TimelineExclusionTable exclusions;
};

// An opened recording with the sequence from which its raster recording is
// retained (none: from the start), taken from the packed chunk index.
struct EventStreamArtifactRecording {
    EventStreamRecording recording;
    std::optional<std::uint64_t> raster_start_sequence;
};

RuntimeStreamArtifactError event_stream_admission_error(const EventStreamError& error);
ArtifactResult<ValidatedEventStreamDescriptor> validate_stored_event_stream_descriptor(
    const ProtocolEventStreamDescriptor& descriptor);
// A refused chunk sets `refused_chunk` (when given) to its position in `chunks`.
ArtifactResult<EventStreamRecording> load_event_stream_recording_from_chunks(
    const EventStreamDescriptorDocuments& documents, std::vector<ProtocolEventStreamChunk> chunks,
    std::optional<std::size_t>* refused_chunk = nullptr);
// Needed only when some mapping has no running context.
ArtifactResult<std::shared_ptr<const EventBehaviorTimelineState>> build_event_behavior_timeline_state(
    const EventStreamRecording& recording);

ArtifactResult<EventStreamDescriptorDocuments> read_stream_descriptor_documents(std::string_view artifact_id,
                                                                                const std::filesystem::path& folder);
// Every chunk, bypassing the cache.  Where the stream core refuses a chunk,
// `refused_body` (when given) is set to that chunk's body file.
ArtifactResult<EventStreamRecording> read_whole_event_stream_recording(
    std::string_view artifact_id, const std::filesystem::path& folder,
    std::optional<std::string>* refused_body = nullptr);
ArtifactResult<EventStreamArtifactRecording> open_event_stream_recording(const RuntimeOpenedStreamArtifact& artifact);

ArtifactResult<std::optional<ProtocolPlorimethTimeExtent>> read_event_stream_time_extent(
    const RuntimeOpenedStreamArtifact& artifact);
ArtifactResult<std::vector<ProtocolEventStreamView>> read_event_stream_raster_views(
    const RuntimeOpenedStreamArtifact& artifact);
ArtifactResult<std::vector<ProtocolSceneView>> read_event_stream_scene_views(
    const RuntimeOpenedStreamArtifact& artifact);
// The time of the first packet of the view, in index order, from which
// playback can start (its dependency chain is whole) within the range.
ArtifactResult<std::optional<std::uint64_t>> find_first_view_packet_time(const RuntimeOpenedStreamArtifact& artifact,
                                                                         std::string_view view_id,
                                                                         std::uint64_t range_start, bool range_has_end,
                                                                         std::uint64_t range_end);
ArtifactResult<ProtocolEventStreamDescriptor> read_event_overlay_descriptor(
    const RuntimeOpenedStreamArtifact& artifact);
ArtifactResult<ProtocolEventStreamDump> read_event_stream_window(const RuntimeOpenedStreamArtifact& artifact,
                                                                 const ProtocolEventStreamDumpBounds& request);
// Loads only the chunks that meet the visible range.
ArtifactResult<ProtocolPlorimethEventOverlayProjection> project_event_stream_overlay(
    const RuntimeOpenedStreamArtifact& artifact, const ProtocolPlorimethViewViewport& request,
    const ProtocolPlorimethEventOverlayFilter& filter, const ProtocolPlorimethEventOverlayBounds& bounds);

}  // namespace stream_artifact
