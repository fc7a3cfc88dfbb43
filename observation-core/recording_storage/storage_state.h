#pragma once
// The shared state of a recording storage, guarded by one mutex.

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace recording_storage {

struct RecordingPathLock {
    std::filesystem::path path;
    std::atomic<bool> compressed{false};
    std::atomic<bool> deleted{false};
};

struct UnpackKeyLock {
    std::mutex mutex;
};

struct RecordingWorkingCopy;

struct RecordingStorageState {
    std::mutex mutex;
    std::optional<std::string> active_capture_id;
    std::map<std::string, std::weak_ptr<RecordingWorkingCopy>> working_copies;
    std::map<std::string, std::shared_ptr<UnpackKeyLock>> unpack_key_locks;
    std::map<std::filesystem::path, std::weak_ptr<RecordingPathLock>> path_locks;
    std::set<std::string> pack_queued_artifact_ids;
    std::shared_ptr<RecordingWorkingCopy> active_working_copy;
    bool compression_enabled = false;  // nothing in this program turns compression on
};

// Caches of decoded event-stream data shared by the artifacts opened through one storage.
struct StreamArtifactReadCache {
    std::mutex mutex;
};

}  // namespace recording_storage
