#pragma once
// Temporary files and folders created directly inside the folder they belong
// to (the library folder, the sessions folder, a session folder), named
// ".tmp" and 6 random characters from A-Z, a-z and 0-9. Each is removed with
// everything in it when its handle is released (a replaced session's folder
// by a `FolderRemover`, behind the next open); a failure to remove fails
// nothing, because nothing the user asked for depends on it.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <expected>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

namespace viewer {

class LibraryTempFile {
public:
    LibraryTempFile() = default;
    LibraryTempFile(std::filesystem::path path, int fd) : path_(std::move(path)), fd_(fd) {}
    LibraryTempFile(LibraryTempFile&& other) noexcept;
    LibraryTempFile& operator=(LibraryTempFile&& other) noexcept;
    ~LibraryTempFile();

    const std::filesystem::path& path() const { return path_; }

    // Writes every byte; a failure reads as the system's text, " at path "
    // and the quoted path of the file.
    std::expected<void, std::string> write_all(std::string_view bytes);
    // Closes the descriptor; the file itself stays until the handle goes.
    void close();
    // Closes and removes the file now.
    void remove() { release(); }

private:
    void release();
    std::filesystem::path path_;
    int fd_ = -1;
};

class LibraryTempFolder {
public:
    LibraryTempFolder() = default;
    explicit LibraryTempFolder(std::filesystem::path path, int lock_fd = -1)
        : path_(std::move(path)), lock_fd_(lock_fd) {}
    LibraryTempFolder(LibraryTempFolder&& other) noexcept;
    LibraryTempFolder& operator=(LibraryTempFolder&& other) noexcept;
    ~LibraryTempFolder();

    const std::filesystem::path& path() const { return path_; }

    // Removes the folder now and then lets its lock go. What could not be
    // removed stays for the start-up clean-up, and the failure is returned.
    std::error_code remove();

private:
    void release() { (void)remove(); }
    std::filesystem::path path_;
    int lock_fd_ = -1;  // the folder's own lock, held while it is in use
};

// Removes folders that were let go on a thread of its own, so that whoever
// lets a folder go does not wait while a tree of many files is unlinked. A
// folder keeps its lock until it is gone, so the start-up clean-up of another
// instance leaves it alone, and one that a killed process left half removed
// is a leftover like any other. The thread starts with the first folder.
class FolderRemover {
public:
    FolderRemover() = default;
    FolderRemover(const FolderRemover&) = delete;
    FolderRemover& operator=(const FolderRemover&) = delete;
    // Returns once every folder handed over is gone.
    ~FolderRemover();

    // Queues the folder for removal. When two folders handed over are still
    // on disk and one of them still waits, that one is removed here first:
    // opens in quick succession keep no more than two let-go folders on disk.
    void remove_later(LibraryTempFolder folder);
    // Returns once every folder handed over so far is gone.
    void wait_until_idle();

    // While a hold lives the thread removes nothing, so a test can see that
    // the caller went on while the folder was still there.
    class Hold {
    public:
        explicit Hold(FolderRemover& remover);
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        ~Hold();

    private:
        FolderRemover& remover_;
    };
    [[nodiscard]] Hold hold() { return Hold(*this); }

private:
    void run();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<LibraryTempFolder> waiting_;
    bool removing_ = false;  // the thread holds a folder it took off the queue
    int holds_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

// A new file (never an existing one), open for reading and writing.
std::expected<LibraryTempFile, std::string> create_library_temp_file(const std::filesystem::path& folder);
// A new, empty folder.
std::expected<LibraryTempFolder, std::string> create_library_temp_folder(const std::filesystem::path& folder);

// A new, empty folder that holds an exclusive lock on itself for as long as
// the handle lives, so that the start-up clean-up of another instance can
// tell a folder in use from one a crashed run left behind.
std::expected<LibraryTempFolder, std::string> create_locked_temp_folder(const std::filesystem::path& folder);

// Whether a file name has the form of this program's temporary entries.
bool is_temp_entry_name(std::string_view name);

// Removes what a run that ended without cleaning up left behind: temporary
// entries directly inside the library folder (the library lock is taken
// for it, so no operation of another instance is under way), and session
// folders under `sessions_folder` whose own lock nobody holds.  Failures
// are ignored; nothing else is touched, and a missing folder stays missing.
void remove_crash_leftovers(const std::filesystem::path& library_folder, const std::filesystem::path& sessions_folder);

// Frees bytes that are now on disk and hands free memory back to the
// system at once. A posted body was allocated by another thread, whose
// allocator area would otherwise keep its pages while this one works.
void release_written_bytes(std::string& bytes);
// Hands memory freed so far back to the system.
void release_free_memory();

// The failure text of a temporary entry: the cause, " at path ", the path quoted.
std::string temp_entry_error(std::string_view cause, const std::filesystem::path& path);

}  // namespace viewer
