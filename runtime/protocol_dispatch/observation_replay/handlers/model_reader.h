#pragma once
// Reading the 3D model a sample-stream artifact retains ("model.glb" in its
// folder), checked against the description in its catalog entry.  Kept apart
// from the answer records and the failure envelope, whose headers clash with
// the model checks' own declarations; so it takes the entry and folder of an
// opened artifact rather than the opened artifact itself.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "observation-core/stream_artifact/catalog.h"
#include "protocol/stored/observation_model.h"

namespace observation_replay {

inline constexpr std::uint64_t kRetainedModelByteLimit = 8388608;

struct RetainedModelFile {
    ProtocolObservationModelDescriptor descriptor;
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
};

// None when the entry retains no model.  The file's size is compared with
// the description (and the 8 MiB bound) before a byte of it is read, so a
// damaged or hostile file is never loaded whole.
stream_artifact::ArtifactResult<std::optional<RetainedModelFile>> read_retained_model_glb(
    const RuntimeStreamArtifactManifest& manifest, const std::filesystem::path& folder);

std::string encode_model_base64(const std::vector<std::uint8_t>& bytes);

}  // namespace observation_replay
