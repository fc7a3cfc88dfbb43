/*
 * Runs the artifact file readers against real files: sample-stream folders, packed event bodies
 * and plain prefix reads. Most tests start from an intact sample folder that the fixture writes,
 * change one thing in it, and compare the recording or the error text that comes back. They also
 * pin down that body files are read only as far as the index reaches, and that a kept frame index
 * is dropped once its file changes. The last tests use opened artifacts, where the manifest's kind
 * decides which operations are allowed.
 */
#include "observation-core/stream_artifact/sample_stream_access.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <functional>

#include "observation-core/stream_artifact/event_stream_index.h"
#include "observation-core/stream_artifact/sample_stream_index.h"
#include "protocol/codec/codec.h"
#include "tests/observation-core/recording_exchange/exchange_fixture.h"

using namespace stream_artifact;
using namespace exchange_test;

namespace {

// Makes `path` a sparse file of `size` bytes whose first bytes are `head`: a
// reader that read it whole would run out of memory long before its end.
bool write_sparse(const fs::path& path, std::string_view head, std::uint64_t size) {
    fs::create_directories(path.parent_path());
    // O_TRUNC drops what an earlier case left, so the file holds just the head and the hole after
    // it.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    // ftruncate extends the file beyond the head without writing data. Where the filesystem
    // supports holes, the huge size therefore takes up hardly any disk space.
    const bool ok = ::write(fd, head.data(), head.size()) == static_cast<ssize_t>(head.size()) &&
                    ::ftruncate(fd, static_cast<off_t>(size)) == 0;
    ::close(fd);
    return ok;
}

constexpr std::uint64_t kHuge = std::uint64_t{1} << 36;  // 64 GiB, all holes

class SampleArtifactFolder : public ::testing::Test {
protected:
    // Writes every file of the intact folder. It can be called again within a test to undo
    // changes, as long as no directory stands where a file belongs.
    void SetUp() override {
        for (const auto& [rel, bytes] : sample_artifact_files()) write_file(dir_.path / rel, bytes);
        body_ = sample_artifact_files().at("frames/chunk-0.bin");
    }
    // Goes the whole way from the folder through descriptor, index and bodies to a recording, so
    // damage to any of them shows up in its result.
    ArtifactResult<sample_stream::SampleStreamRecording> read() {
        return read_sample_stream_frames(kSampleId, dir_.path);
    }

    TempFolder dir_;
    // The intact body, kept in memory so that cases can write variants of it after the file on
    // disk has changed.
    std::string body_;
};

// The index describes three frames of 4 bytes, so 12 bytes of body are needed. More bytes than
// that are ignored, and 11 or none are refused.
TEST_F(SampleArtifactFolder, BodiesAreReadOnlyAsFarAsTheIndexReaches) {
    struct Case {
        const char* what;
        std::function<bool(const fs::path&, const std::string&)> write_body;
        bool accepted;
    };
    const Case cases[] = {
        {"exactly as long",
         [](const fs::path& p, const std::string& b) {
             write_file(p, b);
             return true;
         },
         true},
        {"longer: the rest is never read",
         [](const fs::path& p, const std::string& b) {
             write_file(p, b + "extra");
             return true;
         },
         true},
        {"far longer than memory", [](const fs::path& p, const std::string& b) { return write_sparse(p, b, kHuge); },
         true},
        {"one byte short",
         [](const fs::path& p, const std::string& b) {
             write_file(p, b.substr(0, b.size() - 1));
             return true;
         },
         false},
        {"empty",
         [](const fs::path& p, const std::string&) {
             write_file(p, "");
             return true;
         },
         false},
    };
    const fs::path body_path = dir_.path / "frames" / "chunk-0.bin";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Stops when the write fails; otherwise the read would see the body that an earlier case
        // left behind.
        ASSERT_TRUE(c.write_body(body_path, body_));
        auto recording = read();
        if (c.accepted) {
            ASSERT_TRUE(recording) << recording.error().to_string();
            EXPECT_EQ(recording->frame_count(), 3u);
            // Comparing the whole content shows that extra bytes after the indexed frames do not
            // reach the recording.
            EXPECT_EQ(std::string(recording->frame_bytes.begin(), recording->frame_bytes.end()), body_);
        } else {
            ASSERT_FALSE(recording);
            EXPECT_EQ(recording.error().to_string(), std::string("stream artifact ") + kSampleId +
                                                         " payload body file is unreadable at " + body_path.string() +
                                                         ": sample-stream packed frame body is shorter than its index");
        }
    }
}

