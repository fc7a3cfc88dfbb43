#pragma once
// Writes complete recordings into a recording storage root, the way a
// capture leaves them: artifact folders with their descriptors, packed
// indexes and bodies, behavior timelines and their state indexes, raster and
// scene streams, retained models, the catalog entries and the publication
// records, and exports them as packages through the system's own export.
// The tests of every subsystem and the sample recordings are made with it;
// nothing else in the system writes packed indexes or chunk bodies.
//
// Every stream kind has a settings struct (fixture_specs.h) whose defaults
// already make a valid stream; a recording is a list of them.  New stream
// kinds or per-stream extras become another member of the struct they belong to.

#include <array>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "observation-core/event_stream/event_stream_records.h"
#include "protocol/sample_stream/channel.h"
#include "protocol/event_stream/event_stream_descriptor.h"
#include "protocol/sample_stream/observation_model.h"
#include "tools/recording_fixture/fixture_specs.h"

namespace recording_fixture {

struct RecordingFixtureSpec {
    std::string name = "Fixture recording";
    std::string recorded_at = "2026-01-01T00:00:00Z";
    std::vector<SampleStreamSpec> sample_streams;
    std::vector<EventStreamSpec> event_streams;
    std::vector<RasterStreamSpec> raster_streams;
    std::vector<SceneStreamSpec> scene_streams;
};

struct BuiltRecording {
    std::string capture_id;
    // Sample streams first, then event, raster and scene streams, each in the order listed.
    std::vector<std::string> artifact_ids;
};

// Adds one saved capture to the storage at `storage_root` (created when
// absent), next to whatever the storage already holds.
std::expected<BuiltRecording, std::string> write_recording_fixture(const std::filesystem::path& storage_root,
                                                                   const RecordingFixtureSpec& spec);

// Exports a capture of the storage as a package; gives its size.
std::expected<std::uint64_t, std::string> export_recording_fixture(const std::filesystem::path& storage_root,
                                                                   std::string_view capture_id,
                                                                   const std::filesystem::path& destination);

// Every kind of stream once: continuous, rolling-window and triggered
// samples, a spatial stream with its model, markers, behavior lanes, a
// raster view and a scene view.
RecordingFixtureSpec complete_recording_fixture_spec();

// The frames a chunk file holds when none are chosen for a stream of
// `frame_count` frames: `shortest` for a short stream, doubled as the stream
// grows so that it keeps to at most about a thousand files.  A package lists
// every file in metadata of bounded size, and a reader opens every one, so a
// long recording in small chunks cannot be exported and is slow to open.
std::uint64_t frames_per_chunk_for(std::uint64_t frame_count, std::uint64_t shortest = 512);

// A complete recording whose stored bytes come to about `approximate_bytes`
// (one wide continuous sample stream carries nearly all of it and barely
// compresses), for benchmarks.
RecordingFixtureSpec sized_recording_fixture_spec(std::uint64_t approximate_bytes);

// Four pose channels (i16, scale 1/32767) turning slowly about one axis,
// with a rigid-pose view that retains `model_glb`.
SampleStreamSpec spatial_sample_stream_spec(std::string model_glb);

// A rigid-pose view of four quaternion channels (x, y, z, w, world from
// body) showing `model`.
ProtocolSampleStreamView rigid_pose_view(std::string_view view_id,
                                         const std::array<std::string_view, 4>& pose_channel_ids,
                                         ProtocolObservationModelDescriptor model);

// The model descriptor of "model.glb" holding `glb`.
ProtocolObservationModelDescriptor retained_model_descriptor(std::string_view model_id, std::string_view display_name,
                                                             std::string_view glb);

// A small self-contained glTF 2.0 binary: one box mesh with normals and a
// material, its buffer embedded in the file (no outside `uri`).
std::string box_model_glb();

// One structural event kind that carries a packet of up to `max_size`
// bytes with the producer's sequence number.
ProtocolEventStreamEventKindDescriptor packet_event_kind(std::uint64_t index, std::string_view id,
                                                         std::string_view label, std::uint64_t max_size);

// The packed event batch of `events` in the layout the stream core decodes,
// times relative to `base_timestamp`; every event is checked against the
// descriptor (kind, source, flags, payload size) first.
std::expected<std::vector<std::uint8_t>, std::string> encode_event_batch(
    const ValidatedEventStreamDescriptor& descriptor, std::uint64_t base_timestamp,
    std::span<const EventRecord> events);

// One gzip member of `bytes` at the default level, as ".json.gz" indexes are stored.
std::expected<std::string, std::string> gzip_member(std::string_view bytes);

// Lower-case hexadecimal SHA-256 of the bytes.
std::string sha256_hex(std::string_view bytes);

}  // namespace recording_fixture
