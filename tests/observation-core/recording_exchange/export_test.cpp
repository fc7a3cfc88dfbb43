/*
 * Exports a saved capture from the fixture library into a zip package and reads the package back.
 * Each test builds its own library in a temporary folder, then may change its files on disk or its
 * catalog and store in memory, since the export is handed both. Archive properties such as order,
 * method and times are read through libzip, the metadata through the fixture's reader. The refusal
 * table also compares the library and an older package before and after, because a refused export
 * must change neither.
 */
#include "observation-core/recording_exchange/export.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

#include <ctime>
#include <functional>

#include "exchange_fixture.h"
#include "observation-core/common/encoding.h"
#include "observation-core/recording_exchange/import.h"

namespace {

using namespace exchange_test;
using namespace recording_exchange;

// The function called here writes the package as well as checking the destination: on success the
// file is there and the value is its size in bytes. It takes the catalog and records from `lib` in
// memory, so a test can alter those without saving them.
std::expected<std::uint64_t, ExchangeError> export_capture(const Library& lib, const fs::path& destination,
                                                           std::string_view capture_id = kCaptureId) {
    return check_export_destination(lib.storage, lib.catalog, lib.store.records, capture_id, destination);
}

// Looks in the folder itself and not below it, which is enough because the export's temporary file
// lies beside the destination.
bool has_exporting_leftover(const fs::path& folder) {
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().find(".exporting.") != std::string::npos) return true;
    return false;
}

// One entry's bytes as the package holds them, inflated.
std::string entry_bytes(const fs::path& package, const char* name) {
    int err = 0;
    zip_t* za = zip_open(package.c_str(), ZIP_RDONLY, &err);
    // A package that does not open and an entry that is missing both give an empty string, just as
    // an empty entry does. A read error part way ends the loop below with the bytes read so far.
    if (!za) return {};
    std::string bytes;
    if (zip_file_t* f = zip_fopen(za, name, 0)) {
        char buf[65536];
        for (zip_int64_t n; (n = zip_fread(f, buf, sizeof buf)) > 0;) bytes.append(buf, static_cast<std::size_t>(n));
        zip_fclose(f);
    }
    zip_discard(za);
    return bytes;
}

