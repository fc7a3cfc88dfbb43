// Packages made to hurt the importer: each is refused with its exact text,
// or imported without storing what it cannot use, within a bound on the
// memory the import takes, and a refusal leaves the library byte-identical.
// Kept whole: the hostile packages share the fixture that builds them from one good package; its table is most of the
// file.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "exchange_fixture.h"
#include "observation-core/common/encoding.h"
#include "observation-core/recording_exchange/artifact_file_check.h"
#include "observation-core/recording_exchange/export.h"
#include "observation-core/recording_exchange/import.h"
#include "observation-core/recording_exchange/package_entry.h"
#include "observation-core/recording_exchange/package_format.h"
#include "observation-core/stream_artifact/cleanup.h"
#include "protocol/codec/codec.h"
#include "tests/observation-core/support/artifact_fixture.h"

namespace {

// AddressSanitizer's redzones and its quarantine of freed blocks add a few MiB
// of resident growth; an entry held whole (64 MiB) still stands out.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kPeakGrowthBoundKib = 40 * 1024;
#else
constexpr long kPeakGrowthBoundKib = 16 * 1024;
#endif

using namespace exchange_test;
using namespace recording_exchange;

// Sets an entry with a truthful files element, adding both when new.
void put_entry(PackageParts& parts, const std::string& name, std::string bytes) {
    std::erase_if(parts.metadata.files, [&](const PackageFile& f) { return f.path == name; });
    std::erase_if(parts.entries, [&](const auto& e) { return e.first == name; });
    parts.metadata.files.push_back({name, bytes.size(), sha256_hex(bytes)});
    parts.entries.emplace_back(name, std::move(bytes));
}

std::string entry_bytes(const PackageParts& parts, const std::string& name) {
    for (const auto& [n, b] : parts.entries)
        if (n == name) return b;
    return {};
}

const std::string kSampleFolder = "artifacts/sample-000000000001/";
const std::string kEventFolder = "artifacts/event-000000000002/";

std::string sample_descriptor_with_rate(const char* numerator, const char* denominator) {
    return std::string(R"({"format_id":"sample-stream","format_version":2,"series_start_time":"t0",)") +
           R"("timebase":{"samples_per_second":{"numerator":)" + numerator + R"(,"denominator":)" + denominator +
           R"(}},"frame_size_bytes":4,)"
           R"("channels":[{"id":"a","name":"A","unit":"V","sample_type":"i16","scale":{"num":1,"den":1}}]})";
}

// A descriptor written exactly as the stream core projects it, its one
// channel's name padded so that the whole text is `length` bytes: the length
// the admission measures is then the file's own.
std::string projected_sample_descriptor_of_length(std::size_t length) {
    const std::string head =
        R"({"format_id":"sample-stream","format_version":2,"series_id":null,"series_start_time":"t0",)"
        R"("timebase":{"samples_per_second":{"numerator":100,"denominator":1}},"expected_duration_ms":null,)"
        R"("frame_size_bytes":4,"channels":[{"id":"a","name":")";
    const std::string tail = R"(","unit":"V","sample_type":"i16","scale":{"num":1,"den":1}}]})";
    return head + std::string(length - head.size() - tail.size(), 'A') + tail;
}

enum class ViewKind { raster, scene };

