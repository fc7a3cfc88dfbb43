/*
 * Runs the recording folder walk, the tree removal and the atomic file write against real files in
 * temporary folders. The walk tests build a tree and check either the listing or the exact refusal
 * text. The atomic write tests check that the target holds either its old or its complete new
 * content, and which path an error names. To stop a write midway they install a hook that is
 * called with the name of each step and can fail the step or kill the process there.
 */
#include "observation-core/recording_storage/path_safety.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <set>

#include "observation-core/recording_storage/storage_steps.h"
#include "tests/support/files.h"

namespace fs = std::filesystem;
using namespace recording_storage;

namespace {

// A temporary folder with a helper that writes files by relative path. Tests pass nested names
// such as "a/deeper/z" without creating the folders first.
struct TempDir : test_support::TempFolder {
    TempDir() : TempFolder("path-safety") {}
    void file(const std::string& rel, std::string_view bytes = "x") const {
        test_support::write_file(path / rel, bytes);
    }
};

}  // namespace

TEST(PathSafety, ListsFilesInByteOrderWithSlashSeparators) {
    TempDir dir;
    dir.file("b.txt");
    dir.file("a/x.bin");
    dir.file("A.bin");
    dir.file("a/deeper/z");
    auto listed = list_recording_files(dir.path);
    ASSERT_TRUE(listed) << listed.error().to_string();
    // Upper case sorts before lower case in byte order, so "A.bin" comes first, and "a/deeper/z"
    // precedes "a/x.bin" because 'd' is less than 'x'. Folders get no entry of their own.
    EXPECT_EQ(*listed, (std::vector<std::string>{"A.bin", "a/deeper/z", "a/x.bin", "b.txt"}));
}

TEST(PathSafety, EmptyFolderListsNothing) {
    TempDir dir;
    auto listed = list_recording_files(dir.path);
    ASSERT_TRUE(listed);
    EXPECT_TRUE(listed->empty());
}

TEST(PathSafety, LinksAndSpecialFilesAreRefusedAnywhereInTheTree) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing and receive the
        // folder as their argument.
        void (*make)(const TempDir&);
        const char* message;
    };
    const Case cases[] = {
        {"link to a file",
         [](const TempDir& d) {
             d.file("f");
             fs::create_symlink(d.path / "f", d.path / "link");
         },
         "recording paths must not be symbolic links"},
        {"link to a folder deep below",
         [](const TempDir& d) {
             d.file("a/b/c");
             // The link points at the file system root, so a walk that followed it would leave the
             // recording folder altogether.
             fs::create_directory_symlink("/", d.path / "a" / "b" / "escape");
         },
         "recording paths must not be symbolic links"},
        {"dangling link", [](const TempDir& d) { fs::create_symlink(d.path / "missing", d.path / "dangling"); },
         "recording paths must not be symbolic links"},
        {"named pipe", [](const TempDir& d) { ASSERT_EQ(::mkfifo((d.path / "pipe").c_str(), 0600), 0); },
         "recording paths must be plain files or folders"},
    };
    for (const auto& c : cases) {
        // Each case gets its own folder, so exactly one forbidden entry is present and the message
        // can be tied to it.
        TempDir dir;
        c.make(dir);
        auto listed = list_recording_files(dir.path);
        ASSERT_FALSE(listed) << c.name;
        EXPECT_EQ(listed.error().to_string(), c.message) << c.name;
        // Removal refuses too, and leaves the tree as it was.
        auto removed = remove_recording_tree(dir.path);
        ASSERT_FALSE(removed) << c.name;
        EXPECT_TRUE(fs::exists(dir.path)) << c.name;
    }
}

TEST(PathSafety, RootThatIsALinkIsRefused) {
    TempDir dir;
    fs::create_directory(dir.path / "real");
    // The folder behind the link is an ordinary empty one, so the refusal can only come from
    // checking the starting path itself and not just what lies below it.
    fs::create_directory_symlink(dir.path / "real", dir.path / "alias");
    auto listed = list_recording_files(dir.path / "alias");
    ASSERT_FALSE(listed);
    EXPECT_EQ(listed.error().to_string(), "recording paths must not be symbolic links");
}

