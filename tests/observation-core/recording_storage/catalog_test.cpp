/*
 * Exercises the stream artifact catalog from its JSON file up to the lookups and id allocation
 * done in memory. The fixture tests write a catalog file into a temporary folder, load it through
 * one storage object, and compare the loaded catalog, the error text or the rewritten file. Other
 * tests build a catalog directly and call compaction, allocation, folder resolution or
 * finalization on it without any file. The rules covered are that counters may not lie behind the
 * numbers in use, that the order list matches the artifacts, and that cleaned artifacts vanish
 * from the file.
 */
#include "observation-core/recording_storage/catalog.h"

#include <gtest/gtest.h>

#include <fstream>

#include "observation-core/recording_storage/storage.h"
#include "tests/support/files.h"

namespace fs = std::filesystem;
using namespace stream_artifact;

namespace {

// Gives a test its own temporary root and helpers to build, write, read and load a catalog file
// there. Tests write raw text or a file struct first and then load, since nothing exists at
// catalog_path() until one of them writes it.
class CatalogTest : public ::testing::Test {
protected:
    void SetUp() override { storage_ = recording_storage::open_recording_storage_from_path(root_); }

    fs::path catalog_path() const { return stream_artifact_catalog_path(root_); }
    void write_text(const std::string& text) {
        // The parent folder must exist first: an ofstream creates a file but not its directories,
        // and the write would fail without a sign here.
        fs::create_directories(catalog_path().parent_path());
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // a load right after sees the full text. Binary mode keeps the bytes exact for the length
        // and byte comparisons.
        std::ofstream(catalog_path(), std::ios::binary) << text;
    }
    // Goes around the catalog's own write path, so a test can store states that the loader is
    // expected to refuse or repair.
    void write_file(const RuntimeStreamArtifactPersistentCatalogFile& file) {
        write_text(codec::write_json_pretty(file));
    }
    std::string read_text() {
        std::ifstream in(catalog_path(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Folds both outcomes into one string: "loaded" on success, otherwise the error text. A table
    // can then compare either with a single EXPECT_EQ.
    std::string load_error() {
        auto r = load_stream_artifact_catalog(storage_);
        return r ? std::string("loaded") : r.error().to_string();
    }

    // The id and the sequence are set apart from each other, so a test can make them disagree, as
    // in capture-000000000009 with sequence 3.
    static RuntimeStreamCaptureRecord capture(std::string id, std::uint64_t sequence) {
        RuntimeStreamCaptureRecord c;
        c.capture_id = std::move(id);
        c.sequence = sequence;
        return c;
    }
    // Builds a finalized manifest whose uri fits its id. Tests that need another publication state
    // overwrite it afterwards. A kind other than EventStream gets the sample-streams prefix.
    static RuntimeStreamArtifactManifest manifest(
        std::string id, std::string capture_id,
        RuntimeStreamArtifactKind kind = RuntimeStreamArtifactKind::SampleStream) {
        RuntimeStreamArtifactManifest m;
        // The uri has to be built before the id is moved into the manifest below; after that move
        // the parameter no longer reliably holds the id.
        m.artifact_uri = std::string(kind == RuntimeStreamArtifactKind::EventStream ? "artifact://event-streams/"
                                                                                    : "artifact://sample-streams/") +
                         id;
        m.artifact_id = std::move(id);
        m.capture_id = std::move(capture_id);
        m.artifact_kind = kind;
        m.format_id = "sample-stream";
        m.format_version = 1;
        m.publication_state.value = RuntimeStreamArtifactPublicationStateFinalized{};
        return m;
    }
    // Derives the artifact order from the artifacts in the order given, so the two agree unless a
    // test edits one of them later. The counters are taken as passed, with no check against the
    // records.
    static RuntimeStreamArtifactPersistentCatalogFile file_with(std::vector<RuntimeStreamCaptureRecord> captures,
                                                                std::vector<RuntimeStreamArtifactManifest> artifacts,
                                                                std::uint64_t next_capture,
                                                                std::uint64_t next_artifact) {
        RuntimeStreamArtifactPersistentCatalogFile f;
        f.schema_version = 1;
        f.next_capture_sequence = next_capture;
        f.next_artifact_sequence = next_artifact;
        f.captures = std::move(captures);
        // Runs before the artifacts are moved into the file, because the ids are copied from the
        // parameter.
        for (const auto& a : artifacts) f.artifact_order.push_back(a.artifact_id);
        f.artifacts = std::move(artifacts);
        return f;
    }

    // Declared first since root_ is initialized from its path, and members are initialized in
    // declaration order. It is also destroyed last, after the storage that works inside it.
    test_support::TempFolder folder_{"catalog"};
    fs::path root_ = folder_.path;
    // Placeholder value that SetUp replaces with a storage opened on root_ before the test body
    // runs.
    recording_storage::RecordingStorage storage_ = recording_storage::open_recording_storage("");
};

// Loading is a read: a missing file gives zero counters and no captures, and the last check makes
// sure the load did not create the file as a side effect.
TEST_F(CatalogTest, MissingFileIsAnEmptyCatalogAndWritesNothing) {
    auto c = load_stream_artifact_catalog(storage_);
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->captures.empty());
    EXPECT_EQ(c->next_capture_sequence, 0u);
    EXPECT_EQ(c->next_artifact_sequence, 0u);
    EXPECT_FALSE(fs::exists(catalog_path()));
}

// Each row breaks one rule of the file and expects the exact error text, including the path. Rows
// keep their other parts consistent so that the intended check is the one that answers.
TEST_F(CatalogTest, RefusedFiles) {
    const std::string path = catalog_path().string();
    struct Case {
        const char* name;
        RuntimeStreamArtifactPersistentCatalogFile file;
        std::string error;
    };
    // An otherwise empty catalog, so the version number is the one thing that can be refused.
    auto schema2 = file_with({}, {}, 0, 0);
    schema2.schema_version = 2;
    // One artifact listed twice in the order. The artifact itself stays unique, which separates
    // this error from the duplicate artifact id row.
    auto order_twice = file_with({capture("capture-000000000001", 1)},
                                 {manifest("sample-000000000001", "capture-000000000001")}, 1, 1);
    order_twice.artifact_order.push_back("sample-000000000001");
    // The opposite fault: the artifact exists but the order list is empty, so it would have no
    // place in the catalog.
    auto order_missing = file_with({capture("capture-000000000001", 1)},
                                   {manifest("sample-000000000001", "capture-000000000001")}, 1, 1);
    order_missing.artifact_order.clear();
    // In the capture regression row the record has sequence 3 but its id ends in 9. The error says
    // observed 9 against next 8, so the number in the id counts as well as the sequence field.
    // Artifacts have no such field here: x-y-5 is observed as 5 against next 4.
    const Case cases[] = {
        {"schema", schema2, "stream artifact catalog file " + path + " uses unsupported schema version 2"},
        {"capture regression", file_with({capture("capture-000000000009", 3)}, {}, 8, 0),
         "stream artifact catalog file " + path + " has capture sequence regression: next 8, observed 9"},
        {"duplicate capture", file_with({capture("capture-1", 1), capture("capture-1", 1)}, {}, 1, 0),
         "stream artifact catalog file " + path + " has duplicate capture id capture-1"},
        {"unknown capture", file_with({capture("capture-1", 1)}, {manifest("sample-1", "capture-2")}, 1, 1),
         "stream artifact catalog file " + path +
             " is malformed: artifact sample-1 references unknown capture capture-2"},
        {"artifact regression", file_with({capture("capture-1", 1)}, {manifest("x-y-5", "capture-1")}, 1, 4),
         "stream artifact catalog file " + path + " has artifact sequence regression: next 4, observed 5"},
        {"duplicate artifact",
         file_with({capture("capture-1", 1)}, {manifest("sample-1", "capture-1"), manifest("sample-1", "capture-1")}, 1,
                   1),
         "stream artifact catalog file " + path + " has duplicate artifact id sample-1"},
        {"order twice", order_twice,
         "stream artifact catalog file " + path + " has invalid order for artifact id sample-000000000001"},
        {"order missing", order_missing,
         "stream artifact catalog file " + path + " is malformed: artifact order does not cover all catalog artifacts"},
    };
    // Every row overwrites the same path, so the storage sees a changing file; the name is printed
    // to tell which row failed.
    for (const auto& c : cases) {
        write_file(c.file);
        EXPECT_EQ(load_error(), c.error) << c.name;
    }
}

// Pins how the number at the end of an artifact id is read. Unlike capture ids, an artifact id
// without a readable number makes the whole file malformed.
TEST_F(CatalogTest, MalformedArtifactIds) {
    const std::string path = catalog_path().string();
    // These cover no dash, nothing after the dash, a sign without digits, a trailing letter, and
    // twenty nines. The last is 99999999999999999999, above the 64-bit maximum of
    // 18446744073709551615, so it must be refused and not wrap around.
    for (std::string id :
         std::vector<std::string>{"event", "event-", "event-+", "event-1x", "event-" + std::string(20, '9')}) {
        write_file(file_with({capture("capture-1", 1)}, {manifest(id, "capture-1")}, 1, 1));
        EXPECT_EQ(load_error(),
                  "stream artifact catalog file " + path + " is malformed: artifact id " + id + " is malformed");
    }
    // Accepted forms: the number follows the last dash, a plus sign before digits is allowed, and
    // leading zeros do not count as overflow however long the text is. The counter is 5, which
    // equals the highest number used here and is therefore no regression.
    for (std::string id : std::vector<std::string>{"x-y-5", "event-+3", "event-0000000000000000000000000005"}) {
        write_file(file_with({capture("capture-1", 1)}, {manifest(id, "capture-1")}, 1, 5));
        EXPECT_EQ(load_error(), "loaded") << id;
    }
}

// Capture ids may be free text such as current-recording. An unreadable number is no error; the id
// then just adds nothing to the sequence check.
TEST_F(CatalogTest, CaptureIdsWithoutANumberLoad) {
    for (const char* id : {"capture-", "capture-+", "capture-12a", "current-recording"}) {
        write_file(file_with({capture(id, 0)}, {}, 0, 0));
        EXPECT_EQ(load_error(), "loaded") << id;
    }
    // The plus sign is read here too: capture-+12 counts as 12 although the sequence field is 0,
    // so a next value of 11 is behind it.
    write_file(file_with({capture("capture-+12", 0)}, {}, 11, 0));
    EXPECT_NE(load_error().find("next 11, observed 12"), std::string::npos);
    // The counter holds the last number handed out, so equality with the highest number in use is
    // valid. The same record with a next value of 8 is refused in RefusedFiles.
    write_file(file_with({capture("capture-000000000009", 3)}, {}, 9, 0));
    EXPECT_EQ(load_error(), "loaded");
}

TEST_F(CatalogTest, EmptyOrBrokenFileIsMalformed) {
    write_text("");
    EXPECT_EQ(load_error(), "stream artifact catalog file " + catalog_path().string() +
                                " is malformed: EOF while parsing a value at line 1 column 0");
}

// Loading adds a diagnostic to an artifact still marked temporary. Saving and loading again must
// keep that diagnostic at one, or the list would grow with every reload.
TEST_F(CatalogTest, StaleTemporaryIsMarkedOnceAcrossReloads) {
    auto m = manifest("sample-1", "capture-1");
    m.publication_state.value = RuntimeStreamArtifactPublicationStateTemporary{};
    write_file(file_with({capture("capture-1", 1)}, {m}, 1, 1));
    auto first = load_stream_artifact_catalog(storage_);
    ASSERT_TRUE(first);
    // An ASSERT, because the next line reads element 0 and an empty list would make that access
    // invalid.
    ASSERT_EQ(first->artifacts.at("sample-1").diagnostics.size(), 1u);
    EXPECT_EQ(first->artifacts.at("sample-1").diagnostics[0].code, "stream_artifact_stale_temporary_on_reload");
    // Stores the diagnostic in the file, so the second load meets an artifact that is already
    // marked.
    ASSERT_TRUE(persist_stream_artifact_catalog(storage_, *first));
    auto second = load_stream_artifact_catalog(storage_);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->artifacts.at("sample-1").diagnostics.size(), 1u);
}

// A load drops artifacts in the cleaned state. Here capture-1 has no other artifact and goes with
// it, while capture-2 stays, and the shortened catalog is saved at once.
TEST_F(CatalogTest, CleanedArtifactsAreCompactedAwayWithTheirCaptureAndTheFileRewritten) {
    auto cleaned = manifest("sample-1", "capture-1");
    cleaned.publication_state.value = RuntimeStreamArtifactPublicationStateCleaned{"gone"};
    auto kept = manifest("sample-2", "capture-2");
    kept.payload_summary.byte_count = 40;
    auto c1 = capture("capture-1", 1);
    RuntimeStreamCaptureLogicalTrack track;
    track.track_id = "t";
    RuntimeStreamCaptureTrackGeneration gen;
    gen.generation_id = "g";
    // The capture refers to the cleaned artifact through a track generation. That reference must
    // neither keep the capture alive nor leave the id behind in the file.
    gen.artifact_id = "sample-1";
    track.generations.push_back(gen);
    c1.logical_tracks.push_back(track);
    write_file(file_with({c1, capture("capture-2", 2)}, {cleaned, kept}, 2, 2));
    auto c = load_stream_artifact_catalog(storage_);
    ASSERT_TRUE(c);
    ASSERT_EQ(c->captures.size(), 1u);
    EXPECT_EQ(c->captures[0].capture_id, "capture-2");
    EXPECT_EQ(c->artifact_order, std::vector<std::string>{"sample-2"});
    // A warning here would mean trouble that did not stop the load, so an empty list is checked
    // before looking at the file.
    EXPECT_TRUE(c->warnings.empty());
    // The compaction reached the file.
    EXPECT_EQ(read_text().find("sample-1"), std::string::npos);
}

// Compacts a catalog in memory and checks that the capture's counters are rebuilt from the
// artifacts that remain, not adjusted from their old values.
TEST_F(CatalogTest, CompactionRecomputesCountersOfAffectedCaptures) {
    RuntimeStreamArtifactCatalog catalog;
    auto c = capture("capture-1", 1);
    // A deliberately wrong old count. Subtracting the one removed artifact would give 98; the
    // expected 4 comes only from counting again.
    c.prepared_artifact_count = 99;
    catalog.captures.push_back(c);
    // Enters the manifest in both the order list and the map, which have to name the same ids. The
    // id goes into the order list before the manifest is moved.
    auto add = [&](RuntimeStreamArtifactManifest m) {
        catalog.artifact_order.push_back(m.artifact_id);
        catalog.artifacts.emplace(m.artifact_id, std::move(m));
    };
    auto cleaned = manifest("sample-1", "capture-1");
    cleaned.publication_state.value = RuntimeStreamArtifactPublicationStateCleaned{"x"};
    add(cleaned);
    auto fin = manifest("sample-2", "capture-1");
    // Together with the 5 bytes of sample-3 the sum would pass the 64-bit limit and wrap to 4. The
    // expected total stays at UINT64_MAX.
    fin.payload_summary.byte_count = UINT64_MAX;
    add(fin);
    auto fin2 = manifest("sample-3", "capture-1");
    fin2.payload_summary.byte_count = 5;
    add(fin2);
    auto rejected = manifest("sample-4", "capture-1");
    rejected.publication_state.value = RuntimeStreamArtifactPublicationStateRejected{"full"};
    // The diagnostic goes with the rejection: this one artifact is expected to raise both the
    // rejected count and the pressure rejection count.
    rejected.diagnostics.push_back({"c", "m", true, false});
    add(rejected);
    auto aborted = manifest("sample-5", "capture-1");
    aborted.publication_state.value = RuntimeStreamArtifactPublicationStateAborted{"stop"};
    add(aborted);
    auto removed = compact_stream_artifact_catalog(catalog);
    // The pair is artifacts removed, then captures removed. The capture stays because four of its
    // five artifacts are left.
    EXPECT_EQ(removed, (std::pair<std::size_t, std::size_t>{1, 0}));
    const auto& r = catalog.captures[0];
    // Four remain: two finalized, one rejected and one aborted. The cleaned artifact is in none of
    // the counts.
    EXPECT_EQ(r.prepared_artifact_count, 4u);
    EXPECT_EQ(r.finalized_artifact_count, 2u);
    EXPECT_EQ(r.rejected_artifact_count, 1u);
    EXPECT_EQ(r.aborted_artifact_count, 1u);
    EXPECT_EQ(r.pressure_rejection_count, 1u);
    EXPECT_EQ(r.finalized_payload_bytes, UINT64_MAX);  // saturates
}

// Writing filters what goes to disk without changing the caller's catalog, in contrast to
// compact_stream_artifact_catalog, which edits it in place.
TEST_F(CatalogTest, WritingLeavesCleanedArtifactsInMemoryButNotInTheFile) {
    RuntimeStreamArtifactCatalog catalog;
    catalog.captures.push_back(capture("capture-1", 1));
    auto cleaned = manifest("sample-1", "capture-1");
    cleaned.publication_state.value = RuntimeStreamArtifactPublicationStateCleaned{"x"};
    catalog.artifact_order.push_back("sample-1");
    catalog.artifacts.emplace("sample-1", cleaned);
    catalog.next_capture_sequence = 1;
    catalog.next_artifact_sequence = 1;
    ASSERT_TRUE(write_stream_artifact_catalog_file(catalog_path(), catalog));
    // Still one artifact in memory after the write, so callers that hold the catalog do not lose
    // entries by saving it.
    EXPECT_EQ(catalog.artifacts.size(), 1u);
    auto back = load_stream_artifact_catalog(storage_);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->artifacts.empty());
    // A successful write must not leave a file with the .tmp suffix beside the catalog.
    EXPECT_FALSE(fs::exists(catalog_path().string() + ".tmp"));
}

// Loads through one storage reuse the last parse only for the very same
// bytes: a file rewritten in place, even to the same length within one tick
// of the file clock, is parsed again, and a broken one fails.
TEST_F(CatalogTest, ALoadAfterTheFileChangedReadsItAnew) {
    const auto m = manifest("sample-1", "capture-1");
    write_file(file_with({capture("capture-1", 1)}, {m}, 1, 1));
    const std::string first_text = read_text();
    auto first = load_stream_artifact_catalog(storage_);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->next_capture_sequence, 1u);

