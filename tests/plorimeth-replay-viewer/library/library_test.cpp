// The library routes and the library lock.
#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>

#include "plorimeth-replay-viewer/library/library_lock.h"
#include "plorimeth-replay-viewer/library/library_routes.h"
#include "plorimeth-replay-viewer/library/temp_entries.h"
#include "observation-core/recording_storage/catalog.h"
#include "plorimeth-replay-viewer/backend/replay_backend.h"
#include "plorimeth-replay-viewer/viewer/router.h"
#include "plorimeth-replay-viewer/viewer/worker.h"
#include "tests/plorimeth-replay-viewer/test_folder.h"
#include "tools/recording_fixture/recording_fixture.h"

namespace {

using viewer_test::folder_listing;
using viewer_test::write_file;

// Drives the library's list, import, export and delete routes, its lock, its temporary entries and
// its failure texts. A fixture test starts with a library path at which nothing exists yet. It
// plants files there, calls a route and compares the JSON body or the error text, in places with a
// folder listing that shows what was left behind. Two tests fork a child process, one to hold the
// lock and one to see a read-only disk. The child reports through a pipe and leaves with _exit.
class Library : public testing::Test {
protected:
    // The text is written as it stands, so a test can also plant a catalog that is malformed or is
    // not JSON at all.
    void write_catalog(const std::string& text) { write_file(library / "replays" / "catalog.json", text); }

    viewer_test::TestFolder root;
    // Built from root, so it must stay declared after it: members are initialised in the order of
    // their declaration. This is only a path, and the folder is not created here.
    std::filesystem::path library = root / "Plorimeth Replay" / "Library";
};

// Gives the body of a successful answer, after checking its content type. A failed answer is
// recorded as a test failure and gives an empty string, so the caller's own comparison still runs.
std::string body_of(const viewer::RouteResponse& response) {
    // The error is read only when the check fails, as gtest evaluates a streamed message only
    // then.
    EXPECT_TRUE(response.has_value()) << response.error().text;
    if (!response) return "";
    EXPECT_EQ(response->content_type, "application/json");
    return response->body;
}

// The counterpart of body_of: an unexpected success is recorded with its body and gives an empty
// string, which matches no expected error text.
std::string error_of(const viewer::RouteResponse& response) {
    EXPECT_FALSE(response.has_value()) << response->body;
    return response ? "" : response.error().text;
}

TEST_F(Library, FreshProfileListsNothingAndCreatesNothing) {
    EXPECT_EQ(body_of(viewer::list_library_recordings(library)), "[]");
    // The parent of the library is checked, so an empty library folder or a lock file made on the
    // way would show up here too.
    EXPECT_FALSE(std::filesystem::exists(root / "Plorimeth Replay"));
}

TEST_F(Library, FolderWithoutCatalogListsNothingAndGetsItsLockFile) {
    std::filesystem::create_directories(library);
    EXPECT_EQ(body_of(viewer::list_library_recordings(library)), "[]");
    // Once the folder exists the list takes the lock, and the lock file is all that this adds.
    EXPECT_EQ(folder_listing(library), "library.lock");
}

TEST_F(Library, ListShowsNewestFirstWithNamesAndRecordingTimes) {
    write_catalog(R"({"schema_version": 1, "captures": [
        {"capture_id": "capture-000000000001", "name": "First", "recorded_at": "2024-05-01T10:00:00Z"},
        {"capture_id": "capture-000000000002", "name": "", "recorded_at": 1714557600},
        {"capture_id": "capture-000000000003", "label": "unused"}
    ], "artifacts": []})");
    // The answer reverses the catalog's order. An empty name, as in the second capture, and an
    // absent one, as in the third, both fall back to the ID, and "label" is not used. The
    // recording time passes through as the text or the number it was, or as null when absent.
    EXPECT_EQ(body_of(viewer::list_library_recordings(library)),
              "[{\"id\":\"capture-000000000003\",\"name\":\"capture-000000000003\",\"recordedAt\":null},"
              "{\"id\":\"capture-000000000002\",\"name\":\"capture-000000000002\",\"recordedAt\":1714557600},"
              "{\"id\":\"capture-000000000001\",\"name\":\"First\",\"recordedAt\":\"2024-05-01T10:00:00Z\"}]");
}

