/*
 * Checks how a finalized artifact folder is packed into a zip archive beside it, verified against
 * the original files and then removed. The fixture creates one sample stream with four files, and
 * tests call compress() directly, through a pack job, or through a catalog write that queues the
 * work. Folder removal happens on a background cleanup worker, so tests call settle() before
 * looking at the disk. Step hooks stop or disturb a run at a named point to show what is left
 * after a failure or a deletion.
 */
#include "observation-core/recording_storage/compression.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <ctime>
#include <fstream>
#include <functional>
#include <random>
#include <set>

#include "observation-core/recording_storage/recording_workers.h"
#include "observation-core/recording_storage/storage_steps.h"
#include "observation-core/recording_storage/working_copy.h"
#include "tests/support/files.h"

namespace fs = std::filesystem;
using namespace recording_storage;
using stream_artifact::RuntimeStreamArtifactCatalog;

namespace {

using Files = std::map<std::string, std::string>;

using test_support::read_file;
using test_support::write_file;

// Entries exactly as given, in order, with the library's default options.
void write_zip(const fs::path& path, const std::vector<std::pair<std::string, std::string>>& entries) {
    int err = 0;
    // Truncation drops an archive from an earlier case, so its entries do not mix with the new
    // ones.
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    for (const auto& [name, bytes] : entries) {
        // The last argument 0 leaves the buffer with the caller. libzip reads it only when the
        // archive is closed, so the entries must outlive the zip_close below, which they do as a
        // reference parameter.
        zip_source_t* src = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
        ASSERT_GE(zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8), 0) << name;
    }
    // The archive is compressed and written here; errors from that work appear in this result and
    // not when the entries are added.
    ASSERT_EQ(zip_close(z), 0);
}

// Contents and metadata of one stored entry. The metadata is kept so a test can check that
// archives do not depend on file times or the host system.
struct ArchiveEntry {
    std::string name;
    std::string bytes;
    zip_uint16_t method = 0;
    time_t mtime = 0;
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
};

// Reads the entries in the order they are stored, without sorting, so a caller can check that
// order. An archive that does not open fails the test and gives an empty list.
std::vector<ArchiveEntry> read_zip(const fs::path& path) {
    int err = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &err);
    EXPECT_NE(z, nullptr) << path;
    std::vector<ArchiveEntry> out;
    if (!z) return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st);
        ArchiveEntry e;
        e.name = st.name;
        e.method = st.comp_method;
        e.mtime = st.mtime;
        zip_file_get_external_attributes(z, static_cast<zip_uint64_t>(i), 0, &e.opsys, &e.attributes);
        e.bytes.resize(st.size);
        zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
        // An entry of zero bytes is still opened and closed, but there is nothing to read.
        if (st.size) {
            EXPECT_EQ(zip_fread(f, e.bytes.data(), st.size), static_cast<zip_int64_t>(st.size));
        }
        zip_fclose(f);
        out.push_back(std::move(e));
    }
    // Closes the archive without writing anything, which fits one opened for reading.
    zip_discard(z);
    return out;
}

// Installs a step hook for one test and removes it again.
struct StepHook {
    explicit StepHook(StorageStepHook hook) { set_storage_step_hook(std::move(hook)); }
    ~StepHook() { set_storage_step_hook(nullptr); }
};

// A zip time has no zone and libzip turns it into a time_t as local time. Formatting it as local
// time undoes that, so the text is the same in whatever zone the test runs.
std::string dos_epoch_text(time_t t) {
    std::tm tm{};
    ::localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

// Sets up a storage with one finalized sample stream on disk and a manifest that points to it. The
// manifest is handed over directly, so no catalog file is needed unless a test is about catalogs.
class Compression : public ::testing::Test {
protected:
    static constexpr const char* kId = "sample-000000000001";

    void SetUp() override {
        storage_ = open_recording_storage_from_path(root_);
        manifest_.artifact_id = kId;
        manifest_.capture_id = "capture-000000000001";
        manifest_.artifact_kind = RuntimeStreamArtifactKind::SampleStream;
        manifest_.artifact_uri = std::string("artifact://sample-streams/") + kId;
        manifest_.publication_state.value = RuntimeStreamArtifactPublicationStateFinalized{};
        // More than one verification block, so the comparison crosses blocks.
        std::string body(150000, '\0');
        // The fixed seed gives the same bytes on each run, and random content hardly compresses,
        // so the stored entry stays large as well.
        std::mt19937 random(7);
        for (auto& c : body) c = static_cast<char>(random());
        // The names cover a file at the top, files in a subfolder and an empty file. Files is a
        // sorted map, so iterating it gives the entry order expected in the archive.
        files_ = {{"descriptor.json", "{\"channels\":[]}"},
                  {"frames/chunk-0.bin", body},
                  {"frames/empty.bin", ""},
                  {"frames/packed-index.json", "{}"}};
        for (const auto& [name, bytes] : files_) write_file(folder() / name, bytes);
    }
    // Lets background removal finish before the temporary folder is deleted; the members are
    // destroyed after TearDown, and both would otherwise work on the same tree.
    void TearDown() override { wait_for_recording_worker(RecordingWorker::cleanup); }
    fs::path folder() const { return root_ / "replays" / "sample-streams" / kId; }
    fs::path archive() const { return archive_path_of(folder()); }
    fs::path pending() const { return pending_archive_path_of(folder()); }
    // Files beside the artifact folder: the folder itself, archives, pending files.
    std::set<std::string> beside() const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(folder().parent_path())) names.insert(e.path().filename());
        return names;
    }
    std::expected<void, StorageError> compress() { return compress_recording_artifact(storage_, manifest_); }
    // Waits for the cleanup worker. Checks of the folder after compress() need it, since the call
    // can return before the folder is gone.
    void settle() { wait_for_recording_worker(RecordingWorker::cleanup); }

    test_support::TempFolder folder_{"compression"};
    fs::path root_ = folder_.path;
    RecordingStorage storage_;
    RuntimeStreamArtifactManifest manifest_;
    Files files_;
};

