#pragma once
// The recordings that ship beside the viewer, made when the viewer is built:
// the viewer started without arguments opens "Spatial.rcrd" and
// "Raster.rcrd" from its own folder, and the self-test's mixed-sample stage
// reads "Mixed.rcrd".  Each recording is written into a scratch storage root
// by the recording fixture builder and exported through the system's own
// export, so a package is exactly what a saved capture would give.
//
// The fixture builder lays out the capture, its catalog entries and its
// publication records; these recordings then give their artifacts their own
// content (named channels with chosen values, a pose view and its model).

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "observation-core/stream_artifact/catalog.h"
#include "protocol/stored/event_stream_descriptor.h"

namespace sample_recordings {

inline constexpr const char* kSpatialFile = "Spatial.rcrd";
inline constexpr const char* kRasterFile = "Raster.rcrd";
inline constexpr const char* kMixedFile = "Mixed.rcrd";
inline constexpr const char* kSceneFile = "Scene.rcrd";

// One channel of a sample stream as its descriptor declares it.
struct SampleChannel {
    std::string id;
    std::string name;
    std::string unit;
    std::string sample_type = "i16";  // i16, u16, i32 or f32
    std::int64_t scale_num = 1;
    std::int64_t scale_den = 1;
};

// A sample stream with its values: `frames[k][c]` is the physical value of
// channel c in frame k (raw = value x den / num, rounded for integer types).
struct SampleRecording {
    std::string name;
    std::uint64_t rate_hz = 50;
    std::vector<SampleChannel> channels;
    std::vector<std::vector<double>> frames;
    std::string views_json = "[]";  // the descriptor's `views`, as JSON text
    std::string model_glb;           // stored as model.glb when not empty
};

// A small self-contained glTF 2.0 binary: one box mesh with normals and a
// material, its buffer embedded in the file (no outside `uri`).
std::string box_model_glb();

// Lower-case hexadecimal SHA-256 of the bytes.
std::string sha256_hex(std::string_view bytes);

// Coded video of a colourful moving picture, a key frame every
// `key_interval` frames, the first one included.
struct RasterRecording {
    std::string name;
    std::uint32_t width = 320;
    std::uint32_t height = 240;
    std::uint32_t fps = 25;
    std::uint32_t frame_count = 100;
    std::uint32_t key_interval = 25;
};

struct CodedFrame {
    std::string bytes;
    bool key = false;
    std::uint64_t timestamp_us = 0;
};

// The shipped recordings.
SampleRecording spatial_recording();
SampleRecording mixed_sample_recording();
RasterRecording raster_recording();

// VP8 packets of the recording's picture, one per frame, in order.
std::expected<std::vector<CodedFrame>, std::string> encode_vp8_frames(const RasterRecording& recording);

// Writes the recording into `storage_root` and exports it to `destination`.
std::expected<void, std::string> write_sample_recording(const std::filesystem::path& storage_root,
                                                        const SampleRecording& recording,
                                                        const std::filesystem::path& destination);

// An event stream of one view whose every event is one packet (a coded
// frame or a scene document), each in a chunk of its own; key packets start
// the groups that later packets depend on.
struct Packet {
    std::string bytes;
    bool key = false;
    std::uint64_t timestamp_us = 0;
    std::uint64_t kind_index = 0;
};
struct PacketRecording {
    std::string name;
    std::string view_id;
    std::string descriptor;  // descriptor.json
    std::string summary;
    std::vector<Packet> packets;
};
std::expected<void, std::string> write_packet_recording(const std::filesystem::path& storage_root,
                                                        const PacketRecording& recording,
                                                        const std::filesystem::path& destination);

// A tracked point drawn over a fixed field, one scene document per frame.
PacketRecording scene_recording();

// Codes the frames and writes them as a raster event stream into
// `storage_root`, then exports the recording to `destination`.
std::expected<void, std::string> write_raster_recording(const std::filesystem::path& storage_root,
                                                        const RasterRecording& recording,
                                                        const std::filesystem::path& destination);

// Shared by the writers: a whole file; and the last step of every recording,
// once its artifact files are in place: `change` brings the artifact's
// manifest up to them, the capture's track revisions follow, the catalog is
// stored and the capture exported to `destination`.
std::expected<void, std::string> write_bytes(const std::filesystem::path& path, std::string_view bytes);
using ManifestChange = std::function<std::expected<void, std::string>(RuntimeStreamArtifactManifest&)>;
std::expected<void, std::string> finish_recording(const std::filesystem::path& storage_root,
                                                  const std::string& capture_id, const std::string& artifact_id,
                                                  const ManifestChange& change,
                                                  const std::filesystem::path& destination);

// One structural event kind that carries a packet of up to `max_size`
// bytes with the producer's sequence number.
ProtocolEventStreamEventKindDescriptor packet_event_kind(std::uint64_t index, const char* id, const char* label,
                                                         std::uint64_t max_size);

// Writes every shipped recording that can be made into `folder`; gives the
// file names written.  A scratch storage root is made inside `scratch` and
// removed afterwards.
std::expected<std::vector<std::string>, std::string> write_shipped_recordings(const std::filesystem::path& folder,
                                                                              const std::filesystem::path& scratch);

}  // namespace sample_recordings
