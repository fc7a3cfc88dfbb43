#pragma once
// The library is opened for one operation at a time, across processes: an
// exclusive lock on "library.lock" taken without waiting, so that a second
// program sharing the library folder fails at once instead of waiting.

#include <expected>
#include <filesystem>
#include <string>

#include "plorimeth-replay-viewer/backend/replay_backend.h"

namespace viewer {

// Owns an open descriptor and closes it on release.
class LockFile {
public:
    LockFile() = default;
    explicit LockFile(int fd) : fd_(fd) {}
    LockFile(LockFile&& other) noexcept;
    LockFile& operator=(LockFile&& other) noexcept;
    ~LockFile();

private:
    int fd_ = -1;
};

// The library opened for one operation. Members are released in reverse
// order: the storage first, then the lock file, which frees the lock.
struct LibraryGuard {
    LockFile lock_file;
    backend::RecordingStorage storage;
};

std::expected<LibraryGuard, std::string> lock_library_for_operation(const std::filesystem::path& library_folder);

// The same for an operation that only reads: on a read-only disk the lock
// file is opened for reading (or is absent and cannot be made) and the
// recovery of an unfinished import is left out.  An operation that changes
// the library fails there with the system's text.
std::expected<LibraryGuard, std::string> lock_library_for_reading(const std::filesystem::path& library_folder);

}  // namespace viewer
