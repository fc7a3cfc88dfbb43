/*
 * Pins down which recording packages are accepted and the exact error text for those refused, from
 * a single path or id up to a whole Package. The name checks run over tables of inputs and
 * expected texts. The index checks write real files, plain or gzipped, into a temporary artifact
 * folder and then scan that folder. The package checks build one consistent Package, break one
 * thing in it per case and compare the first error reported. Since texts are compared in full,
 * rewording an error message means changing the tables here too.
 */
#include "observation-core/recording_exchange/package_format.h"
#include "protocol/stored/stored_document.h"
#include "tests/observation-core/recording_exchange/exchange_fixture.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <functional>

namespace fs = std::filesystem;
using namespace recording_exchange;

namespace {

constexpr const char* kOk = "";

// One row of the path table. The expected text is the whole message, including the path as it is
// echoed back.
struct PathCase {
    const char* path;
    const char* error;  // "" when accepted
};

// "invalid" refusals concern the form of the name: too few components, a wrong root, empty or
// dotted components, a colon or backslash, a trailing dot or space, or a Windows device name.
// Device names match without regard to case and up to the first dot, so aux.tar and cOm7 fail,
// while COM, COM0 and COM10 are ordinary names. "unsupported" refusals are well-formed names whose
// place or extension is not on the allowed list. An empty stem passes in frames/.bin, but level-
// and tile-.json need something after the hyphen.
const PathCase kPathCases[] = {
    {"artifacts/sample-1/descriptor.json", kOk},
    {"artifacts/sample-1/model.glb", kOk},
    {"artifacts/sample-1/manifest.txt", kOk},
    {"artifacts/event-2/behavior-timeline.json", kOk},
    {"artifacts/sample-1/frames/packed-index.json", kOk},
    {"artifacts/sample-1/frames/body-0.bin", kOk},
    {"artifacts/sample-1/frames/.json", kOk},
    {"artifacts/sample-1/frames/.bin", kOk},
    {"artifacts/event-2/chunks/packed-index.json.gz", kOk},
    {"artifacts/sample-1/plorimeth-tiles/manifest.json", kOk},
    {"artifacts/sample-1/plorimeth-tiles/tiles/t-0.bin", kOk},
    {"artifacts/sample-1/plorimeth-tiles/tiles/.bin", kOk},
    {"artifacts/COM/descriptor.json", kOk},
    {"artifacts/COM0/descriptor.json", kOk},
    {"artifacts/COM10/descriptor.json", kOk},
    {"recording.json", "invalid recording package path: recording.json"},
    {"artifacts/sample-1", "invalid recording package path: artifacts/sample-1"},
    {"other/sample-1/descriptor.json", "invalid recording package path: other/sample-1/descriptor.json"},
    {"artifacts/../descriptor.json", "invalid recording package path: artifacts/../descriptor.json"},
    {"artifacts/./descriptor.json", "invalid recording package path: artifacts/./descriptor.json"},
    {"artifacts//descriptor.json", "invalid recording package path: artifacts//descriptor.json"},
    {"artifacts/c:x/descriptor.json", "invalid recording package path: artifacts/c:x/descriptor.json"},
    {"artifacts/a\\b/descriptor.json", "invalid recording package path: artifacts/a\\b/descriptor.json"},
    {"artifacts/dot./descriptor.json", "invalid recording package path: artifacts/dot./descriptor.json"},
    {"artifacts/space /descriptor.json", "invalid recording package path: artifacts/space /descriptor.json"},
    {"artifacts/aux.tar/descriptor.json", "invalid recording package path: artifacts/aux.tar/descriptor.json"},
    {"artifacts/cOm7/descriptor.json", "invalid recording package path: artifacts/cOm7/descriptor.json"},
    {"artifacts/Lpt1.x/descriptor.json", "invalid recording package path: artifacts/Lpt1.x/descriptor.json"},
    {"/artifacts/sample-1/descriptor.json", "invalid recording package path: /artifacts/sample-1/descriptor.json"},
    {"artifacts/sample-1/notes.txt", "unsupported recording package file: artifacts/sample-1/notes.txt"},
    {"artifacts/sample-1/frames/notes.txt", "unsupported recording package file: artifacts/sample-1/frames/notes.txt"},
    {"artifacts/sample-1/other/x.bin", "unsupported recording package file: artifacts/sample-1/other/x.bin"},
    {"artifacts/sample-1/plorimeth-tiles/tiles/a.json",
     "unsupported recording package file: artifacts/sample-1/plorimeth-tiles/tiles/a.json"},
    {"artifacts/sample-1/frames/tiles/a.bin",
     "unsupported recording package file: artifacts/sample-1/frames/tiles/a.bin"},
    {"artifacts/sample-1/plorimeth-tiles/tiles/a/b.bin",
     "unsupported recording package file: artifacts/sample-1/plorimeth-tiles/tiles/a/b.bin"},
    {"artifacts/sample-1/plorimeth-tiles/levels/level-0/tiles.pltile", kOk},
    {"artifacts/sample-1/plorimeth-tiles/levels/level-15/tile-4096.json", kOk},
    {"artifacts/sample-1/plorimeth-tiles/levels/level-x/tiles.pltile",
     "unsupported recording package file: artifacts/sample-1/plorimeth-tiles/levels/level-x/tiles.pltile"},
    {"artifacts/sample-1/plorimeth-tiles/levels/level-/tiles.pltile",
     "unsupported recording package file: artifacts/sample-1/plorimeth-tiles/levels/level-/tiles.pltile"},
    {"artifacts/sample-1/plorimeth-tiles/levels/level-0/other.bin",
     "unsupported recording package file: artifacts/sample-1/plorimeth-tiles/levels/level-0/other.bin"},
    {"artifacts/sample-1/plorimeth-tiles/levels/level-0/tile-.json",
     "unsupported recording package file: artifacts/sample-1/plorimeth-tiles/levels/level-0/tile-.json"},
    {"artifacts/sample-1/frames/levels/level-0/tiles.pltile",
     "unsupported recording package file: artifacts/sample-1/frames/levels/level-0/tiles.pltile"},
};

TEST(PackagePath, TableOfAcceptedAndRefusedNames) {
    for (const auto& c : kPathCases) {
        auto r = check_recording_package_path(c.path);
        if (*c.error == '\0') {
            // The streamed text is evaluated only when the expectation fails, so error() is not
            // called on a successful result.
            EXPECT_TRUE(r) << c.path << ": " << r.error().to_string();
        } else {
            // ASSERT rather than EXPECT, because the next line reads error(), which has meaning
            // only on a failed result. It also ends the whole table at the first path wrongly
            // accepted.
            ASSERT_FALSE(r) << c.path;
            EXPECT_EQ(r.error().to_string(), c.error);
        }
    }
}

// The refusal shows the name with its control characters escaped, so that
// a NUL or a line break in a name can neither cut the text short nor break
// its line.
TEST(PackagePath, NulInsideAComponentIsRefused) {
    // The explicit length keeps the bytes after the NUL: 10 for "artifacts/", 3 for the component,
    // 1 for the slash and 15 for the file name make 29. Without it the string would end at
    // "artifacts/a" and the test would exercise a different refusal.
    const std::string path("artifacts/a\0b/descriptor.json", 29);
    auto r = check_recording_package_path(path);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().to_string(), "invalid recording package path: artifacts/a\\u0000b/descriptor.json");
}