TEST(PathSafety, MissingPathFailsWithTheSystemText) {
    TempDir dir;
    auto checked = check_recording_path_safety(dir.path / "nope");
    ASSERT_FALSE(checked);
    // The system's own text for ENOENT is passed through unchanged, so the expected value is asked
    // of the library and not spelled out.
    EXPECT_EQ(checked.error().to_string(), std::generic_category().message(ENOENT));
}

TEST(PathSafety, NonUtf8NamesAreRefused) {
    TempDir dir;
    // The byte 0xff never occurs in valid UTF-8. The space after it also ends the hex escape,
    // which would otherwise take in any hex digits that followed.
    std::ofstream(dir.path / std::string("bad\xff name")) << "x";
    auto listed = list_recording_files(dir.path);
    ASSERT_FALSE(listed);
    EXPECT_EQ(listed.error().to_string(), "non-UTF8 recording filename");
}

TEST(PathSafety, FileLimitIsExactlyOneHundredThousand) {
    TempDir dir;
    // Fills the folder to exactly the limit, which must still list in full. One file more turns
    // the whole listing into an error, not a shortened list.
    for (std::size_t i = 0; i < kRecordingFileLimit; ++i) {
        // Empty files: only their count matters here.
        std::ofstream(dir.path / std::to_string(i));
    }
    auto at_limit = list_recording_files(dir.path);
    ASSERT_TRUE(at_limit) << at_limit.error().to_string();
    EXPECT_EQ(at_limit->size(), kRecordingFileLimit);
    std::ofstream(dir.path / "one-more");
    auto over = list_recording_files(dir.path);
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error().to_string(), "too many recording files");
}

TEST(PathSafety, RemoveTreeRemovesASafeTree) {
    TempDir dir;
    dir.file("rec/a/b.bin");
    dir.file("rec/c.json");
    ASSERT_TRUE(remove_recording_tree(dir.path / "rec"));
    EXPECT_FALSE(fs::exists(dir.path / "rec"));
}

TEST(AtomicWrite, TemporaryNameCarriesTargetPidAndNanoseconds) {
    EXPECT_EQ(atomic_temporary_name("/data/records.json", 42, 1234567890123ULL), "records.json.tmp.42.1234567890123");
    // A path that ends in a slash has an empty file name, so the fixed name "observation-store"
    // takes its place.
    EXPECT_EQ(atomic_temporary_name("/data/", 7, 0), "observation-store.tmp.7.0");
    // The nanosecond count is a 128-bit number and is printed in full.
    const unsigned __int128 big = static_cast<unsigned __int128>(~0ULL) * 1000;
    // The cast comes before the multiplication, so the product is formed in 128 bits and does not
    // wrap. It is a thousand times the largest 64-bit value, and all 23 digits must appear.
    EXPECT_EQ(atomic_temporary_name("x", 1, big), "x.tmp.1.18446744073709551615000");
}

TEST(AtomicWrite, ReplacesTheTargetAndLeavesNoTemporaryFile) {
    TempDir dir;
    const fs::path target = dir.path / "records.json";
    dir.file("records.json", "old");
    ASSERT_TRUE(write_file_atomically(target, "new content"));
    EXPECT_EQ(test_support::read_file(target), "new content");
    // Counting every entry catches a leftover temporary file whatever its name is.
    std::size_t entries = 0;
    for (auto& e : fs::directory_iterator(dir.path)) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1u);
}

TEST(AtomicWrite, FailedRenameNamesTheTargetAndRemovesTheTemporary) {
    TempDir dir;
    const fs::path target = dir.path / "folder";
    // A file cannot be renamed over a folder, so the write gets as far as its last step and fails
    // there, with the temporary file already made. The error must name the target the caller asked
    // for.
    fs::create_directories(target / "inside");
    auto written = write_file_atomically(target, "bytes");
    ASSERT_FALSE(written);
    const auto& io = std::get<PersistenceError::IoFailed>(written.error().value);
    EXPECT_EQ(io.operation, PersistenceOperation::Write);
    EXPECT_EQ(io.path, target);
    std::size_t entries = 0;
    for (auto& e : fs::directory_iterator(dir.path)) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1u);  // only the folder itself
}

