/*
 * Walks a replay's event tracks and widens one display-time extent by what each artifact recorded,
 * for artifacts that declare a view of the requested kind. The two public collectors differ only
 * in the ViewKind they pass to the shared walk. With segments, the recorded extent goes through
 * segment_display_overlap; without, it is shifted by the artifact's display origin. The first
 * artifact that fails to open or read ends the walk with its failure, so a partial extent is not
 * returned.
 */
#include "runtime/protocol_dispatch/observation_replay/handlers/view_extents.h"

#include <algorithm>

#include "observation-core/stream_artifact/event_stream_access.h"
#include "runtime/protocol_dispatch/observation_replay/handlers/artifact_resolution.h"
#include "runtime/protocol_dispatch/observation_replay/replay_failures.h"
#include "runtime/protocol_dispatch/observation_replay/replay_tracks.h"

namespace observation_replay {

namespace {

enum class ViewKind { event_stream, scene };

bool declares_views(const ProtocolEventStreamDescriptor& descriptor, ViewKind kind) {
    return kind == ViewKind::event_stream ? !descriptor.views.empty() : !descriptor.scene_views.empty();
}

ViewExtentResult collect_view_extents(const ReplayRequestContext& context, const ReplayRecord& record,
                                      const std::optional<std::vector<DisplaySegment>>& segments, ViewKind kind) {
    // Stays empty when no artifact contributes, which is a successful answer and not a failure.
    std::optional<ProtocolPlorimethTimeExtent> out;
    for (const auto& track : record.summary.tracks) {
        if (track.stream_kind != ProtocolStreamArtifactSubstrateKind::event_stream) continue;
        const auto artifact = replay_track_artifact(track);
        if (!artifact) continue;
        auto opened = resolve_stream_artifact(context.storage, stream_artifact_identity_by_uri(artifact->artifact.uri),
                                              ProtocolStreamArtifactSubstrateKind::event_stream);
        if (!opened) return std::unexpected(remap_artifact_access_failure(std::move(opened.error())));
        auto documents = stream_artifact::read_stream_descriptor_documents(opened->artifact_id, opened->folder);
        if (!documents) return std::unexpected(stream_artifact_error_failure(documents.error()));
        // Tested before the recorded extent is read, so an artifact without views of this kind
        // costs no extent read and cannot fail on one.
        if (!declares_views(documents->descriptor, kind)) continue;
        auto recorded = stream_artifact::read_event_stream_time_extent(*opened);
        if (!recorded) return std::unexpected(stream_artifact_error_failure(recorded.error()));
        if (!*recorded) continue;
        // A present but empty segment list contributes nothing; only an absent list selects the
        // origin shift below.
        if (segments) {
            for (const auto& segment : *segments) widen_time_extent(out, segment_display_overlap(segment, **recorded));
        } else {
            const std::uint64_t origin = opened->manifest.display_time_origin_us.value_or(0);
            // The times are unsigned, so a time before the origin must become 0 instead of
            // wrapping: with origin 1000, 400 gives 0 and 1500 gives 500.
            const auto lower = [origin](std::uint64_t t) { return t > origin ? t - origin : 0; };
            widen_time_extent(out, ProtocolPlorimethTimeExtent{lower((*recorded)->start_us),
                                                               lower((*recorded)->end_us_exclusive)});
        }
    }
    return out;
}

}  // namespace

std::optional<ProtocolPlorimethTimeExtent> segment_display_overlap(const DisplaySegment& segment,
                                                                   const ProtocolPlorimethTimeExtent& source) {
    // With source range [1000, 2000), display range [500, 1500) and a recorded extent [1200,
    // 5000), the overlap is [1200, 2000) and the answer is [700, 1500).
    const std::uint64_t start = std::max(segment.source_start_us, source.start_us);
    const std::uint64_t end = std::min(segment.source_end_us, source.end_us_exclusive);
    if (start >= end) return std::nullopt;
    // Never beyond the segment's display end, as every display mapping.
    const std::uint64_t span = segment.display_end_us - segment.display_start_us;
    // Both times passed in lie at or after source_start_us because start was raised to it, so the
    // subtraction cannot wrap.
    const auto display = [&](std::uint64_t t) {
        return segment.display_start_us + std::min(span, t - segment.source_start_us);
    };
    return ProtocolPlorimethTimeExtent{display(start), display(end)};
}

ViewExtentResult collect_event_view_extents(const ReplayRequestContext& context, const ReplayRecord& record,
                                            const std::optional<std::vector<DisplaySegment>>& segments) {
    return collect_view_extents(context, record, segments, ViewKind::event_stream);
}

ViewExtentResult collect_scene_view_extents(const ReplayRequestContext& context, const ReplayRecord& record,
                                            const std::optional<std::vector<DisplaySegment>>& segments) {
    return collect_view_extents(context, record, segments, ViewKind::scene);
}

}  // namespace observation_replay
