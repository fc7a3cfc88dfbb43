/*
 * Checks the rigid-pose view of a sample stream and the GLB model it names, and turns a loaded
 * model into an answer. The checks return an empty SpatialCheck or the text of the first rule
 * broken, so the order of the tests decides which message a caller sees.
 * validate_sample_stream_views() goes from the pose through the optional bindings to the model
 * descriptor. load_observation_model() starts from that descriptor, compares the bytes with it and
 * then examines the container. No state is kept between calls.
 */
#include "observation-core/spatial/spatial_views.h"

#include <unordered_set>

#include "observation-core/common/encoding.h"
#include "protocol/codec/codec.h"
#include "protocol/common/debug_text.h"
#include "protocol/common/validated_text.h"

namespace {

constexpr std::uint64_t model_byte_limit = 8388608;
constexpr std::uint32_t glb_magic = 0x46546C67, glb_json = 0x4E4F534A, glb_bin = 0x004E4942;
constexpr const char* bounded_glb = "model must be a bounded GLB 2.0 file with an exact length";

std::string identifier_form(const std::string& id) {
    std::string out;
    store::write_identifier_form(out, id);
    return out;
}

// Returns the first match, or null if there is none. The pointer leads into the caller's vector
// and is valid only as long as that vector is unchanged.
const ProtocolSampleStreamChannelDescriptor* find_channel(
    const std::vector<ProtocolSampleStreamChannelDescriptor>& channels, const std::string& id) {
    for (const auto& c : channels)
        if (c.id == id) return &c;
    return nullptr;
}

bool continuous_i16(const ProtocolSampleStreamChannelDescriptor& c) {
    return c.kind == ProtocolSampleStreamChannelKind::continuous &&
           c.sample_type == ProtocolSampleStreamSampleType::i16;
}
bool nonzero_scale(const ProtocolSampleStreamChannelDescriptor& c) { return c.scale.num != 0 && c.scale.den != 0; }

// The limit counts bytes, not characters, so 128 allows only 64 characters of two UTF-8 bytes
// each.
bool nonblank_within(const std::string& text, std::size_t limit) {
    return has_non_whitespace(text) && text.size() <= limit;
}

// Little-endian, so 02 00 00 00 reads as 2. It does no bounds check: the caller must know that
// four bytes exist at this offset.
std::uint32_t word(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}

// Walks the whole value with an explicit stack so that no document can
// exhaust the call stack, whatever its nesting.
bool every_uri_is_data(const codec::JsonValue& root) {
    std::vector<const codec::JsonValue*> stack{&root};
    while (!stack.empty()) {
        const auto* v = stack.back();
        stack.pop_back();
        if (const auto* a = v->as_array()) {
            for (auto it = a->rbegin(); it != a->rend(); ++it) stack.push_back(&*it);
        } else if (const auto* o = v->as_object()) {
            for (const auto& [key, member] : *o) {
                // Applies to a member of this name at any depth, not just in buffers and images. A
                // value that is no string fails, and so does "DATA:", as the prefix is compared
                // exactly.
                if (key == "uri") {
                    const auto* s = member.as_string();
                    if (s == nullptr || !s->starts_with("data:")) return false;
                }
                stack.push_back(&member);
            }
        }
    }
    return true;
}

}  // namespace

// The field name only goes into the messages, which lets the pose and the reference pose share
// this check.
SpatialCheck check_rigid_pose_mapping(const std::vector<ProtocolSampleStreamChannelDescriptor>& channels,
                                      const ProtocolRigidPoseMapping& m, std::string_view field) {
    const std::string n(field);
    if (m.representation != "quaternion_xyzw_world_from_body" || m.body_frame != "x_forward_y_left_z_up")
        return "unsupported " + n + " representation or body frame";
    for (std::size_t i = 0; i < m.channel_ids.size(); ++i) {
        const auto& id = m.channel_ids[i];
        // Comparing each ID with those before it finds every pair once.
        for (std::size_t j = 0; j < i; ++j)
            if (m.channel_ids[j] == id) return n + " channel IDs must be distinct";
        const auto* c = find_channel(channels, id);
        if (c == nullptr) return n + " channel " + identifier_form(id) + " is not declared";
        // The numerator and denominator are compared as they stand, so 2/65534 is refused although
        // it is the same ratio. With this scale the sample 32767 means exactly 1.
        if (!continuous_i16(*c) || c->scale.num != 1 || c->scale.den != 32767)
            return n + " channels must be continuous i16 with scale 1/32767";
    }
    return std::nullopt;
}

SpatialCheck validate_sample_stream_views(const ProtocolSampleStreamDescriptor& d) {
    return validate_sample_stream_views(d.views, d.channels);
}

