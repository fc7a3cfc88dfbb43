#include "plorimeth-replay-viewer/library/temp_entries.h"

#include <fcntl.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <new>
#include <random>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

#include "plorimeth-replay-viewer/common/text.h"
#include "plorimeth-replay-viewer/library/library_lock.h"

namespace viewer {
namespace {

constexpr int kMaxNameAttempts = 65536;
// Let-go folders that may be on disk at once, the one being removed included.
constexpr std::size_t kMostLetGoFolders = 2;

std::string random_temp_name() {
    static constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string name = ".tmp";
    for (int i = 0; i < 6; ++i) name += alphabet[pick(generator)];
    return name;
}

// Tries fresh names until `create` succeeds or fails for another reason than
// an existing entry.
template <class Create>
auto create_with_fresh_name(const std::filesystem::path& folder, Create create)
    -> std::expected<typename std::invoke_result_t<Create, const std::filesystem::path&>::value_type, std::string> {
    for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
        std::filesystem::path candidate = folder / random_temp_name();
        auto made = create(candidate);
        if (made) return std::move(*made);
        if (made.error() != EEXIST)
            return std::unexpected(temp_entry_error(system_error_text(made.error()), candidate));
    }
    return std::unexpected(temp_entry_error("too many temporary files exist", folder));
}

}  // namespace

std::string temp_entry_error(std::string_view cause, const std::filesystem::path& path) {
    std::string text(cause);
    text += " at path ";
    text += quoted_path(path);
    return text;
}

LibraryTempFile::LibraryTempFile(LibraryTempFile&& other) noexcept
    : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)) {
    other.path_.clear();
}

LibraryTempFile& LibraryTempFile::operator=(LibraryTempFile&& other) noexcept {
    if (this != &other) {
        release();
        path_ = std::move(other.path_);
        other.path_.clear();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

LibraryTempFile::~LibraryTempFile() { release(); }

void LibraryTempFile::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void LibraryTempFile::release() {
    close();
    if (!path_.empty()) ::unlink(path_.c_str());
    path_.clear();
}

std::expected<void, std::string> LibraryTempFile::write_all(std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(temp_entry_error(system_error_text(errno), path_));
        }
        done += static_cast<std::size_t>(n);
    }
    return {};
}

LibraryTempFolder::LibraryTempFolder(LibraryTempFolder&& other) noexcept
    : path_(std::move(other.path_)), lock_fd_(std::exchange(other.lock_fd_, -1)) {
    other.path_.clear();
}

LibraryTempFolder& LibraryTempFolder::operator=(LibraryTempFolder&& other) noexcept {
    if (this != &other) {
        release();
        path_ = std::move(other.path_);
        other.path_.clear();
        lock_fd_ = std::exchange(other.lock_fd_, -1);
    }
    return *this;
}

LibraryTempFolder::~LibraryTempFolder() { release(); }

std::error_code LibraryTempFolder::remove() {
    std::error_code error;
    if (!path_.empty()) {
        // remove_all removes symbolic links inside rather than following them.
        std::filesystem::remove_all(path_, error);
        path_.clear();
    }
    // Unlocked only once the folder is gone.
    if (lock_fd_ >= 0) ::close(lock_fd_);
    lock_fd_ = -1;
    return error;
}

FolderRemover::Hold::Hold(FolderRemover& remover) : remover_(remover) {
    std::lock_guard lock(remover_.mutex_);
    ++remover_.holds_;
}

FolderRemover::Hold::~Hold() {
    {
        std::lock_guard lock(remover_.mutex_);
        --remover_.holds_;
    }
    remover_.changed_.notify_all();
}

FolderRemover::~FolderRemover() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void FolderRemover::remove_later(LibraryTempFolder folder) {
    // Declared before the lock, so that it is removed after the lock is let go.
    LibraryTempFolder oldest;
    {
        std::lock_guard lock(mutex_);
        if (!thread_.joinable()) {
            try {
                thread_ = std::thread(&FolderRemover::run, this);
            } catch (const std::system_error&) {
                // Without a thread the caller pays for the removal, here.
                return;
            }
        }
        if (!waiting_.empty() && waiting_.size() + (removing_ ? 1 : 0) >= kMostLetGoFolders) {
            oldest = std::move(waiting_.front());
            waiting_.pop_front();
        }
        waiting_.push_back(std::move(folder));
    }
    changed_.notify_all();
}

void FolderRemover::wait_until_idle() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return waiting_.empty() && !removing_; });
}

