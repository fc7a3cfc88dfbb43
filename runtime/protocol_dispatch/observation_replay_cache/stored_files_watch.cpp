#include "runtime/protocol_dispatch/observation_replay_cache/stored_files_watch.h"

#include "runtime/protocol_dispatch/observation_replay_cache/replay_cache.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

namespace observation_replay_cache {

namespace {

// Everything that can change what a later read of the folder finds; opening
// and reading files are not among them, so the reads themselves stay quiet.
constexpr std::uint32_t kChangeEvents = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE |
                                        IN_DELETE_SELF | IN_MOVE_SELF | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR;

}  // namespace

FolderChangeWatch::FolderChangeWatch(const std::filesystem::path& root) {
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0 || ::inotify_add_watch(fd_, root.c_str(), kChangeEvents | IN_DONT_FOLLOW) < 0) {
        changed_ = true;
        return;
    }
    // Folders are watched one by one; a folder that appears while they are
    // being added is reported by its parent's watch.
    std::error_code ec;
    for (std::filesystem::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_directory(ec) || it->is_symlink(ec)) continue;
        if (::inotify_add_watch(fd_, it->path().c_str(), kChangeEvents | IN_DONT_FOLLOW) < 0) {
            changed_ = true;
            return;
        }
    }
    if (ec) changed_ = true;
}

FolderChangeWatch::~FolderChangeWatch() {
    if (fd_ >= 0) ::close(fd_);
}

bool FolderChangeWatch::changed() {
    if (changed_) return true;
    alignas(struct inotify_event) char events[4096];
    const ssize_t n = ::read(fd_, events, sizeof events);
    // Any event, an overflow of the queue included, or a failure to look.
    if (n >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) changed_ = true;
    return changed_;
}

bool StoredFilesWatches::unchanged_since_watched(const std::filesystem::path& folder) {
    std::lock_guard lock(mutex_);
    auto& watch = watches_[folder.string()];
    if (watch && !watch->changed()) return true;
    watch = std::make_unique<FolderChangeWatch>(folder);
    return false;
}

void check_stored_folder(ObservationReplayCache& cache, const std::filesystem::path& folder) {
    if (cache.stored_files.unchanged_since_watched(folder)) return;
    // Keys name artifacts by their catalog entries, not by their files, so
    // every entry that may come from the changed files goes.
    const auto all = [](const auto&) { return true; };
    std::lock_guard lock(cache.mutex);
    cache.sample_clocks.erase_if(all);
    cache.sample_data.erase_if(all);
    cache.segment_aware_replays.erase_if(all);
    cache.bucket_tiles.erase_if(all);
    cache.view_projections.erase_if(all);
}

}  // namespace observation_replay_cache
