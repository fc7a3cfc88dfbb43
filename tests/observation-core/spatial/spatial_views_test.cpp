/*
 * Checks which GLB models are loaded or refused, and which model descriptors and rigid-pose views
 * pass validation. The helpers build a GLB word by word and derive its descriptor from those same
 * bytes, so a refusal case fails on the container rule it names and not on length or digest. The
 * two validation tests start from a valid base, copy it for each case, apply one edit and compare
 * the exact message, with nullopt for a pass. The tests share only the helpers and one constant
 * JSON text, so they do not depend on their order.
 */
#include "observation-core/spatial/spatial_views.h"

#include <gtest/gtest.h>

#include "observation-core/common/encoding.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends w with its lowest byte first, the byte order GLB uses for its words. 0x46546C67
// therefore lands as 67 6C 54 46, which reads "glTF" in ASCII.
void put_word(Bytes& b, std::uint32_t w) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(w >> (8 * i)));
}

// A GLB with a space-padded JSON chunk and an optional BIN chunk.
Bytes glb(std::string json, std::optional<Bytes> bin = Bytes(12, 7), bool pad = true) {
    while (pad && json.size() % 4 != 0) json += ' ';
    // The chunks are collected apart from the file header, because the header states the total
    // length and that is known only once they are in place.
    Bytes body;
    // The length word counts the padding but not the chunk's own eight header bytes. good_json has
    // 83 characters, so one space is added and 84 is written.
    put_word(body, static_cast<std::uint32_t>(json.size()));
    put_word(body, 0x4E4F534A);
    body.insert(body.end(), json.begin(), json.end());
    // Passing nullopt leaves the chunk out altogether. Unlike the JSON, the BIN data gets no
    // padding here, so a caller has to supply a multiple of four bytes, as the default 12 is.
    if (bin) {
        put_word(body, static_cast<std::uint32_t>(bin->size()));
        put_word(body, 0x004E4942);
        body.insert(body.end(), bin->begin(), bin->end());
    }
    Bytes out;
    put_word(out, 0x46546C67);
    put_word(out, 2);
    // The total includes the 12 header bytes themselves. good_json with the default BIN gives 12 +
    // (8 + 84) + (8 + 12) = 124. The totals that the loading test patches are below 256, which is
    // why changing byte 8 alone is enough there.
    put_word(out, static_cast<std::uint32_t>(12 + body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// The byteLength equals the 12-byte BIN that glb() adds by default. Raising it, or shrinking that
// default, would turn accepted cases into refusals for a buffer longer than its data.
const std::string good_json = R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":12}],"nodes":[{"name":"body"}]})";

// Describes exactly the bytes it is given, damaged or not, so the loader gets past its length and
// digest checks and reaches the container rules. To exercise those two checks, load other bytes
// than the ones described.
ProtocolObservationModelDescriptor model_for(const Bytes& bytes) {
    ProtocolObservationModelDescriptor d;
    d.model_id = "arm";
    d.display_name = "Arm";
    d.format = "model/gltf-binary";
    d.path = "models\\arm.glb";
    d.byte_len = bytes.size();
    d.sha256 = sha256_hex(bytes);
    return d;
}

TEST(SpatialViewsTest, ModelLoadingAndGlbRefusals) {
    // Cut to the bare 12-byte file header, with the stated total lowered from 20 to 12 to agree.
    // The exact-length check then passes, and the refusal comes from there being no chunk to read.
    auto header_only = glb("", std::nullopt, false);
    header_only.resize(12);
    header_only[8] = 12;
    auto off_by_one = glb(good_json);
    // The stated total goes from 124 to 125 while the bytes stay as they are.
    off_by_one[8] += 1;
    // The JSON is padded from 7 to 8 bytes, which makes a file of 48. Dropping 4 bytes and stating
    // 44 keeps the header truthful, but the BIN chunk still claims 12 bytes where 8 are left.
    auto short_chunk = glb(R"({"a":1})");
    short_chunk.resize(short_chunk.size() - 4);
    short_chunk[8] -= 4;
    // The sizes of 2^32 are chosen because they become 0 if cut to 32 bits: a view at offset
    // 4294967296 would then look like one at 0 and fit. The last case is the exact fit that must
    // still pass, one VEC3 of 4-byte floats, 3 * 4 = 12 bytes, in a 12-byte view.
    struct Case {
        const char* name;
        Bytes bytes;
        std::string expected;  // empty: accepted
    } cases[] = {
        {"accepted model", glb(good_json), ""},
        {"external uri", glb(R"({"asset":{"version":"2.0"},"images":[{"uri":"texture.png"}]})"),
         "GLB external URIs are not supported; embed buffers and images"},
        {"data uri accepted",
         glb(R"({"asset":{"version":"2.0"},"buffers":[{"uri":"data:application/octet-stream;base64,AA=="}]})"), ""},
        {"nested uri that is no text", glb(R"({"asset":{"version":"2.0"},"x":[[{"uri":5}]]})"),
         "GLB external URIs are not supported; embed buffers and images"},
        {"extensions required",
         glb(R"({"asset":{"version":"2.0"},"extensionsRequired":["KHR_draco_mesh_compression"]})"),
         "required GLB extensions are not supported"},
        {"empty extensions required", glb(R"({"asset":{"version":"2.0"},"extensionsRequired":[]})"), ""},
        {"version as a number", glb(R"({"asset":{"version":2.0}})"), "GLB asset version must be 2.0"},
        {"second buffer without uri",
         glb(R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":12},{"byteLength":4}]})"),
         "GLB buffer without URI must refer to its BIN chunk"},
        {"buffer without uri and no BIN", glb(good_json, std::nullopt),
         "GLB buffer without URI must refer to its BIN chunk"},
        {"five-byte JSON chunk", glb(R"({"a":}")", std::nullopt, false), "GLB chunks must be four-byte aligned"},
        {"chunk running past the file", short_chunk, "truncated GLB chunk"},
        {"header only", header_only, "GLB JSON chunk missing"},
        {"total length off by one", off_by_one, "model must be a bounded GLB 2.0 file with an exact length"},
        {"bad JSON", glb(R"({"asset":)"), "invalid GLB JSON: "},
        // Sizes the page's loader would allocate from must fit the model.
        {"buffer of 2^53 bytes", glb(R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":9007199254740992}]})"),
         "GLB buffer is longer than the model's data"},
        {"buffer longer than its BIN chunk", glb(R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":13}]})"),
         "GLB buffer is longer than the model's data"},
        {"view at 2^32", glb(R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":12}],
                                 "bufferViews":[{"buffer":0,"byteOffset":4294967296,"byteLength":4}]})"),
         "GLB buffer view lies outside its buffer"},
        {"view of 2^32 bytes", glb(R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":12}],
                                       "bufferViews":[{"buffer":0,"byteLength":4294967296}]})"),
         "GLB buffer view lies outside its buffer"},
        {"view of a missing buffer", glb(R"({"asset":{"version":"2.0"},"bufferViews":[{"buffer":0,"byteLength":4}]})"),
         "GLB buffer view lies outside its buffer"},
        {"accessor count of 2^32", glb(R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":12}],
                                           "bufferViews":[{"buffer":0,"byteLength":12}],
                                           "accessors":[{"bufferView":0,"componentType":5126,"count":4294967296,
                                                         "type":"VEC3"}]})"),
         "GLB accessor lies outside its buffer view"},
        {"accessor count of 2^32 without a view",
         glb(R"({"asset":{"version":"2.0"},"accessors":[{"componentType":5121,"count":4294967296,"type":"SCALAR"}]})"),
         "GLB accessor lies outside its buffer view"},
        {"accessor that fills its view", glb(R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":12}],
                                                 "bufferViews":[{"buffer":0,"byteLength":12}],
                                                 "accessors":[{"bufferView":0,"componentType":5126,"count":1,
                                                               "type":"VEC3"}]})"),
         ""},
    };
    for (const auto& c : cases) {
        auto loaded = load_observation_model(model_for(c.bytes), c.bytes);
        if (c.expected.empty()) {
            EXPECT_TRUE(loaded.model) << c.name << ": " << loaded.message;
        } else {
            EXPECT_FALSE(loaded.model) << c.name;
            // Only the start is compared, because the message for bad JSON may go on after its
            // colon with details this test leaves open.
            EXPECT_TRUE(loaded.message.starts_with(c.expected)) << c.name << ": " << loaded.message;
        }
    }
    // The digest is checked before the container: a damaged file reports it.
    auto good = glb(good_json);
    // Taken before any byte is changed, so d goes on describing the intact 124 bytes for the rest
    // of the test.
    auto d = model_for(good);
    auto tampered = good;
    // Turns the last BIN byte from 7 into 6. Length and JSON are untouched, so the digest is what
    // gives the change away.
    tampered.back() ^= 1;
    EXPECT_EQ(load_observation_model(d, tampered).message, "model_integrity_mismatch");
    // Now 125 bytes stand against the stated 124. The digest no longer fits either, so the
    // expected message also fixes that length is compared before digest.
    good.push_back(0);
    EXPECT_EQ(load_observation_model(d, good).message, "model byte length mismatch");

    // good has grown by a byte, so the GLB is built afresh; equal input gives equal bytes, which d
    // still matches.
    auto answer = build_observation_model_answer(*load_observation_model(d, glb(good_json)).model);
    EXPECT_EQ(answer.model.byte_len, d.byte_len);
    // Base64 turns each started group of three bytes into four characters: 124 bytes make (124 +
    // 2) / 3 = 42 groups, hence 168 characters.
    EXPECT_EQ(answer.model.bytes_base64.size(), (d.byte_len + 2) / 3 * 4);
}

