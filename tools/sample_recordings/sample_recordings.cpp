#include "tools/sample_recordings/sample_recordings.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <numbers>

#include "observation-core/recording_exchange/package_entry.h"
#include "observation-core/stream_artifact/event_stream_index.h"
#include "observation-core/recording_storage/storage.h"
#include "observation-core/stream_artifact/catalog.h"
#include "protocol/codec/codec.h"
#include "protocol/sample_stream/descriptor.h"
#include "tools/recording_fixture/recording_fixture.h"

namespace sample_recordings {

namespace fs = std::filesystem;

namespace {

void put_u32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void put_f32(std::string& out, float f) { put_u32(out, std::bit_cast<std::uint32_t>(f)); }

void put_u16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

std::size_t sample_width(const std::string& type) { return type == "i32" || type == "f32" ? 4 : 2; }

std::string json_string(const std::string& text) { return codec::write_json_text(text); }

std::string descriptor_text(const SampleRecording& r, std::uint64_t frame_size) {
    std::string channels;
    for (const auto& c : r.channels) {
        if (!channels.empty()) channels += ",";
        channels += R"({"id":)" + json_string(c.id) + R"(,"name":)" + json_string(c.name) + R"(,"unit":)" +
                    json_string(c.unit) + R"(,"sample_type":")" + c.sample_type + R"(","scale":{"num":)" +
                    std::to_string(c.scale_num) + R"(,"den":)" + std::to_string(c.scale_den) + "}}";
    }
    return R"({"views":)" + r.views_json +
           R"(,"format_id":"sample-stream","format_version":2,"series_start_time":"t0",)"
           R"("timebase":{"samples_per_second":{"numerator":)" +
           std::to_string(r.rate_hz) + R"(,"denominator":1}},"frame_size_bytes":)" + std::to_string(frame_size) +
           R"(,"channels":[)" + channels + "]}";
}

// Packed frames: the service byte (0: a valid frame) and its complement,
// then each channel's raw value, little-endian.
std::string frame_bodies(const SampleRecording& r) {
    std::string body;
    for (const auto& frame : r.frames) {
        body.push_back('\x00');
        body.push_back('\xff');
        for (std::size_t c = 0; c < r.channels.size(); ++c) {
            const auto& ch = r.channels[c];
            const double raw = frame[c] * static_cast<double>(ch.scale_den) / static_cast<double>(ch.scale_num);
            if (ch.sample_type == "f32") put_f32(body, static_cast<float>(raw));
            else if (ch.sample_type == "i32") put_u32(body, static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(raw))));
            else put_u16(body, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(raw))));
        }
    }
    return body;
}

// Quaternion product a · b, [x, y, z, w].
std::array<double, 4> multiply(const std::array<double, 4>& a, const std::array<double, 4>& b) {
    const auto [ax, ay, az, aw] = a;
    const auto [bx, by, bz, bw] = b;
    return {aw * bx + ax * bw + ay * bz - az * by, aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw, aw * bw - ax * bx - ay * by - az * bz};
}

double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

}  // namespace

std::expected<void, std::string> write_bytes(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) return std::unexpected("could not write " + path.string());
    return {};
}

std::expected<void, std::string> finish_recording(const fs::path& storage_root, const std::string& capture_id,
                                                  const std::string& artifact_id, const ManifestChange& change,
                                                  const fs::path& destination) {
    const auto storage = recording_storage::open_recording_storage_from_path(storage_root);
    auto catalog = stream_artifact::load_stream_artifact_catalog(storage);
    if (!catalog) return std::unexpected(catalog.error().to_string());
    auto& manifest = catalog->artifacts.at(artifact_id);
    if (auto ok = change(manifest); !ok) return ok;
    // The revisions name the descriptor and the payload, so they follow them.
    if (auto* capture = stream_artifact::find_capture_record_by_id(*catalog, capture_id)) {
        for (auto& track : capture->logical_tracks) {
            for (auto& g : track.generations)
                if (g.artifact_id == artifact_id)
                    g.content_revision = stream_artifact::format_artifact_revision_text(manifest);
            if (!track.generations.empty()) track.content_revision = track.generations.back().content_revision;
        }
    }
    if (auto ok = stream_artifact::persist_stream_artifact_catalog(storage, *catalog); !ok)
        return std::unexpected(ok.error().to_string());
    auto exported = recording_fixture::export_recording_fixture(storage_root, capture_id, destination);
    if (!exported) return std::unexpected(exported.error());
    return {};
}

std::string sha256_hex(std::string_view bytes) {
    std::size_t at = 0;
    auto copied = recording_exchange::copy_package_entry_checked(
        [&](char* buffer, std::size_t capacity) -> std::expected<std::size_t, std::string> {
            const std::size_t n = std::min(capacity, bytes.size() - at);
            std::memcpy(buffer, bytes.data() + at, n);
            at += n;
            return n;
        },
        [](const char*, std::size_t) -> std::expected<void, std::string> { return {}; }, std::nullopt);
    return copied ? copied->sha256 : std::string();
}