// A stream without views passes, and its model is not looked at. Otherwise the sections are
// independent of each other except that they share the channel list, and the model descriptor is
// checked last.
SpatialCheck validate_sample_stream_views(const std::vector<ProtocolSampleStreamView>& views,
                                          const std::vector<ProtocolSampleStreamChannelDescriptor>& channels) {
    if (views.size() >= 2) return "at most one rigid_pose view is supported";
    if (views.empty()) return std::nullopt;
    const auto& v = views[0];
    if (v.kind != "rigid_pose") return "unsupported rigid pose kind, representation or body frame";
    if (auto m = check_rigid_pose_mapping(channels, v.pose, "pose")) return m;
    if (v.reference_pose)
        if (auto m = check_rigid_pose_mapping(channels, *v.reference_pose, "reference_pose")) return m;
    if (v.variants) {
        const auto& options = v.variants->options;
        if (options.size() < 2 || options.size() > 16) return "model variants must contain 2 to 16 options";
        bool found = false;
        // Searches all options before the loop below looks at them one by one, so an unknown
        // default is reported ahead of a blank or repeated name.
        for (const auto& o : options) found = found || o.variant_id == v.variants->default_variant_id;
        if (!found) return "default model variant must identify a declared option";
        std::unordered_set<std::string> ids, nodes, labels;
        for (const auto& o : options)
            if (!nonblank_within(o.node_name, 128) || !nonblank_within(o.display_name, 80) ||
                !ids.insert(o.variant_id).second || !nodes.insert(o.node_name).second ||
                !labels.insert(o.display_name).second)
                return "model variants require distinct IDs, node names and labels; nonblank nodes <=128 and labels "
                       "<=80 UTF-8 bytes";
    }
    if (v.joints) {
        if (v.joints->size() > 64) return "at most 64 joint bindings are supported";
        // Only node names have to be unique; two joints may be driven by the same channel. This
        // set is also separate from the variants' node names.
        std::unordered_set<std::string> nodes;
        for (const auto& j : *v.joints) {
            if (!nonblank_within(j.node_name, 128) || !nodes.insert(j.node_name).second)
                return "joint node names must be nonblank, unique and at most 128 UTF-8 bytes";
            const auto* c = find_channel(channels, j.channel_id);
            if (c == nullptr) return "joint channel " + identifier_form(j.channel_id) + " is not declared";
            // Unlike the pose channels, joints may have any scale whose numerator and denominator
            // are nonzero.
            if (!continuous_i16(*c) || c->unit != "deg" || !nonzero_scale(*c))
                return "joint channels must be continuous i16 degrees with nonzero scale";
        }
    }
    if (v.position) {
        const auto& ids = v.position->channel_ids;
        for (std::size_t i = 0; i < ids.size(); ++i) {
            for (std::size_t j = 0; j < i; ++j)
                if (ids[j] == ids[i]) return "position channel IDs must be distinct";
            const auto* c = find_channel(channels, ids[i]);
            if (c == nullptr) return "position channel " + identifier_form(ids[i]) + " is not declared";
            if (!continuous_i16(*c) || c->unit != "m" || !nonzero_scale(*c))
                return "position channels must be continuous i16 metres with nonzero scale";
        }
    }
    std::unordered_set<std::string> readouts;
    for (const auto& id : v.readout_channel_ids)
        if (find_channel(channels, id) == nullptr || !readouts.insert(id).second)
            return "readout channel IDs must exist and be distinct";
    return validate_model_descriptor(v.model);
}