TEST(SpatialViewsTest, ModelDescriptorRules) {
    // Validation sees the descriptor alone, so a case can state a size without a buffer to match.
    // The limit is inclusive: 8 * 1024 * 1024 = 8388608 passes and one more is refused.
    auto base = model_for(glb(good_json));
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture anything; whatever
        // an edit needs has to be in its own body.
        void (*edit)(ProtocolObservationModelDescriptor&);
        std::optional<std::string> expected;
    } cases[] = {
        {"backslash separates names", [](auto& d) { d.path = "a\\b.glb"; }, std::nullopt},
        {"leading dot-dot", [](auto& d) { d.path = "../b.glb"; }, "model path must be a confined relative file path"},
        {"leading slash", [](auto& d) { d.path = "/b.glb"; }, "model path must be a confined relative file path"},
        {"trailing slash", [](auto& d) { d.path = "b/"; }, "model path must be a confined relative file path"},
        {"doubled slash", [](auto& d) { d.path = "a//b"; }, "model path must be a confined relative file path"},
        {"drive prefix", [](auto& d) { d.path = "C:model.glb"; }, "model path must be a confined relative file path"},
        {"upper-case digest",
         [](auto& d) {
             // Digits come out unchanged, so the case depends on the digest holding at least one
             // letter from a to f.
             for (auto& c : d.sha256) c = static_cast<char>(std::toupper(c));
         },
         "model sha256 must be 64 lowercase hexadecimal characters"},
        {"8 MiB", [](auto& d) { d.byte_len = 8388608; }, std::nullopt},
        {"over 8 MiB", [](auto& d) { d.byte_len = 8388609; }, "model byte_len must be between 1 and 8388608"},
        {"other format", [](auto& d) { d.format = "model/gltf+json"; }, "only model/gltf-binary is supported"},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case keeps one edit from leaking into the next.
        auto d = base;
        c.edit(d);
        EXPECT_EQ(validate_model_descriptor(d), c.expected) << c.name;
    }
}