TEST(PackageNames, ControlCharactersAreEscapedInFailureTexts) {
    struct Case {
        std::string name;
        std::string shown;
    };
    // Bytes below 0x20 and 0x7f become a four-digit lowercase escape. The two UTF-8 bytes of the
    // accented letter, the quotes and the backslash come through unchanged, so this is not full
    // JSON escaping. The first name needs its length of 3 to keep the NUL.
    const Case cases[] = {
        {std::string("a\0b", 3), "a\\u0000b"},
        {"line\nbreak\r", "line\\u000abreak\\u000d"},
        {"tab\tand\x1f\x7f", "tab\\u0009and\\u001f\\u007f"},
        {"caf\xc3\xa9 \"quoted\" \\", "caf\xc3\xa9 \"quoted\" \\"},
    };
    for (const Case& c : cases) EXPECT_EQ(printable_name(c.name), c.shown) << c.shown;
}

TEST(PackageIdentity, PrefixAndDigitsPerKind) {
    struct Case {
        const char* id;
        PackageArtifactKind kind;
        const char* error;
    };
    // The prefix must stand at the very start and match the kind, and at least one digit and
    // nothing else must follow. In the last row the id is well formed, yet the kind alone causes
    // the refusal.
    const Case cases[] = {
        {"sample-12", PackageArtifactKind::sample_stream, kOk},
        {"event-0", PackageArtifactKind::event_stream, kOk},
        {"sample-", PackageArtifactKind::sample_stream, "invalid recording artifact identity"},
        {"sample-1a", PackageArtifactKind::sample_stream, "invalid recording artifact identity"},
        {"event-3", PackageArtifactKind::sample_stream, "invalid recording artifact identity"},
        {"xsample-3", PackageArtifactKind::sample_stream, "invalid recording artifact identity"},
        {"sample-3", PackageArtifactKind::other, "unsupported artifact kind"},
    };
    for (const auto& c : cases) {
        auto r = check_recording_artifact_identity(c.id, c.kind);
        if (*c.error == '\0') {
            EXPECT_TRUE(r) << c.id;
        } else {
            ASSERT_FALSE(r) << c.id;
            EXPECT_EQ(r.error().to_string(), c.error) << c.id;
        }
    }
}