    // Changing the counter from 1 to 2 keeps the digit count, so the new file has the same length
    // as the old one. A reuse check by size and time alone could take it for the old file.
    write_file(file_with({capture("capture-1", 1)}, {m}, 2, 1));
    // Guards the test itself: with a different length it would no longer cover the hard case.
    ASSERT_EQ(read_text().size(), first_text.size());
    auto second = load_stream_artifact_catalog(storage_);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->next_capture_sequence, 2u);

    // Back to the first bytes after another version was loaded. The result must match these bytes
    // again, whether it is parsed or reused.
    write_text(first_text);
    auto again = load_stream_artifact_catalog(storage_);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->next_capture_sequence, 1u);
    EXPECT_EQ(codec::write_json_pretty(again->captures), codec::write_json_pretty(first->captures));

    // Dropping the last byte cuts the closing part of the JSON. The load must fail even though a
    // good parse of nearly the same text came before.
    write_text(first_text.substr(0, first_text.size() - 1));
    EXPECT_NE(load_error(), "loaded");
}

// Persists a catalog with freshly allocated ids, loads it, persists it again and expects identical
// bytes. A load that changed a field, an order or a default would show up as a difference.
TEST_F(CatalogTest, RoundTripIsByteStable) {
    RuntimeStreamArtifactCatalog catalog;
    // Counters start at 0 and are raised before use, so the first id carries 1.
    auto rec = allocate_capture_record(catalog, std::string("run"), std::nullopt);
    EXPECT_EQ(rec.capture_id, "capture-000000000001");
    // Allocation just hands out the id. Entering it in the order list and the map is the caller's
    // task, done in the next steps.
    const std::string id = allocate_artifact_id(catalog, RuntimeStreamArtifactKind::SampleStream);
    EXPECT_EQ(id, "sample-000000000001");
    catalog.artifact_order.push_back(id);
    catalog.artifacts.emplace(id, manifest(id, rec.capture_id));
    ASSERT_TRUE(persist_stream_artifact_catalog(storage_, catalog));
    const std::string first = read_text();
    auto loaded = load_stream_artifact_catalog(storage_);
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(persist_stream_artifact_catalog(storage_, *loaded));
    EXPECT_EQ(read_text(), first);
    // The file ends with the JSON itself, without a final line break.
    EXPECT_NE(first.back(), '\n');
}

