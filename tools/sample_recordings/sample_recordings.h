#pragma once
// The recordings that ship beside the viewer, made when the viewer is built:
// the viewer started without arguments opens "Spatial.rcrd" and
// "Raster.rcrd" from its own folder, and the self-test's mixed-sample stage
// reads "Mixed.rcrd".  Each recording is written into a scratch storage root
// by the recording fixture builder and exported through the system's own
// export, so a package is exactly what a saved capture would give.
//
// Every artifact is written by the fixture builder from the content given
// here (named channels with chosen values, a pose view and its model, coded
// video, scene documents).

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/recording_fixture/recording_fixture.h"

namespace sample_recordings {

inline constexpr const char* kSpatialFile = "Spatial.rcrd";
inline constexpr const char* kRasterFile = "Raster.rcrd";
inline constexpr const char* kMixedFile = "Mixed.rcrd";
inline constexpr const char* kSceneFile = "Scene.rcrd";

using SampleChannel = recording_fixture::SampleChannelSpec;

// A sample stream with its values: `frames[k][c]` is the physical value of
// channel c in frame k (raw = value x den / num, rounded for integer types).
struct SampleRecording {
    std::string name;
    std::uint64_t rate_hz = 50;
    std::vector<SampleChannel> channels;
    std::vector<std::vector<double>> frames;
    std::vector<ProtocolSampleStreamView> views;
    std::string model_glb;  // stored as model.glb when not empty
};

using recording_fixture::box_model_glb;
using recording_fixture::sha256_hex;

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

// A tracked point drawn over a fixed field, one scene document per frame.
recording_fixture::SceneStreamSpec scene_recording();

// Codes the frames and writes them as a raster event stream into
// `storage_root`, then exports the recording to `destination`.
std::expected<void, std::string> write_raster_recording(const std::filesystem::path& storage_root,
                                                        const RasterRecording& recording,
                                                        const std::filesystem::path& destination);

// Writes a recording of the one scene stream into `storage_root` and exports it.
std::expected<void, std::string> write_scene_recording(const std::filesystem::path& storage_root,
                                                       const recording_fixture::SceneStreamSpec& scene,
                                                       const std::filesystem::path& destination);

// Shared by the writers: the recording written into `storage_root` by the
// fixture builder and its capture exported to `destination`.
std::expected<void, std::string> write_and_export(const std::filesystem::path& storage_root,
                                                  const recording_fixture::RecordingFixtureSpec& spec,
                                                  const std::filesystem::path& destination);

// Writes every shipped recording that can be made into `folder`; gives the
// file names written.  A scratch storage root is made inside `scratch` and
// removed afterwards.
std::expected<std::vector<std::string>, std::string> write_shipped_recordings(const std::filesystem::path& folder,
                                                                              const std::filesystem::path& scratch);

}  // namespace sample_recordings