// The frame index of the last reads is kept, and used again only while its
// file is as it was: however the file changes, the next read reads it anew.
TEST_F(SampleArtifactFolder, AKeptFrameIndexServesOnlyWhileItsFileIsUnchanged) {
    const fs::path index = dir_.path / "frames" / "packed-index.json";
    const std::string bytes = sample_artifact_files().at("frames/packed-index.json");
    std::string invalid = bytes;
    const std::size_t at = invalid.find("\"format_version\":2");
    ASSERT_NE(at, std::string::npos);
    // Changing a single digit keeps the file size, so the size cannot give the change away.
    // Version 3 is refused, which makes the error proof that the file was read anew: a stale index
    // would have let the read succeed.
    invalid[at + std::string_view("\"format_version\":").size()] = '3';  // the same size
    // The ASSERT macros return from the function around them and need it to return void, so this
    // lambda has no result.
    const auto rewrite_in_place = [&](bool times_set_back) {
        struct stat before {};
        ASSERT_EQ(::stat(index.c_str(), &before), 0);
        // Opened without O_TRUNC and written at offset 0, the file keeps its identity and its
        // size; only content and times change.
        const int fd = ::open(index.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, invalid.data(), invalid.size(), 0), static_cast<ssize_t>(invalid.size()));
        if (times_set_back) {
            // Puts the access and modification times back as they were. The change time cannot be
            // set this way and moves forward with the write, so it still differs when size, file
            // and modification time all agree.
            const struct timespec times[2] = {before.st_atim, before.st_mtim};
            ASSERT_EQ(::futimens(fd, times), 0);
        }
        ::close(fd);
    };
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"rewritten in place", [&] { rewrite_in_place(false); }},
        {"rewritten in place, its modification time set back", [&] { rewrite_in_place(true); }},
        {"another file renamed over it",
         [&] {
             // The rename puts a different file under the same path, with the same size as the old
             // one.
             write_file(index.string() + ".new", invalid);
             fs::rename(index.string() + ".new", index);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Restores the valid index, since the case before left the invalid one in place.
        write_file(index, bytes);
        // Its times lie before the first read begins, so that read keeps it.
        for (struct stat st{}; ::stat(index.c_str(), &st) == 0;) {
            // The coarse clock advances in ticks, so the loop may spin for some milliseconds until
            // the clock has moved past the file's change time. It also ends when stat fails.
            struct timespec now {};
            ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
            // The clock must be strictly later, with seconds compared first and nanoseconds only
            // on a tie. An equal time could not tell a later write within the same tick from the
            // earlier one.
            if (now.tv_sec > st.st_ctim.tv_sec || (now.tv_sec == st.st_ctim.tv_sec && now.tv_nsec > st.st_ctim.tv_nsec))
                break;
        }
        ASSERT_TRUE(read()) << "first read";
        // This is the read that a kept index may serve; it must succeed just like the first.
        ASSERT_TRUE(read()) << "read again";
        c.change();
        auto changed = read();
        ASSERT_FALSE(changed);
        EXPECT_EQ(changed.error().to_string(), std::string("stream artifact ") + kSampleId +
                                                   " payload index file is invalid: sample-stream packed frame "
                                                   "index header is invalid");
    }
}

TEST_F(SampleArtifactFolder, OpenedArtifactsMustBeSampleStreams) {
    // The reader takes this local type as it is, so all it needs from an opened artifact is a
    // manifest and a folder.
    struct Opened {
        RuntimeStreamArtifactManifest manifest;
        fs::path folder;
    };
    Opened opened{sample_manifest(kSampleId, kCaptureId), dir_.path};
    auto recording = read_sample_stream_packed_frames(opened);
    ASSERT_TRUE(recording) << recording.error().to_string();
    EXPECT_EQ(recording->frame_count(), 3u);

    // The folder still holds a complete sample stream, so the refusal rests on the manifest's kind
    // alone.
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
        // Null and the empty string differ here: a limit of 0 succeeds and gives no bytes, which
        // is not a failure.
        const char* bytes;  // null: fails with `error`
        const char* error;
    };
    // The limit is an upper bound and not a demand, so 100 on a 10-byte file gives the 10 bytes. A
    // path that does not exist is reported as missing, whereas a directory exists but cannot be
    // read as a file.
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
            // rfind with position 0 tests whether the text starts with the given words; whatever
            // follows the path is left open.
            EXPECT_EQ(read.error().to_string().rfind(std::string("stream artifact a") + c.error + path.string(), 0), 0u)
                << read.error().to_string();
        }
    }
    // The whole-file reader reports a directory as unreadable too, here with the system's own
    // reason at the end.
    auto folder = read_stream_artifact_file("a", RuntimeStreamArtifactFileRole::Descriptor, dir.path / "folder");
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.error().to_string(), "stream artifact a descriptor file is unreadable at " +
                                              (dir.path / "folder").string() + ": Is a directory");
}