// Gives each test its own artifact folder, with helpers that place index files at paths relative
// to that folder.
class ArtifactFolder : public ::testing::Test {
protected:
    void SetUp() override {}
    // The stream is a temporary, so it is flushed and closed at the end of the statement, before a
    // check can read the file. Binary mode keeps gzip bytes and line ends exactly as given.
    void write(const std::string& rel, const std::string& bytes) {
        fs::create_directories((root_ / rel).parent_path());
        std::ofstream(root_ / rel, std::ios::binary) << bytes;
    }
    // Writes the bytes as a single gzip member. gzclose flushes the remaining data and the
    // trailer, so the file is complete only after it.
    void write_gz(const std::string& rel, const std::string& bytes) {
        fs::create_directories((root_ / rel).parent_path());
        gzFile gz = gzopen((root_ / rel).c_str(), "wb");
        gzwrite(gz, bytes.data(), static_cast<unsigned>(bytes.size()));
        gzclose(gz);
    }
    test_support::TempFolder folder_{"package-format"};
    // Must stay declared after folder_, since members are initialised in declaration order and
    // this one reads folder_.path.
    fs::path root_ = folder_.path;
};

// None of the named body files is created, so the check judges the references by name and does not
// ask whether the files exist. The body_file keys sit at different depths, inside arrays and
// nested objects, so the search has to descend through the whole document.
TEST_F(ArtifactFolder, BodyFilesInsideTheArtifactPass) {
    write("frames/packed-index.json", R"({"segments":[{"body_file":"frames/body-0.bin"}]})");
    write_gz("chunks/packed-index.json.gz", R"([{"x":{"body_file":"chunks/c-1.bin"}}])");
    // References in this manifest are relative to plorimeth-tiles, not to the artifact root:
    // tiles/t-0.bin stands for plorimeth-tiles/tiles/t-0.bin. The two packed indexes name their
    // files from the root.
    write("plorimeth-tiles/manifest.json", R"({"levels":[{"tiles":[{"body_file":"tiles/t-0.bin"}]}]})");
    EXPECT_TRUE(check_package_index_body_references(root_));
}

// All the index files are optional; an artifact with none of them has no references to refuse.
TEST_F(ArtifactFolder, NoIndexFilesPass) { EXPECT_TRUE(check_package_index_body_references(root_)); }