// The width of twelve digits is a minimum: 999999999999 plus 1 gives thirteen digits and must be
// neither cut nor wrapped.
TEST(CatalogIds, AllocationPadsToTwelveDigitsAndGrowsBeyond) {
    RuntimeStreamArtifactCatalog catalog;
    catalog.next_capture_sequence = 999999999999ULL;
    EXPECT_EQ(allocate_capture_record(catalog, std::nullopt, std::nullopt).capture_id, "capture-1000000000000");
    // Artifact kinds share one counter, so the event stream takes 1 and the derived JSON artifact
    // takes 2. Captures count apart, since the large capture number above has no effect here.
    EXPECT_EQ(allocate_artifact_id(catalog, RuntimeStreamArtifactKind::EventStream), "event-000000000001");
    EXPECT_EQ(allocate_artifact_id(catalog, RuntimeStreamArtifactKind::DerivedJson), "derived_json-000000000002");
}

// Maps a manifest to its folder only when the uri is exactly the prefix for its kind plus its own
// id. No folder needs to exist, as the paths are merely composed and compared.
TEST(StreamArtifactFolder, UriMustNameExactlyTheArtifact) {
    const fs::path root = "/lib";
    RuntimeStreamArtifactManifest m;
    m.artifact_id = "sample-000000000002";
    m.artifact_kind = RuntimeStreamArtifactKind::SampleStream;
    struct Case {
        std::optional<std::string> uri;
        RuntimeStreamArtifactKind kind;
        std::string expected;  // folder or error text
    };
    // The refused uris differ from the right one in a single respect: another id, a trailing
    // slash, or the prefix of another kind. A missing uri has its own message, and a derived_json
    // artifact is refused for its kind even though it has a uri.
    const Case cases[] = {
        {"artifact://sample-streams/sample-000000000002", RuntimeStreamArtifactKind::SampleStream,
         "/lib/replays/sample-streams/sample-000000000002"},
        {"artifact://sample-streams/sample-000000000003", RuntimeStreamArtifactKind::SampleStream,
         "stream artifact sample-000000000002 has non-runtime-owned artifact uri "
         "artifact://sample-streams/sample-000000000003"},
        {"artifact://sample-streams/sample-000000000002/", RuntimeStreamArtifactKind::SampleStream,
         "stream artifact sample-000000000002 has non-runtime-owned artifact uri "
         "artifact://sample-streams/sample-000000000002/"},
        {"artifact://event-streams/sample-000000000002", RuntimeStreamArtifactKind::SampleStream,
         "stream artifact sample-000000000002 has non-runtime-owned artifact uri "
         "artifact://event-streams/sample-000000000002"},
        {std::nullopt, RuntimeStreamArtifactKind::EventStream,
         "stream artifact sample-000000000002 has no runtime-owned artifact uri"},
        {"anything", RuntimeStreamArtifactKind::DerivedJson,
         "stream artifact sample-000000000002 has unsupported kind derived_json"},
    };
    // The id stays fixed while uri and kind change per row, so the expected texts can name the
    // same artifact throughout.
    for (const auto& c : cases) {
        m.artifact_uri = c.uri;
        m.artifact_kind = c.kind;
        auto r = stream_artifact_folder(root, m);
        EXPECT_EQ(r ? r->string() : r.error().to_string(), c.expected);
    }
}

