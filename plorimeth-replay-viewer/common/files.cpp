#include "plorimeth-replay-viewer/common/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "plorimeth-replay-viewer/common/text.h"

namespace viewer {
namespace {

// The bytes, or the errno of the failure.
std::expected<std::string, int> read_all(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::unexpected(errno);
    std::string bytes;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && info.st_size > 0) bytes.reserve(static_cast<std::size_t>(info.st_size));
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