TEST_F(ArtifactFolder, RefusedReferences) {
    struct Case {
        const char* file;
        const char* text;
        const char* error;
    };
    // A reference is joined to artifacts/check/ and put through the package path rules, which is
    // why that prefix shows in the errors. In the third row frames/x.bin would have an allowed
    // shape from the artifact root, but from the manifest it becomes plorimeth-tiles/frames/x.bin,
    // which has none. The last text breaks off after its 13th character, hence column 13.
    const Case cases[] = {
        {"frames/packed-index.json", R"({"body_file":"../../etc/passwd"})",
         "invalid recording package path: artifacts/check/../../etc/passwd"},
        {"frames/packed-index.json", R"({"a":[{"body_file":7}]})", "invalid body file reference"},
        {"plorimeth-tiles/manifest.json", R"({"body_file":"frames/x.bin"})",
         "unsupported recording package file: artifacts/check/plorimeth-tiles/frames/x.bin"},
        {"frames/packed-index.json", R"({"body_file":)", "EOF while parsing a value at line 1 column 13"},
    };
    for (const auto& c : cases) {
        // Clears the index of the previous case, which could otherwise be read as well and supply
        // the error. write() creates the folders again.
        fs::remove_all(root_);
        write(c.file, c.text);
        auto r = check_package_index_body_references(root_);
        ASSERT_FALSE(r) << c.text;
        EXPECT_EQ(r.error().to_string(), c.error);
    }
}

// The brackets around the padding bring the inflated text to two bytes over kPackageDocumentLimit.
// It is valid JSON, so only its size can cause the refusal.
TEST_F(ArtifactFolder, OversizedIndexIsRefusedEvenWhenCompressed) {
    // Zeros compress to almost nothing; the bound applies to the inflated bytes.
    std::string big = "[" + std::string(kPackageDocumentLimit, ' ') + "]";
    write_gz("chunks/packed-index.json.gz", big);
    auto r = check_package_index_body_references(root_);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().to_string(), "recording index is too large");
    // Guards the premise of the test: had the padding not shrunk, a check of the size on disk
    // might have given the same refusal.
    EXPECT_LT(fs::file_size(root_ / "chunks/packed-index.json.gz"), 100000u);
}

TEST_F(ArtifactFolder, CompressedIndexIsOneGzipMemberAndNothingAfterIt) {
    // The artifact readers inflate exactly one member, so a second member
    // (here: one that would close the text of the first) or any byte after
    // the member must not make an index pass that they refuse.
    struct Case {
        const char* what;
        std::vector<std::string> members;
        std::string tail;
    };
    // Joined, the first two members inflate to {"a":"x"}, valid JSON that a reader running on
    // across members would accept. In the second row the first member is already complete and
    // valid, so the one extra byte is the sole reason to refuse. That byte is built by count,
    // because a "\0" literal would convert to an empty string.
    const Case cases[] = {
        {"two members", {R"({"a":")", R"(x"})"}, ""},
        {"a zero byte after the member", {R"({"a":"x"})"}, std::string(1, '\0')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes;
        for (const auto& m : c.members) bytes += exchange_test::gzip(m);
        write("chunks/packed-index.json.gz", bytes + c.tail);
        auto r = check_package_index_body_references(root_);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().to_string(), "event index has trailing compressed data");
    }
}

// The bound is inclusive: two brackets and kPackageDocumentLimit - 2 spaces make exactly the
// limit, and the array is still parsed and accepted.
TEST_F(ArtifactFolder, IndexAtTheLimitIsRead) {
    std::string exact = "[" + std::string(kPackageDocumentLimit - 2, ' ') + "]";
    write("frames/packed-index.json", exact);
    EXPECT_TRUE(check_package_index_body_references(root_));
}

}  // namespace

#include "exchange_fixture.h"
#include "tests/support/files.h"