// The reach of a body file is the largest offset plus length over all chunks that name it: 2 + 2 =
// 4 bytes for a.bin and 3 for b.bin.
TEST(EventChunkBodies, ReadOnlyAsFarAsTheFurthestChunk) {
    TempFolder dir;
    RuntimeEventStreamPackedChunkIndex index;
    // Adds a chunk stored as it is, without compression, so the same length goes into both the
    // reference and its metadata.
    auto chunk = [&](std::string file, std::uint64_t offset, std::uint64_t len) {
        RuntimeEventStreamPackedChunkRef ref;
        ref.body_file = std::move(file);
        ref.body_offset = offset;
        ref.body_len = len;
        ref.metadata.body_len = len;
        ref.codec = "none";
        index.chunks.push_back(ref);
    };
    // The two chunks of a.bin have the other file's chunk between them, so its reach cannot be
    // taken from the first chunk alone, and the bodies must still come back in index order.
    chunk("chunks/a.bin", 0, 2);
    chunk("chunks/b.bin", 0, 3);
    chunk("chunks/a.bin", 2, 2);
    ASSERT_TRUE(write_sparse(dir.path / "chunks/a.bin", "abcd", kHuge));
    write_file(dir.path / "chunks/b.bin", "xyz-and-more");

    // Filled by the call and keyed by the relative file name from the index, which lets the test
    // see how much of each file was held.
    BodyFileCache cache;
    auto bodies = read_packed_chunk_bodies("event-1", dir.path, cache, all_chunk_refs(index));
    ASSERT_TRUE(bodies) << bodies.error().to_string();
    ASSERT_EQ(bodies->size(), 3u);
    // Bodies come back as lowercase hex: "ab" is 6162, "xyz" is 78797a and "cd" is 6364.
    EXPECT_EQ((*bodies)[0].body_hex, "6162");
    EXPECT_EQ((*bodies)[1].body_hex, "78797a");
    EXPECT_EQ((*bodies)[2].body_hex, "6364");
    EXPECT_EQ(cache.at("chunks/a.bin"), "abcd");  // held only as far as the index reaches
    EXPECT_EQ(cache.at("chunks/b.bin"), "xyz");

    // A file shorter than a later chunk fails at that chunk, as before.
    write_file(dir.path / "chunks/a.bin", "abc");
    // A new cache makes sure that the shortened file is read; the first one still holds all four
    // bytes under the same name. With three bytes the chunk at 0 to 2 fits, but the one at 2 to 4
    // lacks its last byte.
    BodyFileCache fresh;
    bodies = read_packed_chunk_bodies("event-1", dir.path, fresh, all_chunk_refs(index));
    ASSERT_FALSE(bodies);
    EXPECT_EQ(bodies.error().to_string(), "stream artifact event-1 payload body file is unreadable at " +
                                              (dir.path / "chunks/a.bin").string() +
                                              ": event-stream packed body is shorter than its index");
}

