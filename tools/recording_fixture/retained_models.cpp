// Retained models: a small glTF binary, its model descriptor, and a
// spatial sample stream that shows it.

#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>

#include "observation-core/recording_exchange/package_entry.h"
#include "tools/recording_fixture/recording_fixture.h"

namespace recording_fixture {

namespace {

// Shifts put the low byte first whatever the host's byte order, as glTF binaries require;
// 0x46546C67 comes out as the bytes 67 6C 54 46.
void put_u32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void put_f32(std::string& out, float f) { put_u32(out, std::bit_cast<std::uint32_t>(f)); }
void put_u16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

}  // namespace

// Gets the digest from the package copy routine: the first callback feeds it `bytes` in pieces of
// at most `capacity`, `at` keeping the place between calls, and the second discards the output.
// Once everything is handed over the piece size is 0. A failed copy gives an empty string, not an
// error.
std::string sha256_hex(std::string_view bytes) {
    std::size_t at = 0;
    auto copied = recording_exchange::copy_package_entry_checked(
        [&](char* buffer, std::size_t capacity) -> std::expected<std::size_t, recording_exchange::ExchangeError> {
            const std::size_t n = std::min(capacity, bytes.size() - at);
            std::memcpy(buffer, bytes.data() + at, n);
            at += n;
            return n;
        },
        [](const char*, std::size_t) -> std::expected<void, recording_exchange::ExchangeError> { return {}; },
        std::nullopt);
    return copied ? copied->sha256 : std::string();
}

// Builds three byte strings (positions, normals, indices), joins them into one buffer, describes
// that buffer in JSON and wraps both in the binary container. Corners are not shared between
// faces, because each face needs its own normal: 6 faces of 4 corners give 24 vertices, and 6
// indices a face give 36.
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
            // Swapping the two in-plane axes reverses their cross product. For the x axis, y cross
            // z points to +x, which suits the positive face; the negative face needs z cross y,
            // which points to -x.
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
            // Two triangles share the diagonal from corner 0 to corner 2. The third face starts at
            // vertex 8, so it gets 8, 9, 10 and 8, 10, 11.
            for (int k : {0, 1, 2, 0, 2, 3}) put_u16(indices, static_cast<std::uint16_t>(vertex + k));
            vertex += 4;
        }
    }
    // The joining order must match the buffer view offsets in the JSON: positions at 0, normals at
    // 288, indices at 576, 648 bytes in all. The floats come first, so they stay aligned to 4
    // bytes.
    std::string bin = positions + normals + indices;
    while (bin.size() % 4) bin.push_back('\0');
    const auto n = [](std::size_t v) { return std::to_string(v); };
    // Lengths, offsets and counts follow from the strings built above, but the position bounds are
    // literals that repeat `half` and must change with it.
    std::string json =
        R"({"asset":{"version":"2.0","generator":"recording-fixture"},"scene":0,"scenes":[{"nodes":[0]}],)"
        R"("nodes":[{"name":"body","mesh":0}],)"
        R"("meshes":[{"name":"box","primitives":[{"attributes":{"POSITION":0,"NORMAL":1},"indices":2,"material":0}]}],)"
        R"("materials":[{"name":"paint","pbrMetallicRoughness":{"baseColorFactor":[0.95,0.55,0.15,1],"metallicFactor":0.1,"roughnessFactor":0.6}}],)"
        R"("buffers":[{"byteLength":)" +
        n(bin.size()) +
        R"(}],)"
        R"("bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":)" +
        n(positions.size()) +
        R"(,"target":34962},)"
        R"({"buffer":0,"byteOffset":)" +
        n(positions.size()) + R"(,"byteLength":)" + n(normals.size()) +
        R"(,"target":34962},{"buffer":0,"byteOffset":)" + n(positions.size() + normals.size()) + R"(,"byteLength":)" +
        n(indices.size()) +
        R"(,"target":34963}],)"
        R"("accessors":[{"bufferView":0,"componentType":5126,"count":)" +
        n(vertex) +
        R"(,"type":"VEC3","min":[-0.5,-0.25,-1.0],"max":[0.5,0.25,1.0]},)"
        R"({"bufferView":1,"componentType":5126,"count":)" +
        n(vertex) +
        R"(,"type":"VEC3"},)"
        R"({"bufferView":2,"componentType":5123,"count":)" +
        n(indices.size() / 2) + R"(,"type":"SCALAR"}]})";
    while (json.size() % 4) json.push_back(' ');
    std::string glb;
    put_u32(glb, 0x46546C67);  // "glTF"
    put_u32(glb, 2);
    // Total length: the 12-byte file header, then an 8-byte header before each of the two chunks.
    // Both sizes are taken after padding to a multiple of 4; the JSON is padded with spaces so
    // that it still parses.
    put_u32(glb, static_cast<std::uint32_t>(12 + 8 + json.size() + 8 + bin.size()));
    put_u32(glb, static_cast<std::uint32_t>(json.size()));
    put_u32(glb, 0x4E4F534A);  // "JSON"
    glb += json;
    put_u32(glb, static_cast<std::uint32_t>(bin.size()));
    put_u32(glb, 0x004E4942);  // "BIN\0"
    glb += bin;
    return glb;
}