// Replaces the event artifact's files by a stream of one view with a packet
// at each of `times`: for a raster view a key packet and then deltas that
// depend on it, for a scene view one frame document per packet.
void put_view_stream(PackageParts& parts, ViewKind view_kind, const std::vector<std::uint64_t>& times) {
    using Role = ProtocolEventStreamEventKindRole;
    using Source = ProtocolEventStreamSourcePolicy;
    const bool scene = view_kind == ViewKind::scene;
    // A scene frame is the document [1, "b1", [], []]: nothing drawn on base "b1".
    const fixtures::Bytes payload =
        scene ? fixtures::Bytes{0x84, 0x01, 0x62, 'b', '1', 0x80, 0x80} : fixtures::Bytes{1, 2, 3, 4};
    const auto packet_kind = [](std::string id) {
        return fixtures::kind(std::move(id), std::nullopt, fixtures::variable(4096), 3, Source::none, Role::structural);
    };
    // A scene view claims every kind of its stream, so it has only one.
    auto d = fixtures::descriptor(scene ? std::vector{packet_kind("frame")}
                                        : std::vector{packet_kind("key"), packet_kind("delta")});
    if (scene) {
        ProtocolSceneView view;
        view.view_id = Identifier("plot");
        view.display_name = "Plot";
        view.scene_width = 100;
        view.scene_height = 100;
        view.frame_event_kind_id = "frame";
        view.bases = {{"b1", encode_base64(fixtures::Bytes{0x83, 0x01, 0x80, 0x80})}};  // [1, [], []]
        d.scene_views = {view};
    } else {
        ProtocolEventStreamView view;
        view.view_id = Identifier("cam");
        view.display_name = "Camera";
        view.codec = "vp8";
        view.coded_width = 64;
        view.coded_height = 48;
        view.key_event_kind_id = "key";
        view.delta_event_kind_id = "delta";
        d.views = {view};
    }
    artifact_fixtures::EventArtifact a(std::move(d));
    for (std::uint64_t seq = 1; seq <= times.size(); ++seq) {
        const bool key = scene || seq == 1;
        fixtures::Bytes body;
        fixtures::leb(body, 0);
        fixtures::leb(body, key ? 0 : 1);
        body.push_back(4);  // presence: the sequence follows the payload
        fixtures::leb(body, payload.size());
        body.insert(body.end(), payload.begin(), payload.end());
        fixtures::leb(body, seq);
        const std::uint64_t time = times[seq - 1];
        auto& ref = a.add_chunk(body, time, 1, 0, 0, seq);
        ref.body_file = "chunks/body-0.bin";
        ref.raster = RuntimeRasterChunkIndexEntry{
            Identifier(scene ? "plot" : "cam"), seq, time, key, payload.size(), key ? seq : 1};
    }
    put_entry(parts, kEventFolder + "descriptor.json", codec::write_json_text(a.descriptor));
    put_entry(parts, kEventFolder + "chunks/packed-index.json.gz", gzip(codec::write_json_text(a.index)));
    put_entry(parts, kEventFolder + "chunks/body-0.bin", a.body);
}

struct ChildOutcome {
    std::string text;          // "imported" or the refusal
    long peak_growth_kib = 0;  // growth of the child's peak resident set during the import
};

