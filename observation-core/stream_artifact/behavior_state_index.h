#pragma once
// The behavior states open at every chunk boundary of an event stream
// ("chunks/behavior-state-index.json.gz"), so that the state timeline of a
// window is computed from the chunks that meet it and one snapshot, without
// replaying the whole stream.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "observation-core/stream_artifact/event_stream_index.h"
#include "observation-core/stream_artifact/opened_artifact.h"
#include "protocol/sample_stream/plot_view_request.h"
#include "protocol/sample_stream/timeline_projection.h"
#include "protocol/stored/behavior_state_index.h"

namespace stream_artifact {

using SharedBehaviorStateIndex = std::shared_ptr<const RuntimeEventStreamBehaviorStateIndex>;

// Validated against `index` (one snapshot per boundary) and shared through
// the read cache.
ArtifactResult<SharedBehaviorStateIndex> read_behavior_state_index(const RuntimeOpenedStreamArtifact& artifact,
                                                                   const RuntimeEventStreamPackedChunkIndex& index);

// Nothing when the artifact has no behavior mappings.
ArtifactResult<std::optional<ProtocolBehaviorTimelineProjection>> project_event_stream_state_timeline(
    const RuntimeOpenedStreamArtifact& artifact, const ProtocolPlorimethViewViewport& request,
    std::uint64_t bucket_limit, const std::string& unterminated_label);

}  // namespace stream_artifact
