/*
 * Checks how a model kept with a recording is answered by its digest, and which failure comes back
 * when the manifest entry, the file on disk and the requested digest disagree. A small GLB is
 * built in memory, then artifact_with writes it under the fixture's root and returns an opened
 * artifact whose manifest describes it. The described bytes and the stored bytes are separate
 * arguments, so a test can make them differ. The source check is tested alone, as it needs no
 * artifact.
 */
#include "runtime/protocol_dispatch/observation_replay/reads/model.h"

#include <gtest/gtest.h>

#include "observation-core/common/encoding.h"
#include "tests/runtime/protocol_dispatch/observation_replay/storage_fixture.h"

namespace {

using namespace observation_replay;
using Bytes = std::vector<std::uint8_t>;

// Appends the lowest byte first, the byte order GLB uses: 2 becomes 02 00 00 00.
void put_word(Bytes& b, std::uint32_t w) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(w >> (8 * i)));
}

// A GLB holding one JSON chunk and no binary chunk.
Bytes json_only_glb() {
    // The text is 27 bytes long and is padded with one space to 28, because GLB chunks must end on
    // a four-byte boundary and JSON chunks are padded with spaces.
    std::string json = R"({"asset":{"version":"2.0"}})";
    while (json.size() % 4 != 0) json += ' ';
    Bytes out;
    put_word(out, 0x46546C67);
    put_word(out, 2);
    // The total length counts the 12-byte file header and the 8-byte chunk header before the JSON:
    // 20 + 28 = 48. The next word is the chunk's own length, 28, which includes the padding.
    put_word(out, static_cast<std::uint32_t>(20 + json.size()));
    put_word(out, static_cast<std::uint32_t>(json.size()));
    put_word(out, 0x4E4F534A);
    out.insert(out.end(), json.begin(), json.end());
    return out;
}

// Builds opened artifacts directly, without going through a catalog, so that the manifest and the
// folder can be set independently.
class ModelTest : public handler_fixture::StorageFixture {
protected:
    // A sample artifact whose folder holds `file` as "model.glb" (none: no
    // file) and whose entry describes `described`.
    stream_artifact::RuntimeOpenedStreamArtifact artifact_with(std::optional<Bytes> described,
                                                               std::optional<Bytes> file) {
        auto manifest = handler_fixture::artifact("sample-000000000001", RuntimeStreamArtifactKind::SampleStream);
        if (described) {
            ProtocolObservationModelDescriptor d;
            d.model_id = "arm";
            d.display_name = "Arm";
            d.format = "model/gltf-binary";
            d.path = "model.glb";
            // Length and digest come from the described bytes, not from the file, which is how a
            // case produces a file that contradicts its manifest.
            d.byte_len = described->size();
            d.sha256 = sha256_hex(*described);
            manifest.retained_model = d;
        }
        const auto folder = root_ / "artifact";
        std::filesystem::create_directories(folder);
        // Without a file the folder still exists, so the failure comes from the missing model and
        // not from a missing folder. The stream is a temporary and closes at the end of the
        // statement, so the bytes are on disk before the artifact is returned.
        if (file)
            std::ofstream(folder / "model.glb", std::ios::binary)
                .write(reinterpret_cast<const char*>(file->data()), static_cast<std::streamsize>(file->size()));
        stream_artifact::RuntimeOpenedStreamArtifact opened;
        opened.artifact_id = manifest.artifact_id;
        opened.manifest = manifest;
        opened.folder = folder;
        return opened;
    }
};

ProtocolReadObservationModel replay_request(std::string sha256) {
    ProtocolReadObservationModel r;
    r.source.value = ProtocolObservationReplayIdentity{"replay-1"};
    r.sha256 = std::move(sha256);
    return r;
}

// Base64 turns each started group of three bytes into four characters: the 48 bytes of the GLB
// give (48 + 2) / 3 * 4 = 64.
TEST_F(ModelTest, ServesTheModelOfItsDigest) {
    const Bytes glb = json_only_glb();
    auto answer = answer_retained_model(artifact_with(glb, glb), replay_request(sha256_hex(glb)));
    ASSERT_TRUE(answer) << answer.error().code << ": " << answer.error().message;
    EXPECT_EQ(answer->model.model_id, "arm");
    EXPECT_EQ(answer->model.format, "model/gltf-binary");
    EXPECT_EQ(answer->model.byte_len, glb.size());
    EXPECT_EQ(answer->model.bytes_base64.size(), (glb.size() + 2) / 3 * 4);
    EXPECT_TRUE(answer->diagnostics.empty());
}

TEST_F(ModelTest, Failures) {
    const Bytes glb = json_only_glb();
    Bytes flipped = glb;
    // Changing one bit keeps the length as described, so the difference can be found only in the
    // content.
    flipped[flipped.size() - 1] ^= 1;
    Bytes longer = glb;
    longer.insert(longer.end(), 4, ' ');
    std::string upper = sha256_hex(glb);
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF. The digest keeps its value and changes only in case, which is enough for it not to
    // match.
    for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    struct Case {
        const char* name;
        std::optional<Bytes> described;
        std::optional<Bytes> file;
        std::string sha256;
        const char* code;
        const char* message_part;
    };
    const Case cases[] = {
        {"no retained model", std::nullopt, glb, sha256_hex(glb), "unknown_model",
         "model does not belong to the requested replay"},
        {"upper-case digest", glb, glb, upper, "unknown_model", "model does not belong to the requested replay"},
        {"file longer than described", glb, longer, sha256_hex(glb), "model_integrity_mismatch", "ArtifactFileInvalid"},
        {"file content differs", glb, flipped, sha256_hex(glb), "model_integrity_mismatch", "ArtifactFileInvalid"},
        {"file missing", glb, std::nullopt, sha256_hex(glb), "model_unavailable", "role: RetainedModel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto answer = answer_retained_model(artifact_with(c.described, c.file), replay_request(c.sha256));
        // The folder is removed after each answer, since artifact_with leaves an existing file in
        // place when given none; the "file missing" case would otherwise find the model of the
        // case before it. It comes ahead of the ASSERT, which would leave the test early.
        std::filesystem::remove_all(root_ / "artifact");
        ASSERT_FALSE(answer);
        EXPECT_EQ(answer.error().code, c.code);
        EXPECT_NE(answer.error().message.find(c.message_part), std::string::npos) << answer.error().message;
        EXPECT_FALSE(answer.error().explanation);
    }
}

// check_model_source returns a failure or nothing, and nothing means the source is accepted. The
// digest "x" passes, so this step looks at the source and leaves the digest to the later lookup.
TEST(ModelSource, LiveSourceIsRefused) {
    ProtocolReadObservationModel r;
    r.source.value = ProtocolObservationModelSourceLive{};
    auto failure = check_model_source(r);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, "model_unavailable");
    EXPECT_EQ(failure->message, "live model requires live authority");
    EXPECT_FALSE(check_model_source(replay_request("x")));
}

}  // namespace