TEST_F(Library, UnreadableCatalogsFailTheList) {
    struct Case {
        const char* catalog;
        const char* error;
    };
    // One capture without a text ID fails the whole list, even next to a good one. Text that is
    // not JSON gives the parser's own message with its position: in the last row, column 15 is the
    // closing brace, where a value or the end of the array was due.
    const Case cases[] = {
        {R"({"schema_version": 1})", "Unreadable library catalog"},
        {R"({"captures": {}})", "Unreadable library catalog"},
        {R"([{"captures": []}])", "Unreadable library catalog"},
        {R"({"captures": [{"capture_id": "capture-1"}, {"capture_id": 2}]})", "Missing library recording ID"},
        {R"({"captures": [{"name": "no id"}]})", "Missing library recording ID"},
        {"{\"captures\": [}", "expected value at line 1 column 15"},
    };
    for (const Case& c : cases) {
        write_catalog(c.catalog);
        EXPECT_EQ(error_of(viewer::list_library_recordings(library)), c.error) << c.catalog;
    }
}

// A posted package is saved into the library, listed, exported byte for byte
// as a package that imports again, and bytes that are no package change
// nothing and leave no temporary entry behind.
TEST_F(Library, SaveListExportAndRefusedPackages) {
    // The fixture is built in a folder of its own, so the package is the only way its recording
    // can reach the library.
    viewer_test::TestFolder source;
    recording_fixture::RecordingFixtureSpec spec;
    spec.name = "Bench run";
    spec.sample_streams.push_back({});
    auto built = recording_fixture::write_recording_fixture(source.path, spec);
    ASSERT_TRUE(built.has_value()) << built.error();
    const auto package = source / "run.rcrd";
    ASSERT_TRUE(recording_fixture::export_recording_fixture(source.path, built->capture_id, package).has_value());
    std::ifstream in(package, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});

    const std::string saved = body_of(viewer::import_library_recording(library, bytes));
    std::smatch id;
    // The ID comes from the answer and is not compared with the fixture's. The match keeps
    // iterators into saved, so saved has to be a named string that outlives it. The raw string
    // needs its own delimiter because the pattern itself holds a parenthesis followed by a quote.
    ASSERT_TRUE(std::regex_match(saved, id, std::regex(R"re(\{"id":"(capture-[0-9]+)"\})re"))) << saved;
    EXPECT_NE(body_of(viewer::list_library_recordings(library)).find("\"name\":\"Bench run\""), std::string::npos);

    const auto exported = viewer::export_library_recording(library, id[1].str());
    ASSERT_TRUE(exported.has_value()) << exported.error().text;
    // Only the seven characters before the ID are compared, as the second import need not get the
    // ID of the first.
    EXPECT_EQ(body_of(viewer::import_library_recording(library, exported->body)).substr(0, 7), "{\"id\":\"");

    // Taken after both imports, so the refused requests are checked against a library that already
    // holds recordings.
    const std::string before = folder_listing(library);
    EXPECT_EQ(error_of(viewer::import_library_recording(library, "PK package bytes")),
              "the file is not a recording package (not a ZIP archive)");
    EXPECT_EQ(error_of(viewer::export_library_recording(library, "capture-999999999999")),
              "recording is not in the library");
    EXPECT_EQ(folder_listing(library), before);
}

TEST_F(Library, DeleteRemovesASavedRecordingAndAnswersEmptyForAnyOtherId) {
    // Without a catalog no recording is saved, so there is nothing to delete.
    EXPECT_EQ(body_of(viewer::delete_library_recording(library, "capture-000000000001")), "{}");
    EXPECT_EQ(body_of(viewer::delete_library_recording(library, "")), "{}");

    // The records are put in through the storage functions, without any package. They get no name
    // and no time, which is why the list at the end shows the ID as the name and null as the time.
    auto storage = viewer::backend::open_recording_storage(library);
    auto catalog = stream_artifact::new_stream_artifact_catalog();
    const auto kept = stream_artifact::allocate_capture_record(catalog, std::nullopt, std::nullopt);
    const auto deleted = stream_artifact::allocate_capture_record(catalog, std::nullopt, std::nullopt);
    ASSERT_TRUE(stream_artifact::persist_stream_artifact_catalog(storage, catalog).has_value());

    // The ID with one more character at its end. A comparison by prefix would delete the recording
    // here, and the list below would still look right, but the next delete shows the exact ID is
    // accepted as well.
    EXPECT_EQ(body_of(viewer::delete_library_recording(library, deleted.capture_id + "x")), "{}");
    EXPECT_EQ(body_of(viewer::delete_library_recording(library, deleted.capture_id)), "{}");
    EXPECT_EQ(body_of(viewer::list_library_recordings(library)),
              "[{\"id\":\"" + kept.capture_id + "\",\"name\":\"" + kept.capture_id + "\",\"recordedAt\":null}]");
}