// The lookup reports an unknown id as an error and gives no entry for it. The text carries the
// prefix of the wrapped catalog error.
TEST(CatalogLookups, MutableLookupReportsUnknownIds) {
    RuntimeStreamArtifactCatalog catalog;
    auto r = get_artifact_manifest_mut(catalog, "event-000000000004");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().to_string(), "catalog error: unknown artifact id event-000000000004");
}

// Covers the three results for the capture named current-recording: removed when it has no
// content, renamed to a new capture id when it has some, and nullopt when the catalog has no such
// capture.
TEST(CurrentRecording, FinalizationRemovesEmptyOrNamesWithAFreshId) {
    RuntimeStreamArtifactCatalog empty;
    RuntimeStreamCaptureRecord current;
    current.capture_id = "current-recording";
    empty.captures.push_back(current);
    EXPECT_EQ(finalize_current_recording_capture(empty), CurrentRecordingInspection::empty);
    EXPECT_TRUE(empty.captures.empty());

    RuntimeStreamArtifactCatalog busy;
    busy.captures.push_back(current);
    RuntimeStreamCaptureRecord taken;
    taken.capture_id = "capture-000000000008";
    busy.captures.push_back(taken);
    // The counter lags behind the ids in use on purpose. The next candidate is 8, which another
    // capture already has, so the search moves on to 9.
    busy.next_capture_sequence = 7;
    RuntimeStreamArtifactManifest m;
    m.artifact_id = "event-1";
    m.capture_id = "current-recording";
    // This artifact refers to the current recording and is what makes it count as having content;
    // the capture record itself is still empty.
    busy.artifacts.emplace("event-1", m);
    busy.artifact_order.push_back("event-1");
    EXPECT_EQ(finalize_current_recording_capture(busy), CurrentRecordingInspection::has_content);
    EXPECT_EQ(busy.captures[0].capture_id, "capture-000000000009");  // 8 was taken
    EXPECT_EQ(busy.captures[0].sequence, 9u);
    // Artifacts refer to their capture by id, so they have to be renamed with it. Otherwise the
    // next load would refuse the file for an unknown capture.
    EXPECT_EQ(busy.artifacts.at("event-1").capture_id, "capture-000000000009");

    RuntimeStreamArtifactCatalog none;
    EXPECT_EQ(finalize_current_recording_capture(none), std::nullopt);
}

}  // namespace