void FolderRemover::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return (holds_ == 0 && !waiting_.empty()) || (stopping_ && waiting_.empty()); });
        if (waiting_.empty()) return;
        LibraryTempFolder folder = std::move(waiting_.front());
        waiting_.pop_front();
        removing_ = true;
        lock.unlock();
        try {
            const std::filesystem::path path = folder.path();
            // What is left keeps no lock, so the next start clears it.
            if (const std::error_code error = folder.remove()) {
                std::fprintf(stderr, "plorimeth-replay: could not remove %s: %s\n", quoted_path(path).c_str(),
                             error.message().c_str());
            }
        } catch (const std::bad_alloc&) {
            // The handle tries once more as it goes; what stays is a
            // leftover for the next start.
        }
        lock.lock();
        removing_ = false;
        changed_.notify_all();
    }
}

std::expected<LibraryTempFile, std::string> create_library_temp_file(const std::filesystem::path& folder) {
    return create_with_fresh_name(
        folder, [](const std::filesystem::path& candidate) -> std::expected<LibraryTempFile, int> {
            const int fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd < 0) return std::unexpected(errno);
            return LibraryTempFile(candidate, fd);
        });
}

std::expected<LibraryTempFolder, std::string> create_library_temp_folder(const std::filesystem::path& folder) {
    return create_with_fresh_name(folder,
                                  [](const std::filesystem::path& candidate) -> std::expected<LibraryTempFolder, int> {
                                      if (::mkdir(candidate.c_str(), 0700) != 0) return std::unexpected(errno);
                                      return LibraryTempFolder(candidate);
                                  });
}

namespace {

int flock_retrying(int fd, int operation) {
    int result;
    do {
        result = ::flock(fd, operation);
    } while (result != 0 && errno == EINTR);
    return result;
}

// Removes one session folder unless a live session holds its lock.
void remove_unlocked_folder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    if (flock_retrying(fd, LOCK_EX | LOCK_NB) == 0) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    ::close(fd);
}

// The temporary entries directly inside `folder`, never following a link.
std::vector<std::filesystem::path> temp_entries_in(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> found;
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    if (error) return found;
    for (const auto& entry : it) {
        if (is_temp_entry_name(entry.path().filename().native())) found.push_back(entry.path());
    }
    return found;
}

}  // namespace

bool is_temp_entry_name(std::string_view name) {
    if (name.size() != 10 || !name.starts_with(".tmp")) return false;
    for (const char c : name.substr(4)) {
        const bool alphanumeric = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!alphanumeric) return false;
    }
    return true;
}

std::expected<LibraryTempFolder, std::string> create_locked_temp_folder(const std::filesystem::path& folder) {
    return create_with_fresh_name(
        folder, [](const std::filesystem::path& candidate) -> std::expected<LibraryTempFolder, int> {
            if (::mkdir(candidate.c_str(), 0700) != 0) return std::unexpected(errno);
            const int fd = ::open(candidate.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0) {
                const int error = errno;
                ::rmdir(candidate.c_str());
                return std::unexpected(error);
            }
            // A clean-up that found the new folder before it was locked either
            // holds the lock now or has already removed the folder; both mean
            // another name, and the folder is the clean-up's to remove.
            struct stat st {};
            if (flock_retrying(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &st) != 0 || st.st_nlink == 0) {
                ::close(fd);
                return std::unexpected(EEXIST);
            }
            return LibraryTempFolder(candidate, fd);
        });
}

void remove_crash_leftovers(const std::filesystem::path& library_folder, const std::filesystem::path& sessions_folder) {
    std::error_code error;
    std::expected<LibraryGuard, std::string> guard = std::unexpected(std::string());
    if (std::filesystem::is_directory(library_folder, error)) {
        // Every temporary entry in the library folder is made and removed
        // under the library lock, so with the lock held none is live.  Busy
        // means another instance is inside an operation: its entries stay.
        guard = lock_library_for_operation(library_folder);
        if (guard) {
            for (const auto& path : temp_entries_in(library_folder)) std::filesystem::remove_all(path, error);
        }
    }
    // A session lives outside any library operation, so only its folder's
    // own lock tells a crashed session from a live one.
    for (const auto& path : temp_entries_in(sessions_folder)) remove_unlocked_folder(path);
}

void release_written_bytes(std::string& bytes) {
    std::string().swap(bytes);
    release_free_memory();
}

void release_free_memory() {
#if defined(__GLIBC__)
    ::malloc_trim(0);
#endif
}

}  // namespace viewer