// The store is read before anything is imported or exported.
TEST_F(Library, SavedRecordingsOfAnotherSchemaFailImportAndExport) {
    write_file(library / "observation-publications" / "records.json",
               R"({"schema_version": "runtime-observation-store-v0", "records": []})");
    // Neither argument is valid in itself: the body is no package and the ID is not saved. Getting
    // the schema error and not one about the package or the ID shows that the store is checked
    // first.
    for (const viewer::RouteResponse& answer :
         {viewer::import_library_recording(library, "bytes"), viewer::export_library_recording(library, "capture-1")}) {
        const std::string text = error_of(answer);
        EXPECT_TRUE(text.starts_with("Could not read saved recordings: ")) << text;
        EXPECT_NE(text.find("unsupported observation store schema version: runtime-observation-store-v0"),
                  std::string::npos)
            << text;
    }
    // The refused requests leave the lock file and the planted folder, with no replays folder and
    // no temporary entry.
    EXPECT_EQ(folder_listing(library), "library.lock observation-publications");
}

TEST_F(Library, CatalogThatCannotBeLoadedFailsImportExportAndDelete) {
    write_catalog("{ not json");
    // Delete is among them because a broken catalog is not the same as a missing one: without a
    // catalog, delete answers an empty object, but with one it cannot load it has to fail.
    for (const viewer::RouteResponse& answer :
         {viewer::import_library_recording(library, "bytes"), viewer::export_library_recording(library, "capture-1"),
          viewer::delete_library_recording(library, "capture-1")}) {
        const std::string text = error_of(answer);
        EXPECT_NE(text.find("catalog.json"), std::string::npos) << text;
    }
    EXPECT_EQ(folder_listing(library), "library.lock replays");
}

// An import folder left by an interrupted run is recovered before the
// library is used, and the list goes on.
TEST_F(Library, InterruptedImportIsRecoveredBeforeTheList) {
    // The planted folder is empty and the catalog lists no captures, so the list has nothing to
    // show after the recovery.
    std::filesystem::create_directories(library / "replays" / "recording-import");
    write_catalog(R"({"captures": []})");
    EXPECT_EQ(body_of(viewer::list_library_recordings(library)), "[]");
    EXPECT_FALSE(std::filesystem::exists(library / "replays" / "recording-import"));
}

TEST_F(Library, LockIsExclusiveAndFreedWithTheGuard) {
    {
        auto first = viewer::lock_library_for_operation(library);
        ASSERT_TRUE(first.has_value()) << first.error();
        // Asked for by the same process while the first guard lives. It is refused at once and
        // does not wait. A POSIX record lock taken with fcntl would not do here, since such locks
        // do not conflict within one process.
        auto second = viewer::lock_library_for_operation(library);
        ASSERT_FALSE(second.has_value());
        EXPECT_EQ(second.error(),
                  "Could not open the library for this operation: lock acquisition failed because the operation "
                  "would block");
    }
    // The first guard went with the block above, so the lock can be had again.
    EXPECT_TRUE(viewer::lock_library_for_operation(library).has_value());
}

TEST_F(Library, LockFolderThatCannotBeCreatedAnswersTheSystemText) {
    // A plain file takes the place of the library's parent, so the library folder cannot be
    // created below it.
    write_file(root / "Plorimeth Replay", "a file where the folder belongs");
    auto guard = viewer::lock_library_for_operation(library);
    ASSERT_FALSE(guard.has_value());
    // The system's text stands alone here, without the "Could not open the library" opening that a
    // busy lock gets.
    EXPECT_EQ(guard.error(), "Not a directory");
}

