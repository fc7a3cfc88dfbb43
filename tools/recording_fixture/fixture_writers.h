#pragma once
// The fixture builder's artifact writers, one per stored format; each writes
// one artifact folder and gives the catalog entry that describes it.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "observation-core/event_stream/event_stream_records.h"
#include "protocol/sample_stream/event_mapping.h"
#include "protocol/stored/artifact_manifest.h"
#include "protocol/stored/behavior_state_index.h"
#include "protocol/event_stream/event_stream_descriptor.h"
#include "protocol/stored/packed_chunk_index.h"
#include "tools/recording_fixture/fixture_specs.h"

namespace recording_fixture {

using Written = std::expected<RuntimeStreamArtifactManifest, std::string>;

std::string zero_padded(std::uint64_t n, int width);
std::expected<void, std::string> write_file(const std::filesystem::path& path, std::string_view bytes);
RuntimeStreamArtifactManifest new_manifest(const std::string& id, const std::string& capture_id,
                                           RuntimeStreamArtifactKind kind);

Written write_sample_artifact(const std::filesystem::path& root, const std::string& id, const std::string& capture_id,
                              const SampleStreamSpec& spec);

// What an event-stream artifact holds: its descriptor, its behavior mappings
// ("behavior-timeline.json" when there are any), its events chunk by chunk
// and, for raster and scene views, the raster entry of every chunk.
struct EventArtifactContent {
    ProtocolEventStreamDescriptor descriptor;
    std::vector<ProtocolBehaviorTimelineEventMapping> behavior_timeline;
    std::vector<std::vector<EventRecord>> chunks;
    std::vector<std::optional<RuntimeRasterChunkIndexEntry>> raster;  // empty, or one per chunk
    std::optional<std::uint64_t> raster_recording_from_sequence;
    std::optional<std::uint64_t> display_time_origin_us;
    std::string summary;
};

Written write_event_artifact(const std::filesystem::path& root, const std::string& id, const std::string& capture_id,
                             const EventArtifactContent& content);

// The behavior states open at every chunk boundary, as the timeline
// projection would find them by replaying the chunks before it.
std::expected<RuntimeEventStreamBehaviorStateIndex, std::string> compute_behavior_state_index(
    const ValidatedEventStreamDescriptor& descriptor, const std::vector<ProtocolBehaviorTimelineEventMapping>& mappings,
    const std::vector<std::vector<EventRecord>>& chunks, const std::vector<std::uint64_t>& chunk_sequences);

std::expected<EventArtifactContent, std::string> event_stream_content(const EventStreamSpec& spec);
std::expected<EventArtifactContent, std::string> raster_stream_content(const RasterStreamSpec& spec);
std::expected<EventArtifactContent, std::string> scene_stream_content(const SceneStreamSpec& spec);

// The scene used when a SceneStreamSpec brings none of its own.
std::vector<SceneBaseSpec> default_scene_bases();
std::vector<SceneFrameSpec> default_scene_frames();

}  // namespace recording_fixture
