#pragma once
// Whether an artifact's stored files are complete enough to replay: the
// descriptor parses, the packed index parses and passes its checks, and every
// body file that the index names exists and is long enough.  Body files are
// never read, only their sizes asked for.

#include <expected>
#include <string>

#include "observation-core/recording_storage/storage.h"
#include "protocol/stored/artifact_manifest.h"

namespace recording_exchange {

std::expected<void, std::string> verify_stream_artifact_files(const recording_storage::RecordingStorage& storage,
                                                              const RuntimeStreamArtifactManifest& manifest);

}  // namespace recording_exchange
