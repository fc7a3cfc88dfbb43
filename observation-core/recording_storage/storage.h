#pragma once
// The handle through which every storage operation reaches one storage root:
// the viewer's library folder, or the private folder of one opened replay.
// Copies are cheap and share one state, which coordinates artifact folders
// between readers, deletions and the background workers.

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace recording_storage {

struct RecordingStorageState;
struct StreamArtifactReadCache;

class RecordingStorage {
public:
    const std::filesystem::path& root() const { return root_; }
    const std::shared_ptr<RecordingStorageState>& state() const { return state_; }
    const std::shared_ptr<StreamArtifactReadCache>& read_cache() const { return read_cache_; }

private:
    friend RecordingStorage open_recording_storage_from_path(std::filesystem::path root);
    std::filesystem::path root_;
    std::shared_ptr<RecordingStorageState> state_;
    std::shared_ptr<StreamArtifactReadCache> read_cache_;
};

// Touches no file and cannot fail.
RecordingStorage open_recording_storage(std::string_view root);
RecordingStorage open_recording_storage_from_path(std::filesystem::path root);

// Makes a rename inside `folder` durable; a folder that cannot be opened for
// this leaves the rename done but unflushed.
void fsync_folder(const std::filesystem::path& folder);

}  // namespace recording_storage