std::string box_model_glb() {
    // A body twice as long (model Z, its front) as it is wide, and flat.
    const float half[3] = {0.5f, 0.25f, 1.0f};
    std::string positions, normals, indices;
    std::uint16_t vertex = 0;
    for (int axis = 0; axis < 3; ++axis) {
        for (int sign : {1, -1}) {
            // u x v points out of the face, so the corners below run
            // counter-clockwise seen from outside.
            int u = (axis + 1) % 3, v = (axis + 2) % 3;
            if (sign < 0) std::swap(u, v);
            for (auto [su, sv] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}) {
                float p[3] = {};
                float n[3] = {};
                p[axis] = sign * half[axis];
                p[u] = su * half[u];
                p[v] = sv * half[v];
                n[axis] = static_cast<float>(sign);
                for (int i = 0; i < 3; ++i) put_f32(positions, p[i]), put_f32(normals, n[i]);
            }
            for (int k : {0, 1, 2, 0, 2, 3}) put_u16(indices, static_cast<std::uint16_t>(vertex + k));
            vertex += 4;
        }
    }
    std::string bin = positions + normals + indices;
    while (bin.size() % 4) bin.push_back('\0');
    const auto n = [](std::size_t v) { return std::to_string(v); };
    std::string json =
        R"({"asset":{"version":"2.0","generator":"sample-recordings"},"scene":0,"scenes":[{"nodes":[0]}],)"
        R"("nodes":[{"name":"body","mesh":0}],)"
        R"("meshes":[{"name":"box","primitives":[{"attributes":{"POSITION":0,"NORMAL":1},"indices":2,"material":0}]}],)"
        R"("materials":[{"name":"paint","pbrMetallicRoughness":{"baseColorFactor":[0.95,0.55,0.15,1],"metallicFactor":0.1,"roughnessFactor":0.6}}],)"
        R"("buffers":[{"byteLength":)" + n(bin.size()) + R"(}],)"
        R"("bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":)" + n(positions.size()) + R"(,"target":34962},)"
        R"({"buffer":0,"byteOffset":)" + n(positions.size()) + R"(,"byteLength":)" + n(normals.size()) +
        R"(,"target":34962},{"buffer":0,"byteOffset":)" + n(positions.size() + normals.size()) +
        R"(,"byteLength":)" + n(indices.size()) + R"(,"target":34963}],)"
        R"("accessors":[{"bufferView":0,"componentType":5126,"count":)" + n(vertex) +
        R"(,"type":"VEC3","min":[-0.5,-0.25,-1.0],"max":[0.5,0.25,1.0]},)"
        R"({"bufferView":1,"componentType":5126,"count":)" + n(vertex) + R"(,"type":"VEC3"},)"
        R"({"bufferView":2,"componentType":5123,"count":)" + n(indices.size() / 2) + R"(,"type":"SCALAR"}]})";
    while (json.size() % 4) json.push_back(' ');
    std::string glb;
    put_u32(glb, 0x46546C67);  // "glTF"
    put_u32(glb, 2);
    put_u32(glb, static_cast<std::uint32_t>(12 + 8 + json.size() + 8 + bin.size()));
    put_u32(glb, static_cast<std::uint32_t>(json.size()));
    put_u32(glb, 0x4E4F534A);  // "JSON"
    glb += json;
    put_u32(glb, static_cast<std::uint32_t>(bin.size()));
    put_u32(glb, 0x004E4942);  // "BIN\0"
    glb += bin;
    return glb;
}

SampleRecording spatial_recording() {
    SampleRecording r;
    r.name = "Spatial";
    r.rate_hz = 50;
    for (const char* axis : {"x", "y", "z", "w"})
        r.channels.push_back({std::string("pose_") + axis, std::string("Attitude ") + axis, "", "i16", 1, 32767});
    r.channels.push_back({"stab_yaw", "Yaw", "deg", "i16", 1, 100});
    r.channels.push_back({"stab_setpoint", "Yaw setpoint", "deg", "i16", 1, 100});
    // Ten seconds: the stabiliser follows a slow yaw command with a lag and a
    // small oscillation, pitching gently as it turns.
    for (std::uint64_t k = 0; k < 500; ++k) {
        const double t = static_cast<double>(k) / static_cast<double>(r.rate_hz);
        const double setpoint = 40.0 * std::sin(2 * std::numbers::pi * t / 5.0);
        const double yaw = 40.0 * std::sin(2 * std::numbers::pi * (t - 0.25) / 5.0) +
                           2.0 * std::sin(2 * std::numbers::pi * 2.5 * t);
        const double pitch = 12.0 * std::sin(2 * std::numbers::pi * t / 3.0);
        const std::array<double, 4> about_z{0, 0, std::sin(radians(yaw) / 2), std::cos(radians(yaw) / 2)};
        const std::array<double, 4> about_y{0, std::sin(radians(pitch) / 2), 0, std::cos(radians(pitch) / 2)};
        const auto q = multiply(about_z, about_y);
        r.frames.push_back({q[0], q[1], q[2], q[3], yaw, setpoint});
    }
    r.model_glb = box_model_glb();
    r.views_json =
        R"([{"view_id":"attitude","kind":"rigid_pose","pose":{"representation":"quaternion_xyzw_world_from_body",)"
        R"("channel_ids":["pose_x","pose_y","pose_z","pose_w"],"body_frame":"x_forward_y_left_z_up"},)"
        R"("readout_channel_ids":["stab_yaw","stab_setpoint"],)"
        R"("model":{"model_id":"stabilized-body","display_name":"Stabilized body","format":"model/gltf-binary",)"
        R"("path":"model.glb","byte_len":)" +
        std::to_string(r.model_glb.size()) + R"(,"sha256":")" + sha256_hex(r.model_glb) + R"("}}])";
    return r;
}

