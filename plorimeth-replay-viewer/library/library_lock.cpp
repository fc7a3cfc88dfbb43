#include "plorimeth-replay-viewer/library/library_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include "plorimeth-replay-viewer/common/text.h"

namespace viewer {

LockFile::LockFile(LockFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

LockFile& LockFile::operator=(LockFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

LockFile::~LockFile() {
    if (fd_ >= 0) ::close(fd_);
}

namespace {

std::string open_failure(std::string_view text) {
    return "Could not open the library for this operation: " + std::string(text);
}

std::expected<LibraryGuard, std::string> lock_library(const std::filesystem::path& library_folder, bool reading) {
    std::error_code error;
    std::filesystem::create_directories(library_folder, error);
    if (error) return std::unexpected(error.message());

    // Never truncated: the file only carries the lock.
    const std::filesystem::path lock_path = library_folder / "library.lock";
    int fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    bool read_only = false;
    if (fd < 0 && errno == EROFS) {
        // A library on a read-only disk can still be listed; nothing that
        // could change it is attempted.
        if (!reading) return std::unexpected(open_failure(system_error_text(EROFS)));
        read_only = true;
        fd = ::open(lock_path.c_str(), O_RDONLY | O_CLOEXEC);
        // No lock file and none can be made: no program can be changing
        // this library, so there is nothing to keep out.
        if (fd < 0 && errno != ENOENT) return std::unexpected(system_error_text(errno));
    } else if (fd < 0) {
        return std::unexpected(system_error_text(errno));
    }
    LockFile lock_file(fd);

    // flock, not fcntl: its lock belongs to the open file, so it also keeps
    // out a second opening inside this process, and it is released when the
    // descriptor closes.  It needs no write access.
    if (fd >= 0) {
        int result;
        do {
            result = ::flock(fd, LOCK_EX | LOCK_NB);
        } while (result != 0 && errno == EINTR);
        if (result != 0) {
            const bool busy = errno == EWOULDBLOCK;
            return std::unexpected(open_failure(busy ? "lock acquisition failed because the operation would block"
                                                     : "lock acquisition failed due to I/O error"));
        }
    }

    LibraryGuard guard{std::move(lock_file), backend::open_recording_storage(library_folder)};
    // An unfinished import on a read-only disk stays as it is: the catalog
    // names a recording only once its import committed, so the list is right
    // without the recovery.
    if (read_only) return guard;
    if (auto recovered = backend::recover_import_transaction(guard.storage); !recovered) {
        return std::unexpected(std::move(recovered.error()));
    }
    return guard;
}

}  // namespace

std::expected<LibraryGuard, std::string> lock_library_for_operation(const std::filesystem::path& library_folder) {
    return lock_library(library_folder, false);
}

std::expected<LibraryGuard, std::string> lock_library_for_reading(const std::filesystem::path& library_folder) {
    return lock_library(library_folder, true);
}

}  // namespace viewer
