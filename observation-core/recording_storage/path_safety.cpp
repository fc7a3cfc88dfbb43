#include "observation-core/recording_storage/path_safety.h"

#include "observation-core/recording_storage/storage.h"
#include "observation-core/recording_storage/storage_steps.h"
#include "protocol/codec/utf8.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>

namespace recording_storage {

namespace fs = std::filesystem;

namespace {

std::string system_text(int err) { return std::generic_category().message(err); }

std::string u128_decimal(unsigned __int128 v) {
    if (v == 0) return "0";
    std::string s;
    while (v != 0) {
        s.push_back(static_cast<char>('0' + static_cast<int>(v % 10)));
        v /= 10;
    }
    std::reverse(s.begin(), s.end());
    return s;
}

PersistenceError io_failed(const fs::path& path, int err) {
    return PersistenceError{PersistenceError::IoFailed{PersistenceOperation::Write, path, system_text(err)}};
}

}  // namespace

std::expected<void, StorageError> check_recording_path_safety(const fs::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return std::unexpected(system_failure(errno));
    if (S_ISLNK(st.st_mode)) return std::unexpected(storage_error::Refused{storage_error::Refusal::symbolic_link});
    // Devices, pipes and sockets have no place in a recording, and opening a
    // pipe would block the reader forever.
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
        return std::unexpected(storage_error::Refused{storage_error::Refusal::not_plain});
    return {};
}

std::expected<void, StorageError> check_storage_path_chain(const fs::path& root, const fs::path& path) {
    const fs::path relative = path.lexically_normal().lexically_relative(root.lexically_normal());
    if (relative.empty() || *relative.begin() == "..")
        return std::unexpected(storage_error::Refused{storage_error::Refusal::outside_storage});
    fs::path walked = root;
    for (const auto& component : relative) {
        if (component == ".") continue;
        walked /= component;
        struct stat st {};
        if (::lstat(walked.c_str(), &st) != 0) {
            if (errno == ENOENT) return {};
            return std::unexpected(system_failure(errno));
        }
        if (S_ISLNK(st.st_mode)) return std::unexpected(storage_error::Refused{storage_error::Refusal::symbolic_link});
    }
    return {};
}

std::string atomic_temporary_name(const fs::path& target, std::uint64_t pid, unsigned __int128 nanoseconds) {
    std::string base = target.filename().string();
    if (base.empty()) base = "observation-store";
    return base + ".tmp." + std::to_string(pid) + "." + u128_decimal(nanoseconds);
}

std::expected<void, PersistenceError> write_file_atomically(const fs::path& target, std::string_view bytes) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
    const unsigned __int128 nanos = ns > 0 ? static_cast<unsigned __int128>(ns) : 0;
    const fs::path parent = target.parent_path();
    const std::string name = atomic_temporary_name(target, static_cast<std::uint64_t>(::getpid()), nanos);
    const fs::path temporary = parent.empty() ? fs::path(name) : parent / name;

    auto refused = [](const fs::path& path, std::string text) {
        return std::unexpected(
            PersistenceError{PersistenceError::IoFailed{PersistenceOperation::Write, path, std::move(text)}});
    };
    if (auto ok = storage_step("atomic-create"); !ok) return refused(temporary, ok.error().to_string());
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return std::unexpected(io_failed(temporary, errno));
    // Until the rename the target is untouched; every failure before it
    // removes the temporary file.
    auto abandon = [&](const fs::path& path, std::string text) {
        if (fd >= 0) ::close(fd);
        ::unlink(temporary.c_str());
        return refused(path, std::move(text));
    };
    std::size_t written = 0;
    while (written < bytes.size()) {
        if (auto ok = storage_step("atomic-write"); !ok) return abandon(temporary, ok.error().to_string());
        ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return abandon(temporary, system_text(errno));
        }
        written += static_cast<std::size_t>(n);
    }
    if (auto ok = storage_step("atomic-sync"); !ok) return abandon(temporary, ok.error().to_string());
    if (::fsync(fd) != 0) return abandon(temporary, system_text(errno));
    if (auto ok = storage_step("atomic-close"); !ok) return abandon(temporary, ok.error().to_string());
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return abandon(temporary, system_text(errno));
    if (auto ok = storage_step("atomic-rename"); !ok) return abandon(target, ok.error().to_string());
    if (::rename(temporary.c_str(), target.c_str()) != 0) return abandon(target, system_text(errno));
    fsync_folder(parent);
    return {};
}

