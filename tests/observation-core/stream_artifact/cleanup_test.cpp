/*
 * Checks that removing a capture's artifacts changes the folders, the catalog in memory and the
 * saved catalog together, and that a failed removal can be retried. Each test fills the fixture's
 * catalog with add(), runs the cleanup, and then inspects the report, the catalog and, in several
 * tests, what a reload from storage returns. Failures are forced by giving an artifact a URI that
 * does not match its id. Such a failure is told inside a successful result, while an unknown
 * capture gives an error.
 */
#include "observation-core/stream_artifact/cleanup.h"

#include <gtest/gtest.h>

#include <fstream>

#include "observation-core/recording_storage/recording_workers.h"
#include "tests/support/files.h"

namespace fs = std::filesystem;
using namespace stream_artifact;

namespace {

class CleanupTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The member initialiser only gives storage_ a first value; this opens it on the test's
        // own folder, where saved catalogs are later read back.
        storage_ = recording_storage::open_recording_storage_from_path(root_);
        RuntimeStreamCaptureRecord c;
        c.capture_id = "capture-000000000001";
        c.sequence = 1;
        catalog_.captures.push_back(c);
        catalog_.next_capture_sequence = 1;
    }
    void TearDown() override {
        // Runs before the fixture's members are destroyed, so cleanup work still under way is
        // finished before folder_ goes.
        recording_storage::wait_for_recording_worker(recording_storage::RecordingWorker::cleanup);
    }
    // Registers a finalized artifact under the fixture's one capture. The URI ends in the same id,
    // which the cleanup needs to find the folder; tests that want a failure overwrite it
    // afterwards.
    void add(const std::string& id, bool with_files = true) {
        RuntimeStreamArtifactManifest m;
        m.artifact_id = id;
        m.capture_id = "capture-000000000001";
        m.artifact_kind = RuntimeStreamArtifactKind::SampleStream;
        m.artifact_uri = "artifact://sample-streams/" + id;
        m.publication_state.value = RuntimeStreamArtifactPublicationStateFinalized{};
        // The order list and the map have to name the same ids, so both are filled here.
        catalog_.artifact_order.push_back(id);
        catalog_.artifacts.emplace(id, m);
        ++catalog_.next_artifact_sequence;
        if (with_files) {
            fs::create_directories(folder(id) / "frames");
            std::ofstream(folder(id) / "descriptor.json") << "{}";
            // A second folder under tmp with the same id, so that a test can see whether the
            // cleanup removes that one too.
            fs::create_directories(root_ / "replays/tmp" / id);
        }
    }
    fs::path folder(const std::string& id) const { return root_ / "replays/sample-streams" / id; }
    std::size_t diagnostics_with(const std::string& id, const std::string& code) {
        std::size_t n = 0;
        // The comparison adds 1 for each match. at() throws if the artifact has left the catalog,
        // so this works only for one that is still listed.
        for (const auto& d : catalog_.artifacts.at(id).diagnostics) n += d.code == code;
        return n;
    }

    // Has to stay above root_, which is initialised from it: members are initialised in the order
    // they are declared.
    test_support::TempFolder folder_{"cleanup"};
    fs::path root_ = folder_.path;
    recording_storage::RecordingStorage storage_ = recording_storage::open_recording_storage("");
    RuntimeStreamArtifactCatalog catalog_;
};

TEST_F(CleanupTest, CaptureWithoutArtifactsIsRemovedAndPersisted) {
    auto report = cleanup_library_recording_artifacts(storage_, catalog_, "capture-000000000001",
                                                      "deleted from the viewer library");
    ASSERT_TRUE(report);
    EXPECT_TRUE(report->actions.empty());
    EXPECT_TRUE(catalog_.captures.empty());
    // Reading the catalog back shows that the removal was saved, not just made in catalog_.
    auto loaded = load_stream_artifact_catalog(storage_);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->captures.empty());
}

TEST_F(CleanupTest, AllRemovalsSucceedRemovesEverything) {
    add("sample-000000000001");
    add("sample-000000000002");
    auto report = cleanup_library_recording_artifacts(storage_, catalog_, "capture-000000000001",
                                                      "deleted from the viewer library");
    ASSERT_TRUE(report) << report.error().to_string();
    EXPECT_FALSE(report->failure_message);
    EXPECT_EQ(report->counters.cleanup_completed_count, 2u);
    // Both artifacts were added as finalized, so this count equals the completed one.
    EXPECT_EQ(report->counters.evicted_finalized_count, 2u);
    EXPECT_EQ(report->counters.cleanup_failed_count, 0u);
    EXPECT_EQ(report->actions.size(), 2u);
    EXPECT_TRUE(catalog_.captures.empty());
    EXPECT_TRUE(catalog_.artifacts.empty());
    EXPECT_TRUE(catalog_.artifact_order.empty());
    // The two checks cover both kinds of folder that add() makes, one for each artifact.
    EXPECT_FALSE(fs::exists(folder("sample-000000000001")));
    EXPECT_FALSE(fs::exists(root_ / "replays/tmp/sample-000000000002"));
    auto loaded = load_stream_artifact_catalog(storage_);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->artifacts.empty());
    EXPECT_TRUE(loaded->captures.empty());
}