// A second process holding the lock makes every library route fail at once;
// once it lets go, the same request succeeds.
TEST_F(Library, LockHeldByAnotherProcessFailsEveryRouteAtOnce) {
    // The child's open creates the lock file but not the folder it lies in, so the folder has to
    // be there before the fork.
    std::filesystem::create_directories(library);
    // Two pipes keep the processes in step: the child tells through ready whether it got the lock,
    // then holds it until the parent writes to release.
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Opened after the fork, because a flock lock belongs to the open file: a descriptor
        // inherited from the parent would share its lock with the parent.
        const int fd = open((library / "library.lock").c_str(), O_RDWR | O_CREAT, 0644);
        const bool locked = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0;
        char signal = locked ? 'y' : 'n';
        (void)!write(ready[1], &signal, 1);
        (void)!read(release[0], &signal, 1);
        // Ends the child without running destructors or the rest of the test program a second
        // time. It also closes the lock file's descriptor, which frees the lock.
        _exit(0);
    }
    char signal = 0;
    // Blocks until the child has tried the lock, so the routes below cannot run ahead of it.
    ASSERT_EQ(read(ready[0], &signal, 1), 1);
    ASSERT_EQ(signal, 'y');

    const std::string busy =
        "Could not open the library for this operation: lock acquisition failed because the operation would block";
    EXPECT_EQ(error_of(viewer::list_library_recordings(library)), busy);
    EXPECT_EQ(error_of(viewer::import_library_recording(library, "bytes")), busy);
    EXPECT_EQ(error_of(viewer::export_library_recording(library, "capture-000000000001")), busy);
    EXPECT_EQ(error_of(viewer::delete_library_recording(library, "capture-000000000001")), busy);

    (void)!write(release[1], "x", 1);
    int status = 0;
    // The lock is surely free only when the child has ended. Without this wait the list below
    // could still find it held.
    waitpid(child, &status, 0);
    EXPECT_EQ(body_of(viewer::list_library_recordings(library)), "[]");
    for (int fd : {ready[0], ready[1], release[0], release[1]}) close(fd);
}

TEST_F(Library, SavedRecordingsWithoutStoreFileAreAnEmptyStore) {
    // Here not even the library folder exists, and the read still succeeds.
    EXPECT_TRUE(viewer::read_saved_recordings(library).has_value());
    // A plain file where the store's folder belongs gives another system error than a missing file
    // does. It must be reported and not taken for an empty store.
    write_file(library / "observation-publications", "not a folder");
    auto store = viewer::read_saved_recordings(library);
    ASSERT_FALSE(store.has_value());
    EXPECT_EQ(store.error(), "Not a directory");
}

TEST(TempEntries, AreFreshlyNamedAndRemovedWithTheirContents) {
    viewer_test::TestFolder root;
    const std::regex name(R"(\.tmp[A-Za-z0-9]{6})");
    // Declared outside the block, so that the paths can still be checked once the handles are
    // gone.
    std::filesystem::path file_path, folder_path;
    {
        auto file = viewer::create_library_temp_file(root.path);
        auto folder = viewer::create_library_temp_folder(root.path);
        ASSERT_TRUE(file.has_value()) << file.error();
        ASSERT_TRUE(folder.has_value()) << folder.error();
        file_path = file->path();
        folder_path = folder->path();
        EXPECT_TRUE(std::regex_match(file_path.filename().string(), name)) << file_path;
        EXPECT_TRUE(std::regex_match(folder_path.filename().string(), name)) << folder_path;
        ASSERT_TRUE(file->write_all("body").has_value());
        // Closing ends the writing but not the entry: the file is still there two lines on, and
        // goes with its handle at the end of the block.
        file->close();
        write_file(folder_path / "inner" / "recording.rcrd", "bytes");
        EXPECT_TRUE(std::filesystem::is_regular_file(file_path));
    }
    EXPECT_FALSE(std::filesystem::exists(file_path));
    EXPECT_FALSE(std::filesystem::exists(folder_path));
    EXPECT_EQ(folder_listing(root.path), "");
}

