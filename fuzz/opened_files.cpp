/*
 * Turns inotify open events into a set of file paths relative to a root. The constructor maps each
 * watch to its folder, and take() drains the queue and joins folder and event name. Both share
 * complete_, which once false stays false and makes take() return nothing rather than a partial
 * set.
 */
#include "fuzz/opened_files.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace fuzz_support {

namespace fs = std::filesystem;

OpenedFiles::OpenedFiles(const fs::path& root) {
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) {
        complete_ = false;
        return;
    }
    const auto watch = [&](const fs::path& folder, std::string relative) {
        const int wd = ::inotify_add_watch(fd_, folder.c_str(), IN_OPEN | IN_ONLYDIR);
        if (wd < 0)
            complete_ = false;
        else
            folders_.emplace(wd, std::move(relative));
    };
    watch(root, "");
    std::error_code error;
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        // A linked folder is not watched, matching the iterator, which does not descend into
        // symlinks by default.
        if (it->is_directory(error) && !it->is_symlink(error))
            watch(it->path(), fs::relative(it->path(), root).string());
    }
    if (error) complete_ = false;
}

OpenedFiles::~OpenedFiles() {
    if (fd_ >= 0) ::close(fd_);
}

std::optional<std::set<std::string>> OpenedFiles::take() {
    std::set<std::string> opened;
    alignas(inotify_event) char buffer[1 << 16];
    while (complete_) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        // The descriptor is non-blocking, so EAGAIN means the queue is drained, the normal end.
        if (n <= 0) {
            if (n == 0 || errno != EAGAIN) complete_ = false;
            break;
        }
        for (ssize_t at = 0; at < n;) {
            inotify_event event;
            std::memcpy(&event, buffer + at, sizeof event);
            const char* name = buffer + at + sizeof event;
            at += static_cast<ssize_t>(sizeof event + event.len);
            if ((event.mask & IN_Q_OVERFLOW) != 0) complete_ = false;
            // Folder opens, including those of the constructor's own walk, carry IN_ISDIR and are
            // dropped here.
            if ((event.mask & IN_OPEN) == 0 || (event.mask & IN_ISDIR) != 0 || event.len == 0) continue;
            const auto folder = folders_.find(event.wd);
            if (folder == folders_.end()) continue;
            // The kernel pads the name with NULs, so len 16 for "a.bin" must yield 5 characters.
            const std::string file(name, ::strnlen(name, event.len));
            opened.insert(folder->second.empty() ? file : folder->second + "/" + file);
        }
    }
    if (!complete_) return std::nullopt;
    return opened;
}

}  // namespace fuzz_support