SampleRecording mixed_sample_recording() {
    SampleRecording r;
    r.name = "Mixed samples";
    r.rate_hz = 50;
    r.channels.push_back({"encoder", "Encoder", "count", "i32", 1, 1});
    r.channels.push_back({"current", "Current", "A", "f32", 1, 1});
    // Consecutive counts; the current cycles through a reading, a missing
    // reading and zero, so every frame of three shows one of the cases.
    const double currents[3] = {1.5, std::nan(""), 0.0};
    for (std::uint64_t k = 0; k < 150; ++k)
        r.frames.push_back({100000.0 + static_cast<double>(k), currents[k % 3]});
    return r;
}

std::expected<void, std::string> write_sample_recording(const fs::path& storage_root, const SampleRecording& recording,
                                                        const fs::path& destination) {
    if (recording.channels.empty() || recording.frames.empty())
        return std::unexpected(recording.name + ": a recording needs channels and frames");
    std::uint64_t data_bytes = 0;
    for (const auto& c : recording.channels) data_bytes += sample_width(c.sample_type);
    for (const auto& f : recording.frames)
        if (f.size() != recording.channels.size()) return std::unexpected(recording.name + ": a frame misses values");

    // The builder's i16 channels give the same frame size and one chunk; the
    // frame bodies and the descriptor are then replaced with this recording's.
    recording_fixture::RecordingFixtureSpec spec;
    spec.name = recording.name;
    recording_fixture::SampleStreamSpec stream;
    stream.channel_count = static_cast<std::uint32_t>(data_bytes / 2);
    stream.frame_count = recording.frames.size();
    stream.frames_per_chunk = recording.frames.size();
    stream.rate_hz = recording.rate_hz;
    spec.sample_streams.push_back(stream);
    auto built = recording_fixture::write_recording_fixture(storage_root, spec);
    if (!built) return std::unexpected(built.error());
    const std::string& id = built->artifact_ids.front();

    const std::string descriptor = descriptor_text(recording, 2 + data_bytes);
    if (auto read = read_wire_descriptor_document(descriptor); !read)
        return std::unexpected(recording.name + ": descriptor: " + read.error().to_string());
    const fs::path folder = stream_artifact::sample_stream_artifact_folder(storage_root, id);
    if (auto ok = write_bytes(folder / "descriptor.json", descriptor); !ok) return ok;
    if (auto ok = write_bytes(folder / "frames" / "chunk-000000.bin", frame_bodies(recording)); !ok) return ok;
    if (!recording.model_glb.empty())
        if (auto ok = write_bytes(folder / "model.glb", recording.model_glb); !ok) return ok;

    auto done = finish_recording(
        storage_root, built->capture_id, id,
        [&](RuntimeStreamArtifactManifest& manifest) -> std::expected<void, std::string> {
            manifest.descriptor_ref.descriptor_byte_len = descriptor.size();
            manifest.descriptor_ref.descriptor_summary =
                "sample stream of " + std::to_string(recording.channels.size()) + " channels";
            if (recording.model_glb.empty()) return {};
            auto view = codec::read_json_text<std::vector<ProtocolSampleStreamView>>(recording.views_json);
            if (!view || view->empty()) return std::unexpected(std::string("the model needs a view"));
            manifest.retained_model = view->front().model;
            return {};
        },
        destination);
    if (!done) return std::unexpected(recording.name + ": " + done.error());
    return {};
}

std::expected<std::vector<std::string>, std::string> write_shipped_recordings(const fs::path& folder,
                                                                              const fs::path& scratch) {
    std::error_code ec;
    const fs::path root = scratch / "sample-recordings-storage";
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
    if (auto ok = write(kRasterFile, [&](const fs::path& d) { return write_raster_recording(root, raster_recording(), d); });
        !ok)
        return std::unexpected(ok.error());
    if (auto ok = write(kSceneFile, [&](const fs::path& d) { return write_packet_recording(root, scene_recording(), d); });
        !ok)
        return std::unexpected(ok.error());
    fs::remove_all(root, ec);
    return written;
}

}  // namespace sample_recordings
