#include "observation-core/stream_artifact/checked_frame_files.h"

#include <time.h>

#include <deque>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <utility>

namespace stream_artifact {

namespace {

struct CheckedFile {
    FrameFileIdentity identity;
    std::uint64_t frame_size = 0;
    std::uint64_t length = 0;
};

struct FileKey {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    friend bool operator==(const FileKey&, const FileKey&) = default;
};

struct FileKeyHash {
    std::size_t operator()(const FileKey& key) const {
        return std::hash<std::uint64_t>{}(key.inode * 0x9E3779B97F4A7C15ULL ^ key.device);
    }
};

// Enough for every chunk file of a few long recordings; beyond it the files
// noted first are checked again when next read.
constexpr std::size_t kCheckedFileCapacity = std::size_t{1} << 16;

// Looked up by many threads at once (each looking at a share of a
// recording's files), noted by one at a time.
std::shared_mutex g_mutex;
std::unordered_map<FileKey, CheckedFile, FileKeyHash> g_checked;
std::deque<FileKey> g_order;  // noted first at the front

std::int64_t nanoseconds(const struct timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + static_cast<std::int64_t>(t.tv_nsec);
}

}  // namespace

FrameFileIdentity frame_file_identity(const struct stat& info) {
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
            static_cast<std::uint64_t>(info.st_size), nanoseconds(info.st_mtim), nanoseconds(info.st_ctim)};
}

FrameCheckStart frame_check_start() {
    // The coarse clock is the one the kernel stamps file times from; a time
    // taken finer could run ahead of a stamp made after it.
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return {nanoseconds(now)};
}

void note_checked_frame_file(const FrameFileIdentity& file, std::uint64_t frame_size, std::uint64_t length,
                             FrameCheckStart start) {
    if (file.changed_ns >= start.ns || file.modified_ns >= start.ns) return;
    const FileKey key{file.device, file.inode};
    std::lock_guard lock(g_mutex);
    auto [it, fresh] = g_checked.try_emplace(key, CheckedFile{file, frame_size, length});
    if (!fresh) {
        it->second = CheckedFile{file, frame_size, length};
        return;
    }
    g_order.push_back(key);
    while (g_checked.size() > kCheckedFileCapacity && !g_order.empty()) {
        g_checked.erase(g_order.front());
        g_order.pop_front();
    }
}

bool frame_file_checked(const FrameFileIdentity& file, std::uint64_t frame_size, std::uint64_t length) {
    std::shared_lock lock(g_mutex);
    const auto it = g_checked.find(FileKey{file.device, file.inode});
    return it != g_checked.end() && it->second.identity == file && it->second.frame_size == frame_size &&
           it->second.length >= length;
}

}  // namespace stream_artifact