// The full path: pack, verify, remove the folder, and read the files back through a working copy.
// The archive alone must be left beside the former folder.
TEST_F(Compression, WritesAVerifiedArchiveThenTheFolderGoes) {
    ASSERT_TRUE(compress()) << compress().error().to_string();
    settle();
    EXPECT_EQ(beside(), std::set<std::string>{std::string(kId) + ".zip"});

    const auto entries = read_zip(archive());
    ASSERT_EQ(entries.size(), files_.size());
    // Walks the sorted map in step with the archive, so a wrong order fails as well as a wrong
    // name or wrong bytes.
    auto expected = files_.begin();
    for (const auto& e : entries) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(e.name, expected->first);  // byte order of the names
        EXPECT_EQ(e.bytes, expected->second);
        EXPECT_EQ(e.method, ZIP_CM_DEFLATE);
        EXPECT_EQ(dos_epoch_text(e.mtime), "1980-01-01 00:00:00");
        EXPECT_EQ(e.opsys, ZIP_OPSYS_DOS);
        EXPECT_EQ(e.attributes, 0u);
        ++expected;
    }

    // The working copy made from the archive holds the original files.
    RuntimeStreamArtifactCatalog catalog;
    // Unpacking finds its artifacts through a catalog and a capture id, so the manifest is entered
    // in a small one in memory.
    catalog.artifact_order.push_back(kId);
    catalog.artifacts.emplace(kId, manifest_);
    auto unpacked = unpack_recording_archive(storage_, catalog, manifest_.capture_id);
    ASSERT_TRUE(unpacked) << unpacked.error().to_string();
    // The folder is gone by now, so the files can come from the archive alone, and the result must
    // carry a working copy.
    ASSERT_TRUE(unpacked->working_copy);
    for (const auto& [name, bytes] : files_) EXPECT_EQ(read_file(unpacked->working_copy->path / kId / name), bytes);
}