namespace {

// Builds the smallest consistent package the cases below start from: two artifacts of one capture,
// a track generation, a file for each artifact and a publication. Anything added here must keep
// the "valid" case passing, or the other cases would report the wrong error.
Package valid_package() {
    using namespace exchange_test;
    // The order matters: the sample stream becomes artifacts[0] and the event stream artifacts[1],
    // and the mutations address them by position.
    auto lib_manifests = std::vector{sample_manifest(kSampleId, kCaptureId), event_manifest(kEventId, kCaptureId)};
    Package p;
    p.format = "workflow.recording";
    p.version = 1;
    p.capture.capture_id = kCaptureId;
    // The only generation points at the event stream. No track mentions the sample stream, and the
    // package is still accepted.
    RuntimeStreamCaptureLogicalTrack track;
    track.track_id = "t";
    track.generations.push_back({});
    track.generations.back().artifact_id = kEventId;
    track.generations.back().generation_id = "g";
    p.capture.logical_tracks.push_back(track);
    for (auto& m : lib_manifests) p.artifacts.push_back({m, true});
    p.files.push_back({std::string("artifacts/") + kSampleId + "/descriptor.json", 2, std::string(64, 'a')});
    p.files.push_back({std::string("artifacts/") + kEventId + "/descriptor.json", 2, std::string(64, 'a')});
    // Only the sample stream is published, so a package needs at least one publication but not one
    // for each artifact.
    p.publications.push_back(
        artifact_reference_record("r", "s", "1", kSampleId, std::string("artifact://sample-streams/") + kSampleId));
    return p;
}

TEST(PackageFormat, FirstInconsistencyWins) {
    struct Case {
        const char* name;
        std::function<void(Package&)> mutate;
        const char* error;
    };
    const auto sample = [](Package& p) -> RuntimeStreamArtifactManifest& { return p.artifacts[0].manifest; };
    const auto event = [](Package& p) -> RuntimeStreamArtifactManifest& { return p.artifacts[1].manifest; };
    // Many mutations break several rules at once, and the expected text fixes which check comes
    // first. Copying artifacts[0] over artifacts[1] also leaves the event generation and event
    // file without an artifact, yet the ownership error is reported. Likewise
    // artifacts/x/../descriptor.json belongs to no artifact, but the path rule speaks before the
    // ownership rule. Reordering the checks can therefore fail these rows even if the same
    // packages are refused.
    const Case cases[] = {
        {"valid", [](Package&) {}, kOk},
        {"format with trailing space", [](Package& p) { p.format += " "; }, "unsupported recording package format"},
        {"version 2", [](Package& p) { p.version = 2; }, "unsupported recording package format"},
        {"capture prefix alone", [](Package& p) { p.capture.capture_id = "capture-"; },
         "only saved recordings can be transferred"},
        {"capture digits and a letter", [](Package& p) { p.capture.capture_id = "capture-12a"; },
         "only saved recordings can be transferred"},
        {"recording in progress", [](Package& p) { p.capture.capture_id = "current-recording"; },
         "only saved recordings can be transferred"},
        {"sample id without digits", [&](Package& p) { sample(p).artifact_id = "sample-"; },
         "invalid recording artifact identity"},
        {"event id on a sample stream", [&](Package& p) { sample(p).artifact_id = "event-7"; },
         "invalid recording artifact identity"},
        {"derived artifact", [&](Package& p) { sample(p).artifact_kind = RuntimeStreamArtifactKind::DerivedJson; },
         "unsupported artifact kind"},
        {"repeated artifact id", [&](Package& p) { p.artifacts[1] = p.artifacts[0]; },
         "invalid package artifact ownership"},
        {"artifact of another capture", [&](Package& p) { event(p).capture_id = "capture-9"; },
         "invalid package artifact ownership"},
        {"sample format version 3", [&](Package& p) { sample(p).format_version = 3; },
         "unsupported recording stream format"},
        {"sample format version 1 passes", [&](Package& p) { sample(p).format_version = 1; }, kOk},
        {"event format version 2", [&](Package& p) { event(p).format_version = 2; },
         "unsupported recording stream format"},
        {"event format on a sample stream", [&](Package& p) { sample(p).format_id = "event-stream"; },
         "unsupported recording stream format"},
        {"URI of another artifact", [&](Package& p) { sample(p).artifact_uri = "artifact://sample-streams/sample-9"; },
         "invalid artifact URI"},
        {"URI of the other folder",
         [&](Package& p) { event(p).artifact_uri = "artifact://sample-streams/event-000000000002"; },
         "invalid artifact URI"},
        {"generation of an absent artifact",
         [](Package& p) { p.capture.logical_tracks[0].generations[0].artifact_id = "event-9"; },
         "track references an absent artifact"},
        {"file path with a climbing component", [](Package& p) { p.files[0].path = "artifacts/x/../descriptor.json"; },
         "invalid recording package path: artifacts/x/../descriptor.json"},
        {"file path of no allowed shape", [](Package& p) { p.files[0].path = "artifacts/sample-000000000001/a.txt"; },
         "unsupported recording package file: artifacts/sample-000000000001/a.txt"},
        {"repeated file path", [](Package& p) { p.files[1] = p.files[0]; }, "duplicate or unowned recording file"},
        {"file of an unknown artifact", [](Package& p) { p.files[1].path = "artifacts/sample-99/descriptor.json"; },
         "duplicate or unowned recording file"},
        {"no publications", [](Package& p) { p.publications.clear(); }, "missing recording publication references"},
        {"publication of another payload",
         [](Package& p) { p.publications[0].payload.value = ProtocolObservationLifecycleRecord{}; },
         "unexpected recording publication payload"},
        {"publication of an unknown URI",
         [](Package& p) {
             // The id still names the sample stream, so this shows that a matching id does not
             // make up for an unknown URI.
             std::get<ProtocolObservationArtifactReference>(p.publications[0].payload.value).uri = "artifact://x";
         },
         "publication points outside recording"},
        {"publication naming another artifact",
         [](Package& p) {
             // Both the id and the URI exist in the package, but they belong to different
             // artifacts; a publication must match one artifact in both.
             std::get<ProtocolObservationArtifactReference>(p.publications[0].payload.value).artifact_id =
                 exchange_test::kEventId;
         },
         "publication points outside recording"},
        {"publication of an artifact without URI", [&](Package& p) { sample(p).artifact_uri.reset(); },
         "publication points outside recording"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh package for each case, so that no mutation carries over into the next.
        Package p = valid_package();
        c.mutate(p);
        auto r = check_recording_package_format(p);
        if (*c.error == '\0') {
            EXPECT_TRUE(r) << r.error().to_string();
        } else {
            ASSERT_FALSE(r);
            EXPECT_EQ(r.error().to_string(), c.error);
        }
    }
}

TEST(PackageFormat, MetadataTextReadsBackAndImportedManifestText) {
    const Package p = valid_package();
    const std::string text = write_recording_package_text(p);
    // Fixes the layout as well as the content: format and version come first, with two-space
    // indentation. The check after it shows that no line break follows the closing brace.
    EXPECT_TRUE(text.starts_with("{\n  \"format\": \"workflow.recording\",\n  \"version\": 1,"));
    EXPECT_EQ(text.back(), '}');
    auto back = stored::read_recording_package_document(text);
    ASSERT_TRUE(back) << back.error().to_string();
    // Compares the whole Package, so a field that takes part in the comparison and is lost in
    // writing or reading fails here, unless it held its default value.
    EXPECT_EQ(*back, p);

    // Uses ids other than those of valid_package() and sets the sidecar flag, so that the last
    // line of the expected text must come from the manifest.
    auto m = exchange_test::event_manifest("event-000000000042", "capture-000000000007");
    m.payload_summary.derived_json_sidecar_stored = true;
    // The descriptor URI is taken from the argument, as "d-uri" shows. The text is one key=value
    // pair per line in a fixed order, and unlike the package text it ends with a line break.
    EXPECT_EQ(write_imported_artifact_manifest_text(m, "artifact://event-streams/event-000000000042", "d-uri"),
              "artifact_id=event-000000000042\nartifact_uri=artifact://event-streams/event-000000000042\n"
              "capture_id=capture-000000000007\nkind=event_stream\nformat_id=event-stream\nformat_version=1\n"
              "descriptor_uri=d-uri\npayload_unit_count=3\npayload_byte_count=12\nderived_json_sidecar_stored=true\n");
}

}  // namespace
