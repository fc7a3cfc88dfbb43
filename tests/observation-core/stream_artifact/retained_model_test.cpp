/*
 * Checks that read_retained_model_glb returns a stored model only when the file matches the byte
 * length and SHA-256 digest in the manifest. One test varies the file or the descriptor around a
 * small valid model; the other covers an artifact without a model and one of another kind.
 */
#include "observation-core/stream_artifact/retained_model.h"

#include <functional>

#include "observation-core/common/encoding.h"
#include "tests/observation-core/support/artifact_fixture.h"

namespace {

using namespace artifact_fixtures;

// Writes the low byte first, since the container's integers are little-endian.
void put_word(std::string& b, std::uint32_t w) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>(w >> (8 * i)));
}

// A glTF 2.0 container with one space-padded JSON chunk.
std::string glb() {
    std::string json = R"({"asset":{"version":"2.0"},"nodes":[{"name":"body"}]})";
    while (json.size() % 4 != 0) json += ' ';
    std::string out;
    put_word(out, 0x46546C67);
    put_word(out, 2);
    // The total length counts everything: a 12-byte file header, an 8-byte chunk header and the
    // padded JSON, hence 20 plus its size.
    put_word(out, static_cast<std::uint32_t>(20 + json.size()));
    put_word(out, static_cast<std::uint32_t>(json.size()));
    put_word(out, 0x4E4F534A);
    return out + json;
}

// Describes exactly the given bytes, so a test can spoil one field and know that the others still
// agree.
ProtocolObservationModelDescriptor model_for(const std::string& bytes) {
    ProtocolObservationModelDescriptor d;
    d.model_id = "arm";
    d.display_name = "Arm";
    d.format = "model/gltf-binary";
    d.path = "model.glb";
    d.byte_len = bytes.size();
    d.sha256 = sha256_hex(std::string_view(bytes));
    return d;
}

class RetainedModelTest : public TempStorage {};

TEST_F(RetainedModelTest, ReadsAndChecksTheModelFile) {
    const std::string id = "sample-000000000001";
    const std::string good = glb();
    const fs::path path = root_ / "replays" / "sample-streams" / id / "model.glb";
    const std::string prefix = "stream artifact " + id + " retained model file is invalid: ";
    struct Case {
        const char* name;
        std::optional<std::string> file;  // none: no model.glb
        std::function<void(ProtocolObservationModelDescriptor&)> change;
        std::string message;  // empty: the model is returned
    };
    // The replaced digest leaves the length right, so only the digest check can fail there. A file
    // beyond the read limit gets the ordinary length mismatch, even against a much larger declared
    // length.
    const Case cases[] = {
        {"exact bytes", good, {}, ""},
        {"missing file",
         std::nullopt,
         {},
         "stream artifact " + id + " retained model file is unreadable at " + path.string() +
             ": No such file or directory"},
        {"one byte longer", good + " ", {}, prefix + "model byte length mismatch"},
        {"digest differs", good, [](auto& d) { d.sha256 = std::string(64, '0'); }, prefix + "model_integrity_mismatch"},
        {"far too long", std::string(kRetainedModelReadLimit + 100, 'x'), [](auto& d) { d.byte_len = 8388608; },
         prefix + "model byte length mismatch"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        catalog_ = {};
        fs::remove_all(root_ / "replays");
        auto& m = add_artifact(id, RuntimeStreamArtifactKind::SampleStream);
        // The descriptor is made from the good bytes and not from the case's file, which is how a
        // longer file comes to disagree with it.
        m.retained_model = model_for(good);
        if (c.change) c.change(*m.retained_model);
        if (c.file) write_file(path, *c.file);
        auto model = read_retained_model_glb(open(id));
        if (c.message.empty()) {
            ASSERT_TRUE(model.has_value()) << model.error().to_string();
            // The outer result carries errors; the inner optional tells whether the artifact has a
            // model at all.
            ASSERT_TRUE(model->has_value());
            EXPECT_EQ((*model)->bytes->size(), good.size());
        } else {
            ASSERT_FALSE(model.has_value());
            EXPECT_EQ(model.error().to_string(), c.message);
        }
    }
}

TEST_F(RetainedModelTest, NoModelAndOtherKinds) {
    add_artifact("sample-000000000001", RuntimeStreamArtifactKind::SampleStream);
    auto none = read_retained_model_glb(open("sample-000000000001"));
    ASSERT_TRUE(none.has_value());
    EXPECT_FALSE(none->has_value());

    auto& event = add_artifact("event-000000000002", RuntimeStreamArtifactKind::EventStream);
    // A model is set so that the refusal can only come from the artifact's kind.
    event.retained_model = model_for(glb());
    auto refused = read_retained_model_glb(open("event-000000000002"));
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().to_string(), "stream artifact event-000000000002 has unsupported kind event_stream");
}

}  // namespace
