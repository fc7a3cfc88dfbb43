#pragma once
// Writes complete recordings into a recording storage root, the way a
// capture leaves them: artifact folders with their descriptors, packed
// indexes and bodies, behavior timelines and their state indexes, raster and
// scene streams, retained models, the catalog entries and the publication
// records, and exports them as packages through the system's own export.
// The tests of every subsystem and the sample recordings are made with it;
// nothing else in the system writes packed indexes or chunk bodies.
//
// Every stream kind has a settings struct below whose defaults already make
// a valid stream; a recording is a list of them.  New stream kinds or
// per-stream extras become another member of the struct they belong to.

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

namespace recording_fixture {

enum class CapturePolicy { continuous, rolling_window, triggered };

// A channel with chosen values (see SampleStreamSpec::values).
struct SampleChannelSpec {
    std::string id;
    std::string name;
    std::string unit;
    ProtocolSampleStreamSampleType sample_type = ProtocolSampleStreamSampleType::i16;
    std::int64_t scale_num = 1;
    std::int64_t scale_den = 1;
    ProtocolSampleStreamChannelKind kind = ProtocolSampleStreamChannelKind::continuous;
    std::vector<ProtocolSampleStreamStateValueDescriptor> state_values{};
    std::optional<ProtocolBehaviorTimelineChannelMapping> behavior_timeline{};
    bool sample_waveform = true;
};

struct SampleStreamSpec {
    std::string track_id = "samples";
    CapturePolicy policy = CapturePolicy::continuous;
    std::uint32_t channel_count = 1;  // i16 channels of noise
    bool slow_ramp = false;           // those channels a slow ramp with 6 bits of noise instead (frames that compress)
    std::uint64_t frame_count = 100;
    std::uint64_t rate_hz = 1000;
    std::uint64_t frames_per_chunk = 4096;
    std::uint32_t trigger_count = 2;  // windows of a triggered recording
    // Named channels with chosen values instead of the noise channels:
    // values[k][c] is the physical value of channel c in frame k (raw =
    // value x den / num, rounded for integer types); the frame count is then
    // the number of rows and `channel_count` is not used.
    std::vector<SampleChannelSpec> channels;
    std::vector<std::vector<double>> values;
    std::vector<ProtocolSampleStreamView> views;  // the descriptor's `views`
    // Service bytes of the frames, frame k taking entry k modulo the count
    // (each followed by its complement); empty: every frame is valid (0).
    std::vector<std::uint8_t> service_bytes;
    // Stored as "model.glb" and retained by the catalog entry with the
    // model descriptor of the first view, which must name that path.
    std::string model_glb;
    bool tile_sidecar = false;  // also write "plorimeth-tiles" (tile_sidecars.h)
};

// Marker events of one kind without payload, evenly spaced; with
// `annotated`, notes that carry an optional source (of two), flags (of
// three), the producer's sequence and a JSON or raw payload, between
// unlabelled events without payload; or, with `behavior_timeline`, events
// of the kinds that drive behavior lanes (a mode transition, task begin and
// end, a running context switch) with "behavior-timeline.json" mapping them.
struct EventStreamSpec {
    std::string track_id = "markers";
    std::uint64_t event_count = 10;
    std::uint64_t events_per_chunk = 64;
    std::uint64_t spacing_us = 1000;
    bool annotated = false;
    bool behavior_timeline = false;
    std::optional<std::uint64_t> display_time_origin_us;  // of the catalog entry
};

// One coded packet of a raster view.
struct RasterPacketSpec {
    std::string bytes;
    bool key = false;
    std::uint64_t timestamp_us = 0;
};

// A raster view with one packet per chunk; without packets, K D D K D of
// filler bytes 40 ms apart (the payloads are never decoded by the back end).
struct RasterStreamSpec {
    std::string track_id = "camera";
    std::string view_id = "cam";
    std::string display_name = "Camera";
    std::string codec = "vp8";
    std::uint32_t coded_width = 64;
    std::uint32_t coded_height = 48;
    std::optional<std::string> description_base64;
    std::string key_kind_id = "video.key";
    std::string delta_kind_id = "video.delta";
    std::uint64_t max_packet_bytes = 262144;
    std::vector<RasterPacketSpec> packets;
    // The index's `raster_recording_from_sequence` (packets are numbered from 1).
    std::optional<std::uint64_t> retained_from_sequence;
};

// A scene view with one frame document per chunk; without bases and
// frames, a field with a linear and a log10 axis and a few frames drawing
// every command and both kinds of series.
struct SceneBaseSpec {
    std::string base_id;
    std::string cbor;
};
struct SceneFrameSpec {
    std::string cbor;
    std::uint64_t timestamp_us = 0;
};
struct SceneStreamSpec {
    std::string track_id = "scene";
    std::string view_id = "scene";
    std::string display_name = "Scene";
    std::uint32_t scene_width = 400;
    std::uint32_t scene_height = 300;
    std::string frame_kind_id = "scene.frame";
    std::uint64_t max_frame_bytes = 131072;
    std::vector<SceneBaseSpec> bases;
    std::vector<SceneFrameSpec> frames;
};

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
