/*
 * Checks how compressed recordings are unpacked into a working copy, how long that copy and the
 * recording folders live, and how the size of a capture is summed. Each fixture test fills a
 * catalog by hand, lays out matching folders or zip files under a temporary root and calls the
 * storage functions on both. The result of unpacking keeps the data in use until it is dropped.
 * Removal then happens on a background cleanup worker, so tests wait for that worker before they
 * look at the disk.
 */
#include "observation-core/recording_storage/working_copy.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <fstream>

#include "observation-core/recording_storage/recording_workers.h"
#include "tests/support/files.h"

namespace fs = std::filesystem;
using namespace recording_storage;
using stream_artifact::RuntimeStreamArtifactCatalog;

namespace {

// One entry to put into a test archive. When link is set, the bytes are the path the symbolic link
// points to.
struct Entry {
    std::string name;
    std::string bytes;
    bool link = false;
};

void write_zip(const fs::path& path, const std::vector<Entry>& entries) {
    int err = 0;
    // Truncating lets a test write the same path repeatedly: each call starts from an empty
    // archive and does not add to the previous one.
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    for (const auto& e : entries) {
        // The last argument, 0, leaves ownership of the bytes with the caller. The library may
        // read them as late as zip_close, so the entries must outlive that call.
        zip_source_t* src = zip_source_buffer(z, e.bytes.data(), e.bytes.size(), 0);
        zip_int64_t index = zip_file_add(z, e.name.c_str(), src, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(index, 0) << e.name;
        // For Unix entries the upper 16 bits of the external attributes hold the file mode, hence
        // the shift. Mode 0120777 marks a symbolic link with full permissions.
        if (e.link)
            zip_file_set_external_attributes(z, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX, 0120777u << 16);
    }
    // The archive is written to disk only when it is closed, so a failure here means there is no
    // usable file to test with.
    ASSERT_EQ(zip_close(z), 0);
}

class WorkingCopyTest : public ::testing::Test {
protected:
    void SetUp() override { storage_ = open_recording_storage_from_path(root_); }
    // Background removals must finish before the members are destroyed, because the temporary
    // folder they work in goes away with the fixture.
    void TearDown() override { wait_for_recording_worker(RecordingWorker::cleanup); }
    // Registers a finalized artifact in the catalog only. Its folder or archive is left to the
    // test, so each test decides whether the data is plain, compressed or both.
    void add_artifact(const std::string& id, const std::string& capture = "capture-1") {
        RuntimeStreamArtifactManifest m;
        m.artifact_id = id;
        m.capture_id = capture;
        m.artifact_kind = RuntimeStreamArtifactKind::SampleStream;
        m.artifact_uri = "artifact://sample-streams/" + id;
        m.publication_state.value = RuntimeStreamArtifactPublicationStateFinalized{};
        catalog_.artifact_order.push_back(id);
        catalog_.artifacts.emplace(id, m);
    }
    fs::path folder(const std::string& id) const { return root_ / "replays" / "sample-streams" / id; }
    void file(const fs::path& p, const std::string& bytes) {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }

    test_support::TempFolder folder_{"working-copy"};
    fs::path root_ = folder_.path;
    // Only a placeholder so that the member can be constructed; SetUp replaces it with a storage
    // opened on the temporary root.
    RecordingStorage storage_ = open_recording_storage("");
    RuntimeStreamArtifactCatalog catalog_;
};

TEST_F(WorkingCopyTest, NothingToSelectTouchesNoDisk) {
    // The catalog is empty, so no artifact matches the capture. That counts as success with
    // nothing held, and not even the replays folder may appear.
    auto r = unpack_recording_archive(storage_, catalog_, "capture-1");
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->locks.empty());
    EXPECT_FALSE(r->working_copy);
    EXPECT_FALSE(fs::exists(root_ / "replays"));
}

TEST_F(WorkingCopyTest, PlainFoldersGetLocksButNoCopy) {
    add_artifact("sample-1");
    file(folder("sample-1") / "descriptor.json", "{}");
    auto r = unpack_recording_archive(storage_, catalog_, "capture-1");
    ASSERT_TRUE(r);
    // A plain folder is read in place. It still needs a lock, which holds back a deletion
    // requested while it is being read.
    EXPECT_EQ(r->locks.size(), 1u);
    EXPECT_FALSE(r->working_copy);
    EXPECT_FALSE(fs::exists(root_ / "replays" / "tmp" / "unpacked"));
    auto readable = resolve_readable_artifact_folder(storage_, catalog_.artifacts.at("sample-1"));
    ASSERT_TRUE(readable);
    EXPECT_EQ(*readable, folder("sample-1"));
}

TEST_F(WorkingCopyTest, CompressedAndPlainArtifactsShareOneCopyBuiltOnce) {
    add_artifact("sample-1");
    add_artifact("sample-2");
    fs::create_directories(folder("sample-1").parent_path());
    // The archive sits beside the place where the artifact's folder would be, under the same name
    // with ".zip" added. The folder itself does not exist here.
    write_zip(folder("sample-1").string() + ".zip", {{"descriptor.json", "zipped"}, {"frames/a.bin", "AB"}});
    file(folder("sample-2") / "descriptor.json", "plain");
    // A stale copy from an earlier run is replaced.
    file(root_ / "replays/tmp/unpacked/sample-1/stale.txt", "old");

    auto first = unpack_recording_archive(storage_, catalog_, "capture-1");
    ASSERT_TRUE(first) << first.error().to_string();
    ASSERT_TRUE(first->working_copy);
    const fs::path copy = first->working_copy->path;
    // The outer sample-1 is the copy as a whole. Inside it each artifact has a subfolder, so
    // sample-1 appears twice in the paths below, and the plain sample-2 is brought in as well.
    EXPECT_EQ(copy, root_ / "replays/tmp/unpacked/sample-1");
    EXPECT_EQ(test_support::read_file(copy / "sample-1/descriptor.json"), "zipped");
    EXPECT_EQ(test_support::read_file(copy / "sample-1/frames/a.bin"), "AB");
    EXPECT_EQ(test_support::read_file(copy / "sample-2/descriptor.json"), "plain");
    EXPECT_FALSE(fs::exists(copy / "stale.txt"));

    auto second = unpack_recording_archive(storage_, catalog_, "capture-1");
    ASSERT_TRUE(second);
    // Equal handles show that the second request shares the existing copy and does not unpack
    // again.
    EXPECT_EQ(second->working_copy, first->working_copy);
    auto readable = resolve_readable_artifact_folder(storage_, catalog_.artifacts.at("sample-2"));
    // While the copy exists, even the plain artifact resolves to its place in the copy and not to
    // its original folder.
    EXPECT_EQ(*readable, copy / "sample-2");

    // The copy goes away in the background after its last reader.
    first = {};
    // Assigning an empty result lets go of the locks and the copy. Both results hold the same
    // copy, so both must be dropped before it can be removed.
    second = {};
    wait_for_recording_worker(RecordingWorker::cleanup);
    EXPECT_FALSE(fs::exists(copy));
}

TEST_F(WorkingCopyTest, ActiveCaptureKeepsItsCopyBetweenRequests) {
    add_artifact("sample-1");
    fs::create_directories(folder("sample-1").parent_path());
    write_zip(folder("sample-1").string() + ".zip", {{"descriptor.json", "z"}});
    // Marking the capture as active adds a holder besides the requests, so the copy outlasts the
    // inner scope below, where its only reader ends.
    select_active_artifact_working_copy(storage_, std::string("capture-1"));
    fs::path copy;
    {
        auto r = unpack_recording_archive(storage_, catalog_, "capture-1");
        ASSERT_TRUE(r);
        copy = r->working_copy->path;
    }
    // Waiting first makes the next check meaningful: a removal that had been queued by mistake
    // would be done by now.
    wait_for_recording_worker(RecordingWorker::cleanup);
    EXPECT_TRUE(fs::exists(copy));
    // Clearing the selection drops the last holder, and only then is the copy removed.
    select_active_artifact_working_copy(storage_, std::nullopt);
    wait_for_recording_worker(RecordingWorker::cleanup);
    EXPECT_FALSE(fs::exists(copy));
}

TEST_F(WorkingCopyTest, HostileArchivesFailAndLeaveNoCopy) {
    struct Case {
        const char* name;
        std::vector<Entry> entries;
        std::string message;
    };
    // Folders, links and repeated files are refused as entries, while names that climb or are
    // absolute are refused as paths. "./a.bin" counts as a repeat of "a.bin" because both lead to
    // the same file.
    const Case cases[] = {
        {"folder entry", {{"frames/", ""}}, "invalid compressed recording entry"},
        {"link entry", {{"descriptor.json", "/etc/passwd", true}}, "invalid compressed recording entry"},
        {"climbing name", {{"../../escape.bin", "x"}}, "invalid compressed recording path"},
        {"absolute name", {{"/tmp/escape.bin", "x"}}, "invalid compressed recording path"},
        {"repeated name", {{"a.bin", "1"}, {"./a.bin", "2"}}, "invalid compressed recording entry"},
    };
    add_artifact("sample-1");
    fs::create_directories(folder("sample-1").parent_path());
    for (const auto& c : cases) {
        write_zip(folder("sample-1").string() + ".zip", c.entries);
        auto r = unpack_recording_archive(storage_, catalog_, "capture-1");
        ASSERT_FALSE(r) << c.name;
        const fs::path copy = root_ / "replays/tmp/unpacked/sample-1";
        EXPECT_EQ(r.error().to_string(),
                  "failed to recording_storage stream artifact path " + copy.string() + ": " + c.message)
            << c.name;
        // An archive fails as a whole: one refused entry means that no copy folder remains.
        EXPECT_FALSE(fs::exists(copy)) << c.name;
    }
    EXPECT_FALSE(fs::exists(root_ / "escape.bin"));
}

TEST_F(WorkingCopyTest, DeletionWhileReadIsDeferredUntilTheLastReaderLetsGo) {
    add_artifact("sample-1");
    file(folder("sample-1") / "descriptor.json", "{}");
    auto reading = unpack_recording_archive(storage_, catalog_, "capture-1");
    ASSERT_TRUE(reading);
    // The call reports success at once although a reader still holds the folder. The removal is
    // only postponed, as the checks before and after the release show.
    ASSERT_TRUE(remove_stream_artifact_storage(storage_, catalog_.artifacts.at("sample-1")));
    wait_for_recording_worker(RecordingWorker::cleanup);
    EXPECT_TRUE(fs::exists(folder("sample-1")));
    reading = {};
    wait_for_recording_worker(RecordingWorker::cleanup);
    EXPECT_FALSE(fs::exists(folder("sample-1")));
}

TEST_F(WorkingCopyTest, DeletingACompressedArtifactRemovesFolderAndArchive) {
    add_artifact("sample-1");
    file(folder("sample-1") / "descriptor.json", "{}");
    write_zip(folder("sample-1").string() + ".zip", {{"descriptor.json", "{}"}});
    // Partial data under replays/tmp in a folder named after the artifact must go too, along with
    // the plain folder and the archive.
    file(root_ / "replays/tmp/sample-1/partial.bin", "x");
    ASSERT_TRUE(remove_stream_artifact_storage(storage_, catalog_.artifacts.at("sample-1")));
    wait_for_recording_worker(RecordingWorker::cleanup);
    EXPECT_FALSE(fs::exists(folder("sample-1")));
    EXPECT_FALSE(fs::exists(folder("sample-1").string() + ".zip"));
    EXPECT_FALSE(fs::exists(root_ / "replays/tmp/sample-1"));
}

TEST_F(WorkingCopyTest, CaptureSizeSumsArchivesAndFilesAndRefusesLinks) {
    add_artifact("sample-1");
    add_artifact("sample-2");
    add_artifact("sample-3", "capture-2");
    fs::create_directories(folder("sample-1").parent_path());
    write_zip(folder("sample-1").string() + ".zip", {{"a.bin", std::string(100, 'a')}});
    file(folder("sample-2") / "a.bin", std::string(10, 'b'));
    file(folder("sample-2") / "frames/b.bin", std::string(5, 'c'));
    // This artifact belongs to another capture, and its 1000 bytes would show clearly if they were
    // counted.
    file(folder("sample-3") / "big.bin", std::string(1000, 'd'));
    auto size = walk_recording_directory(storage_, catalog_, "capture-1");
    ASSERT_TRUE(size) << size.error().to_string();
    // The compressed artifact counts with the size of its zip file, not its 100 unpacked bytes.
    // The plain one adds 10 + 5 = 15 bytes, nested folders included.
    EXPECT_EQ(*size, fs::file_size(folder("sample-1").string() + ".zip") + 15);

    // A link anywhere below an artifact makes the whole size request fail; it is neither followed
    // nor skipped.
    fs::create_symlink("/etc", folder("sample-2") / "frames/escape");
    auto refused = walk_recording_directory(storage_, catalog_, "capture-1");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().to_string(), "recording contains a non-file entry");
}

TEST(ArchivePath, ExtensionIsReplacedOrAppended) {
    EXPECT_EQ(archive_path_of("/r/sample-000000000001"), "/r/sample-000000000001.zip");
    // An existing extension is replaced, so an id with a dot loses what follows the last one. A
    // leading dot, as in ".hidden", does not start an extension, so there ".zip" is appended.
    EXPECT_EQ(archive_path_of("/r/name.tar"), "/r/name.zip");
    EXPECT_EQ(archive_path_of("/r/.hidden"), "/r/.hidden.zip");
}

}  // namespace