// The refusals of a sample artifact folder, each made by one change to the
// fixture's files, with the display text the reader gives for it.
class SampleArtifactRefusals : public SampleArtifactFolder {
protected:
    using Index = RuntimeSampleStreamPackedFrameIndex;
    // Starts from the fixture's own text and not from the file on disk, so edits do not add up
    // over several calls. The index is parsed, changed as a typed value and written back, which
    // keeps it well-formed JSON whatever the edit.
    void edit_index(const std::function<void(Index&)>& edit) {
        auto index = codec::read_json_text<Index>(sample_artifact_files().at("frames/packed-index.json"));
        ASSERT_TRUE(index) << index.error().to_string();
        edit(*index);
        write_file(dir_.path / "frames/packed-index.json", codec::write_json_text(*index));
    }
    // Applies the pairs in order to a new copy of the intact descriptor. Plain text replacement
    // can produce values that do not fit together.
    void edit_descriptor(std::initializer_list<std::pair<std::string_view, std::string_view>> edits) {
        std::string text = sample_artifact_files().at("descriptor.json");
        for (const auto& [from, to] : edits) replace(text, from, to);
        write_file(dir_.path / "descriptor.json", text);
    }
    static void replace(std::string& text, std::string_view from, std::string_view to) {
        const auto at = text.find(from);
        // Without this check a changed fixture text would turn the edit into a no-op, and the case
        // would read an intact folder.
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    }
};