// Size and hash are taken from `glb`, so the stream must store exactly these bytes. The path is
// the one write_sample_artifact demands of a stream with a retained model. `model_id` must make a
// valid identifier, since the result is used unchecked.
ProtocolObservationModelDescriptor retained_model_descriptor(std::string_view model_id, std::string_view display_name,
                                                             std::string_view glb) {
    ProtocolObservationModelDescriptor m;
    m.model_id = *Identifier::make(model_id);
    m.display_name = std::string(display_name);
    m.format = "model/gltf-binary";
    m.path = "model.glb";
    m.byte_len = glb.size();
    m.sha256 = sha256_hex(glb);
    return m;
}

ProtocolSampleStreamView rigid_pose_view(std::string_view view_id,
                                         const std::array<std::string_view, 4>& pose_channel_ids,
                                         ProtocolObservationModelDescriptor model) {
    ProtocolSampleStreamView view;
    view.view_id = *Identifier::make(view_id);
    view.kind = "rigid_pose";
    view.pose.representation = "quaternion_xyzw_world_from_body";
    view.pose.body_frame = "x_forward_y_left_z_up";
    // The array position gives the quaternion component, so the ids must come in the order x, y,
    // z, w.
    for (std::size_t i = 0; i < 4; ++i) view.pose.channel_ids[i] = *Identifier::make(pose_channel_ids[i]);
    view.model = std::move(model);
    return view;
}

SampleStreamSpec spatial_sample_stream_spec(std::string model_glb) {
    SampleStreamSpec s;
    s.track_id = "pose";
    s.rate_hz = 50;
    s.frames_per_chunk = 64;
    for (const char* axis : {"x", "y", "z", "w"})
        s.channels.push_back({std::string("q_") + axis, std::string("Attitude ") + axis, "",
                              ProtocolSampleStreamSampleType::i16, 1, 32767});
    // Two seconds of a slow turn about the vertical axis.
    for (std::uint64_t k = 0; k < 100; ++k) {
        // A quaternion holds half the turn angle. At k = 50 the half angle is pi/4, a quarter
        // turn, and z and w are both about 0.7071, stored as 23170. The last frame, k = 99, stops
        // just short of half a turn.
        const double half_angle = std::numbers::pi * static_cast<double>(k) / 200.0;
        s.values.push_back({0, 0, std::sin(half_angle), std::cos(half_angle)});
    }
    // The descriptor must be made before `model_glb` is moved into the spec below, because it
    // measures and hashes those bytes.
    auto view = rigid_pose_view("attitude", {"q_x", "q_y", "q_z", "q_w"},
                                retained_model_descriptor("fixture-body", "Fixture body", model_glb));
    s.views.push_back(std::move(view));
    s.model_glb = std::move(model_glb);
    return s;
}

}  // namespace recording_fixture
