/*
 * Checks the packed chunk index of an event stream from its raw bytes up to the calls that read a
 * whole stream. The first three tests work on an index built in memory: its validity rules, its
 * gzip wrapping and the time extents derived from it. The rest use a fixture that writes a small
 * two-chunk artifact to a temporary folder and then damages or rewrites its files between calls.
 * Errors are mostly compared as full text, so a changed wording fails here as surely as a changed
 * rule. Steps inside a test build on the files and caches left by the steps before them.
 */
#include "observation-core/stream_artifact/event_stream_index.h"

#include <functional>

#include "observation-core/stream_artifact/event_stream_access.h"
#include "tests/observation-core/support/artifact_fixture.h"

namespace {

using namespace artifact_fixtures;
using Index = RuntimeEventStreamPackedChunkIndex;
using Ref = RuntimeEventStreamPackedChunkRef;

// `len` goes into both the metadata and the ref, because the check refuses a ref whose two lengths
// differ. Timestamps are a base plus deltas: base 110 with deltas 0 and 5 covers 110 to 115.
Ref ref(std::string file, std::uint64_t offset, std::uint64_t len, std::uint64_t count, std::uint64_t base,
        std::uint64_t first, std::uint64_t last) {
    Ref r;
    r.metadata.record_count = count;
    r.metadata.body_len = len;
    r.metadata.base_timestamp = base;
    r.metadata.first_timestamp_delta = first;
    r.metadata.last_timestamp_delta = last;
    r.body_file = std::move(file);
    r.body_offset = offset;
    r.body_len = len;
    r.codec = "none";
    return r;
}

// Two body files whose chunks alternate, a chunk without records, and a
// chunk starting exactly where the previous one ended.
Index good_index() {
    // Offsets run on separately in each file: a.bin holds 0 to 4 and then starts at 4, b.bin holds
    // 0 to 3 and then starts at 3. The chunk without records has base 0, below the 110 reached
    // before it, and is still accepted, so its times take no part in the order check.
    Index i;
    i.format_id = "runtime.event_stream_packed_chunks";
    i.format_version = 2;
    i.chunk_max_bytes = 64;
    i.chunks = {ref("chunks/a.bin", 0, 4, 1, 100, 0, 10), ref("chunks/b.bin", 0, 3, 0, 0, 0, 0),
                ref("chunks/a.bin", 4, 2, 2, 110, 0, 5), ref("chunks/b.bin", 3, 8, 1, 115, 0, 0)};
    return i;
}

// Each case makes one change to a fresh good index, so the text that comes back belongs to that
// change.
TEST(EventStreamIndexCheck, RefusesEachFaultWithItsText) {
    const std::string prefix = "stream artifact event-1 payload index file is invalid: ";
    struct Case {
        const char* name;
        std::function<void(Index&)> change;
        std::string message;  // empty: accepted
    };
    // The time and offset cases sit right at the edge of a rule. Chunk 0 ends at 110, so a base of
    // 110 in chunk 2 passes and 109 fails; a.bin is filled up to 4, so offset 5 leaves a gap. The
    // overflow of chunk 3 sets both of its lengths, or the mismatch between them would be reported
    // first. A first delta of UINT64_MAX also lies after the last delta of 10, yet the overflow is
    // what gets reported, so sums are checked before their order.
    const Case cases[] = {
        {"alternating files, empty chunk, touching times", [](Index&) {}, ""},
        {"empty chunk list", [](Index& i) { i.chunks.clear(); }, ""},
        {"version 1", [](Index& i) { i.format_version = 1; },
         prefix + "event-stream packed chunk index header is invalid"},
        {"other format", [](Index& i) { i.format_id = "x"; },
         prefix + "event-stream packed chunk index header is invalid"},
        {"chunk max 0", [](Index& i) { i.chunk_max_bytes = 0; },
         prefix + "event-stream packed chunk index header is invalid"},
        {"codec", [](Index& i) { i.chunks[0].codec = "zstd"; }, prefix + "event-stream packed chunk ref is invalid"},
        {"length differs from metadata", [](Index& i) { i.chunks[0].metadata.body_len = 5; },
         prefix + "event-stream packed chunk ref is invalid"},
        {"parent folder", [](Index& i) { i.chunks[0].body_file = "chunks/../../x.bin"; },
         prefix + "event-stream packed chunk ref is invalid"},
        {"absolute", [](Index& i) { i.chunks[0].body_file = "/etc/passwd"; },
         prefix + "event-stream packed chunk ref is invalid"},
        {"backslash parent", [](Index& i) { i.chunks[0].body_file = "chunks\\..\\..\\x"; },
         prefix + "event-stream packed chunk ref is invalid"},
        {"drive", [](Index& i) { i.chunks[0].body_file = "C:x.bin"; },
         prefix + "event-stream packed chunk ref is invalid"},
        {"one microsecond earlier", [](Index& i) { i.chunks[2].metadata.base_timestamp = 109; },
         prefix + "event-stream packed chunk time order is invalid"},
        {"gap in one file", [](Index& i) { i.chunks[2].body_offset = 5; },
         prefix + "event-stream packed chunk offsets are invalid"},
        {"empty chunk offset still checked", [](Index& i) { i.chunks[1].body_offset = 1; },
         prefix + "event-stream packed chunk offsets are invalid"},
        {"offset overflow", [](Index& i) { i.chunks[3].body_len = i.chunks[3].metadata.body_len = UINT64_MAX; },
         prefix + "event-stream packed chunk offset overflows"},
        {"start after end", [](Index& i) { i.chunks[0].metadata.first_timestamp_delta = 11; },
         prefix + "event-stream packed chunk time extent is invalid"},
        {"start overflow", [](Index& i) { i.chunks[0].metadata.first_timestamp_delta = UINT64_MAX; },
         "stream artifact codec failed: event-stream chunk start timestamp overflows"},
        {"end overflow", [](Index& i) { i.chunks[0].metadata.base_timestamp = UINT64_MAX - 5; },
         "stream artifact codec failed: event-stream chunk end timestamp overflows"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Index i = good_index();
        c.change(i);
        auto r = check_event_stream_packed_chunk_index("event-1", i);
        // Success is turned into an empty string, so accepted and refused cases share one
        // comparison.
        EXPECT_EQ(r ? std::string() : r.error().to_string(), c.message);
    }
}

// Covers the bound on the inflated size, the rule that nothing may follow the first gzip member,
// and damage to the member itself.
TEST(EventStreamIndexGzip, ReadsExactlyOneBoundedMember) {
    const std::string text = codec::write_json_text(good_index());
    const std::string member = gzip(text);
    struct Case {
        const char* name;
        std::string bytes;
        // Largest inflated size allowed, inclusive: text.size() passes and one byte less fails.
        std::size_t limit;
        std::string message;  // empty: inflates to `text`
    };
    // A gzip member ends in an eight-byte trailer, a CRC followed by the length. Cutting four
    // bytes therefore leaves the compressed data and the CRC whole and removes just the length,
    // which must still count as a cut stream.
    const Case cases[] = {
        {"one member", member, kInflatedIndexLimit, ""},
        {"exactly at the bound", member, text.size(), ""},
        {"one byte over the bound", member, text.size() - 1,
         "inflated index exceeds " + std::to_string(text.size() - 1) + " bytes"},
        {"one zero byte after", member + std::string(1, '\0'), kInflatedIndexLimit,
         "event index has trailing compressed data"},
        {"second member", member + member, kInflatedIndexLimit, "event index has trailing compressed data"},
        {"cut before the trailer", member.substr(0, member.size() - 4), kInflatedIndexLimit,
         "gzip stream ends before its trailer"},
        {"empty", "", kInflatedIndexLimit, "gzip stream ends before its trailer"},
        {"plain text", text, kInflatedIndexLimit, "incorrect header check"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = inflate_single_gzip_member(c.bytes, c.limit);
        if (c.message.empty()) {
            ASSERT_TRUE(r.has_value()) << r.error();
            EXPECT_EQ(*r, text);
        } else {
            ASSERT_FALSE(r.has_value());
            EXPECT_EQ(r.error(), c.message);
        }
    }
    std::string bad_crc = member;
    // The eighth byte from the end is the first byte of the CRC. Flipping one bit there leaves the
    // data and the length intact, so the checksum alone can expose the change.
    bad_crc[bad_crc.size() - 8] ^= 1;
    EXPECT_EQ(inflate_single_gzip_member(bad_crc, kInflatedIndexLimit).error(), "incorrect data check");
    // Full round trip: the parsed index must equal the one that was serialized, field for field.
    auto parsed = read_gzip_event_chunk_index(member);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(*parsed, good_index());
}

TEST(EventStreamIndexExtent, ChunkAndStreamExtents) {
    Index i = good_index();
    auto extent = compute_event_stream_time_extent("event-1", i);
    ASSERT_TRUE(extent.has_value());
    // The end is exclusive: the last record lies at 115, so the extent ends at 116.
    EXPECT_EQ(*extent, (ProtocolPlorimethTimeExtent{100, 116}));
    // The window includes its start and excludes its end. Chunk 0 has its last record at 110 and
    // matches, chunk 3 has its one record at 115 and does not, and chunk 1 has no records to
    // match.
    EXPECT_EQ(find_chunks_overlapping_window("event-1", i.chunks, 110, 115).value(), (std::vector<std::size_t>{0, 2}));
    EXPECT_EQ(find_chunks_overlapping_window("event-1", i.chunks, 116, 200).value(), std::vector<std::size_t>{});

    // The last record lands on UINT64_MAX itself, where an exclusive end of one more would wrap to
    // 0. The end stays at UINT64_MAX instead.
    Ref last = ref("chunks/a.bin", 0, 1, 1, UINT64_MAX - 3, 0, 3);
    EXPECT_EQ(compute_chunk_time_extent("event-1", last).value(),
              (ChunkTimeExtent{UINT64_MAX - 3, UINT64_MAX, UINT64_MAX}));
    // An index without chunks is a success that holds no extent, not an error.
    EXPECT_EQ(compute_event_stream_time_extent("event-1", Index{}).value(), std::nullopt);

    // Raster chunks before the retained recording are not part of its extent.
    i.raster_recording_from_sequence = 5;
    // Chunk 0 now carries a sequence of 4, below the 5 where the retained recording starts, so the
    // extent begins at chunk 2's 110 instead of 100. Chunks without a raster entry still count.
    i.chunks[0].raster = RuntimeRasterChunkIndexEntry{Identifier("cam"), 4, 100, true, 4, 4};
    EXPECT_EQ(compute_event_stream_time_extent("event-1", i).value(), (ProtocolPlorimethTimeExtent{110, 116}));
}

// Gives each test an artifact with three records in two chunks, both cut from one body file.
class EventStreamFilesTest : public TempStorage {
protected:
    EventArtifact artifact_{fixtures::descriptor({fixtures::kind("tick", std::nullopt)})};
    const std::string id_ = "event-000000000001";

    // The order matters: the catalog entry must exist before its folder can be looked up, since
    // `at` throws for an unknown id.
    void SetUp() override {
        TempStorage::SetUp();
        add_artifact(id_, RuntimeStreamArtifactKind::EventStream);
        // Two records at 100 and 105 in four bytes, then one record at 200 in two bytes. The
        // extents, event counts and body cuts expected in the tests below follow from these
        // numbers.
        artifact_.add_chunk(fixtures::simple_body({{0, 0}, {5, 0}}), 100, 2, 0, 5, 1);
        artifact_.add_chunk(fixtures::simple_body({{0, 0}}), 200, 1, 0, 0, 2);
        artifact_.write(folder(catalog_.artifacts.at(id_)));
    }
    fs::path dir() const { return folder(catalog_.artifacts.at(id_)); }
};

TEST_F(EventStreamFilesTest, BodiesAreCutFromTheirFilesAndShortFilesFail) {
    auto index = read_event_stream_packed_chunk_index_file(id_, dir());
    ASSERT_TRUE(index.has_value()) << index.error().to_string();
    BodyFileCache cache;
    write_file(dir() / "chunks" / "body.bin", artifact_.body + "extra");  // longer than the index is fine
    auto chunks = read_packed_chunk_bodies(id_, dir(), cache, all_chunk_refs(*index));
    ASSERT_TRUE(chunks.has_value()) << chunks.error().to_string();
    ASSERT_EQ(chunks->size(), 2u);
    EXPECT_EQ((*chunks)[0].body_hex, "00000500");
    EXPECT_EQ((*chunks)[1].body_hex, "0000");
    // Both chunks lie in the same body file, so the cache holds a single entry.
    EXPECT_EQ(cache.size(), 1u);

    // A new cache is needed, as the first one already holds an entry for the longer body.bin.
    BodyFileCache fresh;
    // The index describes six bytes. With five, chunk 0 is still whole and chunk 1 loses its
    // second byte, and the call as a whole fails rather than returning the chunk that could be
    // read.
    write_file(dir() / "chunks" / "body.bin", artifact_.body.substr(0, 5));
    auto short_body = read_packed_chunk_bodies(id_, dir(), fresh, all_chunk_refs(*index));
    ASSERT_FALSE(short_body.has_value());
    EXPECT_EQ(short_body.error().to_string(), "stream artifact " + id_ + " payload body file is unreadable at " +
                                                  (dir() / "chunks" / "body.bin").string() +
                                                  ": event-stream packed body is shorter than its index");
    // The codec is changed after the index was loaded, so this refusal comes from the body reader
    // and not from the index check. The body file is still too short here, yet the codec is what
    // gets reported.
    index->chunks[0].codec = "lz4";
    BodyFileCache third;
    EXPECT_EQ(
        read_packed_chunk_bodies(id_, dir(), third, all_chunk_refs(*index)).error().to_string(),
        "stream artifact " + id_ + " payload index file is invalid: unsupported event-stream packed chunk codec lz4");
}

TEST_F(EventStreamFilesTest, TheReadCacheServesEachRevisionOnceAndEvictsTheOldest) {
    auto opened = open(id_);
    auto first = load_event_stream_packed_index(opened);
    ASSERT_TRUE(first.has_value()) << first.error().to_string();
    // A cache hit does not read the file again, even when it has changed.
    write_file(dir() / "chunks" / "packed-index.json.gz", "not gzip");
    auto again = load_event_stream_packed_index(opened);
    ASSERT_TRUE(again.has_value());
    // Compares addresses: a hit hands out the same index object, not an equal copy.
    EXPECT_EQ(again->get(), first->get());

    // A failed load stores nothing; 16 other revisions push the first one out.
    auto failing = opened;
    // A different unit count makes a different revision, so the load misses the cache and meets
    // the broken file.
    failing.manifest.payload_summary.unit_count = 1000;
    EXPECT_FALSE(load_event_stream_packed_index(failing).has_value());
    // Puts readable files back, as each of the loads below misses the cache and goes to disk.
    artifact_.write(dir());
    // Sixteen distinct counts on top of the first revision make 17, one more than the cache keeps.
    for (int n = 1; n <= 16; ++n) {
        auto other = opened;
        other.manifest.payload_summary.unit_count = n;
        ASSERT_TRUE(load_event_stream_packed_index(other).has_value());
    }
    EXPECT_EQ(storage_.read_cache()->packed_chunk_indexes.entries.size(), 16u);
    // Breaks the file again so that a hit and a reread can be told apart: the error below shows
    // that the first revision really was evicted.
    write_file(dir() / "chunks" / "packed-index.json.gz", "not gzip");
    auto reread = load_event_stream_packed_index(opened);
    ASSERT_FALSE(reread.has_value());
    EXPECT_EQ(reread.error().to_string(),
              "stream artifact " + id_ + " payload index file is invalid: incorrect header check");
    EXPECT_EQ((*first)->chunks.size(), 2u);  // the evicted index lives on for its holder
}

TEST_F(EventStreamFilesTest, RevisionTextNamesTheCatalogState) {
    auto opened = open(id_);
    // Sets one optional timestamp and leaves the other unset, so the expected text shows both
    // spellings, Some(7) and None.
    opened.manifest.descriptor_ref.descriptor_summary = "d";
    opened.manifest.payload_summary.first_timestamp = 7;
    opened.manifest.integrity_status.value = RuntimeStreamArtifactIntegrityStatusChecksumPresent{3};
    EXPECT_EQ(format_artifact_revision_text(opened),
              "capture=capture-000000000001;artifact=" + id_ +
                  ";kind=event_stream;format=event-stream:1;descriptor=d:0;payload=0:0:Some(7):None;state=Finalized;"
                  "integrity=ChecksumPresent { checksum_count: 3 }");
}

TEST_F(EventStreamFilesTest, DescriptorDocumentsAndTheTimelineFile) {
    auto documents = read_stream_descriptor_documents(id_, dir());
    ASSERT_TRUE(documents.has_value()) << documents.error().to_string();
    EXPECT_TRUE(documents->behavior_timeline.empty());

    // A timeline path that exists but cannot be read is an error, not "no lanes".
    fs::create_directories(dir() / "behavior-timeline.json");
    auto unreadable = read_stream_descriptor_documents(id_, dir());
    ASSERT_FALSE(unreadable.has_value());
    EXPECT_TRUE(std::holds_alternative<artifact_error::ArtifactFileUnreadable>(unreadable.error().value));
    fs::remove_all(dir() / "behavior-timeline.json");
    // Well-formed JSON whose content is not a valid timeline. Just the start of the message is
    // compared, as the rest depends on what the parser says.
    write_file(dir() / "behavior-timeline.json", "[1]");
    auto invalid = read_stream_descriptor_documents(id_, dir());
    ASSERT_FALSE(invalid.has_value());
    EXPECT_TRUE(invalid.error().to_string().starts_with("stream artifact " + id_ + " descriptor file is invalid: "));

    // The invalid timeline is still in place, so this also shows that a missing descriptor is
    // reported ahead of it.
    fs::remove(dir() / "descriptor.json");
    EXPECT_EQ(read_stream_descriptor_documents(id_, dir()).error().to_string(),
              "stream artifact " + id_ + " descriptor file is missing at " + (dir() / "descriptor.json").string());
}

TEST_F(EventStreamFilesTest, EntryPointsReadTheStream) {
    auto opened = open(id_);
    auto extent = read_event_stream_time_extent(opened);
    ASSERT_TRUE(extent.has_value()) << extent.error().to_string();
    // The last record lies at 200, and the exclusive end is one past it.
    EXPECT_EQ(*extent, (ProtocolPlorimethTimeExtent{100, 201}));
    auto recording = open_event_stream_recording(opened);
    ASSERT_TRUE(recording.has_value()) << recording.error().to_string();
    EXPECT_EQ(recording->recording.events.size(), 3u);
    EXPECT_EQ(recording->raster_start_sequence, std::nullopt);

    ProtocolPlorimethViewViewport viewport;
    // The first chunk ends at 105, before this window, so the record at 200 is the one match.
    viewport.visible_start_us = 150;
    viewport.visible_end_us = 300;
    viewport.plot_pixel_width = 100;
    auto overlay = project_event_stream_overlay(opened, viewport, {}, {});
    ASSERT_TRUE(overlay.has_value()) << overlay.error().to_string();
    EXPECT_EQ(overlay->matched_event_count, 1u);  // only the chunk in the window is loaded

    ProtocolEventStreamDumpBounds bounds;
    // Above the three records stored, so the limit cuts nothing off.
    bounds.record_count_limit = 10;
    auto window = read_event_stream_window(opened, bounds);
    ASSERT_TRUE(window.has_value()) << window.error().to_string();
    EXPECT_EQ(window->events.size(), 3u);
    EXPECT_EQ(read_event_stream_raster_views(opened).value().size(), 0u);

    auto descriptor = read_event_overlay_descriptor(opened);
    ASSERT_TRUE(descriptor.has_value()) << descriptor.error().to_string();
    EXPECT_EQ(descriptor->event_kinds.size(), 1u);

    // Kind, URI and folder are changed together so that the artifact still opens as a sample
    // stream, and the refusal comes from the event-stream reader's own check of the kind.
    catalog_.artifacts.at(id_).artifact_kind = RuntimeStreamArtifactKind::SampleStream;
    catalog_.artifacts.at(id_).artifact_uri = "artifact://sample-streams/" + id_;
    fs::create_directories(root_ / "replays" / "sample-streams" / id_);
    auto sample = open(id_);
    EXPECT_EQ(read_event_stream_time_extent(sample).error().to_string(),
              "stream artifact " + id_ + " has unsupported kind sample_stream");
}

}  // namespace