TEST(Export, PackageLayoutEntryOptionsAndMetadata) {
    TempFolder lib_dir, out_dir;
    auto lib = build_library(lib_dir.path);
    const auto package = out_dir.path / "run.rcrd";
    auto size = export_capture(lib, package);
    ASSERT_TRUE(size) << size.error().to_string();
    // The size must be that of the finished archive, with its central directory, and not the sum
    // of the files put in.
    EXPECT_EQ(*size, fs::file_size(package));
    EXPECT_FALSE(has_exporting_leftover(out_dir.path));

    int err = 0;
    zip_t* za = zip_open(package.c_str(), ZIP_RDONLY, &err);
    ASSERT_NE(za, nullptr);
    // The sample artifact comes before the event artifact, and within each the files are sorted by
    // relative path, which puts descriptor.json before frames/ but after chunks/. recording.json
    // closes the archive.
    const std::vector<std::string> expected_names = {"artifacts/sample-000000000001/descriptor.json",
                                                     "artifacts/sample-000000000001/frames/chunk-0.bin",
                                                     "artifacts/sample-000000000001/frames/packed-index.json",
                                                     "artifacts/event-000000000002/chunks/body-0.bin",
                                                     "artifacts/event-000000000002/chunks/packed-index.json.gz",
                                                     "artifacts/event-000000000002/descriptor.json",
                                                     "recording.json"};
    ASSERT_EQ(zip_get_num_entries(za, 0), static_cast<zip_int64_t>(expected_names.size()));
    // Midnight on 1 January 1980, the earliest time a zip entry's DOS timestamp can hold. DOS
    // times carry no zone and libzip reads them as local time, so the expected value goes through
    // mktime too, with tm_isdst at -1 to let it work out daylight saving.
    std::tm epoch{};
    epoch.tm_year = 80;
    epoch.tm_mday = 1;
    epoch.tm_isdst = -1;
    const std::time_t fixed_time = std::mktime(&epoch);
    for (std::size_t i = 0; i < expected_names.size(); ++i) {
        zip_stat_t st;
        ASSERT_EQ(zip_stat_index(za, i, 0, &st), 0);
        EXPECT_EQ(st.name, expected_names[i]);
        EXPECT_EQ(st.comp_method, ZIP_CM_DEFLATE) << st.name;
        EXPECT_EQ(st.mtime, fixed_time) << st.name;
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 1;
        zip_file_get_external_attributes(za, i, 0, &opsys, &attributes);
        // The upper 16 bits of the external attributes hold the Unix mode; a plain file with mode
        // 0644 would show 0x81A4 here.
        EXPECT_EQ(attributes >> 16, 0u) << "no permission bits on " << st.name;
    }
    zip_discard(za);

    const auto parts = read_package(package);
    const auto& m = parts.metadata;
    EXPECT_EQ(m.format, "workflow.recording");
    EXPECT_EQ(m.version, 1u);
    EXPECT_EQ(m.capture, lib.catalog.captures.front());
    ASSERT_EQ(m.artifacts.size(), 2u);
    EXPECT_EQ(m.artifacts[0].manifest, lib.catalog.artifacts.at(kSampleId));
    EXPECT_TRUE(m.artifacts[0].shallow_valid);
    EXPECT_TRUE(m.artifacts[1].shallow_valid);
    ASSERT_EQ(m.publications.size(), 2u);  // the lifecycle record points at nothing
    // Records without a reference to the artifacts are skipped and the rest keep their order, so
    // the store's second record is the package's first.
    EXPECT_EQ(m.publications[0], lib.store.records[1]);
    // Six and not seven: recording.json holds this list and is not in it. Each digest is a SHA-256
    // in hex, 32 bytes as 64 digits.
    ASSERT_EQ(m.files.size(), 6u);
    EXPECT_EQ(m.files[1].path, "artifacts/sample-000000000001/frames/chunk-0.bin");
    EXPECT_EQ(m.files[1].size, 12u);
    EXPECT_EQ(m.files[5].sha256.size(), 64u);
    // Same recording, same bytes.
    const auto again = out_dir.path / "again.rcrd";
    // The match holds only while nothing of the moment enters the package, such as the clock, the
    // destination's name or the order in which threads finish.
    ASSERT_TRUE(export_capture(lib, again));
    EXPECT_EQ(read_file(package), read_file(again));
}

// The files are deflated on several threads, and the package still holds
// every file in order, deflated with its CRC-32 and size, then recording.json.
TEST(Export, PackageHoldsEveryFileDeflatedInOrder) {
    TempFolder lib_dir, out_dir;
    auto lib = build_library(lib_dir.path);
    // Beside the small files, an empty one and one of many deflated pieces,
    // alternately noise and runs.
    const fs::path sample_folder = stream_artifact::sample_stream_artifact_folder(lib_dir.path, kSampleId);
    // Both extra files are added after the library is built and without touching the packed index,
    // so the export has to take what the folder holds, not what the index names.
    write_file(sample_folder / "frames" / "chunk-1.bin", "");
    std::string large;
    std::uint32_t x = 1;
    for (std::uint32_t i = 0; i < (3u << 20); ++i) {
        x = x * 1664525u + 1013904223u;
        // Each block of 4096 bytes is 2048 of noise, then 2048 equal bytes with the block's number
        // cut to 8 bits. For example i = 5000 lies 904 into block 1 and is noise, while i = 7000
        // lies 2904 into it and is the byte 1.
        large.push_back(static_cast<char>(i % 4096 < 2048 ? x >> 24 : i / 4096));
    }
    write_file(sample_folder / "frames" / "chunk-2.bin", large);
    const auto package = out_dir.path / "run.rcrd";
    ASSERT_TRUE(export_capture(lib, package));

    std::vector<std::pair<std::string, std::string>> expected;
    // This list must follow the export's own order: sample before event, and inside each the path
    // order that the snapshot's map gives.
    for (const auto& [id, folder] : {std::pair{kSampleId, sample_folder},
                                     {kEventId, stream_artifact::event_stream_artifact_folder(lib_dir.path, kEventId)}})
        for (auto& [relative, bytes] : snapshot(folder))
            expected.emplace_back("artifacts/" + std::string(id) + "/" + relative, std::move(bytes));
    const auto parts = read_package(package);
    ASSERT_EQ(parts.metadata.files.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(parts.metadata.files[i].path, expected[i].first);
        EXPECT_EQ(parts.metadata.files[i].size, expected[i].second.size()) << expected[i].first;
        EXPECT_EQ(parts.metadata.files[i].sha256, sha256_hex(expected[i].second)) << expected[i].first;
    }
    // The expected bytes are taken from the package itself, so this entry is checked only for its
    // place at the end, its method, CRC-32 and size. Its content is covered by the loop above.
    expected.emplace_back("recording.json", entry_bytes(package, "recording.json"));
    expect_deflated_entries(package, expected);
}