TEST_F(CleanupTest, AFailedRemovalStaysPendingAndARetryFinishesIt) {
    add("sample-000000000001");
    add("sample-000000000002");
    // A URI naming another artifact cannot be resolved to a folder: its removal fails.
    catalog_.artifacts.at("sample-000000000002").artifact_uri = "artifact://sample-streams/sample-000000000009";
    auto report = cleanup_library_recording_artifacts(storage_, catalog_, "capture-000000000001",
                                                      "deleted from the viewer library");
    // Holds even though one removal fails, because the failure is carried in the report's code and
    // message. A caller that tests only the result would miss it.
    ASSERT_TRUE(report);
    EXPECT_EQ(report->failure_code, "stream_artifact_cleanup_failed");
    EXPECT_EQ(report->failure_message, "1 stream artifact cleanup action(s) failed");
    // The capture stays as long as one of its artifacts is pending, which is what lets the retry
    // below name it again.
    EXPECT_EQ(catalog_.captures.size(), 1u);
    // This reference points into catalog_ and must not be used after the catalog is replaced
    // further down.
    const auto& failed = catalog_.artifacts.at("sample-000000000002");
    EXPECT_EQ(publication_state_text(failed.publication_state), std::string("pending_cleanup"));
    EXPECT_EQ(diagnostics_with("sample-000000000002", "stream_artifact_pending_cleanup"), 1u);
    EXPECT_EQ(diagnostics_with("sample-000000000002", "stream_artifact_cleanup_failed"), 1u);
    // Index 1 is the second artifact added, so the actions follow the catalog order here.
    EXPECT_EQ(report->actions[1].message,
              "stream artifact cleanup failed: stream artifact sample-000000000002 has non-runtime-owned artifact uri "
              "artifact://sample-streams/sample-000000000009");
    // The file no longer holds the cleaned one, and still holds the pending one.
    auto loaded = load_stream_artifact_catalog(storage_);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->artifact_order, std::vector<std::string>{"sample-000000000002"});

    // The retry starts from the saved catalog, which shows that the pending state survives a
    // reload.
    catalog_ = *loaded;
    // With the URI matching the id again, the folder can be resolved and the removal can succeed.
    catalog_.artifacts.at("sample-000000000002").artifact_uri = "artifact://sample-streams/sample-000000000002";
    auto retry = cleanup_library_recording_artifacts(storage_, catalog_, "capture-000000000001",
                                                     "deleted from the viewer library");
    ASSERT_TRUE(retry);
    EXPECT_FALSE(retry->failure_message);
    EXPECT_TRUE(catalog_.captures.empty());
    EXPECT_FALSE(fs::exists(folder("sample-000000000002")));
}

TEST_F(CleanupTest, SecondMarkingAddsNoSecondPendingDiagnostic) {
    add("sample-000000000001");
    catalog_.artifacts.at("sample-000000000001").artifact_uri = "artifact://sample-streams/other";
    // The URI stays wrong for both runs, so the second one meets an artifact that is already
    // pending.
    ASSERT_TRUE(cleanup_library_recording_artifacts(storage_, catalog_, "capture-000000000001", "r"));
    ASSERT_TRUE(cleanup_library_recording_artifacts(storage_, catalog_, "capture-000000000001", "r"));
    EXPECT_EQ(diagnostics_with("sample-000000000001", "stream_artifact_pending_cleanup"), 1u);
    // Each failed attempt is recorded, whereas the pending mark above is written once.
    EXPECT_EQ(diagnostics_with("sample-000000000001", "stream_artifact_cleanup_failed"), 2u);
}

TEST_F(CleanupTest, UnknownCapture) {
    // The catalog holds only capture 1, so the lookup fails and there is no report at all.
    auto r = cleanup_library_recording_artifacts(storage_, catalog_, "capture-000000000042", "r");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().to_string(), "catalog error: unknown capture id capture-000000000042");
}

}  // namespace