TEST_F(SampleArtifactRefusals, EachCorruptionGivesItsError) {
    const std::string id = std::string("stream artifact ") + kSampleId;
    const std::string index_invalid = id + " payload index file is invalid: ";
    const std::string descriptor_path = (dir_.path / "descriptor.json").string();
    struct Case {
        const char* what;
        std::function<void()> corrupt;
        std::string error;
        bool prefix = false;           // the rest is the parser's or the system's own text
        const char* reason = nullptr;  // the stream core's error behind an admission failure
    };
    // The intact body is 12 bytes, three frames of 4. A chunk bound of 11 is therefore too small,
    // a body length of 10 is not a multiple of 4, and a frame count of 4 is one more than the
    // chunks supply.
    const Case cases[] = {
        {"no descriptor", [&] { fs::remove(dir_.path / "descriptor.json"); },
         id + " descriptor file is missing at " + descriptor_path},
        {"a folder in the descriptor's place",
         [&] {
             // The file is removed first because a directory cannot be created over it.
             fs::remove(dir_.path / "descriptor.json");
             fs::create_directory(dir_.path / "descriptor.json");
         },
         id + " descriptor file is unreadable at " + descriptor_path + ": ", true},
        {"descriptor not JSON", [&] { write_file(dir_.path / "descriptor.json", "{"); },
         id + " descriptor file is invalid: ", true},
        {"no index", [&] { fs::remove(dir_.path / "frames/packed-index.json"); },
         id + " payload index file is missing at " + (dir_.path / "frames/packed-index.json").string()},
        {"index not JSON", [&] { write_file(dir_.path / "frames/packed-index.json", "[]"); }, index_invalid, true},
        {"format version 1", [&] { edit_index([](Index& i) { i.format_version = 1; }); },
         index_invalid + "sample-stream packed frame index header is invalid"},
        {"frame size 0", [&] { edit_index([](Index& i) { i.frame_size_bytes = 0; }); },
         index_invalid + "sample-stream packed frame index header is invalid"},
        {"a gap before the first chunk", [&] { edit_index([](Index& i) { i.chunks[0].first_sample_index = 1; }); },
         index_invalid + "sample-stream packed frame chunk is invalid"},
        {"a compressed chunk", [&] { edit_index([](Index& i) { i.chunks[0].codec = "zstd"; }); },
         index_invalid + "sample-stream packed frame chunk is invalid"},
        {"a chunk above the chunk bound", [&] { edit_index([](Index& i) { i.chunk_max_bytes = 11; }); },
         index_invalid + "sample-stream packed frame chunk is invalid"},
        {"a body length that is not whole frames", [&] { edit_index([](Index& i) { i.chunks[0].body_len = 10; }); },
         index_invalid + "sample-stream packed frame chunk length is invalid"},
        {"a frame count past the chunks", [&] { edit_index([](Index& i) { i.frame_count = 4; }); },
         index_invalid + "sample-stream packed frame count is invalid"},
        {"descriptor frames of another size",
         [&] {
             // Size and sample type change together so that the descriptor stays consistent in
             // itself: two service bytes plus a 4-byte sample make 6. The only disagreement left
             // is with the index, which still says 4.
             edit_descriptor({{R"("frame_size_bytes":4)", R"("frame_size_bytes":6)"},
                              {R"("sample_type":"i16")", R"("sample_type":"i32")"}});
         },
         index_invalid + "sample-stream packed frame index frame size does not match descriptor"},
        {"no body file", [&] { fs::remove(dir_.path / "frames/chunk-0.bin"); },
         id + " payload body file is missing at " + (dir_.path / "frames/chunk-0.bin").string()},
        {"a frame whose service bytes disagree",
         [&] {
             // Each frame begins with a service byte and its bitwise inverse, followed by the
             // 16-bit sample. The second frame has 0 and 254 where 0 calls for 255, so the error
             // names frame 1. The explicit length of 12 is needed because the text contains zero
             // bytes.
             write_file(dir_.path / "frames/chunk-0.bin",
                        std::string("\x00\xff\x01\x00\x00\xfe\x02\x00\x00\xff\x03\x00", 12));
         },
         "sample-stream artifact admission failed at " + (dir_.path / "frames/chunk-0.bin").string() +
             ": InvalidServiceInverse { frame_index: 1, service: 0, inverse: 254 }"},
        {"a rate under which the last frame's time leaves 64 bits",
         [&] {
             // At 1 / 2^62 samples per second, one frame lasts 2^62 seconds. The third frame would
             // begin at 2^63 seconds, which no longer fits into 64 bits as microseconds.
             edit_descriptor(
                 {{R"("numerator":100,"denominator":1)", R"("numerator":1,"denominator":4611686018427387904)"}});
         },
         "sample-stream artifact admission failed", false, "OffsetOverflow"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An earlier case may have left a directory under this name, and SetUp could not write the
        // descriptor file over it.
        fs::remove_all(dir_.path / "descriptor.json");
        SetUp();  // every case starts from the intact fixture
        c.corrupt();
        auto recording = read();
        ASSERT_FALSE(recording);
        const std::string text = recording.error().to_string();
        if (c.prefix)
            EXPECT_EQ(text.rfind(c.error, 0), 0u) << text;
        else
            EXPECT_EQ(text, c.error);
        // The display text of an admission failure can leave out the cause, so it is looked up in
        // the error value itself.
        if (c.reason) {
            const auto* admission = std::get_if<artifact_error::SampleStreamAdmission>(&recording.error().value);
            ASSERT_NE(admission, nullptr);
            EXPECT_NE(admission->reason.find(c.reason), std::string::npos) << admission->reason;
        }
    }
}

// Calls the reading steps one by one and hands their results to the decoder. The decoder has to
// check index and descriptor itself, since a caller may pass values that did not come straight
// from the readers.
TEST_F(SampleArtifactRefusals, DecodingChecksTheIndexItIsGiven) {
    auto index = read_sample_stream_packed_frame_index(kSampleId, dir_.path);
    ASSERT_TRUE(index) << index.error().to_string();
    auto wire = read_sample_stream_descriptor_file(kSampleId, dir_.path);
    ASSERT_TRUE(wire) << wire.error().to_string();
    auto descriptor = sample_stream::convert_sample_stream_descriptor_from_protocol(*wire);
    ASSERT_TRUE(descriptor);

    auto frames = decode_sample_stream_packed_frames(kSampleId, dir_.path, *descriptor, *index);
    ASSERT_TRUE(frames) << frames.error().to_string();
    EXPECT_EQ(frames->frame_count(), 3u);
    EXPECT_EQ(std::string(frames->frame_bytes.begin(), frames->frame_bytes.end()), body_);

    const std::string index_invalid = std::string("stream artifact ") + kSampleId + " payload index file is invalid: ";
    struct Case {
        const char* what;
        std::function<void(RuntimeSampleStreamPackedFrameIndex&, sample_stream::SampleStreamDescriptor&)> change;
        std::string error;
    };
    // Two frames do not match the three that the chunks supply. A second 16-bit channel raises the
    // descriptor's frame to 6 bytes against 4 in the index. A rate denominator of 0 is reported as
    // an admission failure, not as an index error.
    const Case cases[] = {
        {"an index that does not add up", [](auto& i, auto&) { i.frame_count = 2; },
         index_invalid + "sample-stream packed frame count is invalid"},
        {"a descriptor with another frame size",
         [](auto&, auto& d) {
             d.channels.push_back(d.channels.front());
             d.channels.back().id = "b";
         },
         index_invalid + "sample-stream packed frame index frame size does not match descriptor"},
        {"a descriptor that does not validate", [](auto&, auto& d) { d.rate_denominator = 0; },
         "sample-stream artifact admission failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case works on its own copies, so one change does not carry over into the next case.
        auto changed_index = *index;
        auto changed_descriptor = *descriptor;
        c.change(changed_index, changed_descriptor);
        auto refused = decode_sample_stream_packed_frames(kSampleId, dir_.path, changed_descriptor, changed_index);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().to_string(), c.error);
    }
}

// The two members that the operations on opened artifacts use. It can be copied, so a test can
// derive an event artifact from a sample one.
struct OpenedForTest {
    RuntimeStreamArtifactManifest manifest;
    fs::path folder;
};

TEST_F(SampleArtifactFolder, WindowDumpsOfAnOpenedArtifact) {
    OpenedForTest opened{sample_manifest(kSampleId, kCaptureId), dir_.path};
    sample_stream::SampleStreamDumpBounds bounds;
    // A start bound alone is enough for a dump. Starting at 1 leaves frames 1 and 2 of the three,
    // and nothing is cut off.
    bounds.start_sample_index = 1;
    auto dump = query_sample_stream_window(opened, bounds);
    ASSERT_TRUE(dump) << dump.error().to_string();
    ASSERT_EQ(dump->frames.size(), 2u);
    EXPECT_EQ(dump->frames[0].sample_index, 1u);
    EXPECT_EQ(dump->frames[1].timestamp_us, 20000u);  // 100 samples per second
    ASSERT_EQ(dump->frames[1].samples.size(), 1u);
    EXPECT_EQ(dump->frames[1].samples[0].integer, 3);
    EXPECT_FALSE(dump->truncated);

    bounds = {};
    // One frame is returned although three match, and the dump says that it was truncated.
    bounds.frame_count_limit = 1;
    dump = query_sample_stream_window(opened, bounds);
    ASSERT_TRUE(dump) << dump.error().to_string();
    EXPECT_EQ(dump->frames.size(), 1u);
    EXPECT_TRUE(dump->truncated);

    // The stream core's refusals are admission failures of the artifact.
    dump = query_sample_stream_window(opened, sample_stream::SampleStreamDumpBounds{});
    ASSERT_FALSE(dump);
    EXPECT_EQ(dump.error().to_string(), "sample-stream artifact admission failed");
    // The refusal's display text is the general one; the missing bounds are named only in the
    // error's reason.
    const auto* admission = std::get_if<artifact_error::SampleStreamAdmission>(&dump.error().value);
    ASSERT_NE(admission, nullptr);
    EXPECT_NE(admission->reason.find("DumpBoundsRequired"), std::string::npos) << admission->reason;

    // Reading the admitted stream as a whole takes no bounds, unlike the dump.
    auto admitted = read_admitted_sample_stream(opened);
    ASSERT_TRUE(admitted) << admitted.error().to_string();
    EXPECT_EQ(admitted->frame_count(), 3u);
}

// The two kinds mirror each other here: the display time origin is refused for sample streams,
// while the sample readers are refused for event streams.
TEST_F(SampleArtifactFolder, OpenedOperationsRefuseOtherKinds) {
    const std::string unsupported = std::string("stream artifact ") + kSampleId + " has unsupported kind ";
    OpenedForTest sample{sample_manifest(kSampleId, kCaptureId), dir_.path};
    auto origin = readable_artifact_display_time_origin(sample);
    ASSERT_FALSE(origin);
    EXPECT_EQ(origin.error().to_string(), unsupported + "sample_stream");

    OpenedForTest event = sample;
    // Only the kind changes, so the folder still holds sample files and the refusals below depend
    // on the manifest.
    event.manifest.artifact_kind = RuntimeStreamArtifactKind::EventStream;
    EXPECT_EQ(read_admitted_sample_stream(event).error().to_string(), unsupported + "event_stream");
    sample_stream::SampleStreamDumpBounds bounds;
    bounds.frame_count_limit = 1;
    EXPECT_EQ(query_sample_stream_window(event, bounds).error().to_string(), unsupported + "event_stream");

    origin = readable_artifact_display_time_origin(event);
    ASSERT_TRUE(origin) << origin.error().to_string();
    // Without an origin set in the manifest the answer is 0, not an error; a value set there is
    // returned unchanged.
    EXPECT_EQ(*origin, 0u);
    event.manifest.display_time_origin_us = 1500;
    origin = readable_artifact_display_time_origin(event);
    ASSERT_TRUE(origin) << origin.error().to_string();
    EXPECT_EQ(*origin, 1500u);
}

}  // namespace