// A temporary artifact or one of the running recording may still be written to. Both are refused
// with the same message and the folder stays.
TEST_F(Compression, OnlyFinalizedSavedArtifactsAreCompressed) {
    struct Case {
        const char* what;
        void (*change)(RuntimeStreamArtifactManifest&);
    };
    const Case cases[] = {
        {"temporary",
         [](RuntimeStreamArtifactManifest& m) {
             m.publication_state.value = RuntimeStreamArtifactPublicationStateTemporary{};
         }},
        {"recording in progress", [](RuntimeStreamArtifactManifest& m) { m.capture_id = "current-recording"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy per row, so the change of one case does not carry over to the next.
        RuntimeStreamArtifactManifest m = manifest_;
        c.change(m);
        auto r = compress_recording_artifact(storage_, m);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().to_string(), "only finalized, stopped recording artifacts can be compressed");
    }
    EXPECT_EQ(beside(), std::set<std::string>{kId});
}

// Compressing an artifact whose folder is gone succeeds and creates neither an archive nor a
// pending file.
TEST_F(Compression, MissingFolderIsNothingToDo) {
    fs::remove_all(folder());
    ASSERT_TRUE(compress());
    settle();
    EXPECT_TRUE(beside().empty());
}

// An archive from an earlier run may already be there. If its contents match, it is kept and the
// folder is removed as after a new run.
TEST_F(Compression, AMatchingArchiveIsOnlyVerified) {
    std::vector<std::pair<std::string, std::string>> entries(files_.begin(), files_.end());
    // Written with libzip's default options, so its metadata need not equal what the packer sets.
    // Names and bytes decide the match.
    write_zip(archive(), entries);
    struct stat before {};
    ASSERT_EQ(::stat(archive().c_str(), &before), 0);
    ASSERT_TRUE(compress()) << compress().error().to_string();
    settle();
    struct stat after {};
    ASSERT_EQ(::stat(archive().c_str(), &after), 0);
    // A new archive renamed into place would have another inode, so an equal number shows that the
    // old file was kept.
    EXPECT_EQ(after.st_ino, before.st_ino);  // not replaced
    // The lock was marked compressed: its release removed the folder.
    EXPECT_EQ(beside(), std::set<std::string>{std::string(kId) + ".zip"});
}

// When an existing archive does not match the folder, neither side is taken as right: the run
// fails, the archive keeps its bytes and the folder stays.
TEST_F(Compression, AnArchiveThatDiffersFailsAndIsLeftInPlace) {
    struct Case {
        const char* what;
        std::function<void(Files&)> change;
        const char* error;
    };
    // The rows separate the checks. Erasing an entry leaves three names for four files, an
    // inventory difference. Renaming one keeps the count at four and fails later, when the file of
    // that name is missing. Byte 140000 lies near the end of the 150000-byte body, so a comparison
    // that stopped early would miss it.
    const Case cases[] = {
        {"a file missing", [](Files& f) { f.erase("frames/empty.bin"); }, "compressed file inventory differs"},
        {"a byte changed", [](Files& f) { f["frames/chunk-0.bin"][140000] ^= 1; },
         "compressed entry differs from original"},
        {"an entry longer", [](Files& f) { f["frames/empty.bin"] = "x"; }, "compressed entry grew"},
        {"an entry shorter", [](Files& f) { f["frames/chunk-0.bin"].pop_back(); },
         "compressed entry ends before the original file"},
        {"a name not in the folder",
         [](Files& f) {
             f["frames/other.bin"] = f["frames/empty.bin"];
             f.erase("frames/empty.bin");
         },
         "No such file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Files stored = files_;
        c.change(stored);
        write_zip(archive(), {stored.begin(), stored.end()});
        // Taken before the run so that an overwritten or repaired archive would be noticed
        // afterwards.
        const std::string bytes = read_file(archive());
        auto r = compress();
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().to_string(), c.error);
        settle();
        EXPECT_EQ(read_file(archive()), bytes);
        // The failed run must not mark the folder as compressed, or releasing its lock would
        // remove the original files.
        EXPECT_EQ(beside(), (std::set<std::string>{kId, std::string(kId) + ".zip"}));
    }
}

// A pending file from elsewhere is neither overwritten nor deleted. The run fails with the
// system's text for an existing file, and both the stale file and the folder stay.
TEST_F(Compression, AStalePendingFileBlocksCompressionAndStays) {
    write_file(pending(), "left by an interrupted run");
    auto r = compress();
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().to_string(), "File exists");
    settle();
    EXPECT_EQ(read_file(pending()), "left by an interrupted run");
    EXPECT_FALSE(fs::exists(archive()));
    EXPECT_TRUE(fs::is_directory(folder()));
}

// Stops a run at one step after another and expects the same result: the original folder with its
// bytes, no archive and no pending file. That holds up to pack-rename, the step that puts the
// archive in place.
TEST_F(Compression, AFailureAtAnyStepLeavesTheFolderAndNoArchive) {
    const std::vector<std::string> steps = {"pack-create",
                                            "pack-list",
                                            "pack-entry descriptor.json",
                                            "pack-entry frames/chunk-0.bin",
                                            "pack-finish",
                                            "pack-sync",
                                            "verify-open",
                                            "verify-list",
                                            "verify-entry frames/chunk-0.bin",
                                            "verify-entry frames/packed-index.json",
                                            "pack-rename"};
    for (const auto& at : steps) {
        SCOPED_TRACE(at);
        std::vector<std::string> seen;
        {
            // Records a step before deciding whether to fail it, so the last entry of seen is the
            // failed step itself. The surrounding block removes the hook before the disk is
            // checked.
            StepHook hook([&](std::string_view step) -> std::expected<void, std::string> {
                seen.emplace_back(step);
                if (step == at) return std::unexpected("injected failure at " + at);
                return {};
            });
            auto r = compress();
            ASSERT_FALSE(r);
            EXPECT_EQ(r.error().to_string(), "injected failure at " + at);
        }
        EXPECT_EQ(seen.back(), at);  // nothing ran past the failed step
        settle();
        EXPECT_EQ(beside(), std::set<std::string>{kId});
        for (const auto& [name, bytes] : files_) EXPECT_EQ(read_file(folder() / name), bytes);
    }
    // Nothing was left that blocks the next run.
    ASSERT_TRUE(compress());
    settle();
    EXPECT_EQ(beside(), std::set<std::string>{std::string(kId) + ".zip"});
}

