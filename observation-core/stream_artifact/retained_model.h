#pragma once
// The 3D model a sample-stream artifact may retain ("model.glb"), read with a
// size bound and checked against the catalog entry's model descriptor.

#include <cstddef>
#include <optional>

#include "observation-core/spatial/spatial_views.h"
#include "observation-core/stream_artifact/opened_artifact.h"

namespace stream_artifact {

// One byte past the largest model, so an oversized file shows as too long
// without being read whole.
inline constexpr std::size_t kRetainedModelReadLimit = 8388609;

// Nothing when the catalog entry retains no model.
ArtifactResult<std::optional<LoadedObservationModel>> read_retained_model_glb(
    const RuntimeOpenedStreamArtifact& artifact);

}  // namespace stream_artifact
