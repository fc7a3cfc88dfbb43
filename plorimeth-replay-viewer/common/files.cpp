#include "plorimeth-replay-viewer/common/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <system_error>
#include <thread>
#include <vector>

#include "plorimeth-replay-viewer/common/text.h"

namespace viewer {
namespace {

// A file this large is read in parts by several threads at once, each
// straight into its place in the bytes: on one thread, copying a saved
// recording's package and faulting in the memory for it took a fifth of the
// recording's open.  Past eight threads the copies only contend for memory.
constexpr std::size_t kPartedReadBytes = std::size_t{32} << 20;
constexpr std::size_t kReadPartBytes = std::size_t{8} << 20;
constexpr unsigned kMostReadThreads = 8;

// Reads bytes [at, end) of the file; 0 or the errno of the failure.  Ends
// early at the end of the file, leaving `at` where it stopped.
int read_range(int fd, char* bytes, std::size_t& at, std::size_t end) {
    while (at < end) {
        const ssize_t n = ::pread(fd, bytes + at, end - at, static_cast<off_t>(at));
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) break;
        at += static_cast<std::size_t>(n);
    }
    return 0;
}

// The first `size` bytes of the file, read in parts at once; nothing when
// the file held fewer (it changed while being read).
std::expected<std::optional<std::string>, int> read_parted(int fd, std::size_t size) {
    const unsigned threads = static_cast<unsigned>(std::min<std::size_t>(
        {std::max(1u, std::thread::hardware_concurrency()), kMostReadThreads, size / kReadPartBytes}));
    struct Part {
        std::size_t begin = 0, end = 0, reached = 0;
        int failure = 0;
    };
    std::vector<Part> parts(threads);
    for (unsigned i = 0; i < threads; ++i) {
        parts[i].begin = size / threads * i;
        parts[i].end = i + 1 == threads ? size : size / threads * (i + 1);
    }
    std::string bytes;
    bytes.resize_and_overwrite(size, [&](char* data, std::size_t) {
        const auto read_part = [fd, data](Part& part) {
            part.reached = part.begin;
            part.failure = read_range(fd, data, part.reached, part.end);
        };
        {
            std::vector<std::jthread> readers;
            for (std::size_t i = 1; i < parts.size(); ++i) {
                try {
                    readers.emplace_back(read_part, std::ref(parts[i]));
                } catch (const std::system_error&) {
                    // A thread the system refuses leaves its part to this one.
                    read_part(parts[i]);
                }
            }
            read_part(parts[0]);
        }
        return size;
    });
    for (const Part& part : parts)
        if (part.failure != 0) return std::unexpected(part.failure);
    for (const Part& part : parts)
        if (part.reached != part.end) return std::optional<std::string>{};
    return std::optional<std::string>(std::move(bytes));
}

// The bytes, or the errno of the failure.
std::expected<std::string, int> read_all(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::unexpected(errno);
    std::string bytes;
    struct stat info {};
    const bool known = ::fstat(fd, &info) == 0;
    if (known && S_ISREG(info.st_mode) && static_cast<std::uint64_t>(info.st_size) >= kPartedReadBytes) {
        auto parted = read_parted(fd, static_cast<std::size_t>(info.st_size));
        if (!parted) {
            ::close(fd);
            return std::unexpected(parted.error());
        }
        // A file that shrank while being read is read again from the start,
        // as a file of unknown size.
        if (*parted) bytes = std::move(**parted);
        if (::lseek(fd, static_cast<off_t>(bytes.size()), SEEK_SET) < 0) {
            const int failure = errno;
            ::close(fd);
            return std::unexpected(failure);
        }
    } else if (known && info.st_size > 0) {
        bytes.reserve(static_cast<std::size_t>(info.st_size));
    }
    // The rest (all of a small file; anything a file gained while being read).
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int failure = errno;
            ::close(fd);
            return std::unexpected(failure);
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
}

}  // namespace

std::expected<std::string, std::string> read_whole_file(const std::filesystem::path& path) {
    auto bytes = read_all(path);
    if (!bytes) return std::unexpected(system_error_text(bytes.error()));
    return std::move(*bytes);
}

std::expected<std::optional<std::string>, std::string> read_file_if_present(const std::filesystem::path& path) {
    auto bytes = read_all(path);
    if (!bytes) {
        if (bytes.error() == ENOENT) return std::optional<std::string>{};
        return std::unexpected(system_error_text(bytes.error()));
    }
    return std::optional<std::string>(std::move(*bytes));
}

std::expected<bool, std::string> entry_exists(const std::filesystem::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0) return true;
    if (errno == ENOENT) return false;
    return std::unexpected(system_error_text(errno));
}

}  // namespace viewer