// Deletes the artifact while its archive is being verified, when the pending file is written but
// not yet renamed. The run must notice the deletion and must not bring the recording back as an
// archive.
TEST_F(Compression, DeletionDuringCompressionWinsAndRemovesEverything) {
    StepHook hook([&](std::string_view step) -> std::expected<void, std::string> {
        if (step == "verify-list") {
            // The removal is called from within the running compression and has to succeed there,
            // so it cannot wait for that run to end.
            EXPECT_TRUE(remove_stream_artifact_storage(storage_, manifest_));
        }
        return {};
    });
    auto r = compress();
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().to_string(), "recording was deleted while compression was running");
    settle();
    EXPECT_FALSE(fs::exists(folder()));
    EXPECT_FALSE(fs::exists(archive()));
    EXPECT_FALSE(fs::exists(pending()));
}

// Runs the job function directly on this thread. A deleted artifact is skipped without an archive,
// and a failure becomes a single line on stderr because the job has no caller to return it to.
TEST_F(Compression, PackJobSkipsDeletedArtifactsAndReportsFailuresOnOneLine) {
    // The job carries this same lock, so the flag set here is the one it looks at.
    auto lock = acquire_recording_path_lock(*storage_.state(), folder());
    lock->deleted.store(true);
    run_recording_pack_job(RecordingPackJob{storage_, manifest_, lock});
    EXPECT_FALSE(fs::exists(archive()));
    lock->deleted.store(false);

    // A stale pending file is a simple way to force a failure, with the known text "File exists".
    write_file(pending(), "stale");
    ::testing::internal::CaptureStderr();
    run_recording_pack_job(RecordingPackJob{storage_, manifest_, lock});
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              std::string("recording compression ") + kId + ": File exists\n");
}

// Saving the catalog is what queues compression, and only once it is enabled. Of the four
// artifacts just the first qualifies; the others belong to the running recording, have no uri, or
// are still temporary.
TEST_F(Compression, CatalogWritesScheduleEachEligibleArtifactOnce) {
    RuntimeStreamArtifactCatalog catalog;
    // Starts from the valid manifest, applies one change and creates the folder in any case. An
    // artifact that is passed over is thus passed over for its manifest and not for missing files.
    auto add = [&](const std::string& id, void (*change)(RuntimeStreamArtifactManifest&)) {
        RuntimeStreamArtifactManifest m = manifest_;
        m.artifact_id = id;
        m.artifact_uri = "artifact://sample-streams/" + id;
        change(m);
        catalog.artifact_order.push_back(id);
        catalog.artifacts.emplace(id, m);
        for (const auto& [name, bytes] : files_) write_file(root_ / "replays" / "sample-streams" / id / name, bytes);
    };
    add(kId, [](RuntimeStreamArtifactManifest&) {});
    add("sample-000000000002", [](RuntimeStreamArtifactManifest& m) { m.capture_id = "current-recording"; });
    add("sample-000000000003", [](RuntimeStreamArtifactManifest& m) { m.artifact_uri.reset(); });
    add("sample-000000000004", [](RuntimeStreamArtifactManifest& m) {
        m.publication_state.value = RuntimeStreamArtifactPublicationStateTemporary{};
    });

    // Compression off, as this program always has it: a catalog write queues nothing.
    ASSERT_TRUE(stream_artifact::persist_stream_artifact_catalog(storage_, catalog));
    // Waiting first makes the check meaningful: work queued by mistake would have finished and
    // left an archive.
    wait_for_recording_worker(RecordingWorker::pack);
    EXPECT_TRUE(storage_.state()->pack_queued_artifact_ids.empty());
    EXPECT_FALSE(fs::exists(archive()));

    enable_recording_compression(storage_);
    ASSERT_TRUE(stream_artifact::persist_stream_artifact_catalog(storage_, catalog));
    // The order of the waits matters. Packing releases the folder for removal, so the cleanup
    // worker can have new work until the pack worker is done.
    wait_for_recording_worker(RecordingWorker::pack);
    settle();
    // The id stays in the set after its job has finished; that is how a later catalog write knows
    // not to queue it again.
    EXPECT_EQ(storage_.state()->pack_queued_artifact_ids, std::set<std::string>{kId});
    EXPECT_EQ(beside(), (std::set<std::string>{std::string(kId) + ".zip", "sample-000000000002", "sample-000000000003",
                                               "sample-000000000004"}));

    // Queued once per storage: a later write does not compress it again.
    fs::remove(archive());
    ASSERT_TRUE(stream_artifact::persist_stream_artifact_catalog(storage_, catalog));
    wait_for_recording_worker(RecordingWorker::pack);
    EXPECT_FALSE(fs::exists(archive()));
}

}  // namespace