// Runs the import in a child process, so that the growth of its peak
// resident set is the import's alone, whatever the test program held before.
ChildOutcome import_in_child(const std::function<std::expected<ImportResult, ExchangeError>()>& run) {
    int fds[2];
    if (::pipe(fds) != 0) return {"pipe failed", 0};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        rusage before{};
        ::getrusage(RUSAGE_SELF, &before);
        auto result = run();
        rusage after{};
        ::getrusage(RUSAGE_SELF, &after);
        const std::string text = std::to_string(after.ru_maxrss - before.ru_maxrss) + "\n" +
                                 (result ? std::string("imported") : result.error().to_string());
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::write(fds[1], text.data() + done, text.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    const auto line = out.find('\n');
    if (line == std::string::npos) return {"child ended without an answer", 0};
    return {out.substr(line + 1), std::stol(out.substr(0, line))};
}

class HostilePackage : public ::testing::Test {
protected:
    void SetUp() override {
        lib_ = build_library(lib_dir_.path);
        package_ = out_dir_.path / "hostile.rcrd";
        auto size = check_export_destination(lib_.storage, lib_.catalog, lib_.store.records, kCaptureId, package_);
        ASSERT_TRUE(size) << size.error().to_string();
        good_ = read_package(package_);
    }
    void TearDown() override { set_import_free_space_probe({}); }

    struct Imported {
        ChildOutcome outcome;
        Snapshot before, after;  // the library's files
    };
    // Imports these parts as a package in a child process, the free space it
    // sees set when given, within the memory bound every case keeps.
    Imported import_parts(const PackageParts& parts, std::optional<std::uint64_t> free_space = std::nullopt,
                          const std::string& bzip2_entry = {}) {
        if (bzip2_entry.empty()) {
            write_package(package_, parts);
        } else {
            std::vector<RawEntry> entries;
            for (const auto& [name, bytes] : parts.entries)
                entries.push_back({name, bytes, std::nullopt, name == bzip2_entry});
            write_raw_package(package_, entries, write_recording_package_text(parts.metadata));
        }
        Imported run;
        run.before = snapshot(lib_dir_.path);
        run.outcome = import_in_child([&]() {
            if (free_space) {
                set_import_free_space_probe(
                    [space = *free_space](const fs::path&) -> std::expected<std::uint64_t, ExchangeError> {
                        return space;
                    });
            }
            return import_recording_package(lib_.storage, lib_.catalog, lib_.store, package_);
        });
        EXPECT_LT(run.outcome.peak_growth_kib, kPeakGrowthBoundKib);
        run.after = snapshot(lib_dir_.path);
        return run;
    }

    TempFolder lib_dir_, out_dir_;
    Library lib_;
    fs::path package_;
    PackageParts good_;
};

// Kept whole: a table of cases; its rows read best side by side.
TEST_F(HostilePackage, IsRefusedOrTrimmedWithinAMemoryBound) {
    using Build = std::function<void(PackageParts&)>;
    struct Case {
        const char* name;
        Build build;
        std::string outcome;  // "imported" or the exact refusal
        std::uint64_t free_space = UINT64_MAX;
        // The one artifact the package keeps: a stream the readers refuse
        // refuses the package only when no other stream can be read.
        const char* alone = nullptr;
    };
    // Compresses to a few kilobytes; stored whole it would be 64 MiB.
    const std::string bomb(64u << 20, '\0');
    const std::string chunk = kSampleFolder + "frames/chunk-0.bin";
    const std::string packets_must_advance =
        "event-stream artifact admission failed at " + kEventFolder +
        "chunks/body-0.bin: InvalidViewProjection { reason: \"timed_raster presentation timestamps must "
        "increase\" }";
    const Case cases[] = {
        {"body far longer than its index reaches",
         [&](PackageParts& p) {
             std::string body;
             for (const auto& [n, b] : p.entries)
                 if (n == chunk) body = b;
             put_entry(p, chunk, body + bomb);
         },
         "imported"},
        {"frame file no index names",
         [&](PackageParts& p) { put_entry(p, kSampleFolder + "frames/chunk-9.bin", bomb); },
         "unreferenced package entry: " + kSampleFolder + "frames/chunk-9.bin"},
        {"chunk file no index names", [&](PackageParts& p) { put_entry(p, kEventFolder + "chunks/body-7.bin", "x"); },
         "unreferenced package entry: " + kEventFolder + "chunks/body-7.bin"},
        {"chunk folder inside a sample artifact",
         [&](PackageParts& p) { put_entry(p, kSampleFolder + "chunks/body-0.bin", "x"); },
         "unreferenced package entry: " + kSampleFolder + "chunks/body-0.bin"},
        {"declared sizes past the inflated bound",
         [](PackageParts& p) {
             for (auto& f : p.metadata.files) f.size = kPackageInflatedLimit / 2;
         },
         "recording package is too large to import"},
        {"not enough free space for what it stores", [](PackageParts&) {},
         "not enough free disk space to import the recording", 16},
        {"free space for the trimmed body only",
         [&](PackageParts& p) {
             std::string body;
             for (const auto& [n, b] : p.entries)
                 if (n == chunk) body = b;
             put_entry(p, chunk, body + bomb);
         },
         "imported", 1u << 20},
        {"zero rate numerator",
         [](PackageParts& p) {
             put_entry(p, kSampleFolder + "descriptor.json", sample_descriptor_with_rate("0", "1"));
         },
         "sample-stream artifact admission failed at " + kSampleFolder +
             "descriptor.json: InvalidTimebase { reason: \"samples_per_second numerator must be non-zero\" }",
         UINT64_MAX, kSampleId},
        {"zero rate denominator",
         [](PackageParts& p) {
             put_entry(p, kSampleFolder + "descriptor.json", sample_descriptor_with_rate("50", "0"));
         },
         "sample-stream artifact admission failed at " + kSampleFolder +
             "descriptor.json: InvalidTimebase { reason: \"samples_per_second denominator must be non-zero\" }",
         UINT64_MAX, kSampleId},
        {"rate not in lowest terms",
         [](PackageParts& p) {
             put_entry(p, kSampleFolder + "descriptor.json", sample_descriptor_with_rate("200", "2"));
         },
         "sample-stream artifact admission failed at " + kSampleFolder +
             "descriptor.json: InvalidTimebase { reason: \"samples_per_second must be reduced to lowest terms\" }",
         UINT64_MAX, kSampleId},
        // Each of these passes the file check, but no read of the recording
        // could ever read it, so a package of that stream alone is refused
        // naming the file.
        {"rate under which frame times leave 64 bits",
         [](PackageParts& p) {
             put_entry(p, kSampleFolder + "descriptor.json", sample_descriptor_with_rate("1", "18446744073709551615"));
         },
         "sample-stream artifact admission failed at " + kSampleFolder + "descriptor.json: OffsetOverflow", UINT64_MAX,
         kSampleId},
        {"frame whose service complement is wrong",
         [&](PackageParts& p) {
             put_entry(p, chunk, std::string("\x00\xff\x01\x00\x00\xfe\x02\x00\x00\xff\x03\x00", 12));
         },
         "sample-stream artifact admission failed at " + chunk +
             ": InvalidServiceInverse { frame_index: 1, service: 0, inverse: 254 }",
         UINT64_MAX, kSampleId},
        {"raster packets all at one time",
         [](PackageParts& p) {
             put_view_stream(p, ViewKind::raster, {100, 100, 100});
         },
         packets_must_advance, UINT64_MAX, kEventId},
        {"scene frames all at one time",
         [](PackageParts& p) {
             put_view_stream(p, ViewKind::scene, {100, 100});
         },
         packets_must_advance, UINT64_MAX, kEventId},
        // Beside a readable stream too: the recording's only event stream
        // is the one its description reads every event of.
        {"raster packets all at one time beside a readable sample stream",
         [](PackageParts& p) {
             put_view_stream(p, ViewKind::raster, {100, 100});
         },
         packets_must_advance},
        {"raster packets all at the last microsecond",
         [](PackageParts& p) {
             put_view_stream(p, ViewKind::raster, {UINT64_MAX, UINT64_MAX});
         },
         packets_must_advance, UINT64_MAX, kEventId},
        // Refused before any chunk is read: the descriptor is at fault.
        {"raster view keyed by an event kind the stream does not declare",
         [](PackageParts& p) {
             put_view_stream(p, ViewKind::raster, {100, 200});
             std::string descriptor = entry_bytes(p, kEventFolder + "descriptor.json");
             const std::string key = "\"key_event_kind_id\":\"key\"";
             descriptor.replace(descriptor.find(key), key.size(), "\"key_event_kind_id\":\"nokey\"");
             put_entry(p, kEventFolder + "descriptor.json", descriptor);
         },
         "event-stream artifact admission failed at " + kEventFolder +
             "descriptor.json: InvalidViewProjection { reason: \"timed_raster references an unknown event kind\" }",
         UINT64_MAX, kEventId},
        {"raster packets that advance up to the last microsecond",
         [](PackageParts& p) {
             put_view_stream(p, ViewKind::raster, {UINT64_MAX - 2, UINT64_MAX - 1, UINT64_MAX});
         },
         "imported"},
        {"descriptor one byte past what admission takes",
         [](PackageParts& p) {
             put_entry(p, kSampleFolder + "descriptor.json", projected_sample_descriptor_of_length(65537));
         },
         "sample-stream artifact admission failed at " + kSampleFolder +
             "descriptor.json: DescriptorLengthExceedsLimit { descriptor_len: 65537, limit: 65536 }",
         UINT64_MAX, kSampleId},
        {"descriptor as long as admission takes",
         [](PackageParts& p) {
             put_entry(p, kSampleFolder + "descriptor.json", projected_sample_descriptor_of_length(65536));
         },
         "imported"},
        // Already refused before these bounds existed; kept beside them.
        {"entry inflating past its declared size",
         [&](PackageParts& p) {
             for (auto& [n, b] : p.entries)
                 if (n == chunk) b += bomb;
         },
         "entry size mismatch: " + chunk},
        {"climbing entry name", [](PackageParts& p) { put_entry(p, "artifacts/../../escape.bin", "x"); },
         "invalid recording package path: artifacts/../../escape.bin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PackageParts parts = good_;
        c.build(parts);
        if (c.alone) keep_only_artifact(parts, c.alone);
        // Nothing holds an entry whole: the 64 MiB body streams through.
        const Imported run = import_parts(parts, c.free_space);
        EXPECT_EQ(run.outcome.text, c.outcome);
        EXPECT_FALSE(fs::exists(recording_import_folder(lib_dir_.path)));
        const Snapshot& after = run.after;
        if (c.outcome != "imported") {
            EXPECT_EQ(after, run.before);
        } else {
            // Every stored frame body is exactly what the index reaches.
            std::size_t bodies = 0;
            for (const auto& [path, bytes] : after) {
                if (!path.starts_with("replays/sample-streams/") || !path.ends_with("/frames/chunk-0.bin")) continue;
                ++bodies;
                EXPECT_EQ(bytes.size(), 12u) << path;
            }
            EXPECT_EQ(bodies, 2u);
        }
        // Back to the library with its one capture, after a wrong import too.
        for (const auto& entry : fs::directory_iterator(lib_dir_.path)) fs::remove_all(entry.path());
        lib_ = build_library(lib_dir_.path);
    }
}

// Library folders that are links, and a delete that stopped half-way: no
// import, delete or export may reach outside the library through a link, and
// a recording whose files are partly gone is never exported as if whole.
TEST_F(HostilePackage, LinkedLibraryFoldersAndUnfinishedDeletesAreRefused) {
    using Tamper = std::function<void(Library&, const fs::path& root, const fs::path& outside)>;
    using Operation = std::function<std::string()>;
    // Moves a library folder out and leaves a link to it in its place.
    auto link_out = [](std::string relative) -> Tamper {
        return [relative](Library&, const fs::path& root, const fs::path& outside) {
            const fs::path moved = outside / fs::path(relative).filename();
            fs::create_directories(root / relative);
            fs::rename(root / relative, moved);
            fs::create_directory_symlink(moved, root / relative);
        };
    };
    const Tamper interrupted_delete = [](Library& lib, const fs::path& root, const fs::path&) {
        auto& manifest = lib.catalog.artifacts.at(kSampleId);
        manifest.publication_state.value =
            RuntimeStreamArtifactPublicationStatePendingCleanup{"deleted from the viewer library"};
        ASSERT_TRUE(stream_artifact::persist_stream_artifact_catalog(lib.storage, lib.catalog));
        fs::remove_all(root / "replays" / "sample-streams" / kSampleId);
    };
    const Operation import = [this]() -> std::string {
        auto result = import_recording_package(lib_.storage, lib_.catalog, lib_.store, package_);
        return result ? "imported" : result.error().to_string();
    };
    const Operation remove = [this]() -> std::string {
        auto report = stream_artifact::cleanup_library_recording_artifacts(lib_.storage, lib_.catalog, kCaptureId,
                                                                           "deleted from the viewer library");
        if (!report) return report.error().to_string();
        return report->failure_message.value_or("deleted");
    };
    const Operation export_again = [this]() -> std::string {
        auto size = check_export_destination(lib_.storage, lib_.catalog, lib_.store.records, kCaptureId,
                                             out_dir_.path / "again.rcrd");
        return size ? "exported" : size.error().to_string();
    };
    struct Case {
        const char* name;
        Tamper tamper;
        Operation operation;
        std::string outcome;
    };
    const std::string linked = "recording paths must not be symbolic links";
    const Case cases[] = {
        {"import into a linked sample-stream folder", link_out("replays/sample-streams"), import, linked},
        {"import into a linked event-stream folder", link_out("replays/event-streams"), import, linked},
        {"import below a linked replays folder", link_out("replays"), import, linked},
        {"delete through a linked sample-stream folder", link_out("replays/sample-streams"), remove,
         "1 stream artifact cleanup action(s) failed"},
        {"delete through a linked staging folder", link_out("replays/tmp"), remove,
         "2 stream artifact cleanup action(s) failed"},
        {"export through a linked event-stream folder", link_out("replays/event-streams"), export_again,
         "failed to resolve stream artifact path " + (lib_dir_.path / "replays/event-streams" / kEventId).string() +
             ": " + linked},
        {"export after a delete stopped half-way", interrupted_delete, export_again,
         "recording is partly deleted; delete it again to finish"},
        {"a second delete finishes it", interrupted_delete, remove, "deleted"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder outside;
        c.tamper(lib_, lib_dir_.path, outside.path);
        const Snapshot outside_before = snapshot(outside.path);
        EXPECT_EQ(c.operation(), c.outcome);
        EXPECT_EQ(snapshot(outside.path), outside_before);
        // Back to the library with its one capture.
        for (const auto& entry : fs::directory_iterator(lib_dir_.path)) fs::remove_all(entry.path());
        lib_ = build_library(lib_dir_.path);
    }
}

}  // namespace

namespace {

void drop_entry(PackageParts& parts, const std::string& name) {
    std::erase_if(parts.metadata.files, [&](const PackageFile& f) { return f.path == name; });
    std::erase_if(parts.entries, [&](const auto& e) { return e.first == name; });
}

void mark_unreadable(PackageParts& parts, std::string_view artifact_id) {
    for (auto& artifact : parts.metadata.artifacts)
        if (artifact.manifest.artifact_id == artifact_id) artifact.shallow_valid = false;
}

// A tile manifest whose one tile lies at [offset, offset + length) of `body_file`.
std::string tile_manifest(std::string_view body_file, std::uint64_t offset, std::uint64_t length) {
    return std::string(R"({"format_id":"runtime.plorimeth_tiles","format_version":2,)") +
           R"("body_format_id":"runtime.plorimeth_tiles_packed_body","body_format_version":1,)"
           R"("sample_artifact_id":"sample-000000000001","sample_artifact_uri":"artifact://sample-streams/sample-000000000001",)"
           R"("sample_artifact_content_revision":"r","descriptor_revision":"d","tile_pyramid_revision":"p",)"
           R"("sample_time_extent":null,"channels":[],"levels":[{"level_id":"l0","time_origin_us":0,)"
           R"("resolution_bucket_us":10000,"tile_bucket_count":128,"first_bucket_index":0,)"
           R"("last_bucket_index_exclusive":3,"first_tile_index":0,"last_tile_index_exclusive":1,)"
           R"("tiles":[{"tile_index":0,"body_file":")" +
           std::string(body_file) + R"(","byte_offset":)" + std::to_string(offset) + R"(,"byte_len":)" +
           std::to_string(length) + R"(,"codec":"none"}]}]})";
}

// Every stored file is bounded by what governs it: an index or tile
// manifest for a body, the reader's limit for a document, the model check's
// limit for a model; a file that nothing of its artifact reads is refused.
TEST_F(HostilePackage, StoresEachFileOnlyAsFarAsWhatGovernsIt) {
    using Build = std::function<void(PackageParts&)>;
    struct Case {
        const char* name;
        Build build;
        std::string outcome;          // "imported" or the exact refusal
        std::string stored;           // for an import: a file below the new sample folder ...
        std::size_t stored_size = 0;  // ... and the size it must have there
    };
    // Compress to a few kilobytes each; just past the 8 MiB that bounds a
    // model and a document.
    const std::string past_limit((8u << 20) + 1, '\0');
    const std::string tile = kSampleFolder + "plorimeth-tiles/tiles/body-0.bin";
    const Case cases[] = {
        {"model past the model limit", [&](PackageParts& p) { put_entry(p, kSampleFolder + "model.glb", past_limit); },
         "package file exceeds the model limit of 8 MiB: " + kSampleFolder + "model.glb", "", 0},
        {"model beside an event stream, which never reads one",
         [&](PackageParts& p) { put_entry(p, kEventFolder + "model.glb", "glTF"); },
         "unreferenced package entry: " + kEventFolder + "model.glb", "", 0},
        {"descriptor past the document limit",
         [&](PackageParts& p) { put_entry(p, kSampleFolder + "descriptor.json", past_limit); },
         "package file exceeds the document limit of 8 MiB: " + kSampleFolder + "descriptor.json", "", 0},
        {"behavior timeline past the document limit",
         [&](PackageParts& p) { put_entry(p, kEventFolder + "behavior-timeline.json", past_limit); },
         "package file exceeds the document limit of 8 MiB: " + kEventFolder + "behavior-timeline.json", "", 0},
        {"frame body of an unreadable artifact whose index does not parse",
         [&](PackageParts& p) {
             mark_unreadable(p, kSampleId);
             put_entry(p, kSampleFolder + "frames/packed-index.json", "not an index");
         },
         "sample-stream packed frame index is invalid at " + kSampleFolder +
             "frames/packed-index.json: expected ident at line 1 column 2",
         "", 0},
        {"chunk body of an unreadable artifact without a chunk index",
         [&](PackageParts& p) {
             mark_unreadable(p, kEventId);
             drop_entry(p, kEventFolder + "chunks/packed-index.json.gz");
         },
         "unreferenced package entry: " + kEventFolder + "chunks/body-0.bin", "", 0},
        {"tile file without a tile manifest", [&](PackageParts& p) { put_entry(p, tile, "x"); },
         "unreferenced package entry: " + tile, "", 0},
        {"tile file the tile manifest does not name",
         [&](PackageParts& p) {
             put_entry(p, kSampleFolder + "plorimeth-tiles/manifest.json", tile_manifest("tiles/body-0.bin", 0, 4));
             put_entry(p, tile, "tile");
             put_entry(p, kSampleFolder + "plorimeth-tiles/tiles/body-1.bin", "x");
         },
         "unreferenced package entry: " + kSampleFolder + "plorimeth-tiles/tiles/body-1.bin", "", 0},
        {"tile body far longer than its manifest reaches",
         [&](PackageParts& p) {
             put_entry(p, kSampleFolder + "plorimeth-tiles/manifest.json", tile_manifest("tiles/body-0.bin", 2, 4));
             put_entry(p, tile, "tile" + past_limit);
         },
         "imported", "plorimeth-tiles/tiles/body-0.bin", 6},
        {"large manifest.txt, which the import writes anew",
         [&](PackageParts& p) { put_entry(p, kSampleFolder + "manifest.txt", past_limit); }, "imported", "manifest.txt",
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PackageParts parts = good_;
        c.build(parts);
        const Imported run = import_parts(parts);
        EXPECT_EQ(run.outcome.text, c.outcome);
        const Snapshot& before = run.before;
        const Snapshot& after = run.after;
        if (c.outcome != "imported") {
            EXPECT_EQ(after, before);
            continue;
        }
        std::size_t found = 0;
        for (const auto& [path, bytes] : after) {
            if (before.count(path) || !path.starts_with("replays/sample-streams/") || !path.ends_with("/" + c.stored))
                continue;
            ++found;
            // manifest.txt is the import's own ten lines, never the package's.
            if (c.stored == "manifest.txt")
                EXPECT_TRUE(bytes.starts_with("artifact_id=")) << path;
            else
                EXPECT_EQ(bytes.size(), c.stored_size) << path;
        }
        EXPECT_EQ(found, 1u);
        for (const auto& entry : fs::directory_iterator(lib_dir_.path)) fs::remove_all(entry.path());
        lib_ = build_library(lib_dir_.path);
    }
}

}  // namespace

namespace {

std::uint64_t stored_bytes(const Snapshot& files) {
    std::uint64_t total = 0;
    for (const auto& [path, bytes] : files) total += bytes.size();
    return total;
}

// The check the import gives a placed artifact, run again on the artifact as
// the library now holds it: "readable", or the refusal of its files or of
// the replay's readers.
std::string read_outcome(const Library& lib, const std::string& artifact_id) {
    const auto& manifest = lib.catalog.artifacts.at(artifact_id);
    const auto check = check_imported_stream_artifact(lib.storage, manifest, "artifacts/" + artifact_id + "/");
    if (check.files) return check.files->to_string();
    if (check.admission) return check.admission->to_string();
    return "readable";
}

// A stream that the replay's readers refuse does not cost the recording its
// other streams: the package is imported whole, the refused stream keeps its
// files, and its reads fail as they would for any recording holding it.  The
// refused sample stream is the recording's own; its description reads its
// descriptor and index, not its frames nor its rate.  (The event stream
// here is the one whose every event the description reads: see the bound
// table above.)
TEST_F(HostilePackage, AStreamTheReadersRefuseIsKeptBesideOneTheyRead) {
    struct Case {
        const char* name;
        std::function<void(PackageParts&)> build;
        std::string refusal;  // the refused stream's read, as named in its package
    };
    const std::string chunk = kSampleFolder + "frames/chunk-0.bin";
    const Case cases[] = {
        {"frame whose service complement is wrong",
         [&](PackageParts& p) {
             put_entry(p, chunk, std::string("\x00\xff\x01\x00\x00\xfe\x02\x00\x00\xff\x03\x00", 12));
         },
         "sample-stream artifact admission failed at artifacts/sample-000000000003/frames/chunk-0.bin: "
         "InvalidServiceInverse { frame_index: 1, service: 0, inverse: 254 }"},
        {"zero rate numerator",
         [](PackageParts& p) {
             put_entry(p, kSampleFolder + "descriptor.json", sample_descriptor_with_rate("0", "1"));
         },
         "sample-stream artifact admission failed at artifacts/sample-000000000003/descriptor.json: InvalidTimebase "
         "{ reason: \"samples_per_second numerator must be non-zero\" }"},
    };
    const std::string folder = "replays/sample-streams/sample-000000000003/";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PackageParts parts = good_;
        c.build(parts);
        const Imported run = import_parts(parts);
        ASSERT_EQ(run.outcome.text, "imported");
        lib_.reload();
        ASSERT_TRUE(stream_artifact::find_capture_record_by_id(lib_.catalog, "capture-000000000002"));
        EXPECT_EQ(read_outcome(lib_, "sample-000000000003"), c.refusal);
        EXPECT_EQ(read_outcome(lib_, "event-000000000004"), "readable");
        // The refused stream's files are all there, as its package had them.
        for (const auto& file : parts.metadata.files) {
            if (!file.path.starts_with(kSampleFolder) || file.path.ends_with("manifest.txt")) continue;
            const std::string stored = folder + file.path.substr(kSampleFolder.size());
            ASSERT_TRUE(run.after.count(stored)) << stored;
            EXPECT_EQ(run.after.at(stored), entry_bytes(parts, file.path)) << stored;
        }
        for (const auto& entry : fs::directory_iterator(lib_dir_.path)) fs::remove_all(entry.path());
        lib_ = build_library(lib_dir_.path);
    }
}

// An artifact that the package does not mark readable may claim anything of
// its bodies.  Its files get the same check as a readable one's; when they
// fail it, none of its bodies is kept (only its documents), so the library
// grows by no more than the package's own size.  A package with nothing else
// to read is refused, and so is one whose frame index fails: every read of
// the recording reads it first, so nothing of it could be shown.
TEST_F(HostilePackage, AnArtifactNotMarkedReadableKeepsNoBodyItsIndexCannotGovern) {
    const std::string chunk = kSampleFolder + "frames/chunk-0.bin";
    const std::string index = kSampleFolder + "frames/packed-index.json";
    // Compresses to a few kilobytes; its index claims every byte of it.
    const std::string bomb(16u << 20, '\0');
    const auto claim_bomb = [&](PackageParts& p) {
        std::string text = entry_bytes(p, index);
        text.replace(text.find("\"body_len\":12"), 13, "\"body_len\":" + std::to_string(bomb.size()));
        put_entry(p, index, text);
        put_entry(p, chunk, bomb);
    };
    const std::string chunk_invalid =
        "stream artifact payload index file is invalid at " + index + ": sample-stream packed frame chunk is invalid";
    struct Case {
        const char* name;
        std::function<void(PackageParts&)> build;
        bool readable_mark;  // the sample artifact's shallow_valid
        bool alone;          // the package holds the sample artifact only
        std::string outcome;
        // What it claims is far more than it holds: the library grows by no
        // more than the package's own size.
        bool claims_more = true;
    };
    const Case cases[] = {
        {"body far past what its index may claim, beside a readable stream", claim_bomb, false, false, chunk_invalid},
        {"the same with nothing else to read", claim_bomb, false, true, chunk_invalid},
        {"the same marked readable", claim_bomb, true, false, chunk_invalid},
        {"body shorter than its index says",
         [&](PackageParts& p) { put_entry(p, chunk, std::string("\x00\xff\x01\x00", 4)); }, false, false, "imported",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PackageParts parts = good_;
        c.build(parts);
        mark_unreadable(parts, c.readable_mark ? "" : kSampleId);
        if (c.alone) keep_only_artifact(parts, kSampleId);
        const Imported run = import_parts(parts);
        EXPECT_EQ(run.outcome.text, c.outcome);
        if (c.claims_more) {
            EXPECT_LE(stored_bytes(run.after), stored_bytes(run.before) + fs::file_size(package_));
        }
        if (c.outcome != "imported") {
            EXPECT_EQ(run.after, run.before);
        } else {
            const std::string folder = "replays/sample-streams/sample-000000000003/";
            EXPECT_FALSE(run.after.count(folder + "frames/chunk-0.bin"));
            EXPECT_TRUE(run.after.count(folder + "descriptor.json"));
            EXPECT_EQ(run.after.at(folder + "frames/packed-index.json"), entry_bytes(parts, index));
            lib_.reload();
            EXPECT_EQ(read_outcome(lib_, "event-000000000004"), "readable");
            EXPECT_NE(read_outcome(lib_, "sample-000000000003"), "readable");
        }
        for (const auto& entry : fs::directory_iterator(lib_dir_.path)) fs::remove_all(entry.path());
        lib_ = build_library(lib_dir_.path);
    }
}

// A chunk that inflates to far more than its package holds (bzip2, its
// sizes honest), whose first frame is bad.  Where that frame refuses the
// package (the stream is all the package has to read), the copy stops at it
// and the refusal is the one the placed stream's read gives; where the
// recording keeps the stream (its description reads none of its frames), the
// body is stored whole for its other reads.
TEST_F(HostilePackage, ABodyIsRefusedAtTheFrameThatRefusesThePackage) {
    const std::string chunk = kSampleFolder + "frames/chunk-0.bin";
    // Every frame's service byte and complement are 0.
    const std::string bomb(32u << 20, '\0');
    RuntimeSampleStreamPackedFrameIndex index;
    index.format_id = "runtime.sample_stream_packed_frames";
    index.format_version = 2;
    index.frame_size_bytes = 4;
    index.frame_count = bomb.size() / 4;
    index.chunk_max_bytes = bomb.size();
    index.chunks.push_back({"frames/chunk-0.bin", 0, index.frame_count, bomb.size(), "none"});
    set_continuous_model(index);
    struct Case {
        const char* name;
        bool alone;
        std::string outcome;
    };
    const Case cases[] = {
        {"the package's only stream", true,
         "sample-stream artifact admission failed at " + chunk +
             ": InvalidServiceInverse { frame_index: 0, service: 0, inverse: 0 }"},
        {"beside a readable stream", false, "imported"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PackageParts parts = good_;
        put_entry(parts, kSampleFolder + "frames/packed-index.json", codec::write_json_text(index));
        put_entry(parts, chunk, bomb);
        mark_unreadable(parts, kSampleId);
        if (c.alone) keep_only_artifact(parts, kSampleId);
        const Imported run = import_parts(parts, std::nullopt, chunk);
        EXPECT_LT(fs::file_size(package_), 16u << 10);
        EXPECT_EQ(run.outcome.text, c.outcome);
        if (c.outcome != "imported") {
            EXPECT_EQ(run.after, run.before);
        } else {
            const std::string stored = "replays/sample-streams/sample-000000000003/frames/chunk-0.bin";
            ASSERT_TRUE(run.after.count(stored));
            EXPECT_EQ(run.after.at(stored).size(), bomb.size());
            lib_.reload();
            EXPECT_EQ(read_outcome(lib_, "event-000000000004"), "readable");
        }
        for (const auto& entry : fs::directory_iterator(lib_dir_.path)) fs::remove_all(entry.path());
        lib_ = build_library(lib_dir_.path);
    }
}

}  // namespace
