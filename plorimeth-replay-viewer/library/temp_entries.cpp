#include "plorimeth-replay-viewer/library/temp_entries.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <system_error>
#include <type_traits>
#include <utility>

#include "plorimeth-replay-viewer/viewer/text.h"

namespace viewer {
namespace {

constexpr int kMaxNameAttempts = 65536;

std::string random_temp_name() {
    static constexpr std::string_view alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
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
        if (made.error() != EEXIST) return std::unexpected(temp_entry_error(system_error_text(made.error()), candidate));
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

LibraryTempFolder::LibraryTempFolder(LibraryTempFolder&& other) noexcept : path_(std::move(other.path_)) {
    other.path_.clear();
}

LibraryTempFolder& LibraryTempFolder::operator=(LibraryTempFolder&& other) noexcept {
    if (this != &other) {
        release();
        path_ = std::move(other.path_);
        other.path_.clear();
    }
    return *this;
}

LibraryTempFolder::~LibraryTempFolder() { release(); }

void LibraryTempFolder::release() {
    if (path_.empty()) return;
    // remove_all removes symbolic links inside rather than following them.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
    path_.clear();
}

std::expected<LibraryTempFile, std::string> create_library_temp_file(const std::filesystem::path& folder) {
    return create_with_fresh_name(folder, [](const std::filesystem::path& candidate) -> std::expected<LibraryTempFile, int> {
        const int fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) return std::unexpected(errno);
        return LibraryTempFile(candidate, fd);
    });
}

std::expected<LibraryTempFolder, std::string> create_library_temp_folder(const std::filesystem::path& folder) {
    return create_with_fresh_name(folder, [](const std::filesystem::path& candidate) -> std::expected<LibraryTempFolder, int> {
        if (::mkdir(candidate.c_str(), 0700) != 0) return std::unexpected(errno);
        return LibraryTempFolder(candidate);
    });
}

}  // namespace viewer
