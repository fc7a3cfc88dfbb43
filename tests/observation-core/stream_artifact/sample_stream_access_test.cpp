#include "observation-core/stream_artifact/sample_stream_access.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "observation-core/stream_artifact/event_stream_index.h"
#include "observation-core/stream_artifact/sample_stream_index.h"
#include "tests/observation-core/recording_exchange/exchange_fixture.h"

using namespace stream_artifact;
using namespace exchange_test;

namespace {

// Makes `path` a sparse file of `size` bytes whose first bytes are `head`: a
// reader that read it whole would run out of memory long before its end.
bool write_sparse(const fs::path& path, std::string_view head, std::uint64_t size) {
    fs::create_directories(path.parent_path());
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    const bool ok = ::write(fd, head.data(), head.size()) == static_cast<ssize_t>(head.size()) &&
                    ::ftruncate(fd, static_cast<off_t>(size)) == 0;
    ::close(fd);
    return ok;
}

constexpr std::uint64_t kHuge = std::uint64_t{1} << 36;  // 64 GiB, all holes

class SampleArtifactFolder : public ::testing::Test {
protected:
    void SetUp() override {
        for (const auto& [rel, bytes] : sample_artifact_files()) write_file(dir_.path / rel, bytes);
        body_ = sample_artifact_files().at("frames/chunk-0.bin");
    }
    ArtifactResult<sample_stream::SampleStreamRecording> read() { return read_sample_stream_frames(kSampleId, dir_.path); }

    TempFolder dir_;
    std::string body_;
};

TEST_F(SampleArtifactFolder, BodiesAreReadOnlyAsFarAsTheIndexReaches) {
    struct Case {
        const char* what;
        std::function<bool(const fs::path&, const std::string&)> write_body;
        bool accepted;
    };
    const Case cases[] = {
        {"exactly as long", [](const fs::path& p, const std::string& b) { write_file(p, b); return true; }, true},
        {"longer: the rest is never read", [](const fs::path& p, const std::string& b) { write_file(p, b + "extra"); return true; }, true},
        {"far longer than memory", [](const fs::path& p, const std::string& b) { return write_sparse(p, b, kHuge); }, true},
        {"one byte short", [](const fs::path& p, const std::string& b) { write_file(p, b.substr(0, b.size() - 1)); return true; }, false},
        {"empty", [](const fs::path& p, const std::string&) { write_file(p, ""); return true; }, false},
    };
    const fs::path body_path = dir_.path / "frames" / "chunk-0.bin";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.write_body(body_path, body_));
        auto recording = read();
        if (c.accepted) {
            ASSERT_TRUE(recording) << recording.error().to_string();
            EXPECT_EQ(recording->frame_count(), 3u);
            EXPECT_EQ(std::string(recording->frame_bytes.begin(), recording->frame_bytes.end()), body_);
        } else {
            ASSERT_FALSE(recording);
            EXPECT_EQ(recording.error().to_string(), std::string("stream artifact ") + kSampleId +
                                                         " payload body file is unreadable at " + body_path.string() +
                                                         ": sample-stream packed frame body is shorter than its index");
        }
    }
}

TEST_F(SampleArtifactFolder, OpenedArtifactsMustBeSampleStreams) {
    struct Opened {
        RuntimeStreamArtifactManifest manifest;
        fs::path folder;
    };
    Opened opened{sample_manifest(kSampleId, kCaptureId), dir_.path};
    auto recording = read_sample_stream_packed_frames(opened);
    ASSERT_TRUE(recording) << recording.error().to_string();
    EXPECT_EQ(recording->frame_count(), 3u);

    opened.manifest.artifact_kind = RuntimeStreamArtifactKind::EventStream;
    recording = read_sample_stream_packed_frames(opened);
    ASSERT_FALSE(recording);
    EXPECT_EQ(recording.error().to_string(),
              std::string("stream artifact ") + kSampleId + " has unsupported kind event_stream");
}

TEST(ArtifactFileRead, PrefixReadsAndTheirFailures) {
    TempFolder dir;
    write_file(dir.path / "file.bin", "0123456789");
    fs::create_directories(dir.path / "folder");
    struct Case {
        const char* name;
        std::uint64_t limit;
        const char* bytes;  // null: fails with `error`
        const char* error;
    };
    const Case cases[] = {
        {"file.bin", 4, "0123", nullptr},
        {"file.bin", 10, "0123456789", nullptr},
        {"file.bin", 100, "0123456789", nullptr},
        {"file.bin", 0, "", nullptr},
        {"missing.bin", 4, nullptr, " payload body file is missing at "},
        {"folder", 4, nullptr, " payload body file is unreadable at "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.limit));
        const fs::path path = dir.path / c.name;
        auto read = read_stream_artifact_file_prefix("a", RuntimeStreamArtifactFileRole::PayloadBody, path, c.limit);
        if (c.bytes) {
            ASSERT_TRUE(read) << read.error().to_string();
            EXPECT_EQ(*read, c.bytes);
        } else {
            ASSERT_FALSE(read);
            EXPECT_EQ(read.error().to_string().rfind(std::string("stream artifact a") + c.error + path.string(), 0), 0u)
                << read.error().to_string();
        }
    }
    auto folder = read_stream_artifact_file("a", RuntimeStreamArtifactFileRole::Descriptor, dir.path / "folder");
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.error().to_string(),
              "stream artifact a descriptor file is unreadable at " + (dir.path / "folder").string() + ": Is a directory");
}

TEST(EventChunkBodies, ReadOnlyAsFarAsTheFurthestChunk) {
    TempFolder dir;
    RuntimeEventStreamPackedChunkIndex index;
    auto chunk = [&](std::string file, std::uint64_t offset, std::uint64_t len) {
        RuntimeEventStreamPackedChunkRef ref;
        ref.body_file = std::move(file);
        ref.body_offset = offset;
        ref.body_len = len;
        ref.metadata.body_len = len;
        ref.codec = "none";
        index.chunks.push_back(ref);
    };
    chunk("chunks/a.bin", 0, 2);
    chunk("chunks/b.bin", 0, 3);
    chunk("chunks/a.bin", 2, 2);
    ASSERT_TRUE(write_sparse(dir.path / "chunks/a.bin", "abcd", kHuge));
    write_file(dir.path / "chunks/b.bin", "xyz-and-more");

    BodyFileCache cache;
    auto bodies = read_packed_chunk_bodies("event-1", dir.path, cache, all_chunk_refs(index));
    ASSERT_TRUE(bodies) << bodies.error().to_string();
    ASSERT_EQ(bodies->size(), 3u);
    EXPECT_EQ((*bodies)[0].body_hex, "6162");
    EXPECT_EQ((*bodies)[1].body_hex, "78797a");
    EXPECT_EQ((*bodies)[2].body_hex, "6364");
    EXPECT_EQ(cache.at("chunks/a.bin"), "abcd");  // held only as far as the index reaches
    EXPECT_EQ(cache.at("chunks/b.bin"), "xyz");

    // A file shorter than a later chunk fails at that chunk, as before.
    write_file(dir.path / "chunks/a.bin", "abc");
    BodyFileCache fresh;
    bodies = read_packed_chunk_bodies("event-1", dir.path, fresh, all_chunk_refs(index));
    ASSERT_FALSE(bodies);
    EXPECT_EQ(bodies.error().to_string(), "stream artifact event-1 payload body file is unreadable at " +
                                              (dir.path / "chunks/a.bin").string() +
                                              ": event-stream packed body is shorter than its index");
}

}  // namespace