TEST(Export, ArtifactsWithoutFolderOrUriAreExportedWithoutFiles) {
    TempFolder lib_dir, out_dir;
    auto lib = build_library(lib_dir.path);
    // The catalog still lists the event artifact, so it stays in the metadata with shallow_valid
    // false, and only the sample's three files remain.
    fs::remove_all(stream_artifact::event_stream_artifact_folder(lib_dir.path, kEventId));
    const auto package = out_dir.path / "run.rcrd";
    ASSERT_TRUE(export_capture(lib, package));
    auto parts = read_package(package);
    EXPECT_TRUE(parts.metadata.artifacts[0].shallow_valid);
    EXPECT_FALSE(parts.metadata.artifacts[1].shallow_valid);
    EXPECT_EQ(parts.metadata.files.size(), 3u);

    // The sample folder is still on disk, but without a URI its files are left out all the same.
    // The export that follows writes over the package of the first, so an existing regular file is
    // no obstacle.
    lib.catalog.artifacts.at(kSampleId).artifact_uri.reset();
    ASSERT_TRUE(export_capture(lib, package));
    parts = read_package(package);
    EXPECT_FALSE(parts.metadata.artifacts[0].shallow_valid);
    EXPECT_TRUE(parts.metadata.files.empty());
    EXPECT_EQ(parts.metadata.publications.size(), 1u);  // only the event reference stays in the URI set
}

TEST(Export, LeftoverTemporaryOfThisProcessMovesTheCounterOn) {
    TempFolder lib_dir, out_dir;
    auto lib = build_library(lib_dir.path);
    // A temporary is named after the destination, the process id and a counter. Taking counter 0
    // under this process's own id stands for an earlier export that stopped, and the new one has
    // to get past it.
    const auto leftover = out_dir.path / export_temporary_name("run.rcrd", static_cast<std::uint64_t>(::getpid()), 0);
    write_file(leftover, "earlier");
    ASSERT_TRUE(export_capture(lib, out_dir.path / "run.rcrd"));
    // The leftover is neither written over nor removed, even though the name carries this
    // process's id.
    EXPECT_EQ(read_file(leftover), "earlier");
    EXPECT_FALSE(
        fs::exists(out_dir.path / export_temporary_name("run.rcrd", static_cast<std::uint64_t>(::getpid()), 1)));
}