TEST(TempEntries, CrashLeftoversGoAtStartLiveSessionsStay) {
    viewer_test::TestFolder root;
    const std::filesystem::path library = root / "Library";
    const std::filesystem::path sessions = viewer::sessions_folder_of(library);
    // Up1oad, Exp0rt and Crash1 are six letters or digits after ".tmp", the shape of a temporary
    // name. ".tmpshort" has five, and "keep.tmpABCDEF" does not begin with ".tmp", so neither may
    // be swept.
    write_file(library / ".tmpUp1oad", "a whole package left by a killed import");
    write_file(library / ".tmpExp0rt" / "recording.rcrd", "a killed export");
    write_file(library / ".tmpshort", "not our name");
    write_file(library / "keep.tmpABCDEF", "not our name");
    write_file(library / "replays" / ".tmpNested", "only the library folder itself is swept");
    // No process holds a lock on this folder, which is what tells a crashed session from the live
    // one made below.
    write_file(sessions / ".tmpCrash1" / ".tmpPkgCpy", "a crashed session");
    write_file(sessions / "notes" / "x", "not our name");
    auto live = viewer::create_locked_temp_folder(sessions);
    ASSERT_TRUE(live.has_value()) << live.error();
    write_file(live->path() / ".tmpPkgCpy", "a session of another running instance");
    // Kept as text, because the handle is replaced at the end of the test and its path is needed
    // after that.
    const std::string live_name = live->path().filename().string();

    // The library is busy in another instance: its entries may be live and
    // stay; the crashed session goes all the same.
    {
        // Held across the sweep. The sweep finds the library busy and leaves its entries alone,
        // though their names match.
        auto busy = viewer::lock_library_for_operation(library);
        ASSERT_TRUE(busy.has_value()) << busy.error();
        viewer::remove_crash_leftovers(library, sessions);
        EXPECT_TRUE(std::filesystem::exists(library / ".tmpUp1oad"));
        EXPECT_FALSE(std::filesystem::exists(sessions / ".tmpCrash1"));
    }

    // The worker sweeps before its first request.
    write_file(sessions / ".tmpCrash2" / "a", "another crashed session");
    (void)viewer::serve_request_sequence("", {}, library, false, {});
    // The library's lock was freed with the block above, so its own leftovers go this time, even
    // though the worker was given no request to serve.
    EXPECT_FALSE(std::filesystem::exists(library / ".tmpUp1oad"));
    EXPECT_FALSE(std::filesystem::exists(library / ".tmpExp0rt"));
    EXPECT_TRUE(std::filesystem::exists(library / ".tmpshort"));
    EXPECT_TRUE(std::filesystem::exists(library / "keep.tmpABCDEF"));
    EXPECT_TRUE(std::filesystem::exists(library / "replays" / ".tmpNested"));
    EXPECT_FALSE(std::filesystem::exists(sessions / ".tmpCrash2"));
    EXPECT_TRUE(std::filesystem::exists(sessions / "notes" / "x"));
    // The live handle still holds its folder's lock, so the worker's sweep passes over it, as the
    // first one did.
    EXPECT_TRUE(std::filesystem::exists(sessions / live_name / ".tmpPkgCpy"));

    // Released, the session folder goes with its handle.
    *live = viewer::LibraryTempFolder();
    EXPECT_FALSE(std::filesystem::exists(sessions / live_name));
}