std::expected<std::vector<std::string>, StorageError> list_recording_files(const fs::path& root) {
    std::vector<std::string> files;
    // Depth-first with an explicit stack of folders, so deep trees cannot
    // exhaust the C++ stack.
    std::vector<fs::path> pending{root};
    while (!pending.empty()) {
        fs::path folder = std::move(pending.back());
        pending.pop_back();
        if (auto safe = check_recording_path_safety(folder); !safe) return std::unexpected(safe.error());
        std::error_code ec;
        fs::directory_iterator it(folder, ec);
        if (ec) return std::unexpected(system_failure(ec));
        std::vector<fs::path> subfolders;
        for (; it != fs::directory_iterator(); it.increment(ec)) {
            if (ec) return std::unexpected(system_failure(ec));
            const fs::path entry = it->path();
            if (auto safe = check_recording_path_safety(entry); !safe) return std::unexpected(safe.error());
            struct stat st {};
            if (::lstat(entry.c_str(), &st) != 0) return std::unexpected(system_failure(errno));
            if (S_ISDIR(st.st_mode)) {
                subfolders.push_back(entry);
                continue;
            }
            std::string relative = entry.lexically_relative(root).generic_string();
            if (!codec::is_valid_utf8(relative))
                return std::unexpected(storage_error::Refused{storage_error::Refusal::non_utf8_name});
            std::replace(relative.begin(), relative.end(), '\\', '/');
            if (files.size() >= kRecordingFileLimit)
                return std::unexpected(storage_error::Refused{storage_error::Refusal::too_many_files});
            files.push_back(std::move(relative));
        }
        if (ec) return std::unexpected(system_failure(ec));
        // Keep depth-first order: the first subfolder is walked next.
        for (auto sub = subfolders.rbegin(); sub != subfolders.rend(); ++sub) pending.push_back(std::move(*sub));
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::expected<void, StorageError> remove_recording_tree(const fs::path& folder) {
    if (auto listed = list_recording_files(folder); !listed) return std::unexpected(listed.error());
    // One folder is open at a time, whatever the depth: a removal that rolls
    // back an import which ran out of descriptors must not need more of them.
    std::vector<fs::path> folders{folder};
    for (std::size_t at = 0; at < folders.size(); ++at) {
        std::vector<fs::path> files;
        {
            std::error_code ec;
            fs::directory_iterator it(folders[at], ec);
            if (ec) return std::unexpected(system_failure(ec));
            for (; it != fs::directory_iterator(); it.increment(ec)) {
                if (ec) return std::unexpected(system_failure(ec));
                struct stat st {};
                if (::lstat(it->path().c_str(), &st) != 0) return std::unexpected(system_failure(errno));
                (S_ISDIR(st.st_mode) ? folders : files).push_back(it->path());
            }
            if (ec) return std::unexpected(system_failure(ec));
        }
        for (const auto& file : files)
            if (::unlink(file.c_str()) != 0 && errno != ENOENT) return std::unexpected(system_failure(errno));
    }
    // Every folder comes after the folder holding it: removed in reverse.
    for (auto it = folders.rbegin(); it != folders.rend(); ++it)
        if (::rmdir(it->c_str()) != 0 && errno != ENOENT) return std::unexpected(system_failure(errno));
    return {};
}

}  // namespace recording_storage
