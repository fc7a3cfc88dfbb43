#include "runtime/protocol_dispatch/observation_replay/answer_memo.h"

#include <sys/inotify.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <system_error>

namespace observation_replay {

namespace {

constexpr std::uint32_t kChanges = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO | IN_CREATE |
                                   IN_DELETE | IN_DELETE_SELF | IN_MOVE_SELF;

// A storage with more folders than this is not watched: its kept answers
// would not be worth the watches.
constexpr std::size_t kMaxWatchedFolders = 4096;

// File systems whose every change is made through this machine's kernel, so
// inotify sees it.  On a network or user-space file system a change may come
// from elsewhere unseen; there nothing is kept.
bool changes_are_all_seen(const std::filesystem::path& root) {
    struct statfs info {};
    if (::statfs(root.c_str(), &info) != 0) return false;
    switch (static_cast<unsigned long>(info.f_type)) {
        case 0xEF53UL:      // ext2, ext3, ext4
        case 0x58465342UL:  // xfs
        case 0x9123683EUL:  // btrfs
        case 0x01021994UL:  // tmpfs
        case 0xF2F52010UL:  // f2fs
        case 0x2FC12FC1UL:  // zfs
        case 0x794C7630UL:  // overlayfs
            return true;
        default: return false;
    }
}

}  // namespace

FolderChangeWatch::FolderChangeWatch(std::filesystem::path root) : root_(std::move(root)) {}

FolderChangeWatch::~FolderChangeWatch() { stop(); }

void FolderChangeWatch::stop() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool FolderChangeWatch::watch_every_folder() {
    constexpr std::uint32_t kMask = kChanges | IN_ONLYDIR | IN_DONT_FOLLOW;
    if (::inotify_add_watch(fd_, root_.c_str(), kMask) < 0) return false;
    std::error_code error;
    std::filesystem::recursive_directory_iterator it(root_, std::filesystem::directory_options::none, error);
    std::size_t folders = 1;
    for (; !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        // Symbolic links are not followed; a link swapped in for a folder is
        // a change of the folder holding it.
        std::error_code status_error;
        if (it->symlink_status(status_error).type() != std::filesystem::file_type::directory) continue;
        if (++folders > kMaxWatchedFolders) return false;
        // Watched before the iterator reads it, so what appears in it from
        // now on is seen.
        if (::inotify_add_watch(fd_, it->path().c_str(), kMask) < 0) return false;
    }
    return !error;
}

std::optional<std::uint64_t> FolderChangeWatch::generation() {
    if (!started_) {
        started_ = true;
        if (changes_are_all_seen(root_)) fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    }
    if (fd_ < 0) return std::nullopt;
    alignas(inotify_event) std::array<char, 16384> events;
    bool changed = false;
    for (;;) {
        const ssize_t n = ::read(fd_, events.data(), events.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        if (n <= 0) {
            stop();
            return std::nullopt;
        }
        changed = true;
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events.data() + at);
            const bool new_folder = (event->mask & IN_ISDIR) && (event->mask & (IN_CREATE | IN_MOVED_TO));
            // A lost event, a watch gone or the root moved: watch afresh.
            if (new_folder || (event->mask & (IN_Q_OVERFLOW | IN_IGNORED | IN_MOVE_SELF))) folders_changed_ = true;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    if (changed) ++generation_;
    if (folders_changed_) {
        folders_changed_ = false;
        if (!watch_every_folder()) {
            stop();
            return std::nullopt;
        }
        // What changed in a new folder before its watch was set is not in
        // the queue; nothing kept so far counts.
        ++generation_;
    }
    return generation_;
}

std::optional<std::uint64_t> ReplayAnswerMemo::current(std::uint64_t files_found_changed) {
    auto generation = watch.generation();
    if (generation) *generation += files_found_changed;
    if (!generation || *generation != kept_generation) event_overlays.clear();
    if (generation) kept_generation = *generation;
    return generation;
}

std::shared_ptr<ReplayAnswerMemo> new_replay_answer_memo(std::filesystem::path root) {
    return std::make_shared<ReplayAnswerMemo>(std::move(root));
}

}  // namespace observation_replay