TEST(AtomicWrite, MissingFolderFailsOnTheTemporaryPath) {
    TempDir dir;
    auto written = write_file_atomically(dir.path / "no" / "such" / "file.json", "x");
    ASSERT_FALSE(written);
    const auto& io = std::get<PersistenceError::IoFailed>(written.error().value);
    EXPECT_EQ(io.path.parent_path(), dir.path / "no" / "such");
    // The process id and time in the name vary between runs, so only the prefix is compared. Here
    // the error names the temporary path, because creating that file is what failed.
    EXPECT_EQ(io.path.filename().string().rfind("file.json.tmp.", 0), 0u);
}

namespace {

// Installs a step hook for the length of a scope. The destructor clears it even when a failed
// assertion leaves the test early; otherwise later writes would call a hook that refers to
// destroyed locals.
struct StepHook {
    explicit StepHook(StorageStepHook hook) { set_storage_step_hook(std::move(hook)); }
    ~StepHook() { set_storage_step_hook(nullptr); }
};

// These must match the names passed to the hook exactly. With a name that never comes up, nothing
// is injected and both tests that loop over the list fail.
const char* const kAtomicSteps[] = {"atomic-create", "atomic-write", "atomic-sync", "atomic-close", "atomic-rename"};

// Returns a set because a directory iterator gives its entries in no particular order.
std::set<std::string> names_in(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename());
    return names;
}

TEST(AtomicWrite, AFailedStepLeavesTheOldFileAndNoTemporary) {
    for (const char* at : kAtomicSteps) {
        SCOPED_TRACE(at);
        TempDir dir;
        const fs::path target = dir.path / "records.json";
        dir.file("records.json", "old");
        std::vector<std::string> seen;
        // Records each step and fails only the chosen one. The hook object is declared after the
        // vector it writes to, so it is removed first.
        StepHook hook([&](std::string_view step) -> std::expected<void, std::string> {
            seen.emplace_back(step);
            if (step == at) return std::unexpected(std::string("injected"));
            return {};
        });
        auto written = write_file_atomically(target, "new content");
        ASSERT_FALSE(written);
        const auto& io = std::get<PersistenceError::IoFailed>(written.error().value);
        EXPECT_EQ(io.message, "injected");
        // The failed step must be the last one seen: no later step may be attempted after an
        // error.
        EXPECT_EQ(seen.back(), at);
        EXPECT_EQ(test_support::read_file(target), "old");
        EXPECT_EQ(names_in(dir.path), std::set<std::string>{"records.json"});
    }
}

TEST(AtomicWrite, AProcessKilledAtAnyStepLeavesTheOldOrTheNewFile) {
    // The new content is large enough that a torn copy would show.
    const std::string fresh(1 << 20, 'n');
    for (const char* at : kAtomicSteps) {
        SCOPED_TRACE(at);
        TempDir dir;
        const fs::path target = dir.path / "records.json";
        dir.file("records.json", "old");
        // The write runs in a child process so that the kill ends only the child, and the parent
        // can inspect what is left on disk.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            set_storage_step_hook([&](std::string_view step) -> std::expected<void, std::string> {
                // SIGKILL cannot be caught, so no destructor or cleanup code runs in the child,
                // much as in a sudden crash.
                if (step == at) ::kill(::getpid(), SIGKILL);
                return {};
            });
            (void)write_file_atomically(target, fresh);
            ::_exit(3);  // the step was never reached
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // If the step never came up, the child would exit normally with code 3 and this check
        // would fail.
        ASSERT_TRUE(WIFSIGNALED(status));
        // The old content is expected even for "atomic-rename", because the hook is called before
        // the rename takes place.
        EXPECT_EQ(test_support::read_file(target), "old");
        // After the temporary file was made, an interruption leaves it behind
        // beside the intact target, under its own name.
        for (const auto& name : names_in(dir.path)) {
            if (name != "records.json") {
                EXPECT_EQ(name.rfind("records.json.tmp.", 0), 0u) << name;
            }
        }
    }
    // Once renamed the new content is whole.
    TempDir dir;
    const fs::path target = dir.path / "records.json";
    dir.file("records.json", "old");
    ASSERT_TRUE(write_file_atomically(target, fresh));
    EXPECT_EQ(test_support::read_file(target), fresh);
}

}  // namespace
