/*
 * Computes the sample signals and turns four recordings into package files. The spatial and mixed
 * builders fill plain channel and frame tables, which are copied into a fixture spec, stored under
 * a storage root and then exported by capture id. The top-level writer takes the recordings one
 * after another through the same scratch root, stops at the first failure and removes that root
 * whether it succeeds or a recording fails.
 */
#include "tools/sample_recordings/sample_recordings.h"

#include <cmath>
#include <numbers>

namespace sample_recordings {

namespace fs = std::filesystem;

namespace {

// Quaternion product a · b, [x, y, z, w].
std::array<double, 4> multiply(const std::array<double, 4>& a, const std::array<double, 4>& b) {
    const auto [ax, ay, az, aw] = a;
    const auto [bx, by, bz, bw] = b;
    return {aw * bx + ax * bw + ay * bz - az * by, aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw, aw * bw - ax * bx - ay * by - az * bz};
}

double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

}  // namespace

// The export finds the recording by the capture id that the write returned, so the two steps
// cannot be swapped; errors carry the recording's name.
std::expected<void, std::string> write_and_export(const fs::path& storage_root,
                                                  const recording_fixture::RecordingFixtureSpec& spec,
                                                  const fs::path& destination) {
    auto built = recording_fixture::write_recording_fixture(storage_root, spec);
    if (!built) return std::unexpected(spec.name + ": " + built.error());
    auto exported = recording_fixture::export_recording_fixture(storage_root, built->capture_id, destination);
    if (!exported) return std::unexpected(spec.name + ": " + exported.error());
    return {};
}

SampleRecording spatial_recording() {
    SampleRecording r;
    r.name = "Spatial";
    r.rate_hz = 50;
    // Channel order here must match the order of the values pushed per frame below. Quaternion
    // components lie within -1 to 1, so scaling by 32767 fills the 16-bit range without overflow.
    for (const char* axis : {"x", "y", "z", "w"})
        r.channels.push_back({std::string("pose_") + axis, std::string("Attitude ") + axis, "",
                              ProtocolSampleStreamSampleType::i16, 1, 32767});
    // Stored in hundredths of a degree: the yaw stays within 42 degrees either way, or 4200 raw,
    // well inside 16 bits.
    r.channels.push_back({"stab_yaw", "Yaw", "deg", ProtocolSampleStreamSampleType::i16, 1, 100});
    r.channels.push_back({"stab_setpoint", "Yaw setpoint", "deg", ProtocolSampleStreamSampleType::i16, 1, 100});
    // Ten seconds: the stabiliser follows a slow yaw command with a lag and a
    // small oscillation, pitching gently as it turns.
    for (std::uint64_t k = 0; k < 500; ++k) {
        const double t = static_cast<double>(k) / static_cast<double>(r.rate_hz);
        const double setpoint = 40.0 * std::sin(2 * std::numbers::pi * t / 5.0);
        // The lag is 0.25 s and the oscillation 2.5 Hz: at t = 0 the setpoint is 0 while the yaw
        // is 40 * sin(-18 degrees), about -12.4.
        const double yaw =
            40.0 * std::sin(2 * std::numbers::pi * (t - 0.25) / 5.0) + 2.0 * std::sin(2 * std::numbers::pi * 2.5 * t);
        const double pitch = 12.0 * std::sin(2 * std::numbers::pi * t / 3.0);
        // Quaternions take half the angle. Both factors have unit length, so their product does
        // too and fits the pose channels; it applies the pitch first, then the yaw.
        const std::array<double, 4> about_z{0, 0, std::sin(radians(yaw) / 2), std::cos(radians(yaw) / 2)};
        const std::array<double, 4> about_y{0, std::sin(radians(pitch) / 2), 0, std::cos(radians(pitch) / 2)};
        const auto q = multiply(about_z, about_y);
        r.frames.push_back({q[0], q[1], q[2], q[3], yaw, setpoint});
    }
    r.model_glb = box_model_glb();
    // The ids are listed as x, y, z, w, matching the channels above; the descriptor takes
    // model_glb, so the model must be set first.
    auto view = recording_fixture::rigid_pose_view(
        "attitude", {"pose_x", "pose_y", "pose_z", "pose_w"},
        recording_fixture::retained_model_descriptor("stabilized-body", "Stabilized body", r.model_glb));
    view.readout_channel_ids = {*Identifier::make("stab_yaw"), *Identifier::make("stab_setpoint")};
    r.views.push_back(std::move(view));
    return r;
}

SampleRecording mixed_sample_recording() {
    SampleRecording r;
    r.name = "Mixed samples";
    r.rate_hz = 50;
    r.channels.push_back({"encoder", "Encoder", "count", ProtocolSampleStreamSampleType::i32, 1, 1});
    r.channels.push_back({"current", "Current", "A", ProtocolSampleStreamSampleType::f32, 1, 1});
    // Consecutive counts; the current cycles through a reading, a missing
    // reading and zero, so every frame of three shows one of the cases.
    const double currents[3] = {1.5, std::nan(""), 0.0};
    // Frame 4 holds 100004 and a missing reading. The counts exceed 16 bits, and NaN needs a
    // floating-point channel.
    for (std::uint64_t k = 0; k < 150; ++k) r.frames.push_back({100000.0 + static_cast<double>(k), currents[k % 3]});
    return r;
}

std::expected<void, std::string> write_sample_recording(const fs::path& storage_root, const SampleRecording& recording,
                                                        const fs::path& destination) {
    if (recording.channels.empty() || recording.frames.empty())
        return std::unexpected(recording.name + ": a recording needs channels and frames");
    recording_fixture::RecordingFixtureSpec spec;
    spec.name = recording.name;
    recording_fixture::SampleStreamSpec stream;
    stream.rate_hz = recording.rate_hz;
    // Puts the whole recording in one chunk; the check above keeps this from being zero.
    stream.frames_per_chunk = recording.frames.size();
    stream.channels = recording.channels;
    stream.values = recording.frames;
    stream.views = recording.views;
    stream.model_glb = recording.model_glb;
    spec.sample_streams.push_back(std::move(stream));
    return write_and_export(storage_root, spec, destination);
}

std::expected<std::vector<std::string>, std::string> write_shipped_recordings(const fs::path& folder,
                                                                              const fs::path& scratch) {
    std::error_code ec;
    const fs::path root = scratch / "sample-recordings-storage";
    // Clears storage left by an interrupted run so that its captures do not mix with the new ones.
    fs::remove_all(root, ec);
    fs::create_directories(folder, ec);
    if (ec) return std::unexpected("could not create " + folder.string() + ": " + ec.message());
    const std::pair<const char*, SampleRecording> recordings[] = {
        {kSpatialFile, spatial_recording()},
        {kMixedFile, mixed_sample_recording()},
    };
    std::vector<std::string> written;
    const auto write = [&](const char* file, const auto& writer) -> std::expected<void, std::string> {
        const fs::path destination = fs::absolute(folder / file);
        // Drops an earlier package of this name before writing. A failure also clears the scratch
        // storage, because the callers return at once; packages already finished stay in the
        // folder.
        fs::remove(destination, ec);
        if (auto ok = writer(destination); !ok) {
            fs::remove_all(root, ec);
            return ok;
        }
        written.push_back(file);
        return {};
    };
    for (const auto& [file, recording] : recordings)
        if (auto ok = write(file, [&](const fs::path& d) { return write_sample_recording(root, recording, d); }); !ok)
            return std::unexpected(ok.error());
    if (auto ok =
            write(kRasterFile, [&](const fs::path& d) { return write_raster_recording(root, raster_recording(), d); });
        !ok)
        return std::unexpected(ok.error());
    if (auto ok =
            write(kSceneFile, [&](const fs::path& d) { return write_scene_recording(root, scene_recording(), d); });
        !ok)
        return std::unexpected(ok.error());
    fs::remove_all(root, ec);
    return written;
}

}  // namespace sample_recordings