TEST(TempEntries, FailureNamesTheSystemTextAndTheQuotedPath) {
    viewer_test::TestFolder root;
    const std::filesystem::path missing = root / "missing";
    auto file = viewer::create_library_temp_file(missing);
    ASSERT_FALSE(file.has_value());
    // The error names the path that was tried, though nothing was created. Its last six characters
    // differ from run to run, so they are matched by a pattern.
    EXPECT_TRUE(std::regex_match(file.error(), std::regex("No such file or directory at path \"" + missing.string() +
                                                          R"(/\.tmp[A-Za-z0-9]{6}")")))
        << file.error();
    // The path is quoted with its backslashes escaped: C:\data\Library comes out with each
    // backslash doubled, and the C++ literal doubles each of them once more.
    EXPECT_EQ(viewer::temp_entry_error("too many temporary files exist", "C:\\data\\Library"),
              "too many temporary files exist at path \"C:\\\\data\\\\Library\"");
}

// A library on a read-only disk lists its recordings, with or without a lock
// file left from when it was writable; every change is refused with the
// system's text.  The disk is made read-only in a mount namespace of a
// child process, where the system allows one.
TEST_F(Library, ReadOnlyLibraryIsListedAndRefusesChanges) {
    write_catalog(R"({"schema_version": 1, "captures": [{"capture_id": "capture-000000000001", "name": "First"}],
                     "artifacts": []})");
    const std::string listed = R"([{"id":"capture-000000000001","name":"First","recordedAt":null}])";
    const std::string refused = "Could not open the library for this operation: Read-only file system";
    for (const bool with_lock_file : {false, true}) {
        SCOPED_TRACE(with_lock_file ? "lock file present" : "no lock file");
        // Clears a lock file that may be there already, so each pass starts from the state its
        // trace names.
        std::filesystem::remove(library / "library.lock");
        if (with_lock_file) write_file(library / "library.lock", "");
        int answer[2];
        ASSERT_EQ(pipe(answer), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(answer[0]);
            const std::string dir = library.string();
            // The order matters. The child gets its own mount namespace, then makes its mounts
            // private so that nothing spreads back to the parent. The library is bound onto itself
            // to become a mount point, and only then can it alone be made read-only. If any step
            // fails, the later ones are not tried and the child answers "skip".
            const bool read_only = unshare(CLONE_NEWNS) == 0 &&
                                   mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                                   mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND | MS_REC, nullptr) == 0 &&
                                   mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
            std::string text = "skip";
            if (read_only) {
                // Bodies and errors are sent as one text with a line each, since the child's own
                // test checks would not reach the parent.
                auto text_of = [](const viewer::RouteResponse& r) { return r ? r->body : r.error().text; };
                text = text_of(viewer::list_library_recordings(library)) + "\n" +
                       text_of(viewer::import_library_recording(library, "bytes")) + "\n" +
                       text_of(viewer::delete_library_recording(library, "capture-000000000001"));
            }
            (void)!write(answer[1], text.data(), text.size());
            _exit(0);
        }
        // The parent's copy of the write end must be closed: while it is open, the read loop below
        // would never see the end of the pipe and would hang.
        close(answer[1]);
        std::string text;
        char buf[4096];
        // Reads until the child's end closes, as a pipe may hand over the text in several pieces.
        for (ssize_t n; (n = read(answer[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
        close(answer[0]);
        int status = 0;
        waitpid(child, &status, 0);
        // Leaves the whole test, not just this pass, so the second pass is skipped too.
        if (text == "skip") GTEST_SKIP() << "no mount namespace for a read-only disk here";
        EXPECT_EQ(text, listed + "\n" + refused + "\n" + refused);
    }
}

// Failure texts reach the page without the machine's folders in them.
TEST(FailureTexts, NameFilesRelativeToTheLibraryOrTheRecording) {
    const std::filesystem::path library = "/home/someone/Plorimeth Replay/Library";
    // The folder in which an import checks its files. The whole of this prefix has to go: cutting
    // only the library's path would leave "replays/recording-import/checked/" before the
    // recording's own file names.
    const std::string checked = library.string() + "/replays/recording-import/checked";
    // Sessions lie beside the library and not in it, yet the function is given only the library's
    // path. The session's temporary folder name is cut as well.
    const std::string sessions = "/home/someone/Plorimeth Replay/Sessions";
    struct Case {
        std::string text;
        std::string relative;
    };
    // The third case holds two paths in one text, and both are shortened. In the fourth only the
    // library's path goes, and the "./" after it stays. A path outside these folders is left as it
    // is.
    const Case cases[] = {
        {"sample-stream packed frame body is truncated at " + checked +
             "/replays/sample-streams/sample-000000000003/frames/chunk-000002.bin",
         "sample-stream packed frame body is truncated at replays/sample-streams/sample-000000000003/frames/"
         "chunk-000002.bin"},
        {"stream artifact catalog file " + library.string() + "/replays/catalog.json is malformed: expected value",
         "stream artifact catalog file replays/catalog.json is malformed: expected value"},
        {"failed to read " + sessions + "/.tmpAb12Cd/replays/event-streams/event-1/chunks/body-0.bin: gone; and " +
             sessions + "/.tmpAb12Cd/descriptor.json",
         "failed to read replays/event-streams/event-1/chunks/body-0.bin: gone; and descriptor.json"},
        {"failed at " + library.string() + "/./replays/x", "failed at ./replays/x"},
        {"no path here: /usr/share/elsewhere", "no path here: /usr/share/elsewhere"},
    };
    for (const Case& c : cases) EXPECT_EQ(viewer::relative_failure_text(c.text, library), c.relative) << c.text;
}

}  // namespace
