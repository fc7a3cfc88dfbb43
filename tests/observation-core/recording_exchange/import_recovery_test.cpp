/*
 * Interrupts imports at their named steps and checks, by comparing snapshots of the library
 * folder, that the library ends up either as it was or fully committed. import_steps records the
 * step names of an undisturbed run, and the parameterized tests then build a new scene for each
 * name and kill or fail the import there. The remaining tests plant a link or write the import
 * folder by hand before the rollback or recovery runs. The step hook is shared state outside the
 * scenes, so it has to be cleared before the variables its lambda refers to go away.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

#include "exchange_fixture.h"
#include "observation-core/recording_exchange/export.h"
#include "observation-core/recording_exchange/import.h"
#include "protocol/codec/codec.h"

namespace {

using namespace exchange_test;
using namespace recording_exchange;

// Declare the guard after the variables its lambda captures by reference: locals are destroyed in
// reverse order, so the hook is then gone before they are. Guards do not nest, because the
// destructor clears the hook and does not put back an earlier one.
struct HookGuard {
    explicit HookGuard(ImportStepHook hook) { set_import_step_hook(std::move(hook)); }
    ~HookGuard() { set_import_step_hook(nullptr); }
};

// One library and the package of its capture; `with_records` decides whether
// the library has a publication store file before the import.
struct Scene {
    explicit Scene(bool with_records) {
        lib = build_library(lib_dir.path);
        package = out_dir.path / "run.rcrd";
        // This call puts the package at the path. It runs before the records file is removed, so
        // both variants of the scene import a package that was exported with the publications
        // present.
        auto size = check_export_destination(lib.storage, lib.catalog, lib.store.records, kCaptureId, package);
        EXPECT_TRUE(size) << size.error().to_string();
        if (!with_records) {
            fs::remove(recording_storage::observation_store_path(lib_dir.path));
            // The store in memory has to match the disk, since the import is handed this object
            // and would otherwise start from records whose file is gone.
            lib.store = recording_storage::new_empty_observation_store();
        }
    }
    std::expected<ImportResult, ExchangeError> import() {
        // The new catalog and store come back in the result and are not written into lib. A scene
        // can therefore repeat the import from the same starting state and be given the same
        // identities.
        return import_recording_package(lib.storage, lib.catalog, lib.store, package);
    }
    TempFolder lib_dir, out_dir;
    Library lib;
    fs::path package;
};

// Taking the names from a real run keeps the interruption tests in step with the import: a step
// added there is killed and failed here without a list to maintain.
std::vector<std::string> import_steps(bool with_records) {
    Scene scene(with_records);
    std::vector<std::string> steps;
    HookGuard guard([&](std::string_view s) -> std::expected<void, std::string> {
        steps.emplace_back(s);
        return {};
    });
    EXPECT_TRUE(scene.import());
    return steps;
}

// The result can be compared with the folder of another scene because a new library and the same
// import give the same ids and bytes each time.
Snapshot committed_snapshot(bool with_records) {
    Scene scene(with_records);
    EXPECT_TRUE(scene.import());
    return snapshot(scene.lib_dir.path);
}

// A caller's scratch copy of the package may go once the import has read it:
// the import never reads it again, and has made nothing durable yet.
TEST(ImportSource, IsHandedBackOnceReadAndBeforeAnythingIsMadeDurable) {
    Scene scene(true);
    std::vector<std::string> steps;
    std::vector<std::size_t> handed_back_at;
    HookGuard guard([&](std::string_view s) -> std::expected<void, std::string> {
        steps.emplace_back(s);
        return {};
    });
    auto imported = import_recording_package(scene.lib.storage, scene.lib.catalog, scene.lib.store, scene.package,
                                             ImportDurability::durable, [&] {
                                                 // The count taken here is the index of the next step
                                                 // to run. Steps with a lower index came before the
                                                 // package was handed back, and those at or above it
                                                 // came after.
                                                 handed_back_at.push_back(steps.size());
                                                 // Deleting the package at this point makes the test
                                                 // fail if a later step still tries to read it.
                                                 fs::remove(scene.package);
                                             });
    ASSERT_TRUE(imported) << imported.error().to_string();
    ASSERT_EQ(handed_back_at.size(), 1u);
    const std::size_t at = handed_back_at.front();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].starts_with("stage ")) {
            EXPECT_LT(i, at) << steps[i];
        }
        if (steps[i] == "journal-write") {
            EXPECT_GE(i, at);
        }
    }
    // Without this check the loop above would also pass if the step had not been reported at all.
    EXPECT_NE(std::find(steps.begin(), steps.end(), "journal-write"), steps.end());
    EXPECT_EQ(snapshot(scene.lib_dir.path), committed_snapshot(true));
}

// The parameter says whether the library has a publication store file before the import. With one,
// the import has to save a copy of it; without one, undoing the import means removing the file it
// created.
class ImportInterruption : public ::testing::TestWithParam<bool> {};

TEST_P(ImportInterruption, EveryStepSeamIsVisitedInCommitOrder) {
    const auto steps = import_steps(GetParam());
    // The staging steps name artifacts by their ids in the package, 1 and 2, while the later steps
    // use the new ids, 3 and 4. The number in a step name thus tells on which side of the renaming
    // it lies.
    std::vector<std::string> expected;
    for (const char* f : {"descriptor.json", "frames/chunk-0.bin", "frames/packed-index.json"})
        expected.push_back(std::string("stage artifacts/sample-000000000001/") + f);
    for (const char* f : {"chunks/body-0.bin", "chunks/packed-index.json.gz", "descriptor.json"})
        expected.push_back(std::string("stage artifacts/event-000000000002/") + f);
    // Files replaced atomically show the steps of the storage's atomic write.
    const std::vector<std::string> atomic = {"atomic-create", "atomic-write", "atomic-sync", "atomic-close",
                                             "atomic-rename"};
    for (const char* id : {"sample-000000000003", "event-000000000004"}) {
        expected.push_back(std::string("manifest ") + id);
        expected.insert(expected.end(), atomic.begin(), atomic.end());
        expected.push_back(std::string("place ") + id);
    }
    // The old records are saved before the journal is written, so a journal that says there were
    // records can rely on the copy being there.
    if (GetParam()) {
        expected.push_back("old-records");
        expected.insert(expected.end(), atomic.begin(), atomic.end());
    }
    // The journal must be in place under its final name before the first artifact moves, because
    // recovery reads from it which moved folders to take back. The catalog comes last, as it
    // decides whether the import counts as committed.
    expected.insert(expected.end(), {"journal-write", "journal-sync", "journal-rename", "move sample-000000000003",
                                     "move event-000000000004", "store"});
    expected.insert(expected.end(), atomic.begin(), atomic.end());
    expected.insert(expected.end(), {"catalog", "committed"});
    EXPECT_EQ(steps, expected);
}

// A process killed at any step leaves a storage that recovery returns to the
// state before the import, or, once the catalog was written, to the
// committed state; recovery can run again without changing anything, and the
// library takes the same import afterwards.
TEST_P(ImportInterruption, KilledChildIsRecoveredToBeforeOrCommitted) {
    const bool with_records = GetParam();
    const auto steps = import_steps(with_records);
    const Snapshot committed = committed_snapshot(with_records);
    for (const auto& crash_at : steps) {
        SCOPED_TRACE(crash_at);
        Scene scene(with_records);
        const Snapshot before = snapshot(scene.lib_dir.path);
        // The child works on the same folders but on its own copy of the memory, so the parent's
        // catalog and store still describe the library before the import.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            set_import_step_hook([&](std::string_view s) -> std::expected<void, std::string> {
                // SIGKILL cannot be caught, so no destructor and no rollback runs in the child and
                // the disk stays as it was at this step. Steps are matched by name: a repeated one
                // such as atomic-create stops the child at its first visit, in the first
                // artifact's manifest.
                if (s == crash_at) ::kill(::getpid(), SIGKILL);
                return {};
            });
            (void)scene.import();
            ::_exit(3);  // the step was never reached
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child that got past the step leaves with code 3, which is a normal exit, and fails
        // here instead of passing as an interrupted import.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        auto recovered = recover_import_transaction(scene.lib.storage);
        ASSERT_TRUE(recovered) << recovered.error().to_string();
        // A kill at "catalog" still expects the old state, so that step is announced before the
        // catalog is written. At "committed" the write is done and recovery has to keep the
        // import.
        const Snapshot& expected = crash_at == "committed" ? committed : before;
        EXPECT_EQ(snapshot(scene.lib_dir.path), expected);
        ASSERT_TRUE(recover_import_transaction(scene.lib.storage));
        EXPECT_EQ(snapshot(scene.lib_dir.path), expected);
        if (crash_at != "committed") {
            // The parent has no hook set, so this import runs through. It has to reach the same
            // bytes as an undisturbed one, which would fail if recovery had left a folder under
            // one of the new ids.
            ASSERT_TRUE(scene.import());
            EXPECT_EQ(snapshot(scene.lib_dir.path), committed);
        }
    }
}

// A step that fails in-process is rolled back by the import itself.
TEST_P(ImportInterruption, FailingStepIsRolledBackBeforeTheImportReturns) {
    const bool with_records = GetParam();
    for (const auto& fail_at : import_steps(with_records)) {
        // At this step the catalog has already been written, so there is no earlier state to
        // expect.
        if (fail_at == "committed") continue;
        SCOPED_TRACE(fail_at);
        Scene scene(with_records);
        const Snapshot before = snapshot(scene.lib_dir.path);
        HookGuard guard([&](std::string_view s) -> std::expected<void, std::string> {
            if (s == fail_at) return std::unexpected(std::string("injected failure"));
            return {};
        });
        auto r = scene.import();
        ASSERT_FALSE(r);
        // The journal sync adds its own context to the message, while the other steps pass the
        // hook's text on unchanged.
        EXPECT_EQ(r.error().to_string(),
                  fail_at == "journal-sync" ? "sync import journal: injected failure" : "injected failure");
        EXPECT_EQ(snapshot(scene.lib_dir.path), before);
        EXPECT_FALSE(fs::exists(recording_import_folder(scene.lib_dir.path)));
    }
}

INSTANTIATE_TEST_SUITE_P(RecordsFile, ImportInterruption, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "present" : "absent"; });

TEST(ImportRollback, FailedRecoveryIsReportedWithTheStagingFailure) {
    Scene scene(true);
    HookGuard guard([&](std::string_view s) -> std::expected<void, std::string> {
        // The import folder already exists at the first staging step, so the link can be planted
        // in it. The step's failure starts the rollback, which then fails on the link, and the
        // error has to carry both reasons, the original one first.
        if (s.starts_with("stage ")) {
            // A link inside the import folder makes its removal refuse.
            fs::create_symlink("/", recording_import_folder(scene.lib_dir.path) / "link");
            return std::unexpected(std::string("injected failure"));
        }
        return {};
    });
    auto r = scene.import();
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().to_string(),
              "injected failure; import rollback requires recovery: recording paths must not be symbolic links");
    // Removing a symbolic link deletes the link itself and not its target, which here is the root
    // folder.
    fs::remove(recording_import_folder(scene.lib_dir.path) / "link");
}

// The states of an import folder, written by hand as an interrupted import leaves them.
// Kept whole: a table of cases; its rows read best side by side.
TEST(ImportRecovery, JournalStatesTable) {
    struct Case {
        const char* name;
        // Prepares the import folder in the library; gives the expected outcome text ("" for success).
        std::function<std::string(Scene&, const fs::path& import_folder)> prepare;
        bool restores_library;  // the library returns to its state before the import
    };
    // The journal lists sample 3, the next free artifact number in the library. had_records tells
    // recovery what to do with the store file: put the saved copy back, or delete the file.
    auto journal_for = [](Scene& scene, const std::string& capture_id, bool had_records) {
        ImportJournal journal;
        journal.capture_id = capture_id;
        journal.had_records = had_records;
        journal.artifacts.push_back(sample_manifest("sample-000000000003", capture_id));
        (void)scene;
        return codec::write_json_text(journal);
    };
    // An import interrupted after moving its artifact and replacing the records file.
    auto moved_and_replaced = [](Scene& scene, const fs::path& folder, bool had_records) {
        const auto root = scene.lib_dir.path;
        // The copy has to be made before the store file is overwritten below, or it would hold the
        // replaced text.
        if (had_records) fs::copy_file(recording_storage::observation_store_path(root), folder / "old-records.json");
        write_file(stream_artifact::sample_stream_artifact_folder(root, "sample-000000000003") / "descriptor.json",
                   "{}");
        write_file(recording_storage::observation_store_path(root), "replaced records");
    };
    const Case cases[] = {
        {"staging only",
         [](Scene&, const fs::path& folder) {
             write_file(folder / "artifacts/sample-000000000001/descriptor.json", "{}");
             write_file(folder / "old-records.json", "copy");
             // The pending journal is cut off in the middle of its JSON, yet recovery succeeds:
             // without a journal.json nothing has been moved, and dropping the folder is enough.
             write_file(folder / "journal.pending", "{\"capture_id\":");
             return std::string();
         },
         true},
        {"journaled, records restored",
         [&](Scene& scene, const fs::path& folder) {
             moved_and_replaced(scene, folder, true);
             write_file(folder / "journal.json", journal_for(scene, "capture-000000000002", true));
             return std::string();
         },
         true},
        {"journaled, records file created by the import removed",
         [&](Scene& scene, const fs::path&) {
             // The state to return to is a library without a records file, which exists only
             // between this removal and the writes that follow. The returned marker makes the loop
             // take its snapshot at that moment and then add the interrupted import's files
             // itself.
             fs::remove(recording_storage::observation_store_path(scene.lib_dir.path));
             scene.lib.store = recording_storage::new_empty_observation_store();
             return std::string("<snapshot>");
         },
         true},
        {"committed",
         [&](Scene& scene, const fs::path& folder) {
             write_file(stream_artifact::sample_stream_artifact_folder(scene.lib_dir.path, "sample-000000000003") /
                            "descriptor.json",
                        "{}");
             // The journal names a capture that the catalog already holds, which is how recovery
             // tells a committed import. No old-records.json is needed although had_records is
             // true, since nothing is put back.
             write_file(folder / "journal.json", journal_for(scene, kCaptureId, true));
             return std::string();
         },
         false},
        {"journal of an unsaved capture",
         [&](Scene& scene, const fs::path& folder) {
             write_file(folder / "journal.json", journal_for(scene, "current-recording", false));
             return std::string("only saved recordings can be transferred");
         },
         false},
        {"journal naming a foreign artifact",
         [&](Scene& scene, const fs::path& folder) {
             ImportJournal journal;
             journal.capture_id = "capture-000000000002";
             journal.had_records = true;
             // The journal names an artifact of the library's existing capture under a new capture
             // id. Undoing it would delete a recording that the import did not bring in, so the
             // mismatch of owners is refused.
             journal.artifacts.push_back(sample_manifest(kSampleId, kCaptureId));
             fs::copy_file(recording_storage::observation_store_path(scene.lib_dir.path), folder / "old-records.json");
             write_file(folder / "journal.json", codec::write_json_text(journal));
             return std::string("invalid import journal ownership");
         },
         false},
        {"journal with a bad artifact identity",
         [&](Scene& scene, const fs::path& folder) {
             ImportJournal journal;
             journal.capture_id = "capture-000000000002";
             // The id becomes part of a folder path during recovery, and this one would climb out
             // of its parent folder.
             journal.artifacts.push_back(sample_manifest("../x", "capture-000000000002"));
             fs::remove(recording_storage::observation_store_path(scene.lib_dir.path));
             write_file(folder / "journal.json", codec::write_json_text(journal));
             return std::string("invalid recording artifact identity");
         },
         false},
        {"oversized journal",
         [](Scene&, const fs::path& folder) {
             // The size is 8 MiB plus one byte. Blanks are not valid JSON, so the expected text
             // also shows that the size is checked before the content is parsed.
             write_file(folder / "journal.json", std::string(0x800001, ' '));
             return std::string("recording metadata is too large");
         },
         false},
        {"malformed journal",
         [](Scene&, const fs::path& folder) {
             write_file(folder / "journal.json", "{\"capture_id\":\"capture-1\"}");
             return std::string("missing field `artifacts` at line 1 column 26");
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene(true);
        const auto folder = recording_import_folder(scene.lib_dir.path);
        fs::create_directories(folder);
        std::string expected = c.prepare(scene, folder);
        Snapshot before;
        if (expected == "<snapshot>") {
            // The library had no records file; the interrupted import wrote one.
            before = snapshot(scene.lib_dir.path);
            moved_and_replaced(scene, folder, false);
            write_file(folder / "journal.json", journal_for(scene, "capture-000000000002", false));
            expected.clear();
        } else {
            // The prepare step has already changed this scene, so the state before the import is
            // taken from an untouched twin.
            Scene pristine(true);
            before = snapshot(pristine.lib_dir.path);
        }
        auto r = recover_import_transaction(scene.lib.storage);
        if (expected.empty()) {
            ASSERT_TRUE(r) << r.error().to_string();
            EXPECT_FALSE(fs::exists(folder));
            if (c.restores_library) {
                EXPECT_EQ(snapshot(scene.lib_dir.path), before);
            }
        } else {
            ASSERT_FALSE(r);
            EXPECT_EQ(r.error().to_string(), expected);
            EXPECT_TRUE(fs::exists(folder / "journal.json"));  // kept for a later attempt
        }
    }
}

TEST(ImportRecovery, LinkedImportFolderIsNotFollowed) {
    Scene scene(true);
    TempFolder elsewhere;
    write_file(elsewhere.path / "keep.txt", "kept");
    fs::create_directories(recording_import_folder(scene.lib_dir.path).parent_path());
    // The import folder itself is the link here. Recovery clears that folder when it succeeds, so
    // following the link would delete files outside the library.
    fs::create_directory_symlink(elsewhere.path, recording_import_folder(scene.lib_dir.path));
    auto r = recover_import_transaction(scene.lib.storage);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().to_string(), "recording paths must not be symbolic links");
    EXPECT_EQ(read_file(elsewhere.path / "keep.txt"), "kept");
}

}  // namespace
