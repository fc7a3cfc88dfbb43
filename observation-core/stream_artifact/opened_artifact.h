#pragma once
// An artifact opened for reading: only finalized, healthy artifacts are
// opened, and the opened artifact holds the recording's folders (and its
// unpacked working copy, when the recording is compressed) until it is
// released, so nothing is removed from under its readers.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "observation-core/recording_storage/storage.h"
#include "observation-core/recording_storage/storage_state.h"
#include "observation-core/recording_storage/working_copy.h"
#include "observation-core/recording_storage/artifact_error.h"
#include "observation-core/recording_storage/catalog.h"

namespace stream_artifact {

struct RuntimeOpenedStreamArtifact {
    RuntimeStreamArtifactManifest manifest;  // a copy, taken when opened
    std::string artifact_id;
    // The working copy's folder when the recording is unpacked, else the
    // artifact's own folder.
    std::filesystem::path folder;
    recording_storage::UnpackedRecording holds;
    std::shared_ptr<recording_storage::StreamArtifactReadCache> read_cache;
};

// Why the catalog state of an artifact keeps it from being read (not
// finalized, or not healthy), or nothing when it may be read.
ArtifactResult<void> check_readable_catalog_state(const RuntimeStreamArtifactManifest& manifest);

ArtifactResult<RuntimeOpenedStreamArtifact> open_stream_artifact(const recording_storage::RecordingStorage& storage,
                                                                 const RuntimeStreamArtifactCatalog& catalog,
                                                                 std::string_view artifact_id);

}  // namespace stream_artifact
