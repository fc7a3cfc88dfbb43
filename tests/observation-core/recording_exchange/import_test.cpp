/*
 * Exports a capture from a small library and imports it again, intact or damaged, checking the
 * result in memory and on disk. The fixture writes the package once and keeps its parsed parts;
 * tests change a copy of those parts, write it over the package file and import that. The refusal
 * tests compare the exact error text, which also pins down the order of the checks, and the table
 * of corrupt packages compares the library folder with its state before. The last test runs the
 * entry copier alone, with lambdas in place of the archive and the disk.
 */
#include "observation-core/recording_exchange/import.h"

#include <gtest/gtest.h>

#include <functional>

#include "exchange_fixture.h"
#include "observation-core/common/encoding.h"
#include "observation-core/recording_exchange/export.h"
#include "observation-core/recording_exchange/package_entry.h"
#include "observation-core/recording_exchange/package_format.h"
#include "observation-core/stream_artifact/event_stream_index.h"

namespace {

using namespace exchange_test;
using namespace recording_exchange;

// Sets an entry's bytes and keeps its files element truthful.
void set_entry(PackageParts& parts, const std::string& name, const std::string& bytes) {
    // A name that is not there yet is added to both lists, so the same call can replace an entry
    // or bring in a new one. Because size and digest are recomputed, the altered bytes pass the
    // size and checksum checks and reach the later check a case is about.
    bool found = false;
    for (auto& [n, b] : parts.entries)
        if (n == name) b = bytes, found = true;
    if (!found) parts.entries.emplace_back(name, bytes);
    for (auto& f : parts.metadata.files)
        if (f.path == name) {
            f.size = bytes.size();
            f.sha256 = sha256_hex(bytes);
            return;
        }
    parts.metadata.files.push_back({name, bytes.size(), sha256_hex(bytes)});
}

// These are paths inside the package and carry the ids of the exported capture. Refusals name
// entries by them, even though the import gives the artifacts new ids.
const std::string kSampleChunk = "artifacts/sample-000000000001/frames/chunk-0.bin";
const std::string kSampleDescriptor = "artifacts/sample-000000000001/descriptor.json";
const std::string kSampleIndex = "artifacts/sample-000000000001/frames/packed-index.json";

// The import does not update lib_; it returns the new catalog and store. A test that imports twice
// has to copy them back itself, while a refused import leaves the fixture ready for the next case.
class ImportFixture : public ::testing::Test {
protected:
    void SetUp() override {
        lib_ = build_library(lib_dir_.path);
        package_ = out_dir_.path / "run.rcrd";
        auto size = check_export_destination(lib_.storage, lib_.catalog, lib_.store.records, kCaptureId, package_);
        ASSERT_TRUE(size) << size.error().to_string();
        good_ = read_package(package_);
    }
    std::expected<ImportResult, ExchangeError> import(const fs::path& source) {
        return import_recording_package(lib_.storage, lib_.catalog, lib_.store, source);
    }
    TempFolder lib_dir_, out_dir_;
    Library lib_;
    fs::path package_;
    PackageParts good_;
};

TEST_F(ImportFixture, RoundTripGivesFreshIdentitiesAndIdenticalFiles) {
    const Snapshot before = snapshot(lib_dir_.path);
    auto result = import(package_);
    ASSERT_TRUE(result) << result.error().to_string();
    // The library already holds capture 1 and artifacts 1 and 2, so the import takes capture 2 and
    // artifacts 3 and 4.
    EXPECT_EQ(result->capture_id, "capture-000000000002");
    EXPECT_FALSE(fs::exists(recording_import_folder(lib_dir_.path)));

    // What the result says is what the disk holds.
    Library after{lib_.storage, {}, {}};
    // The catalog and store start empty and are filled from the disk here, so the comparisons
    // below fail if the import returned something it did not save.
    after.reload();
    EXPECT_EQ(after.catalog.captures, result->catalog.captures);
    EXPECT_EQ(after.catalog.artifact_order, result->catalog.artifact_order);
    EXPECT_EQ(after.store.records, result->store.records);
    // The counters hold the last numbers used, not the next free ones.
    EXPECT_EQ(after.catalog.next_capture_sequence, 2u);
    EXPECT_EQ(after.catalog.next_artifact_sequence, 4u);

    // The first capture and its files are untouched.
    EXPECT_EQ(after.catalog.captures[0], lib_.catalog.captures[0]);
    const Snapshot now = snapshot(lib_dir_.path);
    for (const auto& [path, bytes] : before) {
        // The import adds to the catalog, the records and the artifact folders, so those paths are
        // left out and the other files are compared byte for byte. The lookup with at throws if
        // one of them has disappeared, which fails the test too.
        if (path.find("artifacts") == std::string::npos && path.find("catalog.json") == std::string::npos &&
            path.find("records.json") == std::string::npos) {
            EXPECT_EQ(now.at(path), bytes) << path;
        }
    }

    const auto& capture = after.catalog.captures[1];
    EXPECT_EQ(capture.capture_id, "capture-000000000002");
    EXPECT_EQ(capture.sequence, 2u);
    EXPECT_FALSE(capture.workflow_run_id);
    EXPECT_FALSE(capture.folder_id);
    EXPECT_EQ(capture.name, "Bench run");
    EXPECT_EQ(capture.recorded_at, "2026-01-02T03:04:05Z");
    ASSERT_EQ(capture.logical_tracks.size(), 2u);
    EXPECT_EQ(capture.logical_tracks[0].generations[0].artifact_id, "sample-000000000003");
    EXPECT_EQ(capture.logical_tracks[1].generations[0].artifact_id, "event-000000000004");
    const auto& sample = after.catalog.artifacts.at("sample-000000000003");
    const auto& event = after.catalog.artifacts.at("event-000000000004");
    // A track's revision is the short form, built from format version 2, 3 units and 12 bytes. A
    // generation's revision also spells out the capture and artifact ids, so it has to be built
    // anew from the new identities; a copied one would still name capture 1.
    EXPECT_EQ(capture.logical_tracks[0].content_revision, stream_artifact::format_artifact_revision_text(sample));
    EXPECT_EQ(capture.logical_tracks[0].content_revision, "sample-stream:2:3:12:None:None:NotChecked");
    EXPECT_EQ(capture.logical_tracks[1].generations[0].content_revision,
              "capture=capture-000000000002;artifact=event-000000000004;kind=event_stream;format=event-stream:1;"
              "descriptor=summary:10;payload=3:12:None:None;state=Finalized;integrity=NotChecked");
    EXPECT_EQ(sample.capture_id, "capture-000000000002");
    EXPECT_EQ(sample.artifact_uri, "artifact://sample-streams/sample-000000000003");
    EXPECT_EQ(sample.descriptor_ref.descriptor_uri, "artifact://sample-streams/sample-000000000003/descriptor.json");
    EXPECT_EQ(sample.retention_class, RuntimeStreamArtifactRetentionClass::Pinned);
    ASSERT_EQ(event.correlation_refs.size(), 1u);
    // The event's correlation pointed at the sample in the package and has to follow it to its new
    // id, or it would lead to the original recording's sample.
    EXPECT_EQ(event.correlation_refs[0].target_id, "sample-000000000003");
    EXPECT_EQ(event.correlation_refs[0].target_uri, "artifact://sample-streams/sample-000000000003");

    // Files arrive byte for byte, plus the manifest.txt the import writes.
    const auto sample_folder = stream_artifact::sample_stream_artifact_folder(lib_dir_.path, "sample-000000000003");
    for (const auto& [rel, bytes] : sample_artifact_files()) EXPECT_EQ(read_file(sample_folder / rel), bytes) << rel;
    const auto event_folder = stream_artifact::event_stream_artifact_folder(lib_dir_.path, "event-000000000004");
    for (const auto& [rel, bytes] : event_artifact_files()) EXPECT_EQ(read_file(event_folder / rel), bytes) << rel;
    EXPECT_EQ(read_file(sample_folder / "manifest.txt"),
              "artifact_id=sample-000000000003\nartifact_uri=artifact://sample-streams/sample-000000000003\n"
              "capture_id=capture-000000000002\nkind=sample_stream\nformat_id=sample-stream\nformat_version=2\n"
              "descriptor_uri=artifact://sample-streams/sample-000000000003/descriptor.json\npayload_unit_count=3\n"
              "payload_byte_count=12\nderived_json_sidecar_stored=false\n");

    // Publications: the library's three records, then the two rewritten ones.
    ASSERT_EQ(after.store.records.size(), 5u);
    // Tokens and sessions are numbered from 0 for each import and do not continue from the
    // library's three records: the records at positions 3 and 4 get tokens 0 and 1. The new
    // capture id in the record and session ids keeps them apart from those of other imports.
    const auto& first = after.store.records[3];
    EXPECT_EQ(first.record_id, "import-capture-000000000002-000000000000");
    EXPECT_EQ(first.session_id, "import-capture-000000000002-session-0");
    EXPECT_EQ(first.ordering_token, "00000000000000000000");
    const auto& second = after.store.records[4];
    EXPECT_EQ(second.session_id, "import-capture-000000000002-session-1");
    EXPECT_EQ(second.ordering_token, "00000000000000000001");
    const auto& ref = std::get<ProtocolObservationArtifactReference>(second.payload.value);
    EXPECT_EQ(ref.artifact_id, "event-000000000004");
    EXPECT_EQ(ref.uri, "artifact://event-streams/event-000000000004");
}

TEST_F(ImportFixture, ReimportAndReexportOfAnImportedCapture) {
    auto first = import(package_);
    ASSERT_TRUE(first) << first.error().to_string();
    // Without these two lines the second import would start from the old catalog and hand out
    // capture 2 and artifacts 3 and 4 again, whose folders now exist.
    lib_.catalog = first->catalog;
    lib_.store = first->store;
    auto second = import(package_);
    ASSERT_TRUE(second) << second.error().to_string();
    EXPECT_EQ(second->capture_id, "capture-000000000003");
    EXPECT_EQ(second->catalog.captures.size(), 3u);
    EXPECT_EQ(second->catalog.captures[1], first->catalog.captures[1]);

    // The re-export carries the manifest.txt files the import wrote.
    lib_.catalog = second->catalog;
    lib_.store = second->store;
    const auto again = out_dir_.path / "again.rcrd";
    ASSERT_TRUE(
        check_export_destination(lib_.storage, lib_.catalog, lib_.store.records, "capture-000000000003", again));
    const auto parts = read_package(again);
    // Each artifact has its three original files and the manifest.txt from the import, so two
    // artifacts make eight. The sample is number 5 because the first import used 3 and 4 and the
    // second 5 and 6.
    EXPECT_EQ(parts.metadata.files.size(), 8u);
    EXPECT_EQ(parts.metadata.files[1].path, "artifacts/sample-000000000005/frames/chunk-0.bin");
    EXPECT_EQ(parts.metadata.files[3].path, "artifacts/sample-000000000005/manifest.txt");
    EXPECT_TRUE(parts.metadata.artifacts[0].shallow_valid);

    // It imports into an empty session storage as that storage's first capture.
    TempFolder session_dir;
    // Numbers come from the receiving storage and not from the package, so capture 3 with sample 5
    // becomes capture 1 with sample 1 in an empty storage.
    const auto session = recording_storage::open_recording_storage_from_path(session_dir.path);
    auto into_session = import_recording_package(session, stream_artifact::new_stream_artifact_catalog(),
                                                 recording_storage::new_empty_observation_store(), again);
    ASSERT_TRUE(into_session) << into_session.error().to_string();
    EXPECT_EQ(into_session->capture_id, "capture-000000000001");
    EXPECT_TRUE(fs::exists(stream_artifact::sample_stream_artifact_folder(session_dir.path, "sample-000000000001") /
                           "frames/chunk-0.bin"));
}

// An artifact the package holds no files of, not marked readable, is kept
// without a folder, unless the recording's description reads it: no open of
// such a recording could show anything, so it is refused naming the entry.
TEST_F(ImportFixture, ArtifactMarkedNotReadableWithoutFilesIsImportedWithoutFolderUnlessDescribed) {
    struct Case {
        const char* what;
        bool replayed;  // a track of the capture replays it
        std::string error;
    };
    // The refusal first: it leaves the library as it was for the import after.
    const Case cases[] = {
        {"the recording's own event stream", true,
         "stream artifact descriptor file is missing at artifacts/event-000000000002/descriptor.json"},
        {"replayed by no track", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PackageParts parts = good_;
        // The entries and their files elements have to go together; removing one side alone would
        // be refused as a list that does not match.
        std::erase_if(parts.entries, [](const auto& e) { return e.first.starts_with("artifacts/event-"); });
        std::erase_if(parts.metadata.files, [](const auto& f) { return f.path.starts_with("artifacts/event-"); });
        // Index 1 is the event. Left marked as readable, it would be refused for its missing files
        // before the question of tracks came up.
        parts.metadata.artifacts[1].shallow_valid = false;
        if (!c.replayed)
            std::erase_if(parts.metadata.capture.logical_tracks, [](const auto& track) {
                return track.stream_kind == RuntimeStreamArtifactKind::EventStream;
            });
        write_package(package_, parts);
        auto result = import(package_);
        if (!c.error.empty()) {
            ASSERT_FALSE(result);
            EXPECT_EQ(result.error().to_string(), c.error);
            EXPECT_FALSE(fs::exists(recording_import_folder(lib_dir_.path)));
            continue;
        }
        ASSERT_TRUE(result) << result.error().to_string();
        // The artifact still takes number 4 and stays in the catalog, although it has no folder.
        // The refused import before it used up no numbers, because the fixture's catalog was not
        // changed.
        EXPECT_TRUE(result->catalog.artifacts.count("event-000000000004"));
        EXPECT_FALSE(fs::exists(stream_artifact::event_stream_artifact_folder(lib_dir_.path, "event-000000000004")));
    }
}

// Every refusal leaves the library byte for byte as it was, without an import folder.
// Kept whole: a table of cases; its rows read best side by side.
TEST_F(ImportFixture, CorruptPackagesAreRefusedWithTheirExactText) {
    const auto import_root = recording_import_folder(lib_dir_.path);
    using Build = std::function<void(PackageParts&, std::vector<RawEntry>&, std::string & metadata)>;
    struct Case {
        const char* name;
        // A build function may edit the parts, fill the raw list when it needs file modes or a
        // certain order, or replace the metadata text. One that copies the entries to the raw list
        // must clear them from the parts, because the loop appends whatever is left there and
        // would write them twice.
        Build build;
        std::string error;
        // Bytes replaced in the written archive (of one length), which
        // renames entries behind the archive writer's back.
        std::string patch_from = {}, patch_to = {};
    };
    auto meta = [](std::function<void(Package&)> f) -> Build {
        return [f](PackageParts& p, std::vector<RawEntry>&, std::string&) { f(p.metadata); };
    };
    // This renames the archive entry and leaves the files list as it is. The two counts stay
    // equal, so the import gets past the count comparison and refuses the name itself.
    auto rename_entry = [](std::string from, std::string to) -> Build {
        return [from, to](PackageParts& p, std::vector<RawEntry>&, std::string&) {
            for (auto& e : p.entries)
                if (e.first == from) e.first = to;
        };
    };
    const Case cases[] = {
        {"version 2", meta([](Package& m) { m.version = 2; }), "unsupported recording package format"},
        {"unsaved capture", meta([](Package& m) { m.capture.capture_id = "current-recording"; }),
         "only saved recordings can be transferred"},
        {"entry outside artifacts", rename_entry(kSampleDescriptor, "other/sample-000000000001/descriptor.json"),
         "invalid recording package path: other/sample-000000000001/descriptor.json"},
        {"climbing entry", rename_entry(kSampleDescriptor, "artifacts/../descriptor.json"),
         "invalid recording package path: artifacts/../descriptor.json"},
        {"folder entry", rename_entry(kSampleDescriptor, "artifacts/sample-000000000001/frames/"),
         "recording package may contain only regular files: artifacts/sample-000000000001/frames/"},
        {"unlisted entry", rename_entry(kSampleDescriptor, "artifacts/sample-000000000001/model.glb"),
         "unlisted package entry: artifacts/sample-000000000001/model.glb"},
        {"symbolic link entry",
         [](PackageParts& p, std::vector<RawEntry>& raw, std::string&) {
             // The octal mode carries the file type of a symbolic link. The other entries have no
             // mode set, so this entry alone can be the reason for the refusal.
             for (auto& [n, b] : p.entries)
                 raw.push_back({n, b, n == kSampleChunk ? std::optional(0120777u) : std::nullopt});
             p.entries.clear();
         },
         "recording package may contain only regular files: " + kSampleChunk},
        // A folder's mode on an entry that holds bytes is no more a file than a link's.
        {"folder mode entry",
         [](PackageParts& p, std::vector<RawEntry>& raw, std::string&) {
             // The name has no trailing slash and the entry has content, so the mode is the one
             // thing that marks it as a folder.
             for (auto& [n, b] : p.entries)
                 raw.push_back({n, b, n == kSampleChunk ? std::optional(040755u) : std::nullopt});
             p.entries.clear();
         },
         "recording package may contain only regular files: " + kSampleChunk},
        {"declared size differs", meta([](Package& m) { m.files[1].size = 13; }),
         "entry size mismatch: " + kSampleChunk},
        {"digest differs", meta([](Package& m) { m.files[1].sha256 = std::string(64, '0'); }),
         "entry checksum mismatch: " + kSampleChunk},
        // Entries are copied several at a time; the failure named is still
        // the first in package order, and a check that fails on a later
        // entry does not hide it.
        {"every digest differs", meta([](Package& m) {
             for (auto& f : m.files) f.sha256 = std::string(64, '0');
         }),
         "entry checksum mismatch: " + kSampleDescriptor},
        {"digest differs before an unlisted entry",
         [](PackageParts& p, std::vector<RawEntry>&, std::string&) {
             // Two faults at once: a wrong digest on the second entry and an unlisted name on the
             // last. The earlier one in package order has to be reported, although the unlisted
             // name could be found without reading any bytes.
             p.metadata.files[1].sha256 = std::string(64, '0');
             p.entries.back().first = "artifacts/sample-000000000001/model.glb";
         },
         "entry checksum mismatch: " + kSampleChunk},
        {"upper-case digest", meta([](Package& m) {
             // Digests are compared as text, so the right value in capitals counts as a mismatch.
             for (auto& c : m.files[1].sha256) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
         }),
         "entry checksum mismatch: " + kSampleChunk},
        // The entry counts differ: the entry that makes them differ is named.
        {"entry missing from the archive",
         [](PackageParts& p, std::vector<RawEntry>&, std::string&) {
             std::erase_if(p.entries, [](const auto& e) { return e.first == kSampleChunk; });
         },
         "package entry list does not match manifest: " + kSampleChunk},
        {"unlisted entry beside every listed one",
         [](PackageParts& p, std::vector<RawEntry>&, std::string&) {
             p.entries.emplace_back("artifacts/sample-000000000001/extra.bin", "x");
         },
         "package entry list does not match manifest: artifacts/sample-000000000001/extra.bin"},
        {"listed entry twice beside every listed one",
         [](PackageParts& p, std::vector<RawEntry>& raw, std::string&) {
             for (auto& [n, b] : p.entries) {
                 // The raw list holds all listed entries and one more, so the counts differ. The
                 // extra one gets its double name after writing: chunk-Q.bin and chunk-0.bin are
                 // both 11 characters long, so the patch shifts nothing in the archive.
                 raw.push_back({n, b, std::nullopt});
                 if (n == kSampleChunk)
                     raw.push_back({"artifacts/sample-000000000001/frames/chunk-Q.bin", b, std::nullopt});
             }
             p.entries.clear();
         },
         "package entry list does not match manifest: " + kSampleChunk, "chunk-Q.bin", "chunk-0.bin"},
        {"missing metadata",
         [](PackageParts& p, std::vector<RawEntry>& raw, std::string& metadata) {
             for (auto& [n, b] : p.entries) raw.push_back({n, b, std::nullopt});
             p.entries.clear();
             metadata.clear();
         },
         "no recording.json in the package"},
        {"oversized metadata",
         [](PackageParts& p, std::vector<RawEntry>&, std::string& metadata) {
             // JSON allows blanks after the document, so the text is still well formed and its
             // length is the sole reason for the refusal.
             metadata =
                 recording_exchange::write_recording_package_text(p.metadata) + std::string(kPackageDocumentLimit, ' ');
         },
         "recording metadata is too large"},
        {"readable artifact without files",
         [](PackageParts& p, std::vector<RawEntry>&, std::string&) {
             // The event stays marked as readable here, which is what separates this case from the
             // artifact that is imported without a folder.
             std::erase_if(p.entries, [](const auto& e) { return e.first.starts_with("artifacts/event-"); });
             std::erase_if(p.metadata.files, [](const auto& f) { return f.path.starts_with("artifacts/event-"); });
         },
         "readable artifact is missing from package"},
        {"files without a URI", meta([](Package& m) {
             m.artifacts[0].manifest.artifact_uri.reset();
             m.publications.erase(m.publications.begin());
         }),
         "artifact files without a retained URI"},
        {"body file reference climbing out",
         [](PackageParts& p, std::vector<RawEntry>&, std::string&) {
             // This index also lacks format_id, which a later case shows to be an error of its
             // own. The path is reported instead, so body file references are checked before the
             // index is decoded in full.
             set_entry(p, "artifacts/sample-000000000001/frames/packed-index.json",
                       R"({"chunks":[{"body_file":"../../x.bin"}]})");
         },
         "invalid recording package path: artifacts/check/../../x.bin"},
        {"tile manifest that is no object",
         [](PackageParts& p, std::vector<RawEntry>&, std::string&) {
             // The tile manifest is a new entry with a truthful files element, so it passes the
             // list and checksum checks and fails when its content is read.
             set_entry(p, "artifacts/sample-000000000001/plorimeth-tiles/manifest.json", "[1]");
         },
         "tile manifest is not a JSON object"},
        {"truncated body of a readable artifact",
         [](PackageParts& p, std::vector<RawEntry>&, std::string&) { set_entry(p, kSampleChunk, "12345678901"); },
         "sample-stream packed frame body is truncated at " + kSampleChunk},
        // Each refusal names the entry at fault and why.
        {"files element the index does not name, beside an unlisted chunk",
         [](PackageParts& p, std::vector<RawEntry>&, std::string&) {
             // The listed path and the archived name are changed to different values, which keeps
             // the counts equal. The error names the entry found in the archive, not the listed
             // path that has no entry.
             p.metadata.files[1].path = "artifacts/sample-000000000001/frames/other.bin";
             for (auto& e : p.entries)
                 if (e.first == kSampleChunk) e.first = "artifacts/sample-000000000001/frames/chunk-9.bin";
         },
         "unlisted package entry: artifacts/sample-000000000001/frames/chunk-9.bin"},
        {"frame index that is no JSON",
         [](PackageParts& p, std::vector<RawEntry>&, std::string&) { set_entry(p, kSampleIndex, "{not json"); },
         "sample-stream packed frame index is invalid at " + kSampleIndex +
             ": key must be a string at line 1 column 2"},
        {"frame index that is no frame index",
         [](PackageParts& p, std::vector<RawEntry>&, std::string&) { set_entry(p, kSampleIndex, "{}"); },
         "sample-stream packed frame index is invalid at " + kSampleIndex +
             ": missing field `format_id` at line 1 column 2"},
        {"frame index whose chunk is longer than its chunks may be",
         [](PackageParts& p, std::vector<RawEntry>&, std::string&) {
             for (auto& [n, b] : p.entries)
                 if (n == kSampleIndex) {
                     std::string index = b;
                     // The 20 characters replaced are the whole member, from its opening quote to
                     // the 64. The chunk has 12 bytes, so a limit of 64 admits it and a limit of 8
                     // does not.
                     index.replace(index.find("\"chunk_max_bytes\":64"), 20, "\"chunk_max_bytes\":8");
                     set_entry(p, kSampleIndex, index);
                     break;
                 }
         },
         "stream artifact payload index file is invalid at " + kSampleIndex +
             ": sample-stream packed frame chunk is invalid"},
        // The archive reader takes line breaks and tabs in a name as they are.
        {"line break in an entry name", rename_entry(kSampleChunk, "artifacts/sample-000000000001/frames/chunk-\n.bin"),
         "unlisted package entry: artifacts/sample-000000000001/frames/chunk-\\u000a.bin"},
        {"NUL in a listed path", meta([](Package& m) { m.files[0].path = std::string("artifacts/s\0/x.json", 19); }),
         "invalid recording package path: artifacts/s\\u0000/x.json"},
        {"record kind contradicting its payload",
         meta([](Package& m) { m.publications[0].record_kind = ProtocolObservationRecordKind::marker; }),
         "RecordKindPayloadMismatch { record_id: Identifier(\"import-capture-000000000002-000000000000\"), "
         "record_kind: Marker, payload_kind: ArtifactReference }"},
        {"duplicate entry name",
         [](PackageParts& p, std::vector<RawEntry>& raw, std::string&) {
             // Same length as the chunk name, patched to it once written; it
             // carries the chunk's bytes so that the first copy stages cleanly.
             std::string chunk;
             for (auto& [n, b] : p.entries)
                 if (n == kSampleChunk) chunk = b;
             for (auto& [n, b] : p.entries) {
                 // The copy takes the descriptor's place, so the archive has as many entries as
                 // the list and passes the count comparison. An additional entry would be caught
                 // there, as in the case of the entry listed twice, and the duplicate check would
                 // not be reached.
                 if (n == kSampleDescriptor)
                     raw.push_back({"artifacts/sample-000000000001/frames/chunk-Q.bin", chunk, std::nullopt});
                 else
                     raw.push_back({n, b, std::nullopt});
             }
             p.entries.clear();
         },
         "duplicate package entry: " + kSampleChunk, "chunk-Q.bin", "chunk-0.bin"},
    };
    // One snapshot serves all the cases, because each has to leave the library as it found it. If
    // one fails to, the cases after it fail as well, so look at the first failure.
    const Snapshot before = snapshot(lib_dir_.path);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PackageParts parts = good_;
        std::vector<RawEntry> raw;
        // The marker tells whether a build function replaced the metadata text. If not, the text
        // is written from the parts after the build, so that changes to the package description
        // are included.
        std::string metadata = "<from parts>";
        c.build(parts, raw, metadata);
        if (metadata == "<from parts>") metadata = recording_exchange::write_recording_package_text(parts.metadata);
        // Entries from the raw list come first and those left in the parts follow, which fixes the
        // package order that decides which failure is named.
        for (auto& [n, b] : parts.entries) raw.push_back({n, b, std::nullopt});
        write_raw_package(package_, raw, metadata);
        // The patch has to come after the archive is written, and it touches names alone; the
        // entry data and its digests stay valid.
        if (!c.patch_from.empty()) patch_file(package_, c.patch_from, c.patch_to);
        auto r = import(package_);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().to_string(), c.error);
        EXPECT_FALSE(fs::exists(import_root));
        EXPECT_EQ(snapshot(lib_dir_.path), before);
    }
}