// The defaults give what a pose channel needs, i16 with scale 1/32767, so the quaternion channels
// pass only an id. Fields not set here keep the descriptor's own defaults, which the "valid" case
// shows to be acceptable.
ProtocolSampleStreamChannelDescriptor channel(
    std::string id, std::string unit = "", std::int64_t num = 1, std::int64_t den = 32767,
    ProtocolSampleStreamSampleType type = ProtocolSampleStreamSampleType::i16) {
    ProtocolSampleStreamChannelDescriptor c;
    c.id = std::move(id);
    c.unit = std::move(unit);
    c.scale = {num, den};
    c.sample_type = type;
    return c;
}

TEST(SpatialViewsTest, RigidPoseViewRules) {
    ProtocolSampleStreamDescriptor base;
    // Besides the quaternion, each channel serves a case: px and py are metres, j1 is degrees, f
    // has the wrong sample type, and half has the scale 2/65534. That equals 1/32767 as a ratio,
    // yet must be refused, so numerator and denominator are compared as written.
    base.channels = {channel("qx"),
                     channel("qy"),
                     channel("qz"),
                     channel("qw"),
                     channel("px", "m", 1, 1000),
                     channel("py", "m", 1, 1000),
                     channel("j1", "deg", 1, 100),
                     channel("f", "", 1, 1, ProtocolSampleStreamSampleType::f32),
                     channel("half", "", 2, 65534)};
    ProtocolSampleStreamView view;
    view.view_id = "pose";
    view.kind = "rigid_pose";
    // The ids follow the xyzw order of the representation, so index 3, which several cases
    // overwrite, is the w channel.
    view.pose = {"quaternion_xyzw_world_from_body", {"qx", "qy", "qz", "qw"}, "x_forward_y_left_z_up"};
    view.model = model_for(glb(good_json));
    base.views = {view};
    struct Case {
        const char* name;
        void (*edit)(ProtocolSampleStreamView&);
        std::optional<std::string> expected;
    } cases[] = {
        {"valid", [](auto&) {}, std::nullopt},
        {"repeated pose id", [](auto& v) { v.pose.channel_ids[3] = "qx"; }, "pose channel IDs must be distinct"},
        {"f32 pose channel", [](auto& v) { v.pose.channel_ids[3] = "f"; },
         "pose channels must be continuous i16 with scale 1/32767"},
        {"equal ratio is still refused", [](auto& v) { v.pose.channel_ids[3] = "half"; },
         "pose channels must be continuous i16 with scale 1/32767"},
        {"undeclared pose channel", [](auto& v) { v.pose.channel_ids[0] = "q\"x"; },
         "pose channel Identifier(\"q\\\"x\") is not declared"},
        {"reference body frame",
         [](auto& v) {
             // Copying the valid pose first leaves the body frame as the one thing that can be
             // refused.
             v.reference_pose = v.pose;
             v.reference_pose->body_frame = "z_up";
         },
         "unsupported reference_pose representation or body frame"},
        {"position x, y, x",
         [](auto& v) {
             v.position = ProtocolSpatialPositionMapping{{"px", "py", "px"}};
         },
         "position channel IDs must be distinct"},
        {"joint not in degrees",
         [](auto& v) {
             // px is declared, i16 and has a nonzero scale; its unit m is what breaks the rule.
             v.joints = std::vector<ProtocolSpatialJointMapping>{{"elbow", "px"}};
         },
         "joint channels must be continuous i16 degrees with nonzero scale"},
        {"65 joints",
         [](auto& v) {
             // All 65 entries are the same valid binding, so the refusal must come from the count,
             // one above the limit.
             v.joints = std::vector<ProtocolSpatialJointMapping>(65, {"n", "j1"});
         },
         "at most 64 joint bindings are supported"},
        {"one variant",
         [](auto& v) {
             v.variants = ProtocolSpatialVariants{"a", {{"a", "A", "na"}}};
         },
         "model variants must contain 2 to 16 options"},
        {"label of 81 bytes",
         [](auto& v) {
             v.variants = ProtocolSpatialVariants{"a", {{"a", std::string(81, 'x'), "na"}, {"b", "B", "nb"}}};
         },
         "model variants require distinct IDs, node names and labels; nonblank nodes <=128 and labels <=80 UTF-8 "
         "bytes"},
        {"label of 80 bytes",
         [](auto& v) {
             // Exactly at the limit, and with two options also at the smallest count allowed, so
             // both bounds are shown to be inclusive.
             v.variants = ProtocolSpatialVariants{"a", {{"a", std::string(80, 'x'), "na"}, {"b", "B", "nb"}}};
         },
         std::nullopt},
        {"readout twice",
         [](auto& v) {
             // f is a declared channel, so the repeat alone is at fault. The message is shared
             // with the case of an id that does not exist.
             v.readout_channel_ids = {"f", "f"};
         },
         "readout channel IDs must exist and be distinct"},
        {"wrong kind", [](auto& v) { v.kind = "skeleton"; },
         "unsupported rigid pose kind, representation or body frame"},
    };
    for (const auto& c : cases) {
        auto d = base;
        c.edit(d.views[0]);
        EXPECT_EQ(validate_sample_stream_views(d), c.expected) << c.name;
    }
    // Both views are the same valid one, untouched by the cases above since those edited copies.
    // Either would pass alone, so the count is what is refused.
    auto two = base;
    two.views.push_back(view);
    EXPECT_EQ(validate_sample_stream_views(two), "at most one rigid_pose view is supported");
}

}  // namespace
