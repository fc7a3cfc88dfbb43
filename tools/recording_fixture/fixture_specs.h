#pragma once
// The settings of a fixture recording, one struct per stream kind, whose
// defaults already make a valid stream; a recording is a list of them.  Kept
// apart from the builder's entry points, so that its writers take them without
// depending on the builder that calls them.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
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

}  // namespace recording_fixture
