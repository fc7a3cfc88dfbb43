#pragma once
// Path locks, working copies of compressed recordings, a capture's stored
// size and the removal of an artifact's files.  A folder somebody still reads
// is never removed under them: its removal is deferred to the release of its
// last path-lock handle, which hands it to the clean-up worker.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "observation-core/recording_storage/storage.h"
#include "observation-core/recording_storage/storage_state.h"
#include "observation-core/recording_storage/catalog.h"
#include "observation-core/recording_storage/storage_error.h"

namespace recording_storage {

struct RecordingWorkingCopy {
    std::filesystem::path path;
    std::string key;
    std::weak_ptr<RecordingStorageState> state;
    std::shared_ptr<UnpackKeyLock> key_lock;
};

struct UnpackedRecording {
    std::vector<std::shared_ptr<RecordingPathLock>> locks;
    std::shared_ptr<RecordingWorkingCopy> working_copy;
};

// "F.zip" beside a folder F (its extension, if any, replaced).
std::filesystem::path archive_path_of(const std::filesystem::path& folder);

std::shared_ptr<RecordingPathLock> acquire_recording_path_lock(RecordingStorageState& state,
                                                               const std::filesystem::path& folder);

stream_artifact::ArtifactResult<UnpackedRecording> unpack_recording_archive(
    const RecordingStorage& storage, const stream_artifact::RuntimeStreamArtifactCatalog& catalog,
    std::string_view capture_id);

stream_artifact::ArtifactResult<std::filesystem::path> resolve_readable_artifact_folder(
    const RecordingStorage& storage, const RuntimeStreamArtifactManifest& manifest);

void select_active_artifact_working_copy(const RecordingStorage& storage, std::optional<std::string> capture_id);

std::expected<std::uint64_t, StorageError> walk_recording_directory(
    const RecordingStorage& storage, const stream_artifact::RuntimeStreamArtifactCatalog& catalog,
    std::string_view capture_id);

stream_artifact::ArtifactResult<void> remove_stream_artifact_storage(const RecordingStorage& storage,
                                                                     const RuntimeStreamArtifactManifest& manifest);
stream_artifact::ArtifactResult<void> remove_artifact_folder_if_present(const std::filesystem::path& folder);

// Unpacks a ZIP archive into `target`, refusing entries that would land
// outside it, links, folders and repeated names.
std::expected<void, StorageError> extract_recording_archive(const std::filesystem::path& archive,
                                                            const std::filesystem::path& target);

}  // namespace recording_storage
