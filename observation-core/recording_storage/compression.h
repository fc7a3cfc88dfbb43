#pragma once
// Compression of finished artifact folders into ZIP archives beside them.
// An archive is written under a pending name, verified byte for byte against
// the folder, and only then takes the archive's name; the folder itself is
// removed by the clean-up worker once the last reader lets go of it.  The
// viewer never turns compression on, but the archives it would write are the
// ones the working copies are unpacked from.

#include <expected>
#include <filesystem>
#include <memory>
#include <string>

#include "observation-core/recording_storage/storage.h"
#include "observation-core/recording_storage/storage_state.h"
#include "observation-core/recording_storage/catalog.h"
#include "observation-core/recording_storage/storage_error.h"

namespace recording_storage {

// "F.zip.pending" beside a folder F, while its archive is written and checked.
std::filesystem::path pending_archive_path_of(const std::filesystem::path& folder);

struct RecordingPackJob {
    RecordingStorage storage;
    RuntimeStreamArtifactManifest manifest;
    std::shared_ptr<RecordingPathLock> lock;
};

// From now on, every catalog write of this storage queues its pack jobs.
void enable_recording_compression(const RecordingStorage& storage);

// Queues one pack job per finalized, saved artifact with files that has not
// been queued by this storage before.
void schedule_recording_compression(const RecordingStorage& storage,
                                    const stream_artifact::RuntimeStreamArtifactCatalog& catalog);

std::expected<void, StorageError> compress_recording_artifact(const RecordingStorage& storage,
                                                              const RuntimeStreamArtifactManifest& manifest);

// Compresses unless the artifact was deleted meanwhile; a failure is one
// line on standard error.  The job's lock handle is released when the job is.
void run_recording_pack_job(const RecordingPackJob& job);

}  // namespace recording_storage