TEST(Export, RefusalsLeaveTheDestinationAsItWas) {
    struct Case {
        const char* name;
        // Runs on a freshly built library and may change it in memory or on disk; the state it
        // leaves is what the refusal must preserve.
        std::function<void(Library&, const fs::path& lib_root)> setup;
        std::function<fs::path(const fs::path& lib_root, const fs::path& out)> destination;
        std::string capture_id;
        std::string error;
    };
    // The returned function keeps the pointer and not a copy of the text, so `name` has to outlive
    // the table, as a string literal does.
    const auto in_out = [](const char* name) {
        return [name](const fs::path&, const fs::path& out) { return out / name; };
    };
    const auto nothing = [](Library&, const fs::path&) {};
    // Each row breaks one rule and expects the exact text. In the row without a file name, `out /
    // ""` ends in a separator, which makes the path's filename() empty.
    const Case cases[] = {
        {"relative destination", nothing, [](const fs::path&, const fs::path&) { return fs::path("run.rcrd"); },
         kCaptureId, "export destination must be an absolute path"},
        {"unknown capture", nothing, in_out("run.rcrd"), "capture-000000000009", "recording is not in the library"},
        {"recording in progress",
         [](Library& lib, const fs::path&) {
             // This id alone is enough for the record to be refused as not saved; it needs no
             // artifacts or times.
             RuntimeStreamCaptureRecord current;
             current.capture_id = "current-recording";
             lib.catalog.captures.push_back(current);
         },
         in_out("run.rcrd"), "current-recording", "only saved recordings can be transferred"},
        {"inside replays", nothing, [](const fs::path& root, const fs::path&) { return root / "replays" / "run.rcrd"; },
         kCaptureId, "choose an export destination outside the runtime-managed recording data"},
        {"below publications", nothing,
         [](const fs::path& root, const fs::path&) { return root / "observation-publications" / "x" / "run.rcrd"; },
         kCaptureId, "choose an export destination outside the runtime-managed recording data"},
        {"no file name", nothing, [](const fs::path&, const fs::path& out) { return out / ""; }, kCaptureId,
         "export destination has no filename"},
        {"file outside the package shapes",
         [](Library&, const fs::path& root) {
             // A stray file in an artifact folder stops the export with its package path named,
             // instead of being left out in silence.
             write_file(stream_artifact::sample_stream_artifact_folder(root, kSampleId) / "notes.txt", "x");
         },
         in_out("run.rcrd"), kCaptureId, "unsupported recording package file: artifacts/sample-000000000001/notes.txt"},
        {"artifact of another kind",
         [](Library& lib, const fs::path&) {
             // Only the catalog in memory changes; the event files on disk keep their proper
             // shape, so the refusal rests on the kind.
             lib.catalog.artifacts.at(kEventId).artifact_kind = RuntimeStreamArtifactKind::DerivedJson;
         },
         in_out("run.rcrd"), kCaptureId, "unsupported artifact kind"},
        {"no publication points at the artifacts",
         [](Library& lib, const fs::path&) { lib.store = recording_storage::new_empty_observation_store(); },
         in_out("run.rcrd"), kCaptureId, "recording has no retained publication references"},
        {"destination is a link", nothing,
         [](const fs::path& root, const fs::path& out) {
             // The link is made here because setup does not get the output folder. Its target is
             // no part of the library, so a check that follows links would find nothing there; the
             // link itself has to be looked at.
             fs::create_symlink(root / "elsewhere", out / "link.rcrd");
             return out / "link.rcrd";
         },
         kCaptureId, "recording paths must not be symbolic links"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder lib_dir, out_dir;
        auto lib = build_library(lib_dir.path);
        c.setup(lib, lib_dir.path);
        // An older package sits where most rows point, so a refusal that came after truncating or
        // replacing the file would show.
        write_file(out_dir.path / "run.rcrd", "old package");
        const auto destination = c.destination(lib_dir.path, out_dir.path);
        // Taken after setup and destination have run, since setup may add files to the library
        // that would otherwise count as changes made by the export.
        const auto library_before = snapshot(lib_dir.path);
        auto r = export_capture(lib, destination, c.capture_id);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().to_string(), c.error);
        EXPECT_EQ(read_file(out_dir.path / "run.rcrd"), "old package");
        EXPECT_FALSE(has_exporting_leftover(out_dir.path));
        // Also shows that the rows aiming inside replays or observation-publications left no file
        // there.
        EXPECT_EQ(snapshot(lib_dir.path), library_before);
    }
}

// The counterpart of the two refusals above: the managed folders below the storage root are closed
// to exports, the root itself is not.
TEST(Export, DestinationDirectlyInTheStorageRootIsAccepted) {
    TempFolder lib_dir;
    auto lib = build_library(lib_dir.path);
    EXPECT_TRUE(export_capture(lib, lib_dir.path / "run.rcrd"));
}

}  // namespace
