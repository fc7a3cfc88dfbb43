/*
 * Builds storage handles with a fresh state and read cache, and flushes folder entries to disk.
 * Two handles opened on the same path do not share state; only copies of one handle do.
 */
#include "observation-core/recording_storage/storage.h"

#include <fcntl.h>
#include <unistd.h>

#include "observation-core/recording_storage/storage_state.h"

namespace recording_storage {

RecordingStorage open_recording_storage(std::string_view root) {
    return open_recording_storage_from_path(std::filesystem::path(root));
}

RecordingStorage open_recording_storage_from_path(std::filesystem::path root) {
    RecordingStorage storage;
    storage.root_ = std::move(root);
    storage.state_ = std::make_shared<RecordingStorageState>();
    storage.read_cache_ = std::make_shared<StreamArtifactReadCache>();
    return storage;
}

void fsync_folder(const std::filesystem::path& folder) {
    // An empty path, the parent of a bare file name, means the current folder.
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace recording_storage