// Judges the description alone, without reading a file. The byte length and hash given here are
// compared with real bytes in load_observation_model().
SpatialCheck validate_model_descriptor(const ProtocolObservationModelDescriptor& d) {
    if (d.format != "model/gltf-binary") return "only model/gltf-binary is supported";
    if (d.byte_len == 0 || d.byte_len > model_byte_limit) return "model byte_len must be between 1 and 8388608";
    // Upper-case digits are refused, so a hash has one spelling and can later be compared as plain
    // text.
    bool hex = d.sha256.size() == 64;
    for (char c : d.sha256) hex = hex && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
    if (!hex) return "model sha256 must be 64 lowercase hexadecimal characters";
    // Confinement is decided on the text itself, the same on every platform:
    // a backslash separates parts as "/" does.
    std::string path = d.path;
    // Changes only the local copy; the descriptor keeps its path as written.
    for (auto& c : path)
        if (c == '\\') c = '/';
    const char* confined = "model path must be a confined relative file path";
    if (path.empty() || path.find(':') != std::string::npos || path.find('\0') != std::string::npos) return confined;
    std::size_t start = 0;
    while (true) {
        const auto slash = path.find('/', start);
        const std::string_view part =
            std::string_view(path).substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // An empty part covers a leading, doubled or trailing slash: "/a", "a//b" and "a/" all
        // fail, while "models/a.glb" passes. Both dot names are refused wherever they occur, so
        // "a/../b" fails even though it would stay inside.
        if (part.empty() || part == "." || part == "..") return confined;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return std::nullopt;
}

// A size, offset or count member: absent is `fallback`; anything but a whole
// number from 0 to 2^64-1 reads as more than any model holds.
std::uint64_t size_member(const codec::JsonValue& object, std::string_view key, std::uint64_t fallback) {
    const auto* value = object.find(key);
    if (value == nullptr) return fallback;
    if (const auto* u = std::get_if<std::uint64_t>(&value->data)) return *u;
    return UINT64_MAX;
}

// Multiplies the component size by the number of components: 5126 with VEC3 gives 4 * 3 = 12.
// Values not listed count as one, so the result is never zero and check_glb_sizes() can divide by
// it.
std::uint64_t accessor_element_bytes(const codec::JsonValue& accessor) {
    std::uint64_t component = 1;
    switch (size_member(accessor, "componentType", 0)) {
        case 5122:
        case 5123: component = 2; break;
        case 5125:
        case 5126: component = 4; break;
        default: break;
    }
    std::uint64_t components = 1;
    if (const auto* type = accessor.find("type"); type && type->as_string()) {
        const std::string& t = *type->as_string();
        if (t == "VEC2") components = 2;
        if (t == "VEC3") components = 3;
        if (t == "VEC4" || t == "MAT2") components = 4;
        if (t == "MAT3") components = 9;
        if (t == "MAT4") components = 16;
    }
    return component * components;
}

// The sizes the page's loader allocates from: a buffer, a view into it and
// an accessor's elements must all lie within the bytes the model carries,
// or a model of a few kilobytes makes the loader reserve gigabytes.
SpatialCheck check_glb_sizes(const codec::JsonValue& json, std::uint64_t bin_length, std::uint64_t limit) {
    std::vector<std::uint64_t> buffer_lengths;
    if (const auto* buffers = json.find("buffers"); buffers && buffers->as_array()) {
        for (std::size_t i = 0; i < buffers->as_array()->size(); ++i) {
            const auto& buffer = (*buffers->as_array())[i];
            // A buffer without a URI takes its bytes from the BIN chunk, whose length is 0 if
            // there is none. One with a URI is bounded by the model limit instead.
            const bool embedded = !buffer.is_object() || buffer.find("uri") == nullptr;
            const std::uint64_t length = buffer.is_object() ? size_member(buffer, "byteLength", 0) : 0;
            if (length > (embedded ? bin_length : limit)) return "GLB buffer is longer than the model's data";
            buffer_lengths.push_back(length);
        }
    }
    std::vector<std::uint64_t> view_lengths;
    if (const auto* views = json.find("bufferViews"); views && views->as_array()) {
        for (const auto& view : *views->as_array()) {
            if (!view.is_object()) return "GLB buffer view lies outside its buffer";
            const std::uint64_t buffer = size_member(view, "buffer", UINT64_MAX);
            const std::uint64_t offset = size_member(view, "byteOffset", 0);
            const std::uint64_t length = size_member(view, "byteLength", 0);
            // The offset is tested first so that the subtraction cannot go below zero; adding
            // offset and length could wrap. In a buffer of 100 bytes, offset 40 leaves room for a
            // length of at most 60.
            if (buffer >= buffer_lengths.size() || offset > buffer_lengths[buffer] ||
                length > buffer_lengths[buffer] - offset)
                return "GLB buffer view lies outside its buffer";
            view_lengths.push_back(length);
        }
    }
    if (const auto* accessors = json.find("accessors"); accessors && accessors->as_array()) {
        for (const auto& accessor : *accessors->as_array()) {
            if (!accessor.is_object()) continue;
            const std::uint64_t count = size_member(accessor, "count", 0);
            const std::uint64_t element = accessor_element_bytes(accessor);
            // Without a view the loader fills the elements with zeros, so
            // they are bounded by the model's size all the same.
            std::uint64_t room = limit;
            if (accessor.find("bufferView") != nullptr) {
                const std::uint64_t view = size_member(accessor, "bufferView", UINT64_MAX);
                if (view >= view_lengths.size()) return "GLB accessor lies outside its buffer view";
                const std::uint64_t offset = size_member(accessor, "byteOffset", 0);
                if (offset > view_lengths[view]) return "GLB accessor lies outside its buffer view";
                room = view_lengths[view] - offset;
            }
            // Dividing avoids a product that could overflow: 100 bytes of room and 12-byte
            // elements allow 8 elements, and a count of 9 is refused.
            if (count > room / element) return "GLB accessor lies outside its buffer view";
        }
    }
    return std::nullopt;
}

// Checks the 12-byte header, walks the chunks, and then inspects the JSON that the first chunk
// held. The length tests are interleaved with the reads so that each word() call stays within the
// bytes.
SpatialCheck validate_glb_container(std::span<const std::uint8_t> b) {
    const std::size_t n = b.size();
    if (n < 4 || n > model_byte_limit || word(b, 0) != glb_magic) return bounded_glb;
    if (n < 8) return "truncated GLB header/chunk";
    if (word(b, 4) != 2) return bounded_glb;
    if (n < 12) return "truncated GLB header/chunk";
    if (word(b, 8) != n) return bounded_glb;
    std::optional<codec::JsonValue> json;
    bool bin = false;
    std::uint64_t bin_length = 0;
    for (std::size_t at = 12; at < n;) {
        if (n - at < 8) return "truncated GLB header/chunk";
        const std::uint64_t len = word(b, at), type = word(b, at + 4);
        const std::size_t data = at + 8;
        // data cannot exceed n here, because at least eight bytes were left for the chunk header,
        // so the subtraction does not wrap.
        if (len > n - data) return "truncated GLB chunk";
        if (len % 4 != 0) return "GLB chunks must be four-byte aligned";
        // The JSON must be the first chunk. Chunks of other types after it are passed over, but a
        // second JSON or BIN chunk is an error.
        if (at == 12) {
            if (type != glb_json) return "GLB must start with its JSON chunk";
            auto parsed = codec::parse_json(std::string_view(reinterpret_cast<const char*>(b.data() + data), len));
            if (!parsed) return "invalid GLB JSON: " + parsed.error().to_string();
            json = std::move(*parsed);
        } else if (type == glb_json || (type == glb_bin && bin)) {
            return "duplicate GLB JSON/BIN chunk";
        } else if (type == glb_bin) {
            bin = true;
            bin_length = len;
        }
        // Each round moves at least eight bytes on, so the walk ends even if the chunks are empty.
        at = data + len;
    }
    // Reached when the file consists of the header alone and the loop never ran.
    if (!json) return "GLB JSON chunk missing";
    const auto* asset = json->find("asset");
    const auto* version = asset ? asset->find("version") : nullptr;
    if (version == nullptr || version->as_string() == nullptr || *version->as_string() != "2.0")
        return "GLB asset version must be 2.0";
    // Absent or an empty array passes; a value of another type is refused like a filled list.
    if (const auto* required = json->find("extensionsRequired");
        required && !(required->as_array() && required->as_array()->empty()))
        return "required GLB extensions are not supported";
    // Must come before check_glb_sizes(), which takes a buffer's URI to be embedded data.
    if (!every_uri_is_data(*json)) return "GLB external URIs are not supported; embed buffers and images";
    if (const auto* buffers = json->find("buffers"); buffers && buffers->as_array()) {
        const auto& list = *buffers->as_array();
        for (std::size_t i = 0; i < list.size(); ++i) {
            const bool has_uri = list[i].is_object() && list[i].find("uri") != nullptr;
            // Only the first buffer can stand for the BIN chunk, and only if that chunk exists.
            if (!has_uri && (i != 0 || !bin)) return "GLB buffer without URI must refer to its BIN chunk";
        }
    }
    return check_glb_sizes(*json, bin_length, model_byte_limit);
}

// The cheap length comparison comes before hashing, and the container is parsed only once the hash
// matches. The bytes are moved into shared storage last, since every check still reads them.
LoadedObservationModelResult load_observation_model(const ProtocolObservationModelDescriptor& d,
                                                    std::vector<std::uint8_t> bytes) {
    if (auto m = validate_model_descriptor(d)) return {std::nullopt, *m};
    if (bytes.size() != d.byte_len) return {std::nullopt, "model byte length mismatch"};
    if (sha256_hex(bytes) != d.sha256) return {std::nullopt, "model_integrity_mismatch"};
    if (auto m = validate_glb_container(bytes)) return {std::nullopt, *m};
    return {LoadedObservationModel{d, std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes))}, {}};
}

// Repeats none of the checks and needs m.bytes to be set. Base64 makes the payload about a third
// larger, so a model at the limit yields some 11 million characters.
ProtocolObservationModelResult build_observation_model_answer(const LoadedObservationModel& m) {
    const auto& d = m.descriptor;
    return {{d.model_id, d.display_name, d.format, d.byte_len, d.sha256, encode_base64(*m.bytes)}, {}};
}