TEST_F(ImportFixture, TooManyEntriesFailBeforeTheMetadataIsRead) {
    std::vector<RawEntry> raw;
    // One entry above the limit is enough. The metadata text {} is no usable package description,
    // so getting the count error shows that the entries are counted before it is read.
    for (std::size_t i = 0; i < kPackageEntryLimit + 1; ++i) raw.push_back({"e" + std::to_string(i), "", std::nullopt});
    write_raw_package(package_, raw, "{}");
    auto r = import(package_);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().to_string(), "too many recording package entries");
}

TEST_F(ImportFixture, SourcesItCannotTake) {
    const auto import_root = recording_import_folder(lib_dir_.path);
    fs::create_directories(import_root);
    // A source in the import folder would be lost if recovery cleared that folder before the
    // package was read, so such a path is refused first.
    fs::copy_file(package_, import_root / "run.rcrd");
    // The path goes through a folder that does not exist and back, so a plain comparison of parent
    // folders would miss it. The import has to resolve the dots before it decides whether the
    // source lies in its own folder.
    auto r = import(import_root / "sub" / ".." / "run.rcrd");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().to_string(), "cannot import a file from an unfinished import transaction");
    EXPECT_TRUE(fs::exists(import_root / "run.rcrd"));  // no recovery ran

    r = import("run.rcrd");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().to_string(), "import source must be an absolute path");
}

TEST_F(ImportFixture, TakenArtifactFolderIsRefused) {
    // Number 3 is the one the import is about to give the sample, but the catalog knows nothing of
    // this folder. The import refuses to put its files into it, even though it is empty.
    fs::create_directories(stream_artifact::sample_stream_artifact_folder(lib_dir_.path, "sample-000000000003"));
    auto r = import(package_);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().to_string(), "allocated artifact path already exists");
}

TEST(PackageEntryCopy, BoundsAndDigest) {
    struct Case {
        const char* name;
        // Produced is how many bytes the reader has to give, and declared is the upper bound
        // passed to the copier, where nullopt means no bound.
        std::size_t produced;
        std::optional<std::uint64_t> declared;
        const char* error;
    };
    // The bound works in one direction: 70001 bytes against 70000 fail, while 10 bytes against
    // 70000 pass. Too few bytes are left to the import, which reports them as an entry size
    // mismatch.
    const Case cases[] = {
        {"exact size", 70000, 70000, ""},
        {"unbounded", 70000, std::nullopt, ""},
        {"one byte more than declared", 70001, 70000, "recording entry exceeds declared size"},
        {"fewer bytes pass the copy", 10, 70000, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t left = c.produced, written = 0;
        auto r = copy_package_entry_checked(
            [&](char* buf, std::size_t cap) -> std::expected<std::size_t, ExchangeError> {
                // The reader gives at most what fits in the buffer and returns 0 once nothing is
                // left, which ends the copy.
                const std::size_t n = std::min(cap, left);
                std::fill_n(buf, n, 'a');
                left -= n;
                return n;
            },
            [&](const char*, std::size_t n) -> std::expected<void, ExchangeError> {
                // Counting what reaches the writer, apart from the copier's own byte count, shows
                // that the two agree on success and that no excess was written on failure.
                written += n;
                return {};
            },
            c.declared);
        if (*c.error) {
            ASSERT_FALSE(r);
            EXPECT_EQ(r.error().to_string(), c.error);
            EXPECT_LE(written, *c.declared);  // the crossing block never reaches the writer
        } else {
            ASSERT_TRUE(r);
            EXPECT_EQ(r->byte_count, c.produced);
            EXPECT_EQ(written, c.produced);
        }
    }
    // The copier's own digest, against the standard test vector.
    const std::string abc = "abc";
    std::size_t at = 0;
    auto digest = copy_package_entry_checked(
        [&](char* buf, std::size_t cap) -> std::expected<std::size_t, ExchangeError> {
            // The offset has to move on with each read; without it the copier would be given the
            // same three bytes again and would not come to an end.
            const std::size_t n = std::min(cap, abc.size() - at);
            std::copy_n(abc.data() + at, n, buf);
            at += n;
            return n;
        },
        [](const char*, std::size_t) -> std::expected<void, ExchangeError> { return {}; }, std::nullopt);
    ASSERT_TRUE(digest);
    // The digest is in lower-case hexadecimal, the same form that the files list is compared with,
    // which is why a digest in capitals is refused above.
    EXPECT_EQ(digest->sha256, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
